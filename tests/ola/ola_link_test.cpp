#include <algorithm>
#include <chrono>
#include <csignal>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "device/ola_link.h"
#include "tests/support/private_olad.h"

namespace {

using Clock = std::chrono::steady_clock;
using State = OlaLink::State;

std::vector<uint8_t> Frame(uint8_t level)
{
    return std::vector<uint8_t>(512, level);
}

TEST(OlaLink, FramesReachTheUniverseInOrderAndTheNewestWins)
{
    testsupport::PrivateOlad olad;
    ASSERT_TRUE(olad.Ok()) << olad.Error();
    testsupport::OlaReceiver receiver(olad.Port(), 7);
    ASSERT_TRUE(receiver.Ok()) << receiver.Error();

    OlaLink link(olad.Port());
    ASSERT_EQ(link.WaitWhile(State::Connecting, 2000), State::Sending);
    link.Send(7, Frame(1).data());
    ASSERT_TRUE(receiver.WaitForLevels(Frame(1), 2000));
    // A burst faster than any daemon takes it: frames may be passed over, never the last one.
    for (int i = 2; i <= 200; ++i)
        link.Send(7, Frame(static_cast<uint8_t>(i)).data());
    ASSERT_TRUE(link.WaitDelivered(2000));
    ASSERT_TRUE(receiver.WaitForLevels(Frame(200), 2000));
    EXPECT_LT(link.FramesAcknowledged(), 200u) << "a frame not yet sent gives way to a newer one";
    uint8_t last = 0;
    for (const auto& frame : receiver.Frames()) {
        EXPECT_GT(frame.levels[0], last) << "frames arrive in order, each once";
        last = frame.levels[0];
    }
    EXPECT_EQ(link.GetState(), State::Sending);
    EXPECT_EQ(link.TakeProblem(), "");
}

TEST(OlaLink, AnAbsentDaemonIsGoneAtOnceAndSaidOnce)
{
    const auto start = Clock::now();
    OlaLink link(testsupport::FreeLoopbackPort());
    EXPECT_EQ(link.WaitWhile(State::Connecting, 5000), State::Gone);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(1));
    link.Send(1, Frame(9).data());
    EXPECT_FALSE(link.WaitDelivered(1000));
    EXPECT_EQ(link.TakeProblem(), kOlaNotRunning);
    EXPECT_EQ(link.TakeProblem(), "") << "said once";
}

// A stopped daemon is sent one frame and no more, so nothing queues up and nothing closes: the
// link says it is not responding, the caller never waits, the newest frame goes out once the
// daemon runs again, and a link to a stopped daemon can be dropped at once.
TEST(OlaLink, AStoppedDaemonIsNotRespondingUntilItRunsAgain)
{
    testsupport::PrivateOlad olad;
    ASSERT_TRUE(olad.Ok()) << olad.Error();
    testsupport::OlaReceiver receiver(olad.Port(), 1);
    ASSERT_TRUE(receiver.Ok()) << receiver.Error();
    auto link = std::make_unique<OlaLink>(olad.Port());
    ASSERT_EQ(link->WaitWhile(State::Connecting, 2000), State::Sending);
    link->Send(1, Frame(1).data());
    ASSERT_TRUE(link->WaitDelivered(2000));

    ASSERT_EQ(kill(olad.Pid(), SIGSTOP), 0);
    const auto stopped = Clock::now();
    // Far more than the socket buffers would hold: 20000 frames of 512 levels.
    for (int i = 0; i < 20000; ++i)
        link->Send(1, Frame(static_cast<uint8_t>(i % 200 + 2)).data());
    EXPECT_LT(Clock::now() - stopped, std::chrono::seconds(1)) << "the caller never waits";
    EXPECT_EQ(link->WaitWhile(State::Sending, 5000), State::NotResponding);
    EXPECT_GE(Clock::now() - stopped, std::chrono::milliseconds(kOlaAnswerMs));
    link->Send(1, Frame(250).data());
    EXPECT_EQ(link->WaitWhile(State::NotResponding, 1500), State::NotResponding)
        << "still stopped";
    EXPECT_EQ(link->TakeProblem(), "");

    ASSERT_EQ(kill(olad.Pid(), SIGCONT), 0);
    EXPECT_EQ(link->WaitWhile(State::NotResponding, 5000), State::Sending);
    EXPECT_TRUE(receiver.WaitForLevels(Frame(250), 5000)) << "the newest frame goes out";
    EXPECT_TRUE(link->WaitDelivered(2000));
    EXPECT_EQ(link->TakeProblem(), "");

    ASSERT_EQ(kill(olad.Pid(), SIGSTOP), 0);
    link->Send(1, Frame(3).data());
    const auto dropped = Clock::now();
    link.reset();
    EXPECT_LT(Clock::now() - dropped, std::chrono::seconds(1));
    kill(olad.Pid(), SIGCONT);
}

// Waits until the link has a frame to take, at most timeoutMs; the frame, or an empty one.
std::vector<uint8_t> NextFrame(OlaLink& link, int timeoutMs)
{
    std::vector<uint8_t> levels(512);
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Clock::now() < end) {
        if (link.TakeFrame(levels.data()))
            return levels;
        link.WaitWhile(link.GetState(), 10);
    }
    return {};
}

