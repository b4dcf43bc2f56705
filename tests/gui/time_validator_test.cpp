/*
 * Checks the validator that ties a text field or combo box to a TimeValue, one stage at a time:
 * single keys, the whole text, and the transfer in both directions. The key filter judges
 * characters only, so text that passes it can still be refused by Validate(). The transfer does
 * not refuse unreadable text but stores kNoTime, so a caller that wants the message has to call
 * Validate() first.
 */
#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "dialogs/time_validator.h"
#include "tests/gui/gui_test.h"
#include "tests/gui/message_box_expectation.h"

namespace {

const char kFormatMessage[] = "Time format:\n\t00:00 or\n\t00.0\n\t00h00m00";

// A shown frame with a text control and a combo box, each bound to a time.
class TimeValidatorTest : public ::testing::Test {
protected:
    // wxWidgets clones the validator handed to a control, so the temporaries may go, but the
    // clones still point at textTime and comboTime. The fixture's fields therefore have to outlive
    // the window.
    void SetUp() override
    {
        window = new wxFrame(nullptr, wxID_ANY, "time");
        text = new wxTextCtrl(window, wxID_ANY, "", wxPoint(0, 0), wxSize(120, -1), 0,
                              dxTimeValidator(&textTime));
        combo = new wxComboBox(window, wxID_ANY, "", wxPoint(0, 40), wxSize(120, -1), 0, nullptr,
                               wxCB_DROPDOWN, dxTimeValidator(&comboTime));
        window->Show();
        guitest::Pump();
    }
    void TearDown() override
    {
        // Destroy() on a top-level window only queues the deletion; pumping events afterwards lets
        // it happen while the bound times still exist.
        window->Destroy();
        guitest::Pump();
    }

    // True when the control's validator let the typed character through.
    static bool CharPasses(wxWindow* control, int ch)
    {
        wxKeyEvent event(wxEVT_CHAR);
        event.SetEventObject(control);
        event.m_keyCode = ch;
        event.m_uniChar = ch;
        // Goes straight to the validator, so no focus or real keyboard is needed. A skipped event
        // would travel on to the control; one that is not skipped ends here, and the character is
        // lost.
        control->GetValidator()->ProcessEvent(event);
        return event.GetSkipped();
    }

