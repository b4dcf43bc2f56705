/*
 * Runs MemoryPreview on a FakeClock that moves only when a test moves it, so which frame is due is
 * plain arithmetic. The expected frames come from PlayerFrames, which drives MemoryPlayer directly
 * at the same period. A preview has its first frame from construction on; after that a test moves
 * the clock, calls Tick and reads the levels, the elapsed time and the texts. A wait ends only
 * through Go, after which the frames are timed anew.
 */
#include <vector>

#include <gtest/gtest.h>

#include "cuebank_test_support.h"
#include "show/memory_preview.h"

namespace {

constexpr uint32_t kPeriod = kPreviewPeriodMs;

// A clock the test moves on itself, starting at an arbitrary time.
struct FakeClock {
    int64_t now = 1000000;
    PreviewClock Clock()
    {
        // The returned clock refers to this object, so the FakeClock must outlive the preview and
        // stay where it is.
        return [this] { return now; };
    }
};

// The frames the player gives at 40 ms from startSlot, going on at once after each wait.
std::vector<Levels> PlayerFrames(const StepMemory& memory, int startSlot = 0)
{
    MemoryPlayer player;
    player.Start(&memory, startSlot);
    std::vector<Levels> frames;
    Levels frame;
    while (player.NextFrame(kPeriod, frame.data())) {
        frames.push_back(frame);
        player.Go();
    }
    return frames;
}

Levels Current(const MemoryPreview& preview)
{
    Levels levels;
    std::copy(preview.Levels(), preview.Levels() + kChannels, levels.begin());
    return levels;
}

// Fades and holds, with a fade longer than its step.
void FillFades(StepSlots& memory)
{
    memory.SetStep(0, 200, 300, Filled(200).data());
    memory.SetStep(1, 1000, 400, Filled(20).data());
    memory.SetStep(2, 120, 200, Filled(90).data());
}

// Ticks that come late or early still give the frame due at their time, one frame per tick.
TEST(MemoryPreview, EachTickShowsTheFrameDueAtItsTime)
{
    StepSlots memory;
    FillFades(memory);
    const std::vector<Levels> frames = PlayerFrames(memory);
    // 300 ms at 40 ms per frame round up to 8 frames, 400 ms are 10 and 200 ms are 5. The second
    // step ends before its 1000 ms fade does.
    ASSERT_EQ(frames.size(), 8u + 10u + 5u);

    const struct {
        const char* what;
        std::vector<int64_t> ticks;  // ms after the start
    } cases[] = {
        {"on time", {40, 80, 120, 160, 200, 240, 280, 320}},
        {"early and late", {39, 41, 79, 125, 199, 201, 330, 360}},
        {"a late tick skips a frame", {40, 120, 160, 250, 260, 400}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeClock clock;
        const int64_t start = clock.now;
        MemoryPreview preview(memory, 2, 0, clock.Clock());
        EXPECT_EQ(Current(preview), frames[0]) << "the first frame is there from the start";
        size_t shown = 0;
        for (int64_t at : c.ticks) {
            clock.now = start + at;
            // Frames stay on a grid counted from the start, however uneven the ticks are: 41 and
            // 79 both fall on frame 1, so the second of them changes nothing, and 125 goes
            // straight to frame 3 with the next one still due at 160.
            const size_t due = static_cast<size_t>(at / kPeriod);
            EXPECT_EQ(preview.Tick(), due != shown) << "at " << at;
            shown = due;
            EXPECT_EQ(Current(preview), frames[due]) << "at " << at;
            EXPECT_EQ(preview.ElapsedMs(), due * kPeriod);
            EXPECT_EQ(preview.NextFrameDue(), start + static_cast<int64_t>((due + 1) * kPeriod));
        }
    }
}

TEST(MemoryPreview, PlaysToTheEndAndSaysSo)
{
    StepSlots memory;
    FillFades(memory);
    FakeClock clock;
    MemoryPreview preview(memory, 0, 0, clock.Clock());
    EXPECT_EQ(preview.StepCount(), 3);
    EXPECT_EQ(PlaybackStatusText(&preview, true, 5), "Playing memory 1: step 1 of 3, 0:00.0");
    EXPECT_EQ(DeviceDmxCaption(&preview), "Device DMX \u2013 playing memory 1");
    // The last of the 23 frames comes 22 periods after the first, which is 880 ms; the time it
    // stays up is not counted.
    EXPECT_EQ(preview.MsToNextWaitOrEnd(), 23u * kPeriod - kPeriod);

    // Frame 9 is the second one of slot 1, whose frames start at 8. 360 ms read as 0:00.3 because
    // the rest is cut, not rounded.
    clock.now += 9 * kPeriod;
    preview.Tick();
    EXPECT_EQ(preview.PlayingSlot(), 1);
    EXPECT_EQ(preview.StatusText(), "Playing memory 1: step 2 of 3, 0:00.3");
    clock.now += 13 * kPeriod;
    preview.Tick();
    EXPECT_FALSE(preview.Ended()) << "the last frame";
    EXPECT_EQ(Current(preview), Filled(90));
    clock.now += kPeriod;
    // No new frame comes, so Tick gives false although this is the call that ends the preview.
    EXPECT_FALSE(preview.Tick());
    EXPECT_TRUE(preview.Ended());
    EXPECT_EQ(Current(preview), Filled(90)) << "the last look stays";
    EXPECT_EQ(PlaybackStatusText(&preview, true, 5), "OLA universe 5");
    EXPECT_EQ(DeviceDmxCaption(&preview), "Device DMX");
    EXPECT_EQ(PlaybackStatusText(nullptr, false, 5), "");
}

// A wait holds the step's levels however long it lasts; after Go the next frame comes with the
// next tick, not a burst of the frames the wait took.
TEST(MemoryPreview, AWaitHoldsUntilGoAndTheClockStartsAgain)
{
    StepSlots memory;
    memory.SetStep(0, 0, 80, Filled(10).data());
    memory.SetStep(1, 80, kTimeOff, Filled(250).data());
    memory.SetStep(2, 120, 1000, Filled(0).data());
    FakeClock clock;
    MemoryPreview preview(memory, 6, 0, clock.Clock());
    // Too early to have an effect: slot 0 is still running, and the wait below must come up all
    // the same.
    preview.Go();
    // Slot 0 takes frames 0 and 1 and the 80 ms fade takes 2 and 3, so the fourth tick brings the
    // frame that waits.
    for (int i = 0; i < 4; ++i) {
        clock.now += kPeriod;
        preview.Tick();
    }
    ASSERT_TRUE(preview.Waiting());
    EXPECT_EQ(Current(preview), Filled(250));
    EXPECT_EQ(preview.StatusText(), "Memory 7 waits at step 2: Space goes on");
    EXPECT_EQ(preview.MsToNextWaitOrEnd(), 0u);

    clock.now += 60000;
    EXPECT_FALSE(preview.Tick());
    EXPECT_EQ(Current(preview), Filled(250));
    const uint64_t elapsed = preview.ElapsedMs();

    clock.now += 13;
    // The 13 ms put this off the old grid. The next frame is due right here, with the clock
    // unmoved, and the one after it 40 ms later.
    preview.Go();
    EXPECT_FALSE(preview.Waiting());
    ASSERT_TRUE(preview.Tick());
    EXPECT_EQ(preview.PlayingSlot(), 2);
    EXPECT_EQ(Current(preview), Filled(250)) << "the first frame of the fade";
    EXPECT_EQ(preview.ElapsedMs(), elapsed + kPeriod) << "the wait is not counted";
    EXPECT_FALSE(preview.Tick()) << "no frame is due until one period later";
    clock.now += kPeriod;
    ASSERT_TRUE(preview.Tick());
    // 256 * 40 / 120 cut to a whole number is 85, so the level is 166.
    EXPECT_EQ(Current(preview)[0], 250 * (256 - 85) / 256) << "k = 85 at 40 of 120 ms";
    // The step has 25 frames, the last at 960 ms; this one is at 40, which leaves 920.
    EXPECT_EQ(preview.MsToNextWaitOrEnd(), 1000u - 2 * kPeriod);
}

TEST(MemoryPreview, PlaysACopyFromItsStartSlot)
{
    StepSlots memory;
    FillFades(memory);
    FakeClock clock;
    MemoryPreview preview(memory, 29, 1, clock.Clock());
    const std::vector<Levels> frames = PlayerFrames(memory, 1);
    // Both changes hit steps the preview has still to play, so reading the caller's memory instead
    // of its own copy would give other frames.
    memory.SetStep(1, 0, 400, Filled(255).data());
    memory.ClearStep(2);
    for (size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(Current(preview), frames[i]) << "frame " << i;
        clock.now += kPeriod;
        preview.Tick();
    }
    EXPECT_TRUE(preview.Ended());
    EXPECT_EQ(preview.StepCount(), 3);
}

TEST(MemoryPreview, PlayingTimesReadAsMinutesSecondsAndTenths)
{
    // Tenths are cut, so 59999 stays below the minute, and minutes run on past 60 instead of
    // turning into hours.
    const struct {
        uint64_t ms;
        const char* text;
    } cases[] = {{0, "0:00.0"}, {12480, "0:12.4"}, {59999, "0:59.9"}, {60000, "1:00.0"},
                 {3723400, "62:03.4"}};
    for (const auto& c : cases)
        EXPECT_EQ(PlayingTimeText(c.ms), c.text);
}

}  // namespace
