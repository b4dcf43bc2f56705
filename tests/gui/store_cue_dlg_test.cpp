/*
 * Checks the dialog that asks for a step's number, crossfade and duration: what it shows for the
 * proposed values, which typed texts OK turns into milliseconds and which entries it refuses. The
 * display checks build the dialog on the stack and only read its controls. The others use a
 * fixture that shows it without a modal loop, fills the two combo boxes and sends the OK button's
 * event. Refusals are met with wxTEST_DIALOG, and the dialog must still be shown afterwards. An
 * accepted OK only hides the dialog, so its members can be read until Destroy() is called.
 */
#include <wx/combobox.h>
#include <wx/spinctrl.h>
#include <wx/uiaction.h>

#include "dialogs/store_cue_dlg.h"
#include "tests/gui/gui_test.h"
#include "tests/gui/message_box_expectation.h"

namespace {

// 1h49:13.2 is 3600 + 2940 + 13.2 = 6553.2 s, the same text the dialog shows for kMaxWordTime.
const char kLongestMessage[] = "The longest time the controller can hold is 1h49:13.2.";
const char kFormatMessage[] = "Time format:\n\t00:00 or\n\t00.0\n\t00h00m00";

// Null both when no child has the id and when the child is of another class, since dynamic_cast
// passes a null pointer through.
wxSpinCtrl* NumberOf(dxStoreCueDlg& dialog)
{
    return dynamic_cast<wxSpinCtrl*>(dialog.FindWindow(dxStoreCueDlg::kStepNumberId));
}

wxComboBox* ComboOf(dxStoreCueDlg& dialog, int id)
{
    return dynamic_cast<wxComboBox*>(dialog.FindWindow(id));
}

// Joins the list with '|' between entries, so that one comparison checks the texts, their number
// and their order.
wxString Choices(wxComboBox* combo)
{
    wxString choices;
    for (unsigned i = 0; i < combo->GetCount(); ++i)
        choices << (i ? "|" : "") << combo->GetString(i);
    return choices;
}

// Shows the dialog without a modal loop, so that OK runs as it does for the user and the
// validators see shown controls.
class ShownStoreDialog : public ::testing::Test {
protected:
    // Overwrites the pointer without destroying what it held: a test that opens several dialogs
    // must destroy each one and null the pointer before the next call.
    void Open(int number, TimeValue crossfade, TimeValue duration)
    {
        dialog = new dxStoreCueDlg(number, crossfade, duration);
        dialog->Show();
        guitest::Pump();
    }
    // The dialog is still there when a test ends with it open or hidden, or when an ASSERT stops
    // the test halfway. Destroy() on a top-level window only queues the deletion, hence the pump
    // after it.
    void TearDown() override
    {
        if (dialog)
            dialog->Destroy();
        guitest::Pump();
    }

    void Type(const wxString& crossfade, const wxString& duration)
    {
        ComboOf(*dialog, dxStoreCueDlg::kCrossfadeId)->SetValue(crossfade);
        ComboOf(*dialog, dxStoreCueDlg::kDurationId)->SetValue(duration);
    }

    // The event is handled inside the call, so the outcome can be checked as soon as it returns. A
    // refusal's message box opens within it too, which is why refusing calls are wrapped in
    // wxTEST_DIALOG.
    void PressOk()
    {
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        ok.SetEventObject(dialog->FindWindow(wxID_OK));
        dialog->FindWindow(wxID_OK)->ProcessWindowEvent(ok);
    }

