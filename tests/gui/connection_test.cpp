/*
 * Drives a real editor window against an emulated USB controller and checks that both agree on the
 * connection state, the live DMX levels and the stored show. The fixture owns the two and a
 * hand-moved clock, so neither polling nor playback advances unless a test asks for it. Tests that
 * need a connection run ConnectByTicks first; imports and exports then go through the menu
 * commands, and the emulated memory is set from or compared with an image the test encodes itself.
 * The main preview test compares the levels received at each tick with those of a second player
 * run by PlayedFrames on a clock of its own.
 */
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include <wx/aui/aui.h>

#include <wx/msgdlg.h>
#include <wx/statusbr.h>

#include "app/command_ids.h"
#include "app/editor_frame.h"
#include "show/device_image.h"
#include "show/memory_preview.h"
#include "tests/gui/gui_test.h"
#include "tests/gui/save_changes_expectation.h"
#include "tests/gui/steps_left_out_expectation.h"
#include "tests/support/show_builders.h"
#include "tests/usb/emulated_controller.h"
#include "widgets/channel_display.h"
#include "widgets/channel_editor.h"
#include "widgets/cue_list.h"

namespace {

using guitest::Pump;
using guitest::SendCommand;
using testsupport::FilledLevels;

// A main window beside an emulated controller, its poll timer stopped so that each test drives
// the connection tick by tick. The window goes before the controller, which ends the USB layer.
class ConnectionTest : public ::testing::Test {
protected:
    // The argument decides whether the emulated controller starts plugged in; gtest builds the
    // fixture through the default, and NoControllerTest passes false.
    explicit ConnectionTest(bool plugged = true) : controller(plugged) {}

    // A failed assertion here skips the test body but not TearDown, which then deletes a null
    // frame, and that does nothing.
    void SetUp() override
    {
        ASSERT_TRUE(controller.IsReady()) << controller.Error();
        frame = new dxEditorFrame(nullptr, wxID_ANY, "Corvane editor", wxDefaultPosition,
                                  wxDefaultSize);
        // Stopped before the first Pump, since a tick run by the event loop would upset the tests
        // that count ticks.
        frame->PollTimer().Stop();
        // The lambda reads the fixture's now through this, so the player must be gone before the
        // fixture is; TearDown sees to that by deleting the frame.
        frame->Player().SetClock([this] { return now; });
        frame->Show(true);
        Pump();
    }
    // The frame is deleted here and not left to a destructor, because the controller member is
    // destroyed only after TearDown. The Pump that follows lets the event loop handle what the
    // closing window left pending.
    void TearDown() override
    {
        delete frame;
        Pump();
    }

    // Field 1 carries the connection state. The preview tests below read field 0 for the command
    // line and field 2 for the playback text.
    wxString DeviceStatus() const { return frame->GetStatusBar()->GetStatusText(1); }

    // Runs ticks until the window is connected; returns how many it took.
    int ConnectByTicks(int limit = 100)
    {
        // Counting starts at 1 and a timeout gives -1, so callers test for a result above 0. The
        // playback clock stands still during these ticks.
        for (int tick = 1; tick <= limit; ++tick) {
            frame->PollTick();
            if (frame->Session().IsConnected())
                return tick;
        }
        return -1;
    }

    // One tick a period after the last one on the playback's clock.
    void TickLater()
    {
        // The clock moves before the tick, so the tick already sees the new time. A bare PollTick
        // polls the controller again at the same playback time.
        now += kPreviewPeriodMs;
        frame->PollTick();
    }

