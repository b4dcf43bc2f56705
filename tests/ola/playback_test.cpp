#include <csignal>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "device/playback.h"
#include "show/device_image.h"
#include "tests/support/private_olad.h"

namespace {

using Levels = std::vector<uint8_t>;
using State = OlaLink::State;
using Rows = std::vector<std::pair<int, int>>;

Levels Filled(uint8_t level)
{
    return Levels(kChannels, level);
}

// Playback on a clock the test moves, sending to a private olad whose universe a receiver reads.
class PlaybackTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(olad.Ok()) << olad.Error();
        receiver = std::make_unique<testsupport::OlaReceiver>(olad.Port(), kUniverse);
        ASSERT_TRUE(receiver->Ok()) << receiver->Error();
        playback.SetOlaPort(olad.Port());
        playback.SetOlaUniverse(kUniverse);
    }

    // Turns Send to OLA on and waits until the daemon has the connection.
    void StartSending()
    {
        playback.SetSendingToOla(true);
        ASSERT_NE(playback.Link(), nullptr);
        ASSERT_EQ(playback.Link()->WaitWhile(State::Connecting, 2000), State::Sending);
    }

    // One tick a period later; waits until what it handed OLA was acknowledged.
    void TickAndDeliver(const Levels& editor)
    {
        now += kPreviewPeriodMs;
        playback.Tick(editor.data());
        ASSERT_TRUE(playback.Link()->WaitDelivered(2000));
    }

    uint64_t Acknowledged() const { return playback.Link()->FramesAcknowledged(); }

    static constexpr unsigned int kUniverse = 3;
    int64_t now = 0;
    Playback playback{[this] { return now; }};
    testsupport::PrivateOlad olad;
    std::unique_ptr<testsupport::OlaReceiver> receiver;
};

// A frame goes out when it changes or goes to another universe, an unchanged one again after
// the keep-alive's time and no sooner.
TEST_F(PlaybackTest, SendsAChangedFrameAtOnceAndAnUnchangedOneAsAKeepAlive)
{
    StartSending();
    TickAndDeliver(Filled(10));
    ASSERT_TRUE(receiver->WaitForLevels(Filled(10), 2000));
    EXPECT_EQ(Acknowledged(), 1u);

    // The same frame until just before the keep-alive is due.
    const int64_t sent = now;
    while (now + kPreviewPeriodMs - sent < kOlaKeepAliveMs)
        TickAndDeliver(Filled(10));
    EXPECT_EQ(Acknowledged(), 1u) << "an unchanged frame is not sent again before it is due";
    TickAndDeliver(Filled(10));
    EXPECT_EQ(Acknowledged(), 2u) << "the keep-alive";
    TickAndDeliver(Filled(10));
    EXPECT_EQ(Acknowledged(), 2u);

    TickAndDeliver(Filled(11));
    EXPECT_EQ(Acknowledged(), 3u) << "a changed frame goes at once";
    ASSERT_TRUE(receiver->WaitForLevels(Filled(11), 2000));

    testsupport::OlaReceiver other(olad.Port(), 4);
    ASSERT_TRUE(other.Ok()) << other.Error();
    playback.SetOlaUniverse(4);
    TickAndDeliver(Filled(11));
    EXPECT_EQ(Acknowledged(), 4u) << "another universe gets the frame at once";
    EXPECT_TRUE(other.WaitForLevels(Filled(11), 2000));
    EXPECT_EQ(playback.TakeView().status, "OLA universe 4");
}