    dxStoreCueDlg* dialog = nullptr;
};

TEST(StoreCueDlg, ShowsWhatTheCallerProposed)
{
    // Numbers below 1 are shown as 1. The maximum is 100 or the proposed number if that is higher,
    // so 130 leaves 130 as the one choice. Times are in milliseconds: 754300 is 12 min 34.3 s, and
    // kNoTime becomes 2.0s.
    struct Case {
        int number;
        TimeValue crossfade, duration;
        int shownNumber, maximum;
        const char* crossfadeText;
        const char* durationText;
    } const cases[] = {
        {0, kNoTime, kNoTime, 1, 100, "2.0s", "2.0s"},
        {-4, 500, kTimeStop, 1, 100, "0.5s", "STOP"},
        {13, 2000, 5000, 13, 100, "2.0s", "5.0s"},
        {100, 0, kTimeOff, 100, 100, "0s", "OFF"},
        {130, 754300, 3723000, 130, 130, "12:34.3", "1h02:03"},
        // Tenths are shown wherever the value has them.
        {5, 61500, kMaxWordTime, 5, 100, "1:01.5", "1h49:13.2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "proposed " << c.number);
        dxStoreCueDlg dialog(c.number, c.crossfade, c.duration);
        wxSpinCtrl* number = NumberOf(dialog);
        ASSERT_NE(number, nullptr);
        EXPECT_EQ(dialog.GetStepNumber(), c.shownNumber);
        EXPECT_EQ(dialog.m_stepNumber, c.shownNumber);
        EXPECT_EQ(number->GetMin(), c.shownNumber) << "no number below the proposed one";
        EXPECT_EQ(number->GetMax(), c.maximum);
        EXPECT_EQ(ComboOf(dialog, dxStoreCueDlg::kCrossfadeId)->GetValue(), c.crossfadeText);
        EXPECT_EQ(ComboOf(dialog, dxStoreCueDlg::kDurationId)->GetValue(), c.durationText);
    }

    dxStoreCueDlg dialog(1, kNoTime, kNoTime);
    EXPECT_EQ(dialog.GetTitle(), "Store Step");
    EXPECT_EQ(dialog.m_crossfade, 2000);
    EXPECT_EQ(dialog.m_duration, 2000);
    // STOP and OFF are offered for the duration only. The default of 2.0s is in neither list, so a
    // shown time need not be one of the choices.
    EXPECT_EQ(Choices(ComboOf(dialog, dxStoreCueDlg::kCrossfadeId)),
              "0s|1s|5s|10s|30s|1:00s|2:00s");
    EXPECT_EQ(Choices(ComboOf(dialog, dxStoreCueDlg::kDurationId)),
              "STOP|0s|1s|5s|10s|30s|1:00s|2:00s|OFF");
}

TEST_F(ShownStoreDialog, OkReadsTheTimesTheUserConfirmed)
{
    // An empty crossfade reads as 0 and a bare 2.5 as seconds. ':' and 'm' both end the minutes:
    // 1h49:13 and 1h49m13 are each 3600 + 2940 + 13 = 6553 s.
    struct Case {
        const char* crossfade;
        const char* duration;
        TimeValue crossfadeMs, durationMs;
    } const cases[] = {
        {"1:00s", "STOP", 60000, kTimeStop},
        {"0s", "OFF", 0, kTimeOff},
        {"", "2.5", 0, 2500},
        {"1h49:13", "1h49m13", 6553000, 6553000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.crossfade);
        Open(7, 2000, 5000);
        Type(c.crossfade, c.duration);
        PressOk();
        EXPECT_FALSE(dialog->IsShown());
        EXPECT_EQ(dialog->m_crossfade, c.crossfadeMs);
        EXPECT_EQ(dialog->m_duration, c.durationMs);
        dialog->Destroy();
        dialog = nullptr;
    }
}

TEST_F(ShownStoreDialog, OkRefusesTimesTheControllerCannotHoldAndStaysOpen)
{
    // The first three are well formed but too long: 1h49:14 is 6554 s, over the limit of 6553.2 s.
    // The rest fail on format, such as 1.25 with two digits after the point.
    struct Case {
        const char* crossfade;
        const char* duration;
        const char* message;
    } const cases[] = {
        {"2h", "5s", kLongestMessage},
        {"5s", "1h50", kLongestMessage},
        {"1h49:14", "5s", kLongestMessage},
        {"90", "5s", kFormatMessage},
        {"5s", "1.25", kFormatMessage},
        {"1.05", "5s", kFormatMessage},
        {"5s", "1:30:00", kFormatMessage},
        // A mark needs a digit of its own field before it, 'h' only comes first, and a time
        // needs a digit.
        {"1h30:01h", "5s", kFormatMessage},
        {"5s", "1h02:03h", kFormatMessage},
        {":5", "5s", kFormatMessage},
        {"5s", "m5", kFormatMessage},
        {"h", "5s", kFormatMessage},
        {"5s", ":", kFormatMessage},
        {".", "5s", kFormatMessage},
        {"5s", "5:1h", kFormatMessage},
    };
    Open(3, 2000, 5000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        Type(c.crossfade, c.duration);
        wxTEST_DIALOG(PressOk(),
                      guitest::ExpectMessageBox(c.message, "Message", wxOK | wxCENTRE, wxID_OK));
        EXPECT_TRUE(dialog->IsShown());
        // With "5s" and "1h50" the crossfade alone would be valid, yet it stays 2000 and does not
        // become 5000: one refused time keeps the other from being stored.
        EXPECT_EQ(dialog->m_crossfade, 2000);
        EXPECT_EQ(dialog->m_duration, 5000);
    }
    Type("1h49:13", "5s");
    PressOk();
    EXPECT_FALSE(dialog->IsShown());
    EXPECT_EQ(dialog->m_crossfade, 6553000);
}

// A step recorded again with OK and its times unchanged keeps them, to the 100 ms an image keeps.
TEST_F(ShownStoreDialog, TimesShownAndConfirmedUnchangedKeepTheirValue)
{
    for (const TimeValue time : {0, 2500, 61500, 754300, 3723400, kMaxWordTime, kTimeStop}) {
        SCOPED_TRACE(time);
        // STOP is paired with OFF so that one pass covers both special values. The crossfade keeps
        // STOP although its list does not offer it.
        Open(1, time, time == kTimeStop ? kTimeOff : time);
        PressOk();
        EXPECT_FALSE(dialog->IsShown());
        EXPECT_EQ(dialog->m_crossfade, time);
        EXPECT_EQ(dialog->m_duration, time == kTimeStop ? kTimeOff : time);
        dialog->Destroy();
        dialog = nullptr;
    }
}

TEST_F(ShownStoreDialog, AnOlderStopShownAsATimeMustBeChangedBeforeOk)
{
    // An older image's STOP duration reads as 6 553 400 ms, shown as 1h49:13.4, longer than an
    // ordinary time can be.
    Open(1, 2000, 6553400);
    EXPECT_EQ(ComboOf(*dialog, dxStoreCueDlg::kDurationId)->GetValue(), "1h49:13.4");
    wxTEST_DIALOG(PressOk(), guitest::ExpectMessageBox(
                                 "The time shown is longer than the controller can hold.\n" +
                                     wxString(kLongestMessage),
                                 "Message", wxOK | wxCENTRE, wxID_OK));
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_EQ(dialog->m_duration, 6553400);

    ComboOf(*dialog, dxStoreCueDlg::kDurationId)->SetValue("STOP");
    PressOk();
    EXPECT_FALSE(dialog->IsShown());
    EXPECT_EQ(dialog->m_duration, kTimeStop);
}

TEST_F(ShownStoreDialog, ArrowKeysNeverGoBelowTheProposedNumber)
{
    Open(13, 2000, 5000);
    wxSpinCtrl* number = NumberOf(*dialog);
    ASSERT_TRUE(guitest::PumpUntil([&] {
        const wxWindow* focus = wxWindow::FindFocus();
        // The focus may be on a child inside the spin control, so the parent is compared as well.
        return focus && (focus == number || focus->GetParent() == number);
    })) << "the step number has the focus";
    // Without a window manager the keyboard follows the pointer.
    wxUIActionSimulator sim;
    sim.MouseMove(number->GetScreenRect().GetLeftTop() + wxPoint(5, 5));
    guitest::Pump();
    sim.Char(WXK_DOWN);
    sim.Char(WXK_DOWN);
    guitest::Pump();
    sim.Char(WXK_UP);
    // Two presses down stay at 13 and one up gives 14. Without the lower limit the result would be
    // 13 - 2 + 1 = 12.
    EXPECT_TRUE(guitest::PumpUntil([&] { return dialog->GetStepNumber() == 14; }))
        << "the number is " << dialog->GetStepNumber();
}

// Typed on the keyboard and left with Tab, where GTK reads the field: 115 stays 115 and OK
// refuses it, rather than the field turning it into step 100 (which Record Step would replace).
TEST_F(ShownStoreDialog, AStepNumberTypedAboveTheRangeIsRefusedAsTyped)
{
    Open(13, 2000, 5000);
    wxSpinCtrl* number = NumberOf(*dialog);
    auto numberHasFocus = [&] {
        const wxWindow* focus = wxWindow::FindFocus();
        return focus && (focus == number || focus->GetParent() == number);
    };
    ASSERT_TRUE(guitest::PumpUntil(numberHasFocus)) << "the step number has the focus";
    wxUIActionSimulator sim;
    sim.MouseMove(number->GetScreenRect().GetLeftTop() + wxPoint(5, 5));
    guitest::Pump();
    // Selects the 13 already in the field, so that the typed digits replace it.
    sim.Char('a', wxMOD_CONTROL);
    sim.Text("115");
    ASSERT_TRUE(guitest::PumpUntil([&] { return number->GetTextValue() == "115"; }))
        << "the field shows " << number->GetTextValue();
    sim.Char(WXK_TAB);
    ASSERT_TRUE(guitest::PumpUntil([&] { return !numberHasFocus(); })) << "Tab left the field";
    EXPECT_EQ(number->GetTextValue(), "115");
    wxTEST_DIALOG(PressOk(),
                  guitest::ExpectMessageBox("Step Number must be a number from 13 to 100.",
                                            "Message", wxOK | wxCENTRE, wxID_OK));
    EXPECT_TRUE(dialog->IsShown());
}

}  // namespace
