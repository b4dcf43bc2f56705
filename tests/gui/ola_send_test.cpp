#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <wx/spinctrl.h>
#include <wx/statusbr.h>

#include "app/command_ids.h"
#include "app/editor_frame.h"
#include "dialogs/universe_dlg.h"
#include "tests/gui/dialog_answer.h"
#include "tests/gui/gui_test.h"
#include "tests/gui/message_box_expectation.h"
#include "tests/support/private_olad.h"
#include "tests/support/show_builders.h"
#include "widgets/channel_editor.h"

namespace {

using guitest::PumpUntil;
using guitest::SendCommand;
using testsupport::FilledLevels;

// A main window whose settings live in a folder of the test's own, its poll timer stopped so
// that the test drives the ticks, its playback on a clock the test moves.
class OlaSendTest : public guitest::FrameTest {
protected:
    void SetUp() override
    {
        const char* previous = std::getenv("XDG_CONFIG_HOME");
        m_previousConfig = previous ? previous : "";
        setenv("XDG_CONFIG_HOME", m_config.Path().utf8_str(), 1);
        FrameTest::SetUp();
        frame->PollTimer().Stop();
        frame->Player().SetClock([this] { return m_now; });
    }
    void TearDown() override
    {
        FrameTest::TearDown();
        setenv("XDG_CONFIG_HOME", m_previousConfig.c_str(), 1);
    }

    // Ticks a period later each time until done holds or timeoutMs pass; returns whether it
    // held.
    bool TickUntil(const std::function<bool()>& done, int timeoutMs = 5000)
    {
        return PumpUntil([&] {
            m_now += kPreviewPeriodMs;
            frame->PollTick();
            return done();
        }, timeoutMs);
    }

    wxString PlaybackStatus() const { return frame->GetStatusBar()->GetStatusText(2); }

    // Turns Send to OLA on towards universe of olad, with the editor's channel 1 at level, and
    // ticks until the receiver has that frame.
    bool SendEditorLevels(const testsupport::PrivateOlad& olad, unsigned int universe,
                          uint8_t level, testsupport::OlaReceiver& receiver)
    {
        frame->SetOlaTarget(static_cast<int>(universe), olad.Port());
        frame->Editor()->SetLevel(0, level);
        SendCommand(frame, ID_SendToOla);
        const std::vector<uint8_t> levels = FilledLevels(0, 1, 1, level);
        return frame->SendingToOla() &&
               TickUntil([&] { return receiver.WaitForLevels(levels, 0); });
    }

    guitest::TempFolder m_config;
    std::string m_previousConfig;
    int64_t m_now = 0;
};

// The universe is chosen in a number dialog, shown in status field 2 while sending and
// remembered by the next window, which a universe given at start overrides.
TEST_F(OlaSendTest, TheUniverseIsChosenShownAndRemembered)
{
    frame->SetOlaTarget(-1, kOlaDefaultPort);
    EXPECT_EQ(frame->OlaUniverse(), 1) << "1 at first";
    wxTEST_DIALOG(SendCommand(frame, ID_OlaUniverse),
                  guitest::DialogAnswer<dxUniverseDlg>([](dxUniverseDlg& dialog) {
                      auto* spin = dynamic_cast<wxSpinCtrl*>(
                          dialog.FindWindow(dxUniverseDlg::kUniverseId));
                      ASSERT_NE(spin, nullptr);
                      EXPECT_EQ(spin->GetValue(), 1);
                      EXPECT_EQ(spin->GetMin(), 0);
                      EXPECT_EQ(spin->GetMax(), 65535);
                      spin->SetValue(4097);
                  }));
    EXPECT_EQ(frame->OlaUniverse(), 4097);
    std::ifstream settings(
        (m_config.Path("corvane-editor/corvane-editor.conf")).utf8_string());
    EXPECT_TRUE(settings) << "kept in the XDG layout";

    frame->SetOlaTarget(-1, kOlaDefaultPort);
    EXPECT_EQ(frame->OlaUniverse(), 4097) << "remembered";
    frame->SetOlaTarget(12, kOlaDefaultPort);
    EXPECT_EQ(frame->OlaUniverse(), 12) << "the command line's";
    frame->SetOlaTarget(-1, kOlaDefaultPort);
    EXPECT_EQ(frame->OlaUniverse(), 4097) << "the command line's is not remembered";
    EXPECT_FALSE(frame->SendingToOla()) << "the on/off state is not remembered either";
}

// Each tick's frame goes to the universe: the editor's levels, then a preview's.
TEST_F(OlaSendTest, TheFramesReachAPrivateOlad)
{
    testsupport::PrivateOlad olad;
    ASSERT_TRUE(olad.Ok()) << olad.Error();
    testsupport::OlaReceiver receiver(olad.Port(), 5);
    ASSERT_TRUE(receiver.Ok()) << receiver.Error();
    ASSERT_TRUE(SendEditorLevels(olad, 5, 33, receiver));
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(2), "OLA universe 5");