// Frames sent into the universe listened to with OLA's own client reach the link: the levels
// already there at once, every later one, the newest winning; other universes' do not.
TEST(OlaLink, AUniverseListenedToGivesItsFramesNewestFirst)
{
    testsupport::PrivateOlad olad;
    ASSERT_TRUE(olad.Ok()) << olad.Error();
    // A universe exists once something registers for it or is patched to it, as a desk's input
    // port would be: the receiver makes universe 3, and sees the look arrive.
    testsupport::OlaReceiver receiver(olad.Port(), 3);
    ASSERT_TRUE(receiver.Ok()) << receiver.Error();
    testsupport::OlaReceiver other(olad.Port(), 4);
    ASSERT_TRUE(other.Ok()) << other.Error();
    testsupport::OlaSender desk(olad.Port());
    ASSERT_TRUE(desk.Ok());
    std::vector<uint8_t> look(512, 0);
    look[0] = 10;
    look[511] = 200;
    ASSERT_TRUE(desk.Send(3, look));
    ASSERT_TRUE(desk.Send(4, Frame(99)));
    ASSERT_TRUE(receiver.WaitForLevels(look, 2000));
    ASSERT_TRUE(other.WaitForLevels(Frame(99), 2000));

    OlaLink link(olad.Port());
    link.Listen(3);
    ASSERT_EQ(link.WaitWhile(State::Connecting, 2000), State::Sending);
    EXPECT_EQ(NextFrame(link, 3000), look) << "the look already on the universe";

    for (int i = 1; i <= 50; ++i)
        ASSERT_TRUE(desk.Send(3, Frame(static_cast<uint8_t>(i))));
    ASSERT_TRUE(desk.Send(4, Frame(98)));
    // The frames come in order, a frame not yet taken giving way to a newer one, up to the last.
    uint8_t last = 0;
    int taken = 0;
    for (auto frame = NextFrame(link, 5000); !frame.empty(); frame = NextFrame(link, 5000)) {
        ++taken;
        EXPECT_EQ(frame, Frame(frame[0]));
        EXPECT_GT(frame[0], last);
        last = frame[0];
        if (last == 50)
            break;
    }
    EXPECT_EQ(last, 50);
    EXPECT_LE(taken, 50);
    // A shorter frame leaves the channels it does not send at 0.
    ASSERT_TRUE(desk.Send(3, std::vector<uint8_t>(4, 7)));
    std::vector<uint8_t> shorter(512, 0);
    std::fill_n(shorter.begin(), 4, 7);
    EXPECT_EQ(NextFrame(link, 3000), shorter);
    uint8_t none[512];
    EXPECT_FALSE(link.TakeFrame(none)) << "each frame is taken once";
    EXPECT_EQ(link.GetState(), State::Sending);
}

// A link that only listens sends nothing to wait for: its question about the levels is what a
// stopped daemon leaves unanswered.
TEST(OlaLink, AStoppedDaemonLeavesTheQuestionOfAListeningLinkUnanswered)
{
    testsupport::PrivateOlad olad;
    ASSERT_TRUE(olad.Ok()) << olad.Error();
    OlaLink link(olad.Port());
    link.Listen(1);
    ASSERT_EQ(link.WaitWhile(State::Connecting, 2000), State::Sending);
    // The first question is answered, with no levels yet.
    EXPECT_EQ(link.WaitWhile(State::Sending, 1500), State::Sending);

    ASSERT_EQ(kill(olad.Pid(), SIGSTOP), 0);
    const auto stopped = Clock::now();
    link.Ask();
    EXPECT_EQ(link.WaitWhile(State::Sending, 5000), State::NotResponding);
    EXPECT_GE(Clock::now() - stopped, std::chrono::milliseconds(kOlaAnswerMs));
    // Asked again while the question waits: it goes once the first is answered.
    link.Ask();
    ASSERT_EQ(kill(olad.Pid(), SIGCONT), 0);
    EXPECT_EQ(link.WaitWhile(State::NotResponding, 5000), State::Sending);
    EXPECT_EQ(link.TakeProblem(), "");

    // And a later stall is seen again: no question is left waiting to be asked.
    EXPECT_EQ(link.WaitWhile(State::Sending, 1500), State::Sending);
    ASSERT_EQ(kill(olad.Pid(), SIGSTOP), 0);
    link.Ask();
    EXPECT_EQ(link.WaitWhile(State::Sending, 5000), State::NotResponding);
    ASSERT_EQ(kill(olad.Pid(), SIGCONT), 0);
    EXPECT_EQ(link.WaitWhile(State::NotResponding, 5000), State::Sending);
}

TEST(OlaLink, ADaemonThatGoesAwayIsGone)
{
    testsupport::PrivateOlad olad;
    ASSERT_TRUE(olad.Ok()) << olad.Error();
    OlaLink link(olad.Port());
    ASSERT_EQ(link.WaitWhile(State::Connecting, 2000), State::Sending);
    link.Send(1, Frame(1).data());
    ASSERT_TRUE(link.WaitDelivered(2000));
    olad.Stop();
    EXPECT_EQ(link.WaitWhile(State::Sending, 5000), State::Gone);
    EXPECT_EQ(link.TakeProblem(), kOlaNotRunning);
    EXPECT_EQ(link.TakeProblem(), "");
}

}  // namespace