    TimeValue textTime = 0;
    TimeValue comboTime = 0;
    wxFrame* window = nullptr;
    wxTextCtrl* text = nullptr;
    wxComboBox* combo = nullptr;
};

TEST_F(TimeValidatorTest, KeyFilterSwallowsLettersButTheHourAndMinuteMarks)
{
    struct Case {
        int key;
        bool passes;
    } const cases[] = {
        {'a', false}, {'Z', false}, {'s', false}, {0xE9, false},  // é is a letter too
        {'h', true},  {'H', true},  {'m', true},  {'M', true},
        {'0', true},  {'9', true},  {'.', true},  {':', true},
        {' ', true},  {'-', true},  {WXK_BACK, true},
    };
    // The bell setting is static and shared by all validators, so it is switched back after the
    // loop.
    wxValidator::SuppressBellOnError(true);
    for (wxWindow* control : {static_cast<wxWindow*>(text), static_cast<wxWindow*>(combo)})
        for (const Case& c : cases)
            EXPECT_EQ(CharPasses(control, c.key), c.passes) << "key " << c.key;
    wxValidator::SuppressBellOnError(false);

    wxKeyEvent arrow(wxEVT_CHAR);
    arrow.m_keyCode = WXK_LEFT;  // no character; its code would read as a letter (U+013A)
    arrow.m_uniChar = WXK_NONE;
    text->GetValidator()->ProcessEvent(arrow);
    EXPECT_TRUE(arrow.GetSkipped());

    dxTimeValidator unbound(nullptr);
    wxKeyEvent letter(wxEVT_CHAR);
    letter.m_keyCode = letter.m_uniChar = 'a';
    unbound.ProcessEvent(letter);
    EXPECT_TRUE(letter.GetSkipped()) << "a validator without a window lets every key pass";
}

TEST_F(TimeValidatorTest, TypedLettersNeverReachTheField)
{
    text->SetFocus();
    ASSERT_TRUE(guitest::PumpUntil([&] { return wxWindow::FindFocus() == text; }));
    // Without a window manager the keyboard follows the pointer.
    wxUIActionSimulator sim;
    sim.MouseMove(text->GetScreenRect().GetLeftTop() + wxPoint(5, 5));
    guitest::Pump();
    wxValidator::SuppressBellOnError(true);
    // Only a and b are dropped. The rest stays as typed, although the result is hardly a time,
    // because the filter does not look at the text as a whole.
    sim.Text("1a2h:bm.");
    EXPECT_TRUE(guitest::PumpUntil([&] { return text->GetValue() == "12h:m."; }))
        << "text is \"" << text->GetValue() << "\"";
    wxValidator::SuppressBellOnError(false);
}

TEST_F(TimeValidatorTest, ValidateRefusesUnreadableTextWithTheFormatMessage)
{
    for (const char* good : {"", "2.5s", "1h02:03", "STOP", "OFF"}) {
        text->ChangeValue(good);
        EXPECT_TRUE(text->GetValidator()->Validate(window)) << good;
    }
    // The words are case-sensitive: STOP is read, stop is not. The "-" is refused here even though
    // the transfer to the window writes exactly that for kNoTime.
    for (const char* bad : {"90", "1.25", "stop", "-"}) {
        text->ChangeValue(bad);
        bool accepted = true;
        wxTEST_DIALOG(accepted = text->GetValidator()->Validate(window),
                      guitest::ExpectMessageBox(kFormatMessage, "Message", wxOK | wxCENTRE, wxID_OK));
        EXPECT_FALSE(accepted) << bad;
    }
    combo->SetValue("75:00");
    bool accepted = true;
    wxTEST_DIALOG(accepted = combo->GetValidator()->Validate(window),
                  guitest::ExpectMessageBox(kFormatMessage, "Message", wxOK | wxCENTRE, wxID_OK));
    EXPECT_FALSE(accepted);

    // The combo box still holds the refused "75:00", so it is the hiding alone that makes
    // Validate() accept it, without a message.
    combo->Hide();
    EXPECT_TRUE(combo->GetValidator()->Validate(window)) << "a hidden control is never refused";
}

TEST_F(TimeValidatorTest, TransfersTimesBothWays)
{
    // Times count milliseconds: 3723000 is 3600000 + 120000 + 3000, shown as 1h02:03.
    struct Case {
        TimeValue value;
        const char* text;
    } const shown[] = {{2000, "2.0s"}, {kTimeStop, "STOP"}, {kTimeOff, "OFF"}, {kNoTime, "-"},
                       {3723000, "1h02:03"}};
    for (const Case& c : shown) {
        textTime = comboTime = c.value;
        EXPECT_TRUE(window->TransferDataToWindow());
        EXPECT_EQ(text->GetValue(), c.text);
        EXPECT_EQ(combo->GetValue(), c.text);
    }

    const Case typed[] = {{60000, "1:00s"}, {kTimeStop, "STOP"}, {3723000, "1h02:03"},
                          {kNoTime, "1.25"}};
    for (const Case& c : typed) {
        text->ChangeValue(c.text);
        combo->SetValue(c.text);
        // A value that no row expects, so a transfer that wrote nothing would be noticed.
        textTime = comboTime = 12345;
        EXPECT_TRUE(window->TransferDataFromWindow());
        EXPECT_EQ(textTime, c.value) << c.text;
        EXPECT_EQ(comboTime, c.value) << c.text;
    }

    text->SetValidator(dxTimeValidator(nullptr));
    text->ChangeValue("5s");
    EXPECT_TRUE(text->GetValidator()->TransferToWindow());
    EXPECT_TRUE(text->GetValidator()->TransferFromWindow());
    EXPECT_EQ(text->GetValue(), "5s") << "without a time the validator leaves the text alone";
}

}  // namespace