    guitest::PutStep(frame, 0, 0, 200, 200, FilledLevels(0, 1, 1, 150).data());
    guitest::PutStep(frame, 0, 1, 0, kTimeStop, FilledLevels(0, 2, 2, 250).data());
    SendCommand(frame, ID_PlayMemory);
    EXPECT_TRUE(TickUntil([&] { return receiver.WaitForLevels(FilledLevels(0, 2, 2, 250), 0); }));
    const std::vector<testsupport::ReceivedFrame> frames = receiver.Frames();
    bool faded = false;
    for (const auto& received : frames)
        faded = faded || (received.levels[0] > 0 && received.levels[0] < 150);
    EXPECT_TRUE(faded) << "the fade's frames went out too";

    SendCommand(frame, ID_SendToOla);
    EXPECT_FALSE(frame->SendingToOla());
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(2), "Memory 1 waits at step 2: Space goes on");
}

// Without a daemon the message comes once, soon, and the item turns itself off.
TEST_F(OlaSendTest, WithoutOladTheItemSaysSoOnceAndTurnsOff)
{
    frame->SetOlaTarget(1, testsupport::FreeLoopbackPort());
    SendCommand(frame, ID_SendToOla);
    const int64_t start = SteadyMilliseconds();
    int64_t took = -1;
    wxTEST_DIALOG(
        TickUntil([&] { return !frame->SendingToOla(); }),
        guitest::ExpectMessageBox(kOlaNotRunning, "OLA", wxOK | wxCENTRE, wxID_OK));
    took = SteadyMilliseconds() - start;
    EXPECT_FALSE(frame->SendingToOla());
    EXPECT_LT(took, 1000) << "the message comes within a second";
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(2), "");
    // No second message: a message box now would fail the test as unexpected.
    for (int tick = 0; tick < 10; ++tick)
        frame->PollTick();
}

// A stopped daemon takes no frames: the window's ticks go on at their pace, the status bar says
// OLA is not responding, and once the daemon runs again sending goes on where the preview is.
// Never the message that OLA is not running: a message box would fail the test.
TEST_F(OlaSendTest, AStoppedOladIsNotRespondingAndSendingGoesOnAfterIt)
{
    testsupport::PrivateOlad olad;
    ASSERT_TRUE(olad.Ok()) << olad.Error();
    testsupport::OlaReceiver receiver(olad.Port(), 1);
    ASSERT_TRUE(receiver.Ok()) << receiver.Error();
    ASSERT_TRUE(SendEditorLevels(olad, 1, 1, receiver));

    // A minute's fade: every frame differs from the one before.
    guitest::PutStep(frame, 0, 0, 60000, 60000, FilledLevels(250).data());
    SendCommand(frame, ID_PlayMemory);
    ASSERT_EQ(kill(olad.Pid(), SIGSTOP), 0);
    // Far more changed frames than the socket buffers would hold, as fast as the window ticks.
    const int64_t start = SteadyMilliseconds();
    for (int tick = 0; tick < 1000; ++tick) {
        m_now += kPreviewPeriodMs;
        frame->PollTick();
    }
    EXPECT_LT(SteadyMilliseconds() - start, 10000) << "the ticks never waited for the daemon";
    EXPECT_TRUE(PumpUntil([&] {
        frame->PollTick();
        return PlaybackStatus() == "OLA not responding";
    }, 5000)) << PlaybackStatus();
    ASSERT_NE(frame->Preview(), nullptr);
    EXPECT_EQ(frame->Preview()->ElapsedMs(), 1000u * kPreviewPeriodMs) << "the preview goes on";
    EXPECT_TRUE(frame->SendingToOla());

    ASSERT_EQ(kill(olad.Pid(), SIGCONT), 0);
    EXPECT_TRUE(TickUntil([&] { return PlaybackStatus().StartsWith("Playing memory 1"); }))
        << PlaybackStatus();
    const std::vector<uint8_t> now(frame->Preview()->Levels(),
                                   frame->Preview()->Levels() + kChannels);
    EXPECT_TRUE(receiver.WaitForLevels(now, 5000)) << "the frame playing reaches the daemon";
    EXPECT_TRUE(frame->SendingToOla());
}

