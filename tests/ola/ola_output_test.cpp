/*
 * Runs OlaOutput against a private daemon, a port without one, a daemon that ends and a daemon
 * that is frozen. Send() hands a frame over and returns, while a thread of the output does the
 * writing. The tests therefore wait for a state or for received levels before they judge the
 * result. TakeProblem() gives a failure text once and then an empty string.
 */
#include <chrono>
#include <csignal>
#include <vector>

#include <gtest/gtest.h>

#include "device/ola_output.h"
#include "tests/support/private_olad.h"

namespace {

using Clock = std::chrono::steady_clock;

// Callers pass data() of the returned temporary, which is gone at the end of the statement, so
// Send() must not keep the pointer.
std::vector<uint8_t> Frame(uint8_t level)
{
    return std::vector<uint8_t>(512, level);
}

TEST(OlaOutput, FramesReachTheUniverseAndTheNewestWins)
{
    testsupport::PrivateOlad olad;
    ASSERT_TRUE(olad.Ok()) << olad.Error();
    testsupport::OlaReceiver receiver(olad.Port(), 7);
    ASSERT_TRUE(receiver.Ok()) << receiver.Error();

    OlaOutput output(olad.Port());
    output.Send(7, Frame(1).data());
    ASSERT_EQ(output.WaitConnected(2000), OlaOutput::State::Sending);
    ASSERT_TRUE(receiver.WaitForLevels(Frame(1), 2000));
    // A burst faster than any daemon takes it: frames may be passed over, never the last one.
    for (int i = 2; i <= 200; ++i)
        output.Send(7, Frame(static_cast<uint8_t>(i)).data());
    ASSERT_TRUE(receiver.WaitForLevels(Frame(200), 2000));
    const std::vector<testsupport::ReceivedFrame> frames = receiver.Frames();
    uint8_t last = 0;
    for (const auto& frame : frames) {
        // The burst counts up to 200 without wrapping a byte, so a strict rise proves the order
        // and rules out repeats, while gaps such as 5 to 9 stay allowed.
        EXPECT_GT(frame.levels[0], last) << "frames arrive in order, each once";
        last = frame.levels[0];
    }
    EXPECT_EQ(output.TakeProblem(), "");
}

TEST(OlaOutput, AnAbsentDaemonIsReportedOnce)
{
    // The port was free a moment ago and nothing listens on it, so the connection is refused.
    OlaOutput output(testsupport::FreeLoopbackPort());
    const auto start = Clock::now();
    output.Send(1, Frame(9).data());
    EXPECT_EQ(output.WaitConnected(5000), OlaOutput::State::Failed);
    // The wait allows 5 s; ending within 1 s shows that the failure itself ended it, not the
    // timeout.
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(1));
    EXPECT_EQ(output.TakeProblem(),
              "OLA is not running (olad): start it, then choose Send to OLA again");
    EXPECT_EQ(output.TakeProblem(), "") << "said once";
    output.Send(1, Frame(10).data());
    EXPECT_EQ(output.TakeProblem(), "");
}

TEST(OlaOutput, ADaemonThatGoesAwayIsReportedOnce)
{
    testsupport::PrivateOlad olad;
    ASSERT_TRUE(olad.Ok()) << olad.Error();
    OlaOutput output(olad.Port());
    output.Send(1, Frame(1).data());
    ASSERT_EQ(output.WaitConnected(2000), OlaOutput::State::Sending);
    olad.Stop();
    const auto start = Clock::now();
    int sends = 0;
    // The loss may show only when something is written, so frames keep going out until the state
    // changes or 5 s pass.
    while (output.GetState() != OlaOutput::State::Failed &&
           Clock::now() - start < std::chrono::seconds(5)) {
        output.Send(1, Frame(static_cast<uint8_t>(++sends)).data());
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(output.GetState(), OlaOutput::State::Failed);
    EXPECT_EQ(output.TakeProblem(),
              "OLA is not running (olad): start it, then choose Send to OLA again");
    EXPECT_EQ(output.TakeProblem(), "");
}

// A stopped daemon takes nothing: the sending thread blocks in its write, the caller never does,
// and the output can be dropped all the same.
TEST(OlaOutput, AStoppedDaemonNeverBlocksTheCaller)
{
    testsupport::PrivateOlad olad;
    ASSERT_TRUE(olad.Ok()) << olad.Error();
    auto output = std::make_unique<OlaOutput>(olad.Port());
    output->Send(1, Frame(1).data());
    ASSERT_EQ(output->WaitConnected(2000), OlaOutput::State::Sending);
    // A stopped process keeps its connection open but reads nothing, so writes fill the buffers
    // and then block instead of failing. That is why the state below is still Sending.
    ASSERT_EQ(kill(olad.Pid(), SIGSTOP), 0);
    // Far more than the socket buffers hold: 20000 frames of 512 levels.
    const auto start = Clock::now();
    for (int i = 0; i < 20000; ++i) {
        output->Send(1, Frame(static_cast<uint8_t>(i)).data());
        if (i % 500 == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(output->GetState(), OlaOutput::State::Sending);
    const auto dropped = Clock::now();
    // Dropped while the daemon is still stopped, so the destructor has to end a thread that is
    // stuck in its write; SIGCONT must come only after the timing.
    output.reset();
    EXPECT_LT(Clock::now() - dropped, std::chrono::seconds(1));
    kill(olad.Pid(), SIGCONT);
}

}  // namespace
