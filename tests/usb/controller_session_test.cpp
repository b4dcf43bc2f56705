/*
 * Ticks a ControllerSession by hand against an emulated controller and checks what each tick
 * reports, the status text and the countdown to the next attempt. The session's waiting time
 * passes only by ticks of kPollMs, which the countdown below shows to be 40 ms. Once connected, a
 * tick makes one level exchange, and its result decides whether the connection is kept. Imports
 * and exports run between ticks and leave that decision to the next tick.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "device/controller_session.h"
#include "tests/usb/emulated_controller.h"
#include "tests/usb/packet_helpers.h"

namespace {

// A session beside an emulated controller, ticked by hand. The controller is declared first so
// that the session closes its link before the bus goes.
class SessionTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(controller.IsReady()) << controller.Error(); }

    SessionChange Tick() { return session.Tick(editorLevels.data()); }

    // Ticks until the session connects; returns how many ticks it took, or -1.
    int ConnectByTicks(int limit = 200)
    {
        // The default limit of 200 leaves room for the longest wait between attempts, 5000 ms or
        // 125 ticks.
        for (int tick = 1; tick <= limit; ++tick)
            if (Tick() == SessionChange::Connected)
                return tick;
        return -1;
    }

    EmulatedController controller;
    ControllerSession session;
    Packet editorLevels = Packet(kChannels, 0);
};

TEST_F(SessionTest, AttemptsAtOneSecondThenEveryFiveSeconds)
{
    // The device stays listed on the bus but answers no new request, so attempts fail until
    // Replug.
    controller.Unplug();
    EXPECT_EQ(ControllerSession::kFirstAttemptMs / ControllerSession::kPollMs, 25);
    for (int tick = 1; tick <= 24; ++tick)
        ASSERT_EQ(Tick(), SessionChange::None);
    // 1000 - 24 * 40 = 40 ms are left, which the next tick uses up before it tries.
    EXPECT_EQ(session.RetryCountdown(), 40);

    EXPECT_EQ(Tick(), SessionChange::None) << "the 25th tick tries and fails";
    EXPECT_FALSE(session.IsConnected());
    EXPECT_EQ(session.RetryCountdown(), 5000);
    EXPECT_STREQ(session.StatusText(), "No Device found") << "a failed attempt changes no text";

    controller.Replug();
    // 5000 / 40 = 125 ticks. Plugging the device back in does not shorten the wait that is already
    // running.
    for (int tick = 1; tick <= 124; ++tick)
        ASSERT_EQ(Tick(), SessionChange::None) << "tick " << tick;
    EXPECT_EQ(Tick(), SessionChange::Connected) << "the next attempt comes 5000 ms later";
}

TEST_F(SessionTest, TransfersNeedAConnection)
{
    Packet image(kImageSize, 0x5A);
    bool started = false;
    // Shows whether the session announces a transfer; a refused one must not.
    const auto start = [&] { started = true; };
    EXPECT_FALSE(session.Import(image.data(), kImageSize, start));
    EXPECT_FALSE(session.Export(image.data(), kImageSize, start));
    EXPECT_FALSE(started);
    EXPECT_EQ(image, Packet(kImageSize, 0x5A));
    EXPECT_STREQ(session.StatusText(), "No Device found");
}

TEST_F(SessionTest, ConnectsThenExchangesMergedLevels)
{
    Packet live(kChannels, 0);
    live[0] = 200;
    live[1] = 5;
    controller.SetLiveLevels(live);

    EXPECT_EQ(ConnectByTicks(), 25);
    EXPECT_TRUE(session.IsConnected());
    EXPECT_STREQ(session.StatusText(), "Device Connected");
    EXPECT_EQ(session.RetryCountdown(), 1000);
    EXPECT_EQ(session.LiveLevelCount(), kChannels);
    EXPECT_EQ(Packet(session.LiveLevels(), session.LiveLevels() + kChannels), live)
        << "the live levels are read on connecting";

    editorLevels[0] = 10;
    editorLevels[1] = 50;
    // These levels come back only in the reply to the next tick. The merge works with the ones
    // read on connecting, so that tick sends max(200, 10) = 200 and max(5, 50) = 50.
    controller.SetLiveLevels(Packet(100, 7));
    EXPECT_EQ(Tick(), SessionChange::LiveLevels);
    Packet sent = controller.ReceivedLevels();
    ASSERT_EQ(sent.size(), static_cast<size_t>(kChannels));
    EXPECT_EQ(sent[0], 200) << "merge: the higher live level is sent";
    EXPECT_EQ(sent[1], 50);
    EXPECT_EQ(editorLevels[0], 10) << "the editor's levels are only read";
    EXPECT_EQ(session.LiveLevelCount(), 100);
    EXPECT_EQ(session.LiveLevels()[0], 7);
    EXPECT_EQ(session.LiveLevels()[100], 0) << "levels past the count stay as they were";

    session.SetMerge(false);
    EXPECT_EQ(Tick(), SessionChange::LiveLevels);
    sent = controller.ReceivedLevels();
    EXPECT_EQ(sent[0], 10) << "without merge the editor's level is sent";
    // This channel tells the two modes apart: its live level is now 7 and the editor's is 0, so a
    // merge would send 7.
    EXPECT_EQ(sent[2], 0);
}

// Each fault meets one exchange: a refused one keeps the connection, every other ends it.
TEST(SessionFaults, OnlyARefusedExchangeKeepsTheConnection)
{
    const struct {
        const char* name;
        ControllerFault fault;
        bool kept;
    } cases[] = {
        {"wrong reply code", ControllerFault::WrongCode, true},
        {"short reply", ControllerFault::ShortReply, false},
        {"length mismatch", ControllerFault::LengthMismatch, false},
        {"stalled write", ControllerFault::StallWrite, false},
        {"stalled read", ControllerFault::StallRead, false},
        {"unplugged while waiting", ControllerFault::Unplug, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EmulatedController controller;
        ASSERT_TRUE(controller.IsReady()) << controller.Error();
        ControllerSession session;
        const Packet levels(kChannels, 0);
        int ticks = 0;
        // The first attempt comes on the 25th tick; the limit of 100 only ends the loop if the
        // session does not connect.
        while (session.Tick(levels.data()) != SessionChange::Connected && ticks < 100)
            ++ticks;
        ASSERT_TRUE(session.IsConnected());

        // Set only now, so that the fault meets the exchange of the next tick and none of the
        // requests made while connecting.
        controller.FailRequest(c.fault);
        const SessionChange change = session.Tick(levels.data());
        EXPECT_EQ(session.IsConnected(), c.kept);
        if (c.kept) {
            EXPECT_EQ(change, SessionChange::None);
            EXPECT_STREQ(session.StatusText(), "Device Connected");
            // A fault strikes once, so the next exchange on the same connection succeeds.
            EXPECT_EQ(session.Tick(levels.data()), SessionChange::LiveLevels);
        } else {
            EXPECT_EQ(change, SessionChange::Disconnected);
            EXPECT_STREQ(session.StatusText(), "No Device");
            EXPECT_EQ(session.RetryCountdown(), 5000);
            // In the unplug row the claim has already gone with the device; in the other rows it
            // takes a release from the host.
            EXPECT_FALSE(controller.InterfaceClaimed()) << "the link is closed";
        }
    }
}

TEST_F(SessionTest, UnplugEndsTheConnectionAndReplugRestoresItFiveSecondsLater)
{
    ASSERT_GT(ConnectByTicks(), 0);
    controller.Unplug();
    EXPECT_EQ(Tick(), SessionChange::Disconnected);
    // This is the first of the 125 ticks, which leaves 124 for ConnectByTicks.
    EXPECT_EQ(Tick(), SessionChange::None);
    controller.Replug();
    EXPECT_EQ(ConnectByTicks(), 124) << "125 ticks after the loss";
    EXPECT_STREQ(session.StatusText(), "Device Connected");
}

TEST_F(SessionTest, ImportAndExportMoveTheWholeMemory)
{
    ASSERT_GT(ConnectByTicks(), 0);
    const Packet stored = Pattern(kImageSize, 3);
    controller.SetMemory(stored);

    std::vector<std::string> shown;
    // Copies the text during the call, so the list keeps what was shown at the start of each
    // transfer.
    const auto started = [&] { shown.push_back(session.StatusText()); };
    Packet image(kImageSize, 0);
    EXPECT_TRUE(session.Import(image.data(), kImageSize, started));
    EXPECT_EQ(image, stored);
    EXPECT_STREQ(session.StatusText(), "Device Connected");

    const Packet written = Pattern(kImageSize, 77);
    controller.ClearLog();
    EXPECT_TRUE(session.Export(written.data(), kImageSize, started));
    EXPECT_EQ(controller.Memory(), written);
    // ClearLog does not reset this count, so the 1 also shows that the import sent no finish
    // command.
    EXPECT_EQ(controller.FinishCount(), 1);
    EXPECT_STREQ(session.StatusText(), "Device Connected");
    EXPECT_EQ(shown, (std::vector<std::string>{"Import", "Export"}))
        << "the transfer's name is the status while it runs";
}

TEST_F(SessionTest, FailedTransferSaysFailedUntilTheNextTickDecides)
{
    ASSERT_GT(ConnectByTicks(), 0);
    // Ten blocks pass and the write of the eleventh stalls. That uses up the fault, so the
    // exchange in the following tick works again.
    controller.FailRequest(ControllerFault::StallWrite, 10);
    const Packet image(kImageSize, 1);
    EXPECT_FALSE(session.Export(image.data(), kImageSize));
    EXPECT_STREQ(session.StatusText(), "Failed");
    EXPECT_EQ(Tick(), SessionChange::LiveLevels);
    EXPECT_TRUE(session.IsConnected());
    EXPECT_STREQ(session.StatusText(), "Failed") << "a good tick changes no text";

    // The import loses the device while it waits for the answer to its 101st request. A failed
    // transfer does not end the connection by itself, so the session still counts as connected
    // until it ticks.
    controller.FailRequest(ControllerFault::Unplug, 100);
    Packet back(kImageSize, 0);
    EXPECT_FALSE(session.Import(back.data(), kImageSize));
    EXPECT_STREQ(session.StatusText(), "Failed");
    EXPECT_TRUE(session.IsConnected()) << "the next tick decides";
    EXPECT_EQ(Tick(), SessionChange::Disconnected);
    EXPECT_STREQ(session.StatusText(), "No Device");
}

}  // namespace
