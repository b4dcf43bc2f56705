#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include <wx/filename.h>
#include <wx/msgdlg.h>

#include "app/command_ids.h"
#include "app/editor_frame.h"
#include "files/cuebank_export.h"
#include "show/show_model.h"
#include "tests/gui/gui_test.h"
#include "widgets/cue_list.h"

namespace {

using guitest::ExpectFileDialog;
using guitest::SendCommand;

class CuebankCommandTest : public guitest::FrameTest {
protected:
    wxString Path(const char* name) const { return temp.Path(name); }

    guitest::TempFolder temp;
};

TEST_F(CuebankCommandTest, ExportsTheCurrentMemoryUnderItsProposedName)
{
    std::vector<uint8_t> levels(kChannels, 200);
    frame->ApplyViewMode(ID_ViewOrbis);
    frame->Notebook().SetSelection(11);
    guitest::Pump();
    frame->CueList(11)->SetStep(0, 0, 100, levels.data());

    wxString proposed, message;
    const wxString path = Path("SHOW_12_.S12");
    wxTEST_DIALOG(SendCommand(frame, ID_ExportCuebank),
                  ExpectFileDialog(path, &proposed, &message));
    EXPECT_EQ(proposed, "SHOW_12_.S12");
    EXPECT_EQ(message, "Export file");

    StepSlots same;
    same.SetStep(0, 0, 100, levels.data());
    const wxString reference = Path("reference");
    ASSERT_TRUE(::ExportCuebank(same, reference.utf8_string(), nullptr));
    const std::vector<char> written = guitest::ReadFileBytes(path);
    EXPECT_EQ(written.size(), 420u + 8 + 512 + 3 * 12 + 8);
    EXPECT_EQ(written, guitest::ReadFileBytes(reference));
}

TEST_F(CuebankCommandTest, WriteFailureIsReportedAndLeavesNoFile)
{
    const wxString path = Path("missing/SHOW_01_.S01");
    wxTEST_DIALOG(EXPECT_FALSE(frame->ExportCuebank(path)),
                  wxExpectModal<wxMessageDialog>(wxID_OK).Describe("Export Error"));
    EXPECT_FALSE(wxFileName::Exists(path));
}

}  // namespace
