// The safety nets of the GUI tests must themselves work, or a broken dialog or assert would
// pass unnoticed.
#include <gtest/gtest-spi.h>
#include <wx/msgdlg.h>

#include "tests/gui/gui_test.h"

namespace {

TEST(Harness, AnnouncedDialogIsAnswered)
{
    int answer = 0;
    wxTEST_DIALOG(answer = wxMessageBox("question", "Caption", wxYES_NO),
                  wxExpectModal<wxMessageDialog>(wxYES));
    EXPECT_EQ(answer, wxYES);
}

TEST(Harness, UnexpectedDialogFailsAndIsCancelled)
{
    int answer = 0;
    EXPECT_NONFATAL_FAILURE(answer = wxMessageBox("surprise", "Caption", wxOK | wxCANCEL),
                            "unexpected modal dialog");
    EXPECT_EQ(answer, wxCANCEL);
}

TEST(Harness, ToolkitAssertFails)
{
    EXPECT_NONFATAL_FAILURE(wxFAIL_MSG("broken invariant"), "broken invariant");
}

}  // namespace
