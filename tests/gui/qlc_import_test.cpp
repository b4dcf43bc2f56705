// File > Import QLC+ Workspace…: the dialog's rows and defaults, its refusals, the rig question,
// the one undoable change and the report with its Copy button.

#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include <wx/clipbrd.h>
#include <wx/listctrl.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/command_ids.h"
#include "app/editor_frame.h"
#include "dialogs/qlc_import_dlg.h"
#include "show/device_image.h"
#include "tests/gui/dialog_answer.h"
#include "tests/gui/gui_test.h"
#include "tests/gui/message_box_expectation.h"

namespace {

// The tests that open this file need QLC+'s sample installed at this path, and their counts, names
// and memory numbers are those of its content.
const char kSample[] = "/usr/share/qlcplus/Sample.qxw";

// The row of the function named name in the dialog's list; -1 for none.
long RowNamed(dxQlcImportDlg& dialog, const wxString& name)
{
    // The search starts at the first row and compares the first column, the function's name. The
    // row found also serves as the function's index in calls such as Target() and SetTarget().
    auto* list = dynamic_cast<wxListCtrl*>(dialog.FindWindow(dxQlcImportDlg::kListId));
    return list ? list->FindItem(-1, name) : -1;
}

}  // namespace

// Specialisations of wxExpectModal must stand in the template's own global namespace and before
// their first use, so the unnamed namespace is closed above and opened again below. The inherited
// constructors allow an answer with a callback that works on the dialog or, as in the last test,
// with none.
template <>
class wxExpectModal<dxQlcImportDlg> : public guitest::DialogAnswer<dxQlcImportDlg> {
public:
    using DialogAnswer::DialogAnswer;
};

// Reads the report, presses Copy and closes it.
template <>
class wxExpectModal<dxImportReportDlg> : public wxExpectModalBase<dxImportReportDlg> {
public:
    // The string belongs to the caller and must outlive the wxTEST_DIALOG statement. It is reached
    // by pointer because OnInvoked() is const and has no other way to hand the text back.
    explicit wxExpectModal(wxString* text) : m_text(text) {}

protected:
    int OnInvoked(dxImportReportDlg* dialog) const override
    {
        auto* report = dynamic_cast<wxTextCtrl*>(dialog->FindWindow(dxImportReportDlg::kReportId));
        // An ASSERT would return without a value, which a function returning int does not allow;
        // hence EXPECT and the separate test for null.
        EXPECT_NE(report, nullptr);
        if (report)
            *m_text = report->GetValue();
        guitest::Click(dialog, dxImportReportDlg::kCopyId);
        return wxID_OK;
    }

private:
    wxString* m_text;
};

namespace {

using guitest::ExpectFileDialog;
using guitest::ExpectMessageBox;
using guitest::SendCommand;

class QlcImportTest : public guitest::FrameTest {
protected:
    wxString WriteWorkspace(const std::string& text)
    {
        const wxString path = temp.Path("club.qxw");
        // Binary mode keeps the text byte for byte, and the temporary stream closes the file
        // before the path is returned.
        std::ofstream(path.utf8_string(), std::ios::binary) << text;
        return path;
    }