    EmulatedController controller;
    dxEditorFrame* frame = nullptr;
    int64_t now = 0;  // the playback's clock
};

// The same window with nothing plugged in, for what must work or be refused without a connection.
class NoControllerTest : public ConnectionTest {
protected:
    NoControllerTest() : ConnectionTest(false) {}
};

TEST_F(NoControllerTest, ShowsNoDeviceAndRefusesTransfers)
{
    // As many ticks as the connection test below needs to connect, so a controller would have been
    // found by now.
    for (int tick = 1; tick <= 25; ++tick)
        frame->PollTick();
    EXPECT_EQ(DeviceStatus(), "No Device found");

    // wxTEST_DIALOG fails if the expected dialog does not appear. Describe only names the dialog
    // in that failure message; the text of the box is not compared.
    wxTEST_DIALOG(SendCommand(frame, ID_Import),
                  wxExpectModal<wxMessageDialog>(wxID_OK).Describe("Device not Connected"));
    wxTEST_DIALOG(SendCommand(frame, ID_Export),
                  wxExpectModal<wxMessageDialog>(wxID_OK).Describe("Device not Connected"));
}

TEST_F(ConnectionTest, ShowsTheConnectionAndTheLiveLevelsAndGrabsThem)
{
    // The values cross over: channel 1 is higher on the controller (200 against the editor's 10)
    // and channel 2 higher in the editor (50 against 5), so a level taken from the wrong side
    // shows.
    std::vector<uint8_t> live(kChannels, 0);
    live[0] = 200;
    live[1] = 5;
    controller.SetLiveLevels(live);

    // The exact count is checked, so a change to how often the session looks for a device shows up
    // here.
    EXPECT_EQ(ConnectByTicks(), 25) << "the frame's ticks drive the session";
    EXPECT_EQ(DeviceStatus(), "Device Connected");
    EXPECT_EQ(frame->LiveDisplay()->Levels()[0], 0) << "the display follows the first exchange";

    frame->Editor()->SetLevel(0, 10);
    frame->Editor()->SetLevel(1, 50);
    frame->PollTick();
    EXPECT_EQ(controller.ReceivedLevels()[1], 50) << "the editor's levels are sent";
    // The display holds what the controller reports, not the merged output: channel 2 reads 5
    // although 50 was just sent.
    EXPECT_EQ(frame->LiveDisplay()->Levels()[0], 200);
    EXPECT_EQ(frame->LiveDisplay()->Levels()[1], 5);

    EXPECT_TRUE(frame->Session().Merge());
    SendCommand(frame, ID_MergeDmx);
    EXPECT_FALSE(frame->Session().Merge()) << "the menu command switches merging";

    // Grabbing replaces the editor's levels and does not keep the higher ones: channel 2 drops
    // from 50 to 5.
    SendCommand(frame, ID_GrabDmx);
    EXPECT_EQ(frame->Editor()->Levels()[0], 200);
    EXPECT_EQ(frame->Editor()->Levels()[1], 5);

    // One tick is enough to notice the loss. The text differs from the "No Device found" shown
    // when no controller was ever there.
    controller.Unplug();
    frame->PollTick();
    EXPECT_EQ(DeviceStatus(), "No Device");
}

// Import asks before it replaces a changed show, after checking the connection; what it
// replaced comes back with Undo, with the view mode the show had.
TEST_F(ConnectionTest, ImportAsksFirstAndCanBeUndone)
{
    ASSERT_GT(ConnectByTicks(), 0);
    ShowData source;
    ShowRef sourceRef = source.Ref();
    ResetShow(sourceRef);
    // With this option the notebook shows 16 pages and without it 12, which makes the page count a
    // sign of whose settings are in force.
    source.settings.playbackOption = 1;
    std::vector<uint8_t> image(kImageSize);
    ASSERT_TRUE(EncodeImage(sourceRef, image.data()));
    controller.SetMemory(image);
    std::vector<uint8_t> levels(kChannels, 33);
    // AddStep is a change made through the document, which marks the show as modified; that is
    // what makes Import ask. Steps stored with PutStep count as loaded and raise no question.
    frame->Doc().AddStep(5, 0, 0, 1000, levels.data());
    const int finished = controller.FinishCount();

    wxTEST_DIALOG(SendCommand(frame, ID_Import),
                  guitest::ExpectSaveChanges(frame, "Untitled",
                                             "before importing the controller's show?",
                                             wxID_CANCEL));
    EXPECT_TRUE(frame->Doc().Memory(5).IsUsed(0)) << "Cancel: nothing transferred";
    EXPECT_EQ(controller.FinishCount(), finished);

    // The two expectations are met in order: No discards the changed show, and only then does the
    // transfer run and report.
    wxTEST_DIALOG(SendCommand(frame, ID_Import),
                  guitest::ExpectSaveChanges(frame, "Untitled",
                                             "before importing the controller's show?", wxID_NO),
                  wxExpectModal<wxMessageDialog>(wxID_OK).Describe("Import Done"));
    EXPECT_FALSE(frame->Doc().Memory(5).IsUsed(1));
    EXPECT_EQ(frame->Notebook().GetPageCount(), 16u);
    EXPECT_EQ(frame->GetTitle().Left(1), "*") << "an imported show is not saved anywhere";

    // A single Undo brings back both the steps and the settings, as the import is one change.
    SendCommand(frame, ID_Undo);
    EXPECT_TRUE(frame->Doc().Memory(5).IsUsed(0));
    EXPECT_EQ(frame->CueList(5)->GetItemCount(), 1);
    EXPECT_EQ(frame->Notebook().GetPageCount(), 12u) << "the view mode follows the show undone";
}

TEST_F(ConnectionTest, ImportReplacesTheShowAndExportWritesIt)
{
    ASSERT_GT(ConnectByTicks(), 0);
    ShowData source;
    ShowRef sourceRef = source.Ref();
    ResetShow(sourceRef);
    std::vector<uint8_t> levels(kChannels, 77);
    source.memories[2].SetStep(0, 1000, 2000, levels.data());
    source.settings.playbackOption = 1;
    std::vector<uint8_t> image(kImageSize);
    ASSERT_TRUE(EncodeImage(sourceRef, image.data()));
    controller.SetMemory(image);

    // The show is unmodified here, so the import runs without the question about saving and one
    // dialog is expected.
    wxTEST_DIALOG(SendCommand(frame, ID_Import),
                  wxExpectModal<wxMessageDialog>(wxID_OK).Describe("Import Done"));
    EXPECT_EQ(frame->Doc().Memory(2).GetDuration(0), 2000);
    EXPECT_EQ(frame->Notebook().GetPageCount(), 16u) << "the imported playback option shows";
    EXPECT_EQ(DeviceStatus(), "Device Connected");

    guitest::PutStep(frame, 2, 1, 0, 500, levels.data());
    // The memory is cleared first, so that the bytes compared below can only come from the export
    // and not from the image imported earlier.
    controller.SetMemory(std::vector<uint8_t>(kImageSize, 0));
    wxTEST_DIALOG(SendCommand(frame, ID_Export),
                  wxExpectModal<wxMessageDialog>(wxID_OK).Describe("Export Done"));
    std::vector<uint8_t> expected(kImageSize);
    ASSERT_TRUE(EncodeImage(frame->Doc().ReadRef(), expected.data()));
    EXPECT_EQ(controller.Memory(), expected);
    EXPECT_EQ(controller.FinishCount(), 1);
}

// Steps copied in one memory and pasted in another reach the controller and the show file as
// the same bytes as the show with those steps stored there by hand.
TEST_F(ConnectionTest, CopiedAndPastedStepsReachTheControllerAndTheFileAsStoredByHand)
{
    ASSERT_GT(ConnectByTicks(), 0);
    std::vector<uint8_t> levels[3];
    for (int s = 0; s < 3; ++s) {
        levels[s].resize(kChannels);
        // The levels wrap at 256, so index 100 of the third step is 300 + 100 = 400, stored as
        // 144. Neighbouring channels and the three steps all differ, and a shifted or swapped copy
        // cannot pass.
        for (int c = 0; c < kChannels; ++c)
            levels[s][c] = static_cast<uint8_t>(c * 3 + s * 50);
        guitest::PutStep(frame, 0, s, 500 * (s + 1), 2000 + 100 * s, levels[s].data());
    }
    guitest::PutStep(frame, 1, 0, 0, 1000, FilledLevels(9).data());
    // Taken before the paste, as the hand-made show below is built from it.
    const ShowData before = frame->Doc().Show();

    // Rows 1 and 3 of memory 1, Ctrl+C; memory 2 shown with no row selected, Ctrl+V.
    dxCueList* list = frame->CueList(0);
    frame->Notebook().SetSelection(frame->Notebook().GetPageIndex(list));
    Pump();
    // FindItem with a wxUIntPtr looks for the item's data, which is the step's slot, and not for a
    // row number. The typed values also pick that overload, where a plain 0 could be taken for
    // other parameter types.
    for (const wxUIntPtr slot : {wxUIntPtr{0}, wxUIntPtr{2}})
        list->SetItemState(list->FindItem(-1, slot), wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    Pump();
    SendCommand(frame, ID_CopySteps);
    frame->Notebook().SetSelection(frame->Notebook().GetPageIndex(frame->CueList(1)));
    Pump();
    // With no row selected the steps go after the last one: slots 0 and 2 of memory 1 land in
    // slots 1 and 2 of memory 2, behind its own step in slot 0.
    SendCommand(frame, ID_PasteSteps);
    ASSERT_TRUE(frame->Doc().Memory(1).IsUsed(2)) << "nothing pasted";

    ShowData byHand = before;
    for (const auto& [from, to] : {std::pair<int, int>{0, 1}, std::pair<int, int>{2, 2}})
        byHand.memories[1].SetStep(to, before.memories[0].GetFadeTime(from),
                                   before.memories[0].GetDuration(from),
                                   before.memories[0].GetLevels(from));
    std::vector<uint8_t> expected(kImageSize);
    ASSERT_TRUE(EncodeImage(byHand.Ref(), expected.data()));

    controller.SetMemory(std::vector<uint8_t>(kImageSize, 0));
    wxTEST_DIALOG(SendCommand(frame, ID_Export),
                  wxExpectModal<wxMessageDialog>(wxID_OK).Describe("Export Done"));
    EXPECT_EQ(controller.Memory(), expected) << "the controller got other bytes";

    guitest::TempFolder folder;
    ASSERT_TRUE(frame->SaveFile(folder.Path("pasted.cvn")));
    // The show file holds the same bytes as the controller's memory, so one expected image serves
    // for both. The bytes are read as char and converted for the comparison.
    const std::vector<char> file = guitest::ReadFileBytes(folder.Path("pasted.cvn"));
    EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.end()), expected)
        << "the file holds other bytes";
}

