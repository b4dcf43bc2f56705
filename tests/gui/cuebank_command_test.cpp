/*
 * Runs the Cuebank export through the editor frame, from the menu command or by calling
 * ExportCuebank with a path. Each test puts steps into the frame's show, answers the dialogs it
 * expects through wxTEST_DIALOG, and then reads the file back as bytes. For long exports the frame
 * takes two hooks: a clock, and a check called at each write that returns 0 to go on or an errno
 * value to fail. With them a test can script slowness, cancelling and a full disk. The failure
 * tests also check that a file already there is unchanged.
 */
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include <unistd.h>

#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/progdlg.h>
#include <wx/stopwatch.h>

#include "app/command_ids.h"
#include "app/editor_frame.h"
#include "files/cuebank_export.h"
#include "show/show_model.h"
#include "show/time_value.h"
#include "tests/gui/dialog_answer.h"
#include "tests/gui/gui_test.h"
#include "tests/gui/message_box_expectation.h"
#include "widgets/cue_list.h"

namespace {

using guitest::ExpectFileDialog;
using guitest::SendCommand;

class CuebankCommandTest : public guitest::FrameTest {
protected:
    wxString Path(const char* name) const { return temp.Path(name); }

    // Memory 1 becomes 100 slow fades in which every channel changes in every frame: an
    // export of tens of megabytes, written out in many parts.
    void FillLongExport()
    {
        guitest::EditShow(frame, [](ShowData& show) {
            std::vector<uint8_t> levels(kChannels);
            for (int s = 0; s < kSlots; ++s) {
                // Neighbouring steps hold opposite patterns: channel 0 is 0 in step 0 and 255 in
                // step 1, so each fade takes every channel across the whole range.
                for (int c = 0; c < kChannels; ++c)
                    levels[c] = (c + s) % 2 ? 255 : 0;
                show.memories[0].SetStep(s, 20000, 20000, levels.data());
            }
        });
    }

    guitest::TempFolder temp;
};

TEST_F(CuebankCommandTest, ExportsTheCurrentMemoryUnderItsProposedName)
{
    std::vector<uint8_t> levels(kChannels, 200);
    frame->ApplyViewMode(ID_ViewOrbis);
    // Page index 11 makes memory 12 the current one, which is where the 12 in the proposed name
    // comes from.
    frame->Notebook().SetSelection(11);
    guitest::Pump();
    guitest::EditShow(frame, [&levels](ShowData& show) {
        show.memories[11].SetStep(0, 0, 100, levels.data());
    });

    wxString proposed, message;
    const wxString path = Path("SHOW_12_.S12");
    // The expectation answers the file dialog with path and also stores what the dialog proposed
    // and its message, to be checked below.
    wxTEST_DIALOG(SendCommand(frame, ID_ExportCuebank),
                  ExpectFileDialog(path, &proposed, &message));
    EXPECT_EQ(proposed, "SHOW_12_.S12");
    EXPECT_EQ(message, "Export file");

    // The reference holds the same step in a memory of its own and goes straight to the exporter,
    // so equal bytes show that the command picked memory 12 and changed nothing on the way.
    StepSlots same;
    same.SetStep(0, 0, 100, levels.data());
    const wxString reference = Path("reference");
    ASSERT_TRUE(::ExportCuebank(same, reference.utf8_string(), nullptr));
    const std::vector<char> written = guitest::ReadFileBytes(path);
    // Comes to 984 bytes. Without this check, two files that were both empty would pass as equal.
    EXPECT_EQ(written.size(), 420u + 8 + 512 + 3 * 12 + 8);
    EXPECT_EQ(written, guitest::ReadFileBytes(reference));
}

// The recording ends at the first wait: one message names the steps after it, in the words
// corvane-tool cuebank uses; a recording that holds every step says nothing.
TEST_F(CuebankCommandTest, AnExportEndingAtAWaitNamesTheStepsNotRecorded)
{
    std::vector<uint8_t> levels(kChannels, 90);
    // Slots count from 0 and the message from 1: the wait in slot 1 is step 2, and slots 2 and 3
    // are the steps 3–4 left out.
    guitest::EditShow(frame, [&levels](ShowData& show) {
        show.memories[0].SetStep(0, 0, 1000, levels.data());
        show.memories[0].SetStep(1, 0, kTimeStop, levels.data());
        show.memories[0].SetStep(2, 0, 1000, levels.data());
        show.memories[0].SetStep(3, 0, 1000, levels.data());
        show.memories[1].SetStep(0, 0, kTimeStop, levels.data());
    });
    const wxString path = Path("SHOW_01_.S01");
    wxTEST_DIALOG(EXPECT_TRUE(frame->ExportCuebank(path)),
                  guitest::ExpectMessageBox(wxString::FromUTF8("The recording ends at the wait at "
                                                               "step 2 (STOP) and leaves out "
                                                               "steps 3\u20134."),
                                            "Export to Cuebank", wxOK | wxCENTRE, wxID_OK));
    // Ending early is a notice, not a failure: the export returns true and the file is there.
    EXPECT_FALSE(guitest::ReadFileBytes(path).empty());

    // ExportCuebank is given only a path and takes the memory from the selected page. Memory 2
    // holds nothing but a wait, so no step follows it and no dialog is expected.
    frame->Notebook().SetSelection(1);
    guitest::Pump();
    EXPECT_TRUE(frame->ExportCuebank(Path("SHOW_02_.S02")));
}

TEST_F(CuebankCommandTest, WriteFailureIsReportedAndLeavesNoFile)
{
    // The folder "missing" is never created, so the file cannot be opened for writing.
    const wxString path = Path("missing/SHOW_01_.S01");
    wxTEST_DIALOG(EXPECT_FALSE(frame->ExportCuebank(path)),
                  wxExpectModal<wxMessageDialog>(wxID_OK).Describe("Export Error"));
    EXPECT_FALSE(wxFileName::Exists(path));
}

// The progress dialog is shown without a modal loop, so the test looks for it and presses its
// Cancel from inside the export. Each write moves the export's clock on by 40 ms, as a slow
// medium would, and nothing waits for real time.
wxGenericProgressDialog* FindProgressDialog()
{
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<wxGenericProgressDialog*>(window))
            return dialog;
    return nullptr;
}