// The editor's levels, as a vector.
std::vector<uint8_t> EditorLevels(dxEditorFrame* frame)
{
    return std::vector<uint8_t>(frame->Editor()->Levels(), frame->Editor()->Levels() + kChannels);
}

// Listen to OLA: levels a desk sends into the input universe (here OLA's own client) become the
// editor's as they come, and the status bar says what is listened to. The input universe is
// chosen in its own dialog and remembered.
TEST_F(OlaSendTest, ListenedLevelsBecomeTheEditorsLevels)
{
    testsupport::PrivateOlad olad;
    ASSERT_TRUE(olad.Ok()) << olad.Error();
    frame->SetOlaTarget(-1, olad.Port());
    wxTEST_DIALOG(SendCommand(frame, ID_OlaInputUniverse),
                  guitest::DialogAnswer<dxUniverseDlg>([](dxUniverseDlg& dialog) {
                      EXPECT_EQ(dialog.GetTitle(), "OLA Input Universe");
                      auto* spin = dynamic_cast<wxSpinCtrl*>(
                          dialog.FindWindow(dxUniverseDlg::kUniverseId));
                      ASSERT_NE(spin, nullptr);
                      EXPECT_EQ(spin->GetValue(), 1) << "1 at first";
                      spin->SetValue(6);
                  }));
    frame->SetOlaTarget(-1, olad.Port());
    EXPECT_EQ(frame->Player().OlaInputUniverse(), 6) << "remembered";

    // The universe exists once something is patched to it or registers for it.
    testsupport::OlaReceiver receiver(olad.Port(), 6);
    ASSERT_TRUE(receiver.Ok()) << receiver.Error();
    testsupport::OlaSender desk(olad.Port());
    ASSERT_TRUE(desk.Ok());
    const std::vector<uint8_t> look = FilledLevels(0, 10, 20, 180);
    ASSERT_TRUE(desk.Send(6, look));
    ASSERT_TRUE(receiver.WaitForLevels(look, 2000));

    SendCommand(frame, ID_ListenToOla);
    EXPECT_TRUE(frame->ListeningToOla());
    EXPECT_TRUE(TickUntil([&] { return EditorLevels(frame) == look; }))
        << "the look already on the universe";
    EXPECT_EQ(PlaybackStatus(), "Listening to OLA universe 6");

    const std::vector<uint8_t> next = FilledLevels(0, 1, 512, 33);
    ASSERT_TRUE(desk.Send(6, next));
    EXPECT_TRUE(TickUntil([&] { return EditorLevels(frame) == next; }));

    SendCommand(frame, ID_ListenToOla);
    EXPECT_FALSE(frame->ListeningToOla());
    ASSERT_TRUE(desk.Send(6, look));
    ASSERT_TRUE(receiver.WaitForLevels(look, 2000));
    for (int tick = 0; tick < 10; ++tick)
        frame->PollTick();
    EXPECT_EQ(EditorLevels(frame), next) << "once off, the editor keeps its levels";
    EXPECT_EQ(PlaybackStatus(), "");
}

// A stopped daemon answers no question: the window ticks on at its pace, the status bar says so,
// and once the daemon runs again the levels follow it again. Never the message that OLA is not
// running: a message box would fail the test.
TEST_F(OlaSendTest, AStoppedOladDoesNotFreezeTheWindowWhileListening)
{
    testsupport::PrivateOlad olad;
    ASSERT_TRUE(olad.Ok()) << olad.Error();
    frame->SetOlaTarget(-1, olad.Port());
    testsupport::OlaReceiver receiver(olad.Port(), 1);
    ASSERT_TRUE(receiver.Ok()) << receiver.Error();
    SendCommand(frame, ID_ListenToOla);
    ASSERT_TRUE(TickUntil([&] { return PlaybackStatus() == "Listening to OLA universe 1"; }));

    ASSERT_EQ(kill(olad.Pid(), SIGSTOP), 0);
    const int64_t start = SteadyMilliseconds();
    for (int tick = 0; tick < 200; ++tick) {
        m_now += kPreviewPeriodMs;
        frame->PollTick();
    }
    EXPECT_LT(SteadyMilliseconds() - start, 5000) << "the ticks never waited for the daemon";
    EXPECT_TRUE(PumpUntil([&] {
        m_now += kPreviewPeriodMs;
        frame->PollTick();
        return PlaybackStatus() == "OLA not responding";
    }, 5000)) << PlaybackStatus();
    EXPECT_TRUE(frame->ListeningToOla());

    ASSERT_EQ(kill(olad.Pid(), SIGCONT), 0);
    EXPECT_TRUE(TickUntil([&] { return PlaybackStatus() == "Listening to OLA universe 1"; }))
        << PlaybackStatus();
    testsupport::OlaSender desk(olad.Port());
    ASSERT_TRUE(desk.Ok());
    const std::vector<uint8_t> look = FilledLevels(0, 100, 101, 77);
    ASSERT_TRUE(desk.Send(1, look));
    EXPECT_TRUE(TickUntil([&] { return EditorLevels(frame) == look; }));
}