TEST_F(ConnectionTest, UnplugDuringImportLeavesTheShowAndReportsFailure)
{
    ASSERT_GT(ConnectByTicks(), 0);
    std::vector<uint8_t> levels(kChannels, 9);
    // PutStep leaves the document unmodified, so no question comes before the transfer and the
    // failure box is the only dialog.
    guitest::PutStep(frame, 0, 3, 100, 200, levels.data());

    controller.FailRequest(ControllerFault::Unplug, 100);
    wxTEST_DIALOG(SendCommand(frame, ID_Import),
                  wxExpectModal<wxMessageDialog>(wxID_OK).Describe("Failed"));
    EXPECT_EQ(DeviceStatus(), "Failed");
    // The show is replaced only by a transfer that succeeds; one broken off leaves the steps in
    // place.
    EXPECT_EQ(frame->Doc().Memory(0).GetDuration(3), 200) << "the show is untouched";

    // "Failed" stands until the next tick, which finds the controller gone. After a stalled write
    // the controller is still there, and the text stays.
    frame->PollTick();
    EXPECT_EQ(DeviceStatus(), "No Device");
}

TEST_F(ConnectionTest, ExportOfAShowThatDoesNotFitWritesNothing)
{
    ASSERT_GT(ConnectByTicks(), 0);
    std::vector<uint8_t> levels(kChannels, 1);
    // Two full memories take 100 pages each and the 28 empty ones a page each: 100 + 100 + 28 =
    // 228, the number in the message, against room for 126.
    for (int s = 0; s < kSlots; ++s) {
        guitest::PutStep(frame, 0, s, 0, 100, levels.data());
        guitest::PutStep(frame, 1, s, 0, 100, levels.data());
    }
    // The ticks that made the connection have logged requests of their own; with the log cleared,
    // an empty one proves that the size is checked before anything is sent.
    controller.ClearLog();
    const wxString tooBig =
        "Total Maximum number of steps is 126\n"
        "The show was not exported to the controller.\n"
        "It needs 228 step pages, one for each step and one for each memory without steps; the "
        "image holds 126.\n"
        "The memories with the most steps: memory 1 with 100, memory 2 with 100.";
    wxTEST_DIALOG(SendCommand(frame, ID_Export),
                  guitest::ExpectMessageBox(tooBig, "Export Error", wxOK | wxCENTRE, wxID_OK));
    EXPECT_TRUE(controller.Requests().empty());
    EXPECT_EQ(DeviceStatus(), "Device Connected");
}

