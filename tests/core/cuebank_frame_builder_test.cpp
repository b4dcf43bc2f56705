/*
 * Works out by hand which frames a memory's steps should give and compares them with what
 * CuebankFrameBuilder plays. The tests fill a StepSlots memory, run it to its end through Play,
 * then check the number of frames and their levels. A step gives a frame at elapsed 0, 30, 60 ms
 * and so on while that is below its duration, and at least one. The last test takes the output of
 * Play as its reference and rebuilds the same list while skipping repeats.
 */
#include <vector>

#include <gtest/gtest.h>

#include "cuebank_test_support.h"
#include "files/cuebank_frame_builder.h"

namespace {

constexpr uint32_t kStep = 30;

// Plays memory to its end (with a generous cap so a fault cannot hang the test).
std::vector<Levels> Play(const StepMemory* memory, uint32_t stepMs = kStep)
{
    CuebankFrameBuilder builder;
    builder.Start(memory);
    std::vector<Levels> frames;
    Levels frame;
    // The size is tested first, so no frame is taken once the cap is reached. 100000 frames are 50
    // minutes at 30 ms, while the longest memory here lasts about 41 seconds.
    while (frames.size() < 100000 && builder.NextFrame(stepMs, frame.data()))
        frames.push_back(frame);
    return frames;
}

TEST(CuebankFrameBuilder, NothingToPlay)
{
    StepSlots empty;
    EXPECT_TRUE(Play(&empty).empty());
    EXPECT_TRUE(Play(nullptr).empty());

    // This memory does have a step to play, so the false below comes from the null output buffer
    // alone.
    StepSlots memory;
    memory.SetStep(0, 0, 100, Filled(9).data());
    CuebankFrameBuilder builder;
    builder.Start(&memory);
    EXPECT_FALSE(builder.NextFrame(kStep, nullptr));
}

TEST(CuebankFrameBuilder, HeldStepGivesOneFramePerStepWhileBelowItsDuration)
{
    // Duration 100 gives frames at 0, 30, 60 and 90 ms. Duration 120 gives the same four, because
    // elapsed 120 is no longer below it, and 121 adds a fifth. Duration 0 still gives one frame,
    // so a step is not lost.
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

TEST(CuebankFrameBuilder, FadeMixesFromThePreviousStepWithRisingK)
{
    Levels first = Filled(0);
    first[1] = 200;
    Levels second = Filled(255);
    second[1] = 100;
    StepSlots memory;
    // Step 0 gives frames 0 and 1. Step 1 gives the next twelve: ten during its 300 ms fade, then
    // two at elapsed 300 and 330 that hold its own levels.
    memory.SetStep(0, 0, 60, first.data());
    memory.SetStep(1, 300, 360, second.data());

    const std::vector<Levels> frames = Play(&memory);
    ASSERT_EQ(frames.size(), 2u + 12u);
    EXPECT_EQ(frames[0], first);
    EXPECT_EQ(frames[1], first);
    // Channel 1 fades 0 -> 255 and channel 2 200 -> 100, at elapsed 0, 30, ... 270 ms.
    const uint8_t rising[] = {0, 24, 50, 75, 101, 126, 152, 178, 203, 229};
    // At elapsed 30 the values fit k = 25, the top byte of 0xFFFFFFFF / 300 * 30. Channel 1 is
    // then 255 * 25 / 256 = 24 and channel 2 is 200 - 100 * 25 / 256 = 190, both rounded down.
    const uint8_t falling[] = {200, 190, 180, 170, 160, 150, 140, 130, 120, 110};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(frames[2 + i][0], rising[i]) << "fade frame " << i;
        EXPECT_EQ(frames[2 + i][1], falling[i]) << "fade frame " << i;
        EXPECT_EQ(frames[2 + i][2], frames[2 + i][0]) << "every channel mixes alike";
    }
    EXPECT_EQ(frames[2], first) << "the first fade frame is the previous step exactly";
    EXPECT_EQ(frames[12], second);
    EXPECT_EQ(frames[13], second);
}

TEST(CuebankFrameBuilder, FirstStepFadesInFromZero)
{
    StepSlots memory;
    // The three frames fall at elapsed 0, 30 and 60. In the middle one 255 * 127 / 256 is 126.5,
    // which is cut to 126; the last is past the fade and reaches 255 exactly.
    memory.SetStep(0, 60, 90, Filled(255).data());
    const std::vector<Levels> frames = Play(&memory);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0], Filled(0));
    // Halfway k is 127, not 128: the quotient 0xFFFFFFFF / fade truncates.
    EXPECT_EQ(frames[1], Filled(126));
    EXPECT_EQ(frames[2], Filled(255));
}