TEST_F(CuebankCommandTest, ProgressShowsAfterHalfASecondAndCancelLeavesTheOldFile)
{
    FillLongExport();
    const wxString path = Path("SHOW_01_.S01");
    const std::vector<char> old = {'o', 'l', 'd'};
    // The stream is a temporary, closed at the end of this statement, so the old bytes are on disk
    // before the export starts.
    std::ofstream(path.ToStdString(), std::ios::binary).write(old.data(), old.size());
    int64_t now = 0;
    // The clock reads the test's own variable and so stands still between writes.
    frame->SetCuebankClock([&now] { return now; });
    int64_t shownAt = -1;
    wxString message;
    int writes = 0;
    frame->SetCuebankWriteCheck([&](uint64_t, size_t) {
        ++writes;
        wxGenericProgressDialog* dialog = FindProgressDialog();
        // Only the first sighting counts: shownAt stays -1 until then, and Cancel is pressed once.
        if (dialog && shownAt < 0) {
            shownAt = now;
            message = dialog->GetMessage();
            guitest::Click(dialog, wxID_CANCEL);
        }
        now += 40;
        return 0;
    });
    EXPECT_FALSE(frame->ExportCuebank(path));

    ASSERT_GE(shownAt, 0) << "no progress dialog in " << writes << " writes";
    // The clock moves in steps of 40, so 480 is too early and 520 is the only reading within these
    // bounds.
    EXPECT_GE(shownAt, 500);
    EXPECT_LE(shownAt, 540) << "shown at the first write after half a second";
    // StartsWith leaves the rest of the message in recorded; it must parse as a time above zero.
    wxString recorded;
    ASSERT_TRUE(message.StartsWith("Recorded ", &recorded)) << message;
    EXPECT_GT(ParseTimeText(recorded.ToStdString()), 0) << message;
    EXPECT_EQ(guitest::ReadFileBytes(path), old) << "the old recording is as it was";
    EXPECT_EQ(FindProgressDialog(), nullptr);
    // A progress dialog can disable other windows while it is up, so the frame must accept input
    // again after the cancel.
    EXPECT_TRUE(frame->IsEnabled());
}

TEST_F(CuebankCommandTest, WriteFailingHalfWayIsReportedAndLeavesTheOldFile)
{
    FillLongExport();
    const wxString path = Path("SHOW_01_.S01");
    const std::vector<char> old = {'o', 'l', 'd'};
    std::ofstream(path.ToStdString(), std::ios::binary).write(old.data(), old.size());
    uint64_t failedAt = 0;
    frame->SetCuebankWriteCheck([&](uint64_t offset, size_t) {
        // The first million bytes go through, so the failure strikes in mid-file. Had they gone
        // into the old file, its three bytes would be lost by then.
        if (offset < 1000000)
            return 0;
        failedAt = offset;
        return ENOSPC;
    });
    const wxString text = wxString::Format("The Cuebank file \"%s\" could not be written: %s.",
                                           path, std::strerror(ENOSPC));
    wxTEST_DIALOG(EXPECT_FALSE(frame->ExportCuebank(path)),
                  guitest::ExpectMessageBox(text, "Export Error", wxOK | wxCENTRE, wxID_OK));
    // Shows that the export got as far as the scripted failure and did not stop earlier for
    // another reason.
    EXPECT_GE(failedAt, 1000000u);
    EXPECT_EQ(guitest::ReadFileBytes(path), old);
}

// The export never writes over the show file that is open, through whatever name.
TEST_F(CuebankCommandTest, ExportOntoTheOpenShowFileIsRefused)
{
    std::vector<uint8_t> levels(kChannels, 1);
    guitest::PutStep(frame, 0, 0, 0, 100, levels.data());
    const wxString show = Path("show.cvn");
    ASSERT_TRUE(frame->SaveFile(show));
    const std::vector<char> saved = guitest::ReadFileBytes(show);
    const wxString link = Path("link.s01");
    // The link's target is relative, so it is resolved in the folder that holds the link, where
    // show.cvn lies.
    ASSERT_EQ(symlink("show.cvn", link.utf8_string().c_str()), 0);
    for (const wxString& path : {show, link}) {
        // The text names the path asked for first, then the show's own path. In the first pass
        // both are the same, in the second the link stands first.
        const wxString text = wxString::Format(
            "The Cuebank file could not be written: \"%s\" is \"%s\", the show it is made from.",
            path, show);
        wxTEST_DIALOG(EXPECT_FALSE(frame->ExportCuebank(path)),
                      guitest::ExpectMessageBox(text, "Export Error", wxOK | wxCENTRE, wxID_OK));
        EXPECT_EQ(guitest::ReadFileBytes(show), saved);
    }
}

}  // namespace