TEST_F(ConnectionTest, ExportAsksBeforeLeavingStepsOut)
{
    ASSERT_GT(ConnectByTicks(), 0);
    std::vector<uint8_t> levels(kChannels, 3);
    // A step without a duration ends the memory in the image, so the step stored after it would be
    // lost. Index 6 is memory 7 in the message.
    guitest::PutStep(frame, 6, 0, 0, kNoTime, levels.data());
    guitest::PutStep(frame, 6, 1, 0, 500, levels.data());
    const char* const lost = "Memory 7: step 1 has no duration, and step 2 comes after it.";
    const std::vector<uint8_t> before(kImageSize, 0);
    controller.SetMemory(before);
    controller.ClearLog();

    wxTEST_DIALOG(SendCommand(frame, ID_Export),
                  guitest::ExpectStepsLeftOut(frame, lost, "Export anyway?", wxID_NO));
    EXPECT_TRUE(controller.Requests().empty()) << "nothing is sent to the controller";
    EXPECT_EQ(controller.Memory(), before);
    EXPECT_EQ(DeviceStatus(), "Device Connected");

    wxTEST_DIALOG(SendCommand(frame, ID_Export),
                  guitest::ExpectStepsLeftOut(frame, lost, "Export anyway?", wxID_YES),
                  wxExpectModal<wxMessageDialog>(wxID_OK).Describe("Export Done"));
    // EncodeImage succeeds on the same document and leaves the step out itself, so the expected
    // bytes are those the user agreed to.
    std::vector<uint8_t> expected(kImageSize);
    ASSERT_TRUE(EncodeImage(frame->Doc().ReadRef(), expected.data()));
    EXPECT_EQ(controller.Memory(), expected);
    // One finish for two Export commands: the one answered with No never got as far as a transfer.
    EXPECT_EQ(controller.FinishCount(), 1);
}

