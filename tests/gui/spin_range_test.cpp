#include <functional>
#include <memory>

#include <gtk/gtk.h>
#include <wx/spinctrl.h>
#include <wx/uiaction.h>

#include "dialogs/fine_select_dlg.h"
#include "dialogs/set_times_dlg.h"
#include "dialogs/spin_range_validator.h"
#include "dialogs/store_cue_dlg.h"
#include "dialogs/switch_time_dlg.h"
#include "dialogs/universe_dlg.h"
#include "tests/gui/gui_test.h"
#include "tests/gui/message_box_expectation.h"

namespace {

// Puts text into the field of spin as the keyboard does, then lets the toolkit read the field as
// it does when the field loses the focus or Return is pressed: there GTK would turn a number
// outside the range into the nearest one inside it, before OK could see what was typed.
void Type(wxSpinCtrl* spin, const wxString& text)
{
    GtkWidget* widget = spin->GetHandle();
    gtk_editable_delete_text(GTK_EDITABLE(widget), 0, -1);
    gint position = 0;
    gtk_editable_insert_text(GTK_EDITABLE(widget), text.utf8_str(), -1, &position);
    gtk_spin_button_update(GTK_SPIN_BUTTON(widget));
}

void PressOk(wxDialog* dialog)
{
    wxWindow* ok = dialog->FindWindow(wxID_OK);
    ASSERT_NE(ok, nullptr);
    wxCommandEvent event(wxEVT_BUTTON, wxID_OK);
    event.SetEventObject(ok);
    ok->ProcessWindowEvent(event);
}

struct DialogCase {
    const char* what;
    std::function<wxDialog*()> open;
    std::function<wxSpinCtrl*(wxDialog*)> field;
    int lowest, highest;
    const char* fieldName;
    // The value the dialog hands back after OK, the typed in-range number once accepted.
    std::function<int(wxDialog*)> chosen;
};

const int32_t kDelays[kTableEntries] = {5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5};

std::vector<DialogCase> Dialogs()
{
    return {
        {"store step", [] { return new dxStoreCueDlg(13, 2000, 5000); },
         [](wxDialog* d) {
             return dynamic_cast<wxSpinCtrl*>(d->FindWindow(dxStoreCueDlg::kStepNumberId));
         },
         13, 100, "Step Number",
         [](wxDialog* d) { return static_cast<dxStoreCueDlg*>(d)->GetStepNumber(); }},
        {"switch delays", [] { return new dxSwitchTimeDlg(kDelays, 12); },
         [](wxDialog* d) {
             return dynamic_cast<wxSpinCtrl*>(d->FindWindow(dxSwitchTimeDlg::ID_FirstSwitch + 2));
         },
         1, 100, "Switch 3",
         [](wxDialog* d) {
             int32_t values[kTableEntries] = {};
             static_cast<dxSwitchTimeDlg*>(d)->GetChosen(values);
             return static_cast<int>(values[2]);
         }},
        {"fine channels",
         [] {
             static const uint8_t table[kChannels] = {};
             return new dxFineSelectDlg(table);
         },
         [](wxDialog* d) { return static_cast<dxFineSelectDlg*>(d)->Channel(7); }, -127, 127,
         "Channel 7",
         [](wxDialog* d) {
             uint8_t table[kChannels] = {};
             static_cast<dxFineSelectDlg*>(d)->GetChosen(table);
             return static_cast<int>(static_cast<int8_t>(table[6]));
         }},
        {"OLA universe", [] { return new dxUniverseDlg(nullptr, 1, 0, 65535); },
         [](wxDialog* d) {
             return dynamic_cast<wxSpinCtrl*>(d->FindWindow(dxUniverseDlg::kUniverseId));
         },
         0, 65535, "Universe",
         [](wxDialog* d) { return static_cast<dxUniverseDlg*>(d)->GetChosen(); }},
        {"set times percentage",
         [] {
             auto* dialog = new dxSetTimesDlg(nullptr, {{2000, 5000}});
             dialog->ChooseHow(false, dxSetTimesDlg::ScaleItem);
             return dialog;
         },
         [](wxDialog* d) {
             return dynamic_cast<wxSpinCtrl*>(d->FindWindow(dxSetTimesDlg::kDurationPercentId));
         },
         10, 1000, "Duration Percentage",
         [](wxDialog* d) { return static_cast<dxSetTimesDlg*>(d)->DurationChange().percent; }},
    };
}

// A number typed outside a field's range is refused with a message naming the range, the field
// keeps the text and the dialog stays open; a number inside it is then accepted as typed.
TEST(SpinRange, NumbersTypedOutsideTheRangeAreRefusedNotClamped)
{
    for (const DialogCase& c : Dialogs()) {
        SCOPED_TRACE(c.what);
        wxDialog* dialog = c.open();
        dialog->Show();
        guitest::Pump();
        wxSpinCtrl* spin = c.field(dialog);
        ASSERT_NE(spin, nullptr);
        ASSERT_EQ(spin->GetMin(), c.lowest);
        ASSERT_EQ(spin->GetMax(), c.highest);
        const int before = spin->GetValue();
        const wxString message = SpinRangeMessage(c.fieldName, c.lowest, c.highest);

        const wxString refused[] = {wxString::Format("%d", c.highest + 1),
                                    wxString::Format("%d", c.highest + 15),
                                    wxString::Format("%d", c.lowest - 1), "", "99999999999"};
        for (const wxString& text : refused) {
            SCOPED_TRACE(text.utf8_string());
            Type(spin, text);
            EXPECT_EQ(spin->GetTextValue(), text) << "the text stays as typed";
            EXPECT_EQ(spin->GetValue(), before) << "the value stays";
            wxTEST_DIALOG(PressOk(dialog),
                          guitest::ExpectMessageBox(message, "Message", wxOK | wxCENTRE, wxID_OK));
            EXPECT_TRUE(dialog->IsShown());
        }

        // A value set afterwards (as the fine channels' Clear sets one) is shown again.
        Type(spin, wxString::Format("%d", c.highest + 1));
        spin->SetValue(c.highest - 1);
        EXPECT_EQ(spin->GetTextValue(), wxString::Format("%d", c.highest - 1));

        Type(spin, wxString::Format("%d", c.highest));
        PressOk(dialog);
        EXPECT_FALSE(dialog->IsShown());
        EXPECT_EQ(c.chosen(dialog), c.highest);
        dialog->Destroy();
        guitest::Pump();
    }
    EXPECT_EQ(SpinRangeMessage("Step Number", 13, 100),
              "Step Number must be a number from 13 to 100.");
}

}  // namespace
