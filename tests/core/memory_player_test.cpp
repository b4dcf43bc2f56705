/*
 * Plays small memories through MemoryPlayer, mostly at 30 ms per frame, and compares the frames
 * with levels and counts worked out by hand. Play and PlayGoingOn turn a memory into a list of
 * frames: the first stops at the first wait, the second calls Go after each frame and so runs on
 * to the end. The tests pin down how durations round to frames, how fades mix, where a memory
 * stops and how waits behave. The last one holds the player against the exported file and the step
 * times of PlayThrough.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cuebank_test_support.h"
#include "files/cuebank_export.h"
#include "show/memory_player.h"

namespace {

// Milliseconds per frame. The expected counts below depend on it: a step of 100 ms has frames at
// 0, 30, 60 and 90.
constexpr uint32_t kStep = 30;

// Plays memory as the export records it: up to its end or the frame that reaches its first
// wait (with a generous cap so a fault cannot hang the test).
std::vector<Levels> Play(const StepMemory* memory, uint32_t stepMs = kStep)
{
    MemoryPlayer player;
    player.Start(memory);
    std::vector<Levels> frames;
    Levels frame;
    // Waiting() is asked before NextFrame, so the frame that reaches the wait is still kept and
    // the loop ends on the round after it.
    while (frames.size() < 100000 && !player.Waiting() && player.NextFrame(stepMs, frame.data()))
        frames.push_back(frame);
    return frames;
}

// Plays memory to its end from fromSlot, going on at once after each wait.
std::vector<Levels> PlayGoingOn(const StepMemory& memory, int fromSlot = 0)
{
    MemoryPlayer player;
    player.Start(&memory, fromSlot);
    std::vector<Levels> frames;
    Levels frame;
    while (frames.size() < 100000 && player.NextFrame(kStep, frame.data())) {
        frames.push_back(frame);
        // Called after each frame without asking Waiting(), which works because Go has no effect
        // on a step that is still running.
        player.Go();
    }
    return frames;
}

TEST(MemoryPlayer, NothingToPlayGivesOneFrameOfZerosOrNothing)
{
    StepSlots empty;
    EXPECT_EQ(Play(&empty), std::vector<Levels>{Filled(0)}) << "the placeholder's look";
    // Slot 1 holds a step but slot 0 does not, so the memory counts as empty and its 9 is never
    // seen.
    StepSlots afterGap;
    afterGap.SetStep(1, 0, 1000, Filled(9).data());
    EXPECT_EQ(Play(&afterGap), std::vector<Levels>{Filled(0)});
    EXPECT_TRUE(Play(nullptr).empty());

    StepSlots memory;
    memory.SetStep(0, 0, 100, Filled(9).data());
    MemoryPlayer player;
    player.Start(&memory);
    // With no place to put the levels NextFrame gives false, even though slot 0 has a step to
    // play.
    EXPECT_FALSE(player.NextFrame(kStep, nullptr));
}

TEST(MemoryPlayer, HeldStepGivesOneFramePerStepWhileBelowItsDuration)
{
    // The count is the duration divided by 30 and rounded up, but at least 1: 30 gives one frame,
    // 31 gives two and 121 gives five. A duration of 0 therefore still shows its step once.
    const struct {
        TimeValue duration;
        size_t frames;
    } cases[] = {{0, 1}, {29, 1}, {30, 1}, {31, 2}, {100, 4}, {120, 4}, {121, 5}};
    for (const auto& c : cases) {
        StepSlots memory;
        memory.SetStep(0, 0, c.duration, Filled(77).data());
        const std::vector<Levels> frames = Play(&memory);
        EXPECT_EQ(frames.size(), c.frames) << "duration " << c.duration;
        for (const Levels& frame : frames)
            EXPECT_EQ(frame, Filled(77));
    }
}

TEST(MemoryPlayer, FadeMixesFromThePreviousStepWithRisingK)
{
    Levels first = Filled(0);
    first[1] = 200;
    Levels second = Filled(255);
    second[1] = 100;
    StepSlots memory;
    memory.SetStep(0, 0, 60, first.data());
    memory.SetStep(1, 300, 360, second.data());

    const std::vector<Levels> frames = Play(&memory);
    // 60 ms are 2 frames of the first step. The second step's 360 ms are 12: its fade takes those
    // at 0 to 270 ms and the last two hold.
    ASSERT_EQ(frames.size(), 2u + 12u);
    EXPECT_EQ(frames[0], first);
    EXPECT_EQ(frames[1], first);
    // Channel 1 fades 0 -> 255 and channel 2 200 -> 100, at elapsed 0, 30, ... 270 ms.
    const uint8_t rising[] = {0, 24, 50, 75, 101, 126, 152, 178, 203, 229};
    const uint8_t falling[] = {200, 190, 180, 170, 160, 150, 140, 130, 120, 110};
    // The values follow from k = 256 * elapsed / fade, cut to a whole number. At 30 of 300 ms k is
    // 25, so the rising channel has 255 * 25 / 256 = 24 and the falling one (200 * 231 + 100 * 25)
    // / 256 = 190, both cut as well.
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(frames[2 + i][0], rising[i]) << "fade frame " << i;
        EXPECT_EQ(frames[2 + i][1], falling[i]) << "fade frame " << i;
        EXPECT_EQ(frames[2 + i][2], frames[2 + i][0]) << "every channel mixes alike";
    }
    EXPECT_EQ(frames[2], first) << "the first fade frame is the previous step exactly";
    EXPECT_EQ(frames[12], second);
    EXPECT_EQ(frames[13], second);
}

TEST(MemoryPlayer, FirstStepFadesInFromZero)
{
    StepSlots memory;
    memory.SetStep(0, 60, 90, Filled(255).data());
    const std::vector<Levels> frames = Play(&memory);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0], Filled(0));
    // Halfway k is 127, not 128: the quotient 0xFFFFFFFF / fade truncates.
    EXPECT_EQ(frames[1], Filled(126));
    EXPECT_EQ(frames[2], Filled(255));
}

TEST(MemoryPlayer, StopsAtTheFirstEmptySlot)
{
    StepSlots memory;
    memory.SetStep(0, 0, 30, Filled(1).data());
    memory.SetStep(1, 0, 30, Filled(2).data());
    // Slot 2 stays empty, so this step is out of reach and its 4 must not show up.
    memory.SetStep(3, 0, 30, Filled(4).data());
    const std::vector<Levels> frames = Play(&memory);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0], Filled(1));
    EXPECT_EQ(frames[1], Filled(2));
}

TEST(MemoryPlayer, AllHundredSlotsPlayAndTheMemoryEnds)
{
    StepSlots memory;
    // With each slot filled there is no empty one to stop at, so the player has to end by itself
    // after the last. A duration of 0 makes each slot exactly one frame.
    for (int i = 0; i < kSlots; ++i)
        memory.SetStep(i, 0, 0, Filled(static_cast<uint8_t>(i)).data());
    const std::vector<Levels> frames = Play(&memory);
    ASSERT_EQ(frames.size(), 100u);
    EXPECT_EQ(frames.back(), Filled(99));
}

TEST(MemoryPlayer, StopOrOffFadeHoldsThePreviousLevels)
{
    for (TimeValue fade : {kTimeStop, kTimeOff}) {
        StepSlots memory;
        memory.SetStep(0, 0, 30, Filled(10).data());
        // The duration still runs, so the step takes 3 frames, but a fade that never moves leaves
        // slot 0's level of 10 up and 200 is never reached.
        memory.SetStep(1, fade, 90, Filled(200).data());
        memory.SetStep(2, 0, 0, Filled(50).data());
        const std::vector<Levels> frames = Play(&memory);
        ASSERT_EQ(frames.size(), 1u + 3u + 1u) << "fade " << fade;
        for (int i = 1; i <= 3; ++i)
            EXPECT_EQ(frames[i], Filled(10)) << "fade " << fade;
        EXPECT_EQ(frames[4], Filled(50));
    }
}

TEST(MemoryPlayer, NeverElapsingDurationWaitsAfterItsFade)
{
    // A fade takes its time divided by 30, rounded up: 90 ms are 3 frames, 100 and 120 ms are 4.
    // When both fade and duration are STOP or OFF, the step's levels come at once, unlike a STOP
    // fade in a step whose duration runs. The plain negative duration waits like the named values.
    const struct {
        TimeValue duration;
        TimeValue fade;
        size_t fadeFrames;  // frames before the one that holds the step's levels
    } cases[] = {
        {kNoTime, 0, 0},   {kTimeStop, 0, 0},   {kTimeOff, 0, 0},
        {kNoTime, 90, 3},  {kTimeStop, 100, 4}, {kTimeOff, 120, 4},
        {kTimeStop, kTimeStop, 0}, {kTimeOff, kTimeOff, 0}, {-12345, 30, 1},
    };
    for (const auto& c : cases) {
        StepSlots memory;
        memory.SetStep(0, 0, 30, Filled(10).data());
        memory.SetStep(1, c.fade, c.duration, Filled(200).data());
        // Has a duration that would add 34 frames, so the size check below fails if the wait is
        // passed over.
        memory.SetStep(2, 0, 1000, Filled(50).data());
        const std::vector<Levels> frames = Play(&memory);
        ASSERT_EQ(frames.size(), 1u + c.fadeFrames + 1u)
            << "duration " << c.duration << " fade " << c.fade;
        for (size_t i = 1; i < frames.size() - 1; ++i)
            EXPECT_NE(frames[i], Filled(200)) << "only the last frame holds the step";
        // A fade opens with the levels before it, here 10. Without a fade, frame 1 is already the
        // step itself.
        if (c.fadeFrames > 0) {
            EXPECT_EQ(frames[1], Filled(10));
        }
        EXPECT_EQ(frames.back(), Filled(200));
    }
}

TEST(MemoryPlayer, SkipRepeatedFramesPassesOverExactlyTheRepeats)
{
    Levels ramp;
    for (int i = 0; i < kChannels; ++i)
        ramp[i] = static_cast<uint8_t>(i);
    StepSlots memory;
    memory.SetStep(0, 90, 300, Filled(100).data());
    memory.SetStep(1, 0, 61, Filled(7).data());
    memory.SetStep(2, 20000, 25000, ramp.data());  // k grows by under 1 per frame
    // The STOP fade keeps the ramp up for 3000 ms, which is 100 equal frames, and the next step
    // then fades from the ramp and not from 250.
    memory.SetStep(3, kTimeStop, 3000, Filled(250).data());
    memory.SetStep(4, 12345, kTimeOff, Filled(0).data());
    const std::vector<Levels> all = Play(&memory);

    // Caps of 1 and 2 cut a run of repeats into pieces, so the player must go on from the middle
    // of a run without losing or doubling a frame. The large cap lets whole runs go by at once.
    for (uint32_t cap : {1u, 2u, 1000000u}) {
        MemoryPlayer player;
        player.Start(&memory);
        std::vector<Levels> frames;
        Levels frame;
        uint32_t skipped = 0;
        while (!player.Waiting() && player.NextFrame(kStep, frame.data())) {
            frames.push_back(frame);
            // Moves the player past frames equal to the one just given and says how many. Putting
            // that many copies back must rebuild the list that playing frame by frame gave.
            const uint32_t repeats = player.SkipRepeatedFrames(kStep, cap);
            EXPECT_LE(repeats, cap);
            skipped += repeats;
            frames.insert(frames.end(), repeats, frame);
        }
        EXPECT_EQ(frames.size(), all.size()) << "cap " << cap;
        EXPECT_TRUE(frames == all) << "cap " << cap;
        if (cap > 2) {
            EXPECT_GT(skipped, all.size() / 2) << "most frames of this memory repeat";
        }
        EXPECT_EQ(player.SkipRepeatedFrames(kStep, 100), 0u) << "nothing to skip at a wait";
    }
}

TEST(MemoryPlayer, AWaitHoldsItsLevelsUntilGo)
{
    for (TimeValue wait : {kTimeStop, kTimeOff, kNoTime}) {
        SCOPED_TRACE("duration " + std::to_string(wait));
        StepSlots memory;
        memory.SetStep(0, 0, 30, Filled(10).data());
        memory.SetStep(1, 60, wait, Filled(200).data());
        memory.SetStep(2, 0, 30, Filled(50).data());
        MemoryPlayer player;
        player.Start(&memory);
        Levels frame;
        // One frame of slot 0 and two of the 60 ms fade, at 0 and 30 ms. The fourth frame is the
        // one that reaches the wait.
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(player.NextFrame(kStep, frame.data()));
            EXPECT_FALSE(player.Waiting());
        }
        ASSERT_TRUE(player.NextFrame(kStep, frame.data()));
        ASSERT_TRUE(player.Waiting());
        for (int i = 0; i < 50; ++i) {
            ASSERT_TRUE(player.NextFrame(kStep, frame.data()));
            EXPECT_EQ(frame, Filled(200));
            EXPECT_TRUE(player.Waiting());
            EXPECT_EQ(player.Slot(), 1);
        }
        player.Go();
        // A step without duration waits like the others, but Go then ends the memory instead of
        // moving on, although slot 2 has a step. Slot() is -1 from there on.
        if (wait == kNoTime) {
            EXPECT_FALSE(player.NextFrame(kStep, frame.data()))
                << "nothing after a step without duration is played";
            EXPECT_EQ(player.Slot(), -1);
            continue;
        }
        ASSERT_TRUE(player.NextFrame(kStep, frame.data()));
        EXPECT_FALSE(player.Waiting());
        EXPECT_EQ(player.Slot(), 2);
        EXPECT_EQ(frame, Filled(50));
        EXPECT_FALSE(player.NextFrame(kStep, frame.data()));
    }
}

TEST(MemoryPlayer, GoDoesNothingWhileNotWaiting)
{
    StepSlots memory;
    memory.SetStep(0, 0, 90, Filled(10).data());
    memory.SetStep(1, 0, 30, Filled(20).data());
    MemoryPlayer player;
    player.Start(&memory);
    Levels frame;
    std::vector<int> slots;
    while (player.NextFrame(kStep, frame.data())) {
        player.Go();
        slots.push_back(player.Slot());
    }
    // If Go cut a running step short, slot 0 would be listed once instead of for its three frames.
    EXPECT_EQ(slots, (std::vector<int>{0, 0, 0, 1}));
}

// Playing from a slot fades from the levels of the slot before it, from zero at slot 0.
TEST(MemoryPlayer, StartsAtASlotFadingFromTheStepBefore)
{
    StepSlots memory;
    memory.SetStep(0, 0, 1000, Filled(100).data());
    memory.SetStep(1, 0, kTimeStop, Filled(40).data());
    memory.SetStep(2, 60, 90, Filled(240).data());
    // From slot 2 the fade runs 40 to 240 in 60 ms; at 30 ms k is 127, which gives (40 * 129 + 240
    // * 127) / 256 = 139. From slot 1 the frame that waits comes first. Slot 3 is empty, so
    // starting there gives the single frame of zeros an empty memory gives.
    const struct {
        int from;
        std::vector<Levels> frames;
    } cases[] = {
        {2, {Filled(40), Filled(139), Filled(240)}},
        {1, {Filled(40), Filled(40), Filled(139), Filled(240)}},
        {3, {Filled(0)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("from slot " + std::to_string(c.from));
        EXPECT_EQ(PlayGoingOn(memory, c.from), c.frames);
    }
    const std::vector<Levels> all = PlayGoingOn(memory);
    // 1000 ms round up to 34 frames, the wait without a fade is one, and the last step's 90 ms are
    // three.
    ASSERT_EQ(all.size(), 34u + 1u + 3u);
    EXPECT_EQ(all.front(), Filled(100));
}

// Each memory is recorded at 30 ms; the steps the player reports going through, and their
// times, match the recorded frames, and the frames after the first wait match the player going
// on. Times are hand-counted frames of 30 ms.
TEST(MemoryPlayer, PlayedStepsAndTimesMatchTheExportsFrames)
{
    testsupport::TempFolder folder;
    ASSERT_TRUE(folder.Ok());
    struct Step {
        int slot;
        TimeValue fade;
        TimeValue duration;
        uint8_t level;
    };
    // Each step rounds up to whole frames by itself, and a wait counts its fade plus one frame. In
    // "STOP and OFF" the first part is 5010 for the hold, 2010 for the fade and 30 for the wait,
    // 7050 in all. After it come 3000, then 510 + 30 for the second wait, then 1020, which makes
    // 4560.
    const struct {
        const char* what;
        std::vector<Step> steps;
        size_t played;          // steps PlayThrough goes through
        uint64_t toFirstWait;   // the recording's length
        uint64_t afterFirstWait;
    } cases[] = {
        {"one hold", {{0, 0, 100, 9}}, 1, 120, 0},
        {"fades and holds", {{0, 0, 60, 200}, {1, 300, 360, 100}, {2, 90, 3000, 0}}, 3, 3420, 0},
        {"a fade longer than its step", {{0, 0, 1000, 10}, {1, 4000, 2000, 250}, {2, 0, 30, 0}},
         3, 3060, 0},
        {"STOP and OFF",
         {{0, 0, 5000, 255}, {1, 2000, kTimeStop, 0}, {2, 1000, 3000, 128}, {3, 500, kTimeOff, 7},
          {4, 0, 1000, 70}},
         5, 7050, 4560},
        {"a wait at the end", {{0, 500, 1000, 1}, {1, 500, kTimeOff, 2}}, 2, 1560, 0},
        {"a STOP fade holds the levels before it",
         {{0, 0, 30, 10}, {1, kTimeStop, 90, 200}, {2, 0, 0, 50}}, 3, 150, 0},
        {"a gap ends the memory", {{0, 0, 30, 1}, {1, 0, 30, 2}, {3, 0, 30, 4}}, 2, 60, 0},
        {"no duration ends it after its fade",
         {{0, 500, 1000, 1}, {1, 500, kNoTime, 2}, {2, 0, 1000, 3}}, 2, 1560, 0},
        {"the placeholder", {{0, 0, kNoTime, 0}}, 1, 30, 0},
        {"an empty memory", {}, 0, 0, 0},
    };
    // 40 ms round up to 2 frames, so each of these steps takes 60 ms, with the 10 ms fade over
    // before the second frame.
    std::vector<Step> hundred;
    for (int i = 0; i < kSlots; ++i)
        hundred.push_back({i, 10, 40, static_cast<uint8_t>(i * 2)});

    // Takes the expected values as arguments, so the long list built above goes through the same
    // checks as the table.
    auto check = [&folder](const char* what, const std::vector<Step>& list, size_t played,
                           uint64_t toFirstWait, uint64_t afterFirstWait) {
        SCOPED_TRACE(what);
        StepSlots memory;
        for (const Step& step : list) {
            Levels levels = Filled(step.level);
            // One channel differs from the rest, so a recording that shifts or drops channels
            // cannot pass: level 100 puts 155 here.
            levels[511] = static_cast<uint8_t>(255 - step.level);
            memory.SetStep(step.slot, step.fade, step.duration, levels.data());
        }
        const std::string path = folder.Path("memory.S01");
        ASSERT_TRUE(ExportCuebank(memory, path, nullptr));
        const CuebankFileContent file = ReadCuebank(path);
        ASSERT_EQ(file.error, "");
        const std::vector<Levels> recorded = Play(&memory);
        ASSERT_EQ(file.records.size(), recorded.size());
        for (size_t i = 0; i < recorded.size(); ++i)
            ASSERT_EQ(file.records[i].levels, recorded[i]) << "frame " << i;

        const std::vector<PlayedStep> steps = PlayThrough(memory, kStep);
        const PlayTimes times = TimesOfPlay(steps);
        ASSERT_EQ(steps.size(), played);
        EXPECT_EQ(times.toFirstWait, toFirstWait);
        EXPECT_EQ(times.afterFirstWait, afterFirstWait);
        // An empty memory has no steps to go through, yet its recording still has one frame. The
        // return is needed because the checks below read steps.back().
        if (steps.empty()) {
            EXPECT_EQ(file.totalTime, 30u) << "one frame of zeros";
            EXPECT_EQ(file.records[0].levels, Filled(0));
            return;
        }
        // The recording stops at the first wait, so its length is matched with that part and not
        // with the whole play.
        EXPECT_EQ(file.totalTime, times.toFirstWait);

        const std::vector<Levels> all = PlayGoingOn(memory);
        ASSERT_EQ(all.size() * kStep, steps.back().end);
        uint64_t time = 0;
        for (const PlayedStep& step : steps) {
            SCOPED_TRACE("slot " + std::to_string(step.slot));
            // The steps have to join without gap or overlap, so each starts where the one before
            // it ended.
            EXPECT_EQ(step.start, time);
            EXPECT_LE(step.start, step.fadeEnd);
            EXPECT_LE(step.fadeEnd, step.end);
            EXPECT_GT(step.end, step.start);
            // Starts and ends are multiples of 30, so dividing gives the index of the step's first
            // frame.
            const Levels& first = all[step.start / kStep];
            EXPECT_TRUE(std::equal(first.begin(), first.end(), step.from));
            // A completed fade is checked at the frame where it ends, a fade cut short at the last
            // frame of its step. The 4000 ms fade in a 2000 ms step runs from 1020 to 3030, so its
            // frame is 3030 / 30 - 1 = 100.
            const size_t toFrame =
                step.fadeEnd < step.end ? step.fadeEnd / kStep : step.end / kStep - 1;
            EXPECT_TRUE(std::equal(all[toFrame].begin(), all[toFrame].end(), step.to));
            if (step.fadeEnd < step.end) {
                EXPECT_TRUE(std::equal(step.to, step.to + kChannels, memory.GetLevels(step.slot)))
                    << "a completed fade reaches the step's levels";
            }
            time = step.end;
        }
    };
    for (const auto& c : cases)
        check(c.what, c.steps, c.played, c.toFirstWait, c.afterFirstWait);
    check("100 steps", hundred, 100, 100 * 60, 0);
}

}  // namespace