TEST_F(ConnectionTest, FailedExportShowsFailed)
{
    ASSERT_GT(ConnectByTicks(), 0);
    // The write stalls but the controller stays plugged in, so the tick below succeeds and must
    // not wipe out the report of the failure.
    controller.FailRequest(ControllerFault::StallWrite, 10);
    wxTEST_DIALOG(SendCommand(frame, ID_Export),
                  wxExpectModal<wxMessageDialog>(wxID_OK).Describe("Failed"));
    EXPECT_EQ(DeviceStatus(), "Failed");
    frame->PollTick();
    EXPECT_EQ(DeviceStatus(), "Failed") << "a good tick changes no text";
}

// The frames of memory as a preview plays them from its first step: frame n is due n periods
// after the start, up to the first wait or the end.
std::vector<std::vector<uint8_t>> PlayedFrames(const StepSlots& memory)
{
    // A local clock, read by reference, keeps this run apart from the playback in the window.
    int64_t now = 0;
    MemoryPreview player(memory, 0, 0, [&now] { return now; });
    std::vector<std::vector<uint8_t>> frames;
    while (!player.Ended()) {
        // The frame is stored before the wait is checked, so the levels held during a wait are the
        // last entry. The first entry is the state at time 0, before any tick.
        frames.emplace_back(player.Levels(), player.Levels() + kChannels);
        if (player.Waiting())
            break;
        now += kPreviewPeriodMs;
        player.Tick();
    }
    return frames;
}

