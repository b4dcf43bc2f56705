#include "dialogs/time_validator.h"

#include <cctype>
#include <clocale>
#include <cwctype>

#include <wx/event.h>
#include <wx/msgdlg.h>
#include <wx/textentry.h>
#include <wx/utils.h>
#include <wx/window.h>

namespace {

const char kTimeFormatMessage[] = "Time format:\n\t00:00 or\n\t00.0\n\t00h00m00";

wxTextEntry* TextEntryOf(wxWindow* window)
{
    return dynamic_cast<wxTextEntry*>(window);
}

bool IsLetter(wxChar ch)
{
    if (ch <= 127)
        return std::isalpha(static_cast<int>(ch)) != 0;
    // Beyond ASCII the full Unicode classes decide, whatever locale the program runs in: under
    // the plain C locale no such character would count as a letter.
    static const locale_t unicode = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(0));
    return (unicode ? iswalpha_l(ch, unicode) : std::iswalpha(ch)) != 0;
}

}  // namespace

wxBEGIN_EVENT_TABLE(dxTimeValidator, wxValidator)
    EVT_CHAR(dxTimeValidator::OnChar)
wxEND_EVENT_TABLE()

dxTimeValidator::dxTimeValidator(TimeValue* value) : m_value(value) {}

dxTimeValidator::dxTimeValidator(const dxTimeValidator& other)
    : wxValidator(), m_value(other.m_value)
{
    Copy(other);
}

wxObject* dxTimeValidator::Clone() const
{
    return new dxTimeValidator(*this);
}

bool dxTimeValidator::Validate(wxWindow*)
{
    wxWindow* window = GetWindow();
    // A control the user cannot see cannot be corrected, so it never holds a dialog open.
    if (!window || !window->IsShownOnScreen())
        return true;
    const wxTextEntry* entry = TextEntryOf(window);
    if (!entry || ParseTimeText(entry->GetValue().utf8_string()) != kNoTime)
        return true;
    wxMessageBox(kTimeFormatMessage, "Message", wxOK | wxCENTRE);
    return false;
}

bool dxTimeValidator::TransferToWindow()
{
    if (!m_value)
        return true;
    wxTextEntry* entry = TextEntryOf(GetWindow());
    if (!entry)
        return false;
    // With its tenths, so that a time shown and confirmed unchanged keeps its value.
    entry->SetValue(wxString::FromUTF8(TimeFieldText(*m_value)));
    return true;
}

bool dxTimeValidator::TransferFromWindow()
{
    if (!m_value)
        return true;
    const wxTextEntry* entry = TextEntryOf(GetWindow());
    if (!entry)
        return false;
    *m_value = ParseTimeText(entry->GetValue().utf8_string());
    return true;
}

void dxTimeValidator::OnChar(wxKeyEvent& event)
{
    // Keys without a character (arrows, Home, function keys) carry no Unicode value and always
    // pass; their key codes would otherwise read as letters of the wider character set.
    const wxChar ch = event.GetUnicodeKey();
    const bool hourOrMinuteMark = ch == 'h' || ch == 'H' || ch == 'm' || ch == 'M';
    if (!GetWindow() || ch == WXK_NONE || !IsLetter(ch) || hourOrMinuteMark) {
        event.Skip();
        return;
    }
    if (!wxValidator::IsSilent())
        wxBell();
}