// Without a daemon the message comes once and the item turns itself off.
TEST_F(OlaSendTest, WithoutOladListeningSaysSoOnceAndTurnsOff)
{
    frame->SetOlaTarget(1, testsupport::FreeLoopbackPort());
    SendCommand(frame, ID_ListenToOla);
    wxTEST_DIALOG(
        TickUntil([&] { return !frame->ListeningToOla(); }),
        guitest::ExpectMessageBox(kOlaNotListening, "OLA", wxOK | wxCENTRE, wxID_OK));
    EXPECT_EQ(PlaybackStatus(), "");
    for (int tick = 0; tick < 10; ++tick)
        frame->PollTick();
}

// Listening to the universe sent to would send the editor's levels back to itself: each way of
// getting there is refused with a message, and what was on stays on.
TEST_F(OlaSendTest, ListeningToTheUniverseSentToIsRefused)
{
    testsupport::PrivateOlad olad;
    ASSERT_TRUE(olad.Ok()) << olad.Error();
    frame->SetOlaTarget(2, olad.Port());
    const wxString loop2 =
        "Listening to OLA universe 2 while sending to it would send the editor's levels back to "
        "the editor: choose another universe for one of them";
    ASSERT_TRUE(frame->Player().SetOlaInputUniverse(2));
    SendCommand(frame, ID_SendToOla);
    ASSERT_TRUE(frame->SendingToOla());
    wxTEST_DIALOG(SendCommand(frame, ID_ListenToOla),
                  guitest::ExpectMessageBox(loop2, "OLA", wxOK | wxCENTRE, wxID_OK));
    EXPECT_FALSE(frame->ListeningToOla());

    // Apart, both run; then neither universe can be moved onto the other.
    ASSERT_TRUE(frame->Player().SetOlaInputUniverse(3));
    SendCommand(frame, ID_ListenToOla);
    ASSERT_TRUE(frame->ListeningToOla());
    EXPECT_TRUE(TickUntil([&] { return PlaybackStatus() == "OLA universe 2, listening to 3"; }))
        << PlaybackStatus();
    const wxString loop3 =
        "Listening to OLA universe 3 while sending to it would send the editor's levels back to "
        "the editor: choose another universe for one of them";
    wxTEST_DIALOG(SendCommand(frame, ID_OlaUniverse),
                  guitest::DialogAnswer<dxUniverseDlg>([](dxUniverseDlg& dialog) {
                      dynamic_cast<wxSpinCtrl*>(dialog.FindWindow(dxUniverseDlg::kUniverseId))
                          ->SetValue(3);
                  }),
                  guitest::ExpectMessageBox(loop3, "OLA", wxOK | wxCENTRE, wxID_OK));
    EXPECT_EQ(frame->OlaUniverse(), 2);
    wxTEST_DIALOG(SendCommand(frame, ID_OlaInputUniverse),
                  guitest::DialogAnswer<dxUniverseDlg>([](dxUniverseDlg& dialog) {
                      dynamic_cast<wxSpinCtrl*>(dialog.FindWindow(dxUniverseDlg::kUniverseId))
                          ->SetValue(2);
                  }),
                  guitest::ExpectMessageBox(loop2, "OLA", wxOK | wxCENTRE, wxID_OK));
    EXPECT_EQ(frame->Player().OlaInputUniverse(), 3);
    frame->SetOlaTarget(-1, olad.Port());
    EXPECT_NE(frame->Player().OlaInputUniverse(), 2) << "a refused universe is not remembered";
    EXPECT_TRUE(frame->SendingToOla());
    EXPECT_TRUE(frame->ListeningToOla());

    // Listening first, then sending to the same universe is refused as well.
    SendCommand(frame, ID_SendToOla);
    ASSERT_FALSE(frame->SendingToOla());
    ASSERT_TRUE(frame->Player().SetOlaUniverse(3));
    wxTEST_DIALOG(SendCommand(frame, ID_SendToOla),
                  guitest::ExpectMessageBox(loop3, "OLA", wxOK | wxCENTRE, wxID_OK));
    EXPECT_FALSE(frame->SendingToOla());
    EXPECT_TRUE(frame->ListeningToOla());
}

}  // namespace