wxString PaneCaption(dxEditorFrame* frame)
{
    return frame->AuiManager().GetPane(frame->LiveDisplay()).caption;
}

// The preview in place of the editor's levels: what reaches the controller at each tick is the
// frame the player has at that time (merged with the live levels, as Merge DMX is on), and stays
// so while the show is edited.
TEST_F(ConnectionTest, APreviewSendsThePlayersFramesOnTime)
{
    ASSERT_GT(ConnectByTicks(), 0);
    std::vector<uint8_t> live(kChannels, 0);
    live[10] = 90;
    controller.SetLiveLevels(live);
    frame->PollTick();  // the session has the live levels it merges from now on
    guitest::PutStep(frame, 0, 0, 0, 200, FilledLevels(0, 1, 1, 40).data());
    guitest::PutStep(frame, 0, 1, 400, 600, FilledLevels(0, 1, 4, 240).data());
    guitest::PutStep(frame, 0, 2, 200, 400, FilledLevels(0).data());
    // Worked out before the document is edited below, since the preview has to go on with the show
    // as it was at its start.
    const std::vector<std::vector<uint8_t>> expected = PlayedFrames(frame->Doc().Memory(0));
    // Also guards the loop below, where size() - 1 would wrap around on an empty list.
    ASSERT_GE(expected.size(), 25u);
    // The steps leave this channel at 0, so a 77 received during the playback would mean that the
    // editor's levels still go out.
    frame->Editor()->SetLevel(5, 77);

    SendCommand(frame, ID_PlayMemory);
    ASSERT_NE(frame->Preview(), nullptr);
    EXPECT_EQ(PaneCaption(frame), wxString::FromUTF8("Device DMX – playing memory 1"));
    // A copy plays: what the document holds now changes nothing.
    frame->Doc().AddStep(0, 1, 0, 1000, FilledLevels(0).data());

    // The limit of 500 keeps a preview that never ends from hanging the test; the check after the
    // loop then fails instead.
    size_t ticks = 0;
    for (; frame->Preview() && ticks < 500; ++ticks) {
        TickLater();
        if (!frame->Preview())
            break;
        const std::vector<uint8_t> received = controller.ReceivedLevels();
        ASSERT_EQ(received.size(), size_t{kChannels});
        // Frame 0 belongs to the start, before the first tick, so the pass with ticks at 0 expects
        // frame 1. The index is held at the last frame so that a playback running too long fails
        // the comparison and does not read past the end.
        std::vector<uint8_t> sent = expected[std::min(ticks + 1, expected.size() - 1)];
        // Merging takes the higher level of each channel: index 10 is 0 in the steps and 90 live,
        // so 90 is expected.
        for (int c = 0; c < kChannels; ++c)
            sent[c] = std::max(sent[c], live[c]);
        EXPECT_EQ(received, sent) << "tick " << ticks << " sent channel 1 at " << int(received[0]);
        EXPECT_EQ(frame->LiveDisplay()->Levels()[0], received[0]) << "the pane shows the frame";
        EXPECT_EQ(frame->CueList(0)->PlayingStep(), frame->Preview()->PlayingSlot());
    }
    EXPECT_EQ(frame->Preview(), nullptr) << "the memory played to its end";
    // With three frames, the passes at ticks 0 and 1 see frames 1 and 2, and the third tick ends
    // the preview and breaks with ticks still 2; 2 + 1 is the number of frames.
    EXPECT_EQ(ticks + 1, expected.size()) << "every frame played once";

    frame->PollTick();
    EXPECT_EQ(controller.ReceivedLevels()[5], 77) << "the editor's levels again";
    EXPECT_EQ(controller.ReceivedLevels()[0], 0);
    EXPECT_EQ(frame->LiveDisplay()->Levels()[10], 90) << "the controller's levels again";
    EXPECT_EQ(frame->CueList(0)->PlayingStep(), -1);
    EXPECT_EQ(PaneCaption(frame), "Device DMX");
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(2), "");
}

