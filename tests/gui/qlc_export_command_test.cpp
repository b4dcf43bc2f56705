/*
 * Runs the QLC+ export from the editor frame, once through the menu command with its file dialog
 * and otherwise by calling ExportQlcWorkspace() with a path. Shows are filled in through the
 * document first, then the written file is compared with the text QlcWorkspaceOf() makes from the
 * same show and rig. The tests thus check what reaches the disk and what the user is told, not the
 * workspace format itself. The last test covers the refusals, which must leave the target file as
 * it was.
 */
#include <sys/stat.h>

#include <fstream>
#include <vector>

#include <wx/msgdlg.h>

#include "app/command_ids.h"
#include "app/editor_frame.h"
#include "files/qlc_export.h"
#include "show/rig.h"
#include "show/show_model.h"
#include "tests/gui/gui_test.h"
#include "tests/gui/message_box_expectation.h"

namespace {

using guitest::ExpectFileDialog;
using guitest::SendCommand;

class QlcExportCommandTest : public guitest::FrameTest {
protected:
    // A rig of one three-channel fixture at 1 and memory 2 of two steps that light channel 2,
    // inside it, and channels 40 and 41, outside it.
    void FillShowAndRig()
    {
        // Three channels from address 1 cover channels 1 to 3, so channel 2 is inside the rig.
        RigFixture par;
        par.name = "Par";
        par.maker = "Maker";
        par.model = "Model";
        par.mode = "3 Channel";
        par.address = 1;
        par.channels = {{"Red", ChannelKind::Red, -1},
                        {"Green", ChannelKind::Green, -1},
                        {"Blue", ChannelKind::Blue, -1}};
        guitest::EditShow(frame, [](ShowData& show) {
            // Levels are indexed from 0: levels[1] is channel 2, levels[39] and levels[40] are
            // channels 40 and 41. The vector is reused, so the second step lights channel 2 as
            // well.
            std::vector<uint8_t> levels(kChannels, 0);
            levels[1] = 200;
            show.memories[1].SetStep(0, 1000, 3000, levels.data());
            levels[39] = 10;
            levels[40] = 20;
            show.memories[1].SetStep(1, 0, kTimeOff, levels.data());
        });
        // After the show: the test's show replaces the document's with an empty rig.
        ASSERT_TRUE(frame->Doc().PatchFixtures({par}).done);
    }

    std::string FileText(const wxString& path) const
    {
        // Read as raw bytes, so a comparison also catches a difference in line ends.
        const std::vector<char> bytes = guitest::ReadFileBytes(path);
        return std::string(bytes.begin(), bytes.end());
    }

    guitest::TempFolder temp;
};

TEST_F(QlcExportCommandTest, WritesTheShowAndItsRigUnderTheProposedName)
{
    FillShowAndRig();
    const wxString path = temp.Path("Untitled.qxw");
    wxString proposed, message;
    // The expected dialogs are listed in the order they come up: the file dialog, which also notes
    // the proposed name and the title, then the message about the channels outside the rig.
    wxTEST_DIALOG(SendCommand(frame, ID_ExportQlc), ExpectFileDialog(path, &proposed, &message),
                  guitest::ExpectMessageBox("Channels 40-41 set levels outside the rig: the "
                                            "workspace holds them as one-channel dimmers of "
                                            "their own.",
                                            "Export QLC+ Workspace", wxOK | wxCENTRE, wxID_OK));
    EXPECT_EQ(proposed, "Untitled.qxw");
    EXPECT_EQ(message, "Export QLC+ Workspace");

    const QlcExport expected = QlcWorkspaceOf(frame->Doc().ReadRef(), frame->Doc().CurrentRig());
    // These are channel numbers counted from 1, the same two channels the message names as 40-41.
    EXPECT_EQ(expected.dimmers, (std::vector<int>{40, 41}));
    EXPECT_EQ(expected.chasers, 1);
    EXPECT_EQ(FileText(path), expected.text);
}

TEST_F(QlcExportCommandTest, WithoutARigTheLitChannelsAreDimmersWithoutAWord)
{
    guitest::EditShow(frame, [](ShowData& show) {
        // Every channel is lit and no rig covers any, so the export must make one fixture per
        // channel, kChannels in all.
        std::vector<uint8_t> levels(kChannels, 7);
        show.memories[0].SetStep(0, 0, 1000, levels.data());
    });
    const wxString path = temp.Path("all.qxw");
    // Called outside wxTEST_DIALOG because no message is expected: without a rig there are no
    // channels outside it to report.
    EXPECT_TRUE(frame->ExportQlcWorkspace(path));
    const QlcExport expected = QlcWorkspaceOf(frame->Doc().ReadRef(), frame->Doc().CurrentRig());
    EXPECT_EQ(expected.fixtures, kChannels);
    EXPECT_EQ(FileText(path), expected.text);
}

TEST_F(QlcExportCommandTest, AFailedWriteIsReportedAndLeavesTheOldFile)
{
    FillShowAndRig();
    const wxString path = temp.Path("locked.qxw");
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before the file is made read-only.
    std::ofstream(path.utf8_string()) << "old";
    ASSERT_EQ(chmod(path.utf8_string().c_str(), 0444), 0);
    wxTEST_DIALOG(EXPECT_FALSE(frame->ExportQlcWorkspace(path)),
                  guitest::ExpectMessageBox("The workspace \"" + path +
                                                "\" could not be written: the file is read-only.",
                                            "Export Error", wxOK | wxCENTRE, wxID_OK));
    EXPECT_EQ(FileText(path), "old");

    // Nor is the open show file ever written over.
    const wxString show = temp.Path("show.cvn");
    // Saving makes this path the open show's own file, so exporting to it must be refused although
    // the file is writable. The message names the path twice, as the target and as the show.
    ASSERT_TRUE(frame->SaveFile(show));
    // Read before the attempt, to prove afterwards that not a byte changed.
    const std::string saved = FileText(show);
    wxTEST_DIALOG(EXPECT_FALSE(frame->ExportQlcWorkspace(show)),
                  guitest::ExpectMessageBox("The workspace could not be written: \"" + show +
                                                "\" is \"" + show + "\", the show it is made from.",
                                            "Export Error", wxOK | wxCENTRE, wxID_OK));
    EXPECT_EQ(FileText(show), saved);
}

}  // namespace