TEST(CuebankFrameBuilder, StopsAtTheFirstEmptySlot)
{
    StepSlots memory;
    memory.SetStep(0, 0, 30, Filled(1).data());
    memory.SetStep(1, 0, 30, Filled(2).data());
    // Slot 2 stays empty, so this step must not play: a gap ends the memory and is not jumped
    // over.
    memory.SetStep(3, 0, 30, Filled(4).data());
    const std::vector<Levels> frames = Play(&memory);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0], Filled(1));
    EXPECT_EQ(frames[1], Filled(2));
}

TEST(CuebankFrameBuilder, AllHundredSlotsPlayAndTheMemoryEnds)
{
    // With duration 0 each slot gives one frame, whose level is the slot's index. No empty slot
    // follows the last one, so the end has to come from the slot count.
    StepSlots memory;
    for (int i = 0; i < kSlots; ++i)
        memory.SetStep(i, 0, 0, Filled(static_cast<uint8_t>(i)).data());
    const std::vector<Levels> frames = Play(&memory);
    ASSERT_EQ(frames.size(), 100u);
    EXPECT_EQ(frames.back(), Filled(99));
}

TEST(CuebankFrameBuilder, StopOrOffFadeHoldsThePreviousLevels)
{
    for (TimeValue fade : {kTimeStop, kTimeOff}) {
        StepSlots memory;
        memory.SetStep(0, 0, 30, Filled(10).data());
        // The fade never starts but the duration still runs, giving three frames at elapsed 0, 30
        // and 60. Level 200 never reaches the output.
        memory.SetStep(1, fade, 90, Filled(200).data());
        memory.SetStep(2, 0, 0, Filled(50).data());
        const std::vector<Levels> frames = Play(&memory);
        ASSERT_EQ(frames.size(), 1u + 3u + 1u) << "fade " << fade;
        for (int i = 1; i <= 3; ++i)
            EXPECT_EQ(frames[i], Filled(10)) << "fade " << fade;
        EXPECT_EQ(frames[4], Filled(50));
    }
}

TEST(CuebankFrameBuilder, NeverElapsingDurationEndsTheRecordingAfterItsFade)
{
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
        // If the recording went on past step 1, this step would add 34 frames and the count below
        // would fail.
        memory.SetStep(2, 0, 1000, Filled(50).data());
        const std::vector<Levels> frames = Play(&memory);
        ASSERT_EQ(frames.size(), 1u + c.fadeFrames + 1u)
            << "duration " << c.duration << " fade " << c.fade;
        // The size assertion above guarantees at least two frames, so size() - 1 cannot wrap
        // around.
        for (size_t i = 1; i < frames.size() - 1; ++i)
            EXPECT_NE(frames[i], Filled(200)) << "only the last frame holds the step";
        if (c.fadeFrames > 0) {
            EXPECT_EQ(frames[1], Filled(10));
        }
        EXPECT_EQ(frames.back(), Filled(200));
    }
}

TEST(CuebankFrameBuilder, SkipRepeatedFramesPassesOverExactlyTheRepeats)
{
    Levels ramp;
    for (int i = 0; i < kChannels; ++i)
        ramp[i] = static_cast<uint8_t>(i);
    StepSlots memory;
    memory.SetStep(0, 90, 300, Filled(100).data());
    memory.SetStep(1, 0, 61, Filled(7).data());
    memory.SetStep(2, 20000, 25000, ramp.data());  // k grows by under 1 per frame
    memory.SetStep(3, kTimeStop, 3000, Filled(250).data());
    memory.SetStep(4, 12345, kTimeOff, Filled(0).data());
    const std::vector<Levels> all = Play(&memory);

    // Caps 1 and 2 break off inside a run of repeats, so the builder has to resume in the middle
    // of it; the large cap lets a whole run go in one call.
    for (uint32_t cap : {1u, 2u, 1000000u}) {
        CuebankFrameBuilder builder;
        builder.Start(&memory);
        std::vector<Levels> frames;
        Levels frame;
        uint32_t skipped = 0;
        while (builder.NextFrame(kStep, frame.data())) {
            frames.push_back(frame);
            const uint32_t repeats = builder.SkipRepeatedFrames(kStep, cap);
            EXPECT_LE(repeats, cap);
            skipped += repeats;
            // Putting the skipped repeats back as copies of the last frame must give the full list
            // again. One repeat too many or too few would shift all that follows.
            frames.insert(frames.end(), repeats, frame);
        }
        EXPECT_EQ(frames.size(), all.size()) << "cap " << cap;
        EXPECT_TRUE(frames == all) << "cap " << cap;
        // With cap 1 at most one frame is skipped for each frame built, so more than half could
        // never be reached there.
        if (cap > 2) {
            EXPECT_GT(skipped, all.size() / 2) << "most frames of this memory repeat";
        }
        EXPECT_EQ(builder.SkipRepeatedFrames(kStep, 100), 0u) << "nothing to skip once ended";
    }
}

}  // namespace