// A wait holds the step's levels until Go; the editor, its selection, its command line and the
// show are left as they were; a lost connection goes on playing.
TEST_F(ConnectionTest, APreviewWaitsForGoAndLeavesTheShowAlone)
{
    ASSERT_GT(ConnectByTicks(), 0);
    guitest::PutStep(frame, 2, 0, 0, 1000, FilledLevels(10).data());
    // kTimeStop as the duration makes this the step that waits. The step after it is short and the
    // last one lasts a minute, so the playback is still in step 4 when its state is checked.
    guitest::PutStep(frame, 2, 1, 0, kTimeStop, FilledLevels(0, 1, 1, 60).data());
    guitest::PutStep(frame, 2, 2, 0, 100, FilledLevels(0, 1, 1, 120).data());
    guitest::PutStep(frame, 2, 3, 0, 60000, FilledLevels(0, 1, 1, 200).data());
    frame->Notebook().SetSelection(2);
    frame->CueList(2)->SelectStep(1);
    Pump();
    const std::vector<uint8_t> editorLevels(frame->Editor()->Levels(),
                                            frame->Editor()->Levels() + kChannels);
    ASSERT_EQ(editorLevels[0], 60) << "selecting the step loaded its levels";
    // Leaves a half-typed entry on the command line, which the preview must not clear.
    SendCommand(frame, ID_KeypadDigit0 + 4);
    const wxString commandLine = frame->GetStatusBar()->GetStatusText(0);

    SendCommand(frame, ID_Go);
    EXPECT_EQ(frame->Preview(), nullptr) << "Go without a preview does nothing";
    SendCommand(frame, ID_PlayMemory);
    ASSERT_NE(frame->Preview(), nullptr);
    // The clock moves on during these ticks, yet the step stays: time alone does not end a wait.
    for (int tick = 0; tick < 10; ++tick)
        TickLater();
    EXPECT_EQ(controller.ReceivedLevels()[0], 60) << "played from the selected step";
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(2), "Memory 3 waits at step 2: Space goes on");
    EXPECT_EQ(frame->CueList(2)->PlayingStep(), 1);

    controller.Unplug();
    frame->PollTick();
    ASSERT_FALSE(frame->Session().IsConnected());
    EXPECT_NE(frame->Preview(), nullptr) << "a lost connection does not end it";
    controller.Replug();
    ASSERT_GT(ConnectByTicks(200), 0);
    EXPECT_EQ(controller.ReceivedLevels()[0], 60) << "still waiting";

    SendCommand(frame, ID_Go);
    // Step 3 passes on the way at level 120, so the loop waits for step 4's 200 and gives up after
    // ten ticks.
    for (int tick = 0; tick < 10 && controller.ReceivedLevels()[0] != 200; ++tick)
        TickLater();
    EXPECT_EQ(controller.ReceivedLevels()[0], 200) << "went on after Go";
    EXPECT_EQ(frame->CueList(2)->PlayingStep(), 3);
    EXPECT_EQ(frame->CueList(2)->SelectedStep(), 1) << "the playing row is not selected";
    // Only the start of the text is compared, as the time at its end depends on the clock.
    EXPECT_TRUE(
        frame->GetStatusBar()->GetStatusText(2).StartsWith("Playing memory 3: step 4 of 4, 0:"));

    // The command switches the preview, so giving it a second time ends the playback.
    SendCommand(frame, ID_PlayMemory);
    EXPECT_EQ(frame->Preview(), nullptr) << "unchecked";
    frame->PollTick();
    EXPECT_EQ(controller.ReceivedLevels(), editorLevels);
    const uint8_t* editorNow = frame->Editor()->Levels();
    EXPECT_EQ(std::vector<uint8_t>(editorNow, editorNow + kChannels), editorLevels);
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), commandLine);
    EXPECT_EQ(frame->CueList(2)->PlayingStep(), -1);
    EXPECT_FALSE(frame->Doc().IsModified());
    EXPECT_FALSE(frame->Doc().CanUndo());
    // The title still begins with the program's name; a changed show would put "*" in front.
    EXPECT_EQ(frame->GetTitle().Left(1), "C");
}

