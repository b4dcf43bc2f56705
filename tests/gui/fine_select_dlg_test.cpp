/*
 * Creates the dialog from a table of level bytes and notes the scroll height while rows are still
 * lacking. It then shows the dialog and runs idle events until every channel has its control. Ids,
 * values and positions are read only after that, because the lookups need all rows to exist.
 */
#include <wx/app.h>
#include <wx/scrolwin.h>
#include <wx/spinctrl.h>

#include "dialogs/fine_select_dlg.h"
#include "tests/gui/gui_test.h"

namespace {

using guitest::Pump;
using guitest::PumpUntil;

// The rows that come after the dialog appears must end up exactly where a dialog built all at
// once would put them, within a scroll range that was right from the start.
TEST(FineSelectDlg, RowsBuiltAfterShowingJoinTheLayout)
{
    // The table counts from 0 and the dialog from 1, so table[399] belongs to channel 400.
    uint8_t table[kChannels] = {};
    table[399] = 7;
    // Bytes are read as signed: 254 must show as -2, while 0x80, which would be -128, must show as
    // 0.
    table[511] = static_cast<uint8_t>(-2);
    table[509] = 0x80;
    dxFineSelectDlg* dialog = new dxFineSelectDlg(table);
    wxScrolledWindow* panel =
        static_cast<wxScrolledWindow*>(dialog->FindWindow(dxFineSelectDlg::ID_Panel));
    ASSERT_NE(panel, nullptr);
    ASSERT_LT(dialog->BuiltChannels(), kChannels) << "the first view needs only the first rows";
    const int virtualHeight = panel->GetVirtualSize().y;

    dialog->Show();
    EXPECT_TRUE(PumpUntil([dialog] {
        wxTheApp->ProcessIdle();
        return dialog->BuiltChannels() == kChannels;
    }, 30000)) << "a loaded machine builds the rows slowly; only a dialog that stops building fails";
    Pump();

    for (int n = 1; n <= kChannels; ++n)
        ASSERT_EQ(dialog->FindWindow(dxFineSelectDlg::ID_Panel + n), dialog->Channel(n)) << n;
    EXPECT_EQ(dialog->Channel(400)->GetValue(), 7);
    EXPECT_EQ(dialog->Channel(512)->GetValue(), -2);
    EXPECT_EQ(dialog->Channel(510)->GetValue(), 0);

    auto top = [dialog](int n) { return dialog->Channel(n)->GetPosition().y; };
    auto left = [dialog](int n) { return dialog->Channel(n)->GetPosition().x; };
    const int pitch = top(6) - top(1);
    EXPECT_GT(pitch, 0);
    for (int row = 0; row < kChannels / 5; ++row) {
        const int first = row * 5 + 1;
        ASSERT_EQ(top(first), top(1) + row * pitch) << "row " << row;
        ASSERT_EQ(top(first + 4), top(first));
        ASSERT_EQ(left(first + 4), left(5));
    }
    // With five channels to a row, 102 full rows end at channel 510, so 511 starts the short one.
    EXPECT_EQ(top(511), top(1) + (kChannels / 5) * pitch - 2) << "the short last row has no border";
    EXPECT_EQ(left(511), left(1) - 2);
    EXPECT_NEAR(panel->GetVirtualSize().y, virtualHeight, 4);

    dialog->Destroy();
    Pump();
}

}  // namespace