// Killed, the daemon closes the connection: sending turns off with the one message.
TEST_F(PlaybackTest, AKilledDaemonTurnsSendingOffWithOneMessage)
{
    StartSending();
    TickAndDeliver(Filled(1));
    PlaybackView view = playback.TakeView();
    EXPECT_TRUE(view.statusChanged);
    EXPECT_EQ(view.status, "OLA universe 3");

    olad.Stop();
    ASSERT_EQ(playback.Link()->WaitWhile(State::Sending, 5000), State::Gone);
    now += kPreviewPeriodMs;
    EXPECT_EQ(playback.Tick(Filled(2).data())[0], 2) << "the tick still plays the editor's levels";
    EXPECT_FALSE(playback.SendingToOla());
    view = playback.TakeView();
    EXPECT_EQ(view.message, kOlaNotRunning);
    EXPECT_TRUE(view.statusChanged);
    EXPECT_EQ(view.status, "");
    now += kPreviewPeriodMs;
    playback.Tick(Filled(3).data());
    EXPECT_EQ(playback.TakeView().message, "") << "said once";
}

// Stopped (SIGSTOP), the daemon keeps the connection and answers nothing: not responding, never
// "not running"; once it runs again the newest frame goes out and the status is as before.
TEST_F(PlaybackTest, AStoppedDaemonIsNotRespondingThenSendingAgain)
{
    StartSending();
    TickAndDeliver(Filled(1));
    EXPECT_EQ(playback.TakeView().status, "OLA universe 3");

    ASSERT_EQ(kill(olad.Pid(), SIGSTOP), 0);
    for (int tick = 0; tick < 100; ++tick) {
        now += kPreviewPeriodMs;
        playback.Tick(Filled(static_cast<uint8_t>(tick + 2)).data());
    }
    ASSERT_EQ(playback.Link()->WaitWhile(State::Sending, 5000), State::NotResponding);
    for (int tick = 0; tick < 100; ++tick) {
        now += kPreviewPeriodMs;
        playback.Tick(Filled(200).data());
    }
    PlaybackView view = playback.TakeView();
    EXPECT_TRUE(view.statusChanged);
    EXPECT_EQ(view.status, "OLA not responding");
    EXPECT_EQ(view.message, "");
    EXPECT_TRUE(playback.SendingToOla());

    ASSERT_EQ(kill(olad.Pid(), SIGCONT), 0);
    ASSERT_EQ(playback.Link()->WaitWhile(State::NotResponding, 5000), State::Sending);
    EXPECT_TRUE(receiver->WaitForLevels(Filled(200), 5000)) << "the newest frame goes out";
    now += kPreviewPeriodMs;
    playback.Tick(Filled(200).data());
    view = playback.TakeView();
    EXPECT_EQ(view.status, "OLA universe 3");
    EXPECT_EQ(view.message, "");
    EXPECT_TRUE(playback.SendingToOla());
}