// Escape and another page end a preview; an empty memory has nothing to play.
TEST_F(ConnectionTest, EscapeAPageChangeOrAnEmptyMemoryEndAPreview)
{
    // No tick runs in this test, so the preview cannot end by playing out; what ends it is the key
    // or the page change.
    guitest::PutStep(frame, 0, 0, 0, kTimeOff, FilledLevels(30).data());
    frame->Notebook().SetSelection(0);
    Pump();
    SendCommand(frame, ID_PlayMemory);
    ASSERT_NE(frame->Preview(), nullptr);
    // The event is handed straight to the frame, so the test does not depend on the window having
    // the keyboard focus.
    wxKeyEvent escape(wxEVT_CHAR_HOOK);
    escape.m_keyCode = WXK_ESCAPE;
    escape.SetEventObject(frame);
    frame->ProcessWindowEvent(escape);
    EXPECT_EQ(frame->Preview(), nullptr) << "Escape";

    SendCommand(frame, ID_PlayMemory);
    ASSERT_NE(frame->Preview(), nullptr);
    frame->Notebook().SetSelection(1);
    Pump();
    EXPECT_EQ(frame->Preview(), nullptr) << "another page";
    EXPECT_EQ(frame->CueList(0)->PlayingStep(), -1);

    // Page 2 is still shown from the step before, and its memory has no steps, so the command
    // starts nothing and leaves the playback field blank.
    SendCommand(frame, ID_PlayMemory);
    EXPECT_EQ(frame->Preview(), nullptr) << "memory 2 is empty";
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(2), "");
}

// Without a controller the pane shows the played levels all the same.
TEST_F(NoControllerTest, APreviewShowsItsLevelsInThePane)
{
    guitest::PutStep(frame, 0, 0, 500, 60000, FilledLevels(100).data());
    SendCommand(frame, ID_PlayMemory);
    ASSERT_NE(frame->Preview(), nullptr);
    // Runs until at least 600 ms have passed on the clock, beyond the 500 ms fade and far inside
    // the step's minute.
    for (int tick = 0; tick * kPreviewPeriodMs < 600; ++tick)
        TickLater();
    // Index 511 is the last channel of a DMX universe, so the frame reached the pane to its end.
    EXPECT_EQ(frame->LiveDisplay()->Levels()[511], 100) << "faded in";
    EXPECT_EQ(PaneCaption(frame), wxString::FromUTF8("Device DMX – playing memory 1"));
    SendCommand(frame, ID_PlayMemory);
    // Ending the preview does not repaint the levels by itself here; the next tick is given the
    // chance to, and with no controller the pane goes back to 0.
    frame->PollTick();
    EXPECT_EQ(frame->LiveDisplay()->Levels()[511], 0);
    EXPECT_EQ(PaneCaption(frame), "Device DMX");
}

}  // namespace