    guitest::TempFolder temp;
};

// The dialog as it opens on QLC+'s sample, over a show whose memory 2 holds a step: its 13
// chasers chosen into the empty memories from 1 up, its scenes not chosen, the pages shown.
TEST_F(QlcImportTest, SampleChasersGoIntoTheEmptyMemoriesAndUndoTakesTheImportBack)
{
    // Only the first level is set, to 9; the others are zero. The step goes to memory index 1,
    // which is memory 2.
    const uint8_t levels[kChannels] = {9};
    guitest::PutStep(frame, 1, 0, 0, 1000, levels);
    // A copy taken after the step is put in and before the import, so that it can be compared with
    // the show after Undo.
    const ShowData before = frame->Doc().Show();
    wxString report;
    wxString pages;
    int rows = 0;
    std::vector<int> targets;
    // Three dialogs are expected: file, import and report. The show has no rig yet, so no question
    // about replacing one comes between them.
    wxTEST_DIALOG(SendCommand(frame, ID_ImportQlcWorkspace),
                  ExpectFileDialog(kSample),
                  wxExpectModal<dxQlcImportDlg>([&](dxQlcImportDlg& dialog) {
                      auto* list = dynamic_cast<wxListCtrl*>(dialog.FindWindow(dxQlcImportDlg::kListId));
                      ASSERT_NE(list, nullptr);
                      rows = list->GetItemCount();
                      // Targets are gathered in row order, so the list compared below also proves
                      // the order in which memories are given out.
                      for (int i = 0; i < rows; ++i)
                          if (dialog.IsChosen(static_cast<size_t>(i))) {
                              targets.push_back(dialog.Target(static_cast<size_t>(i)));
                              EXPECT_TRUE(list->IsItemChecked(i));
                              EXPECT_EQ(list->GetItemText(i, 1), "Chaser");
                          }
                      // The list counts memories from 1 while Target() counts from 0: "11" in
                      // column 4 is Memory(10), whose ten kept steps are checked after the import.
                      const long pingPong = RowNamed(dialog, "Par Chaser 2");
                      EXPECT_EQ(list->GetItemText(pingPong, 2), "10");
                      EXPECT_EQ(list->GetItemText(pingPong, 4), "11");
                      EXPECT_EQ(list->GetItemText(0, 0), "LST White strobo");
                      // Rows 0 to 12 are the 13 chasers, so row 13 is the first scene. It is not
                      // chosen and therefore shows no memory.
                      EXPECT_EQ(list->GetItemText(13, 1), "Scene");
                      EXPECT_EQ(list->GetItemText(13, 4), "");
                      pages = dynamic_cast<wxStaticText*>(dialog.FindWindow(dxQlcImportDlg::kPagesId))
                                  ->GetLabel();
                  }),
                  wxExpectModal<dxImportReportDlg>(&report));
    EXPECT_EQ(rows, 109) << "13 chasers and 96 scenes";
    // Index 1 is left out because memory 2 holds a step, so the thirteenth chaser ends at index
    // 13, the memory 14 of the report.
    EXPECT_EQ(targets, (std::vector<int>{0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
    // The numbers hang together: 126 - 68 leaves 58, and 68 - 51 means the show takes 17 pages
    // without the import.
    EXPECT_EQ(pages, "13 chosen, taking 51 step pages; after the import the show takes 68 of "
                     "126, 58 left.");
    EXPECT_TRUE(report.StartsWith("Fixture \"6 ch Dimmer #1\": QLC+'s generic dimmer pack"));
    EXPECT_TRUE(report.Contains("\nMemory 14: Chaser \"Par all chaser\", 2 steps.\n"));
    wxString copied;
    {
        // The clipboard must be open for GetData(). The locker closes it at the end of this block,
        // even when an ASSERT leaves early; it offers only operator!, hence the double negation.
        wxClipboardLocker locker;
        ASSERT_TRUE(!!locker);
        wxTextDataObject data;
        ASSERT_TRUE(wxTheClipboard->GetData(data));
        copied = data.GetText();
    }
    EXPECT_EQ(copied, report);

    const ShowDocument& doc = frame->Doc();
    EXPECT_EQ(doc.CurrentRig().fixtures.size(), 13u);
    EXPECT_EQ(KeptSteps(doc.Memory(0)), 2);
    EXPECT_TRUE(SameSlots(doc.Memory(1), before.memories[1])) << "memory 2 held a step";
    EXPECT_EQ(KeptSteps(doc.Memory(10)), 10);
    EXPECT_EQ(doc.Memory(0).GetDuration(0), 2000);
    EXPECT_STREQ(doc.UndoName(), "Import QLC+ Workspace");

    // A single Undo must take back both halves of the import, the memories and the rig, which was
    // empty before.
    SendCommand(frame, ID_Undo);
    EXPECT_TRUE(SameShow(doc.Show(), before));
    EXPECT_TRUE(doc.CurrentRig().empty());
}

// OK is refused while the choice does not fit, and the dialog stays open; the duration typed
// is the one the console's steps get.
TEST_F(QlcImportTest, TheDialogRefusesWhatDoesNotFitUntilItIsMended)
{
    wxString report;
    // The three message boxes are raised by the Validate() calls inside the callback, while the
    // import dialog is still up. They are therefore listed after it, in the order of those calls,
    // and the report comes last.
    wxTEST_DIALOG(SendCommand(frame, ID_ImportQlcWorkspace),
                  ExpectFileDialog(kSample),
                  wxExpectModal<dxQlcImportDlg>([](dxQlcImportDlg& dialog) {
                      const auto red = static_cast<size_t>(RowNamed(dialog, "LST Red Strobo"));
                      auto* duration =
                          dynamic_cast<wxTextCtrl*>(dialog.FindWindow(dxQlcImportDlg::kDurationId));
                      ASSERT_NE(duration, nullptr);
                      // Index 0 is memory 1, which the first chaser has by default. Index 29,
                      // memory 30, is free, so the next Validate() gets past the targets and stops
                      // at the duration.
                      dialog.SetTarget(red, 0);
                      EXPECT_FALSE(dialog.Validate());
                      dialog.SetTarget(red, 29);
                      duration->SetValue("STOP");
                      EXPECT_FALSE(dialog.Validate());
                      duration->SetValue("0.5");
                      // Takes the choice from all 109 rows of the sample, so that nothing is left
                      // to import.
                      for (size_t i = 0; i < 109; ++i)
                          dialog.Choose(i, false);
                      EXPECT_FALSE(dialog.Validate());
                      // Choosing the row again must bring back the memory set for it above, not a
                      // new default.
                      dialog.Choose(red, true);
                      EXPECT_EQ(dialog.Target(red), 29);
                  }),
                  ExpectMessageBox("Chaser \"LST Red Strobo\" would go to memory 1, which another "
                                   "function takes already.",
                                   "Import QLC+ Workspace", wxOK | wxCENTRE, wxID_OK),
                  ExpectMessageBox("The step duration is a time of at most 1h49:13.2.",
                                   "Import QLC+ Workspace", wxOK | wxCENTRE, wxID_OK),
                  ExpectMessageBox("Choose at least one function to import.",
                                   "Import QLC+ Workspace", wxOK | wxCENTRE, wxID_OK),
                  wxExpectModal<dxImportReportDlg>(&report));
    // The 0.5 typed is in seconds and the document counts milliseconds. Index 29 is memory 30.
    EXPECT_EQ(frame->Doc().Memory(29).GetDuration(0), 500);
    EXPECT_TRUE(report.Contains("Memory 30: Chaser \"LST Red Strobo\", 2 steps.\n"));
}

// A show with a rig of its own: No keeps it, and the levels land by address all the same.
TEST_F(QlcImportTest, NoKeepsTheShowsRigAndTheLevelsLandAllTheSame)
{
    RigFixture dimmer;
    dimmer.name = "House";
    dimmer.maker = "Generic";
    dimmer.model = "Dimmer";
    dimmer.mode = "1 channel";
    dimmer.address = 100;
    dimmer.channels = {{"Dimmer", ChannelKind::Dimmer, -1}};
    // Gives the show a rig that differs from the workspace's, which is what brings up the
    // question.
    ASSERT_TRUE(frame->Doc().PatchFixtures({dimmer}).done);
    // The scene sets channel 1 of a fixture at address 0, both counted from 0, to 77: that is
    // channel 2, index 1 in the levels. The chaser's one step plays that scene, and its speeds are
    // PerStep, so its own FadeIn of 100 and Hold of 900 make a duration of 1000.
    const std::string text =
        "<Workspace><Engine><Fixture><Manufacturer>Generic</Manufacturer><Model>Generic</Model>"
        "<Mode>Generic</Mode><ID>0</ID><Name>Pack</Name><Universe>0</Universe><Address>0</Address>"
        "<Channels>2</Channels></Fixture><Function ID=\"1\" Type=\"Scene\" Name=\"Look\"><Speed "
        "FadeIn=\"0\" FadeOut=\"0\" Duration=\"0\"/><FixtureVal ID=\"0\">1,77</FixtureVal>"
        "</Function><Function ID=\"2\" Type=\"Chaser\" Name=\"Run\"><SpeedModes FadeIn=\"PerStep\" "
        "FadeOut=\"PerStep\" Duration=\"PerStep\"/><Step Number=\"0\" FadeIn=\"100\" Hold=\"900\" "
        "FadeOut=\"0\">1</Step></Function></Engine></Workspace>";
    const wxString path = WriteWorkspace(text);
    const wxString question = "The workspace's rig (1 fixture) differs from the show's (1 "
                              "fixture). Replace the show's rig with it?\n\nNo keeps the show's "
                              "rig; the levels land on the same channels all the same.";
    const Rig rig = frame->Doc().CurrentRig();
    // No report is expected after Cancel. Nothing may change here, since the second run below
    // starts from the same show and must meet the same question.
    wxTEST_DIALOG(SendCommand(frame, ID_ImportQlcWorkspace), ExpectFileDialog(path),
                  wxExpectModal<dxQlcImportDlg>(),
                  ExpectMessageBox(question, "Replace Rig", wxYES_NO | wxCANCEL | wxCENTRE,
                                   wxID_CANCEL));
    EXPECT_TRUE(IsEmptyMemory(frame->Doc().Memory(0))) << "Cancel imports nothing";

    wxString report;
    wxTEST_DIALOG(SendCommand(frame, ID_ImportQlcWorkspace), ExpectFileDialog(path),
                  wxExpectModal<dxQlcImportDlg>(),
                  ExpectMessageBox(question, "Replace Rig", wxYES_NO | wxCANCEL | wxCENTRE, wxID_NO),
                  wxExpectModal<dxImportReportDlg>(&report));
    // Compared with the copy taken before both runs, so the rig must have survived Cancel as well
    // as No.
    EXPECT_EQ(frame->Doc().CurrentRig(), rig);
    ASSERT_EQ(KeptSteps(frame->Doc().Memory(0)), 1);
    EXPECT_EQ(frame->Doc().Memory(0).GetLevels(0)[1], 77) << "Pack's second dimmer, channel 2";
    EXPECT_EQ(frame->Doc().Memory(0).GetDuration(0), 1000);
    EXPECT_TRUE(report.StartsWith("The show keeps its own rig:")) << report;
}

}  // namespace