// A preview plays the memory's frames on the clock in place of the editor's levels and sends
// them; at a wait it holds until Go, and at the end the editor's levels play again. The view says
// each change once.
TEST_F(PlaybackTest, APreviewWaitsForGoAndEndsWithTheEditorsLevels)
{
    auto show = std::make_unique<ShowData>();
    ShowRef ref = show->Ref();
    ResetShow(ref);
    StepSlots& memory = show->memories[6];
    memory.SetStep(0, 0, 80, Filled(20).data());
    memory.SetStep(1, 0, kTimeStop, Filled(40).data());
    memory.SetStep(2, 0, 80, Filled(60).data());
    EXPECT_FALSE(playback.Play(show->memories[0], 0, 0)) << "an empty memory plays nothing";
    EXPECT_FALSE(playback.Playing());

    StartSending();
    const Levels editor = Filled(5);
    ASSERT_TRUE(playback.Play(memory, 6, 0));
    PlaybackView view = playback.TakeView();
    EXPECT_TRUE(view.paneShowsPreview);
    EXPECT_EQ(view.playingRows, (Rows{{6, 0}}));
    EXPECT_EQ(view.caption, "Device DMX \u2013 playing memory 7");
    EXPECT_EQ(view.status, "Playing memory 7: step 1 of 3, 0:00.0");
    TickAndDeliver(editor);  // due at 40 ms: step 1's second frame
    EXPECT_TRUE(receiver->WaitForLevels(Filled(20), 2000));
    TickAndDeliver(editor);
    view = playback.TakeView();
    EXPECT_EQ(view.status, "Memory 7 waits at step 2: Space goes on");
    EXPECT_EQ(view.playingRows, (Rows{{6, 1}}));
    EXPECT_TRUE(receiver->WaitForLevels(Filled(40), 2000));

    now += 5000;
    EXPECT_EQ(playback.Tick(editor.data())[0], 40) << "held at the wait";
    EXPECT_FALSE(playback.TakeView().statusChanged);
    playback.Go();
    TickAndDeliver(editor);
    view = playback.TakeView();
    EXPECT_EQ(view.playingRows, (Rows{{6, 2}}));
    EXPECT_TRUE(receiver->WaitForLevels(Filled(60), 2000));

    for (int tick = 0; tick < 3; ++tick)
        TickAndDeliver(editor);
    EXPECT_FALSE(playback.Playing()) << "played to its end";
    view = playback.TakeView();
    EXPECT_TRUE(view.paneShowsOwn);
    EXPECT_EQ(view.playingRows, (Rows{{6, -1}}));
    EXPECT_EQ(view.caption, "Device DMX");
    EXPECT_EQ(view.status, "OLA universe 3");
    EXPECT_TRUE(receiver->WaitForLevels(editor, 2000)) << "the editor's levels again";
    view = playback.TakeView();
    EXPECT_FALSE(view.statusChanged || view.captionChanged || view.paneShowsOwn);
    EXPECT_TRUE(view.playingRows.empty());
}

}  // namespace

namespace {

// A chase being built plays round and round from its first step, marks no cue list row and says
// what plays; Stop ends it and the editor's levels play again.
TEST(ChasePreview, GoesRoundUntilStoppedAndMarksNoRow)
{
    int64_t now = 0;
    Playback playback([&now] { return now; });
    StepSlots chase;
    EXPECT_FALSE(playback.PlayChase(chase)) << "no steps, nothing plays";
    chase.SetStep(0, 0, 80, Filled(20).data());
    chase.SetStep(1, 0, 80, Filled(40).data());
    ASSERT_TRUE(playback.PlayChase(chase));
    chase.ClearStep(1);  // a copy plays

    PlaybackView view = playback.TakeView();
    EXPECT_TRUE(view.paneShowsPreview);
    EXPECT_TRUE(view.playingRows.empty());
    EXPECT_EQ(view.caption, "Device DMX \u2013 previewing chase");
    EXPECT_EQ(view.status, "Previewing chase: step 1 of 2, 0:00.0");

    const Levels editor = Filled(5);
    std::vector<int> played{playback.Levels()[0]};
    for (int tick = 0; tick < 8; ++tick) {
        now += kPreviewPeriodMs;
        played.push_back(playback.Tick(editor.data())[0]);
    }
    // Two frames a step (80 ms at 40 ms), and round again.
    EXPECT_EQ(played, (std::vector<int>{20, 20, 40, 40, 20, 20, 40, 40, 20}));
    EXPECT_TRUE(playback.Playing());
    EXPECT_TRUE(playback.TakeView().playingRows.empty());

    playback.Stop();
    now += kPreviewPeriodMs;
    EXPECT_EQ(playback.Tick(editor.data())[0], 5);
    view = playback.TakeView();
    EXPECT_TRUE(view.paneShowsOwn);
    EXPECT_EQ(view.caption, "Device DMX");

    // A memory played after it ends at its end, as ever.
    StepSlots memory;
    memory.SetStep(0, 0, 40, Filled(70).data());
    ASSERT_TRUE(playback.Play(memory, 4, 0));
    now += kPreviewPeriodMs;
    playback.Tick(editor.data());
    EXPECT_FALSE(playback.Playing());
}

}  // namespace
