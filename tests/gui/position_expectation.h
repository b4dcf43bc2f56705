#ifndef CORVANE_TESTS_GUI_POSITION_EXPECTATION_H
#define CORVANE_TESTS_GUI_POSITION_EXPECTATION_H

#include <gtk/gtk.h>
#include <wx/colordlg.h>
#include <wx/testing.h>
#include <wx/textctrl.h>

#include "dialogs/position_dlg.h"

namespace guitest {

// What the position dialog showed when it opened.
struct PositionDialogView {
    wxString pan;
    wxString tilt;
    wxString panDegrees;
    wxString tiltDegrees;
};

}  // namespace guitest

// Answers the position dialog as a user typing into its fields would: notes what it shows,
// types the texts given (null keeps what is shown) and does what OK does; an OK the dialog
// refuses ends it with wxID_CANCEL.
template <>
class wxExpectModal<dxPositionDlg> : public wxExpectModalBase<dxPositionDlg> {
public:
    wxExpectModal(const char* pan, const char* tilt, guitest::PositionDialogView* seen = nullptr)
        : m_pan(pan), m_tilt(tilt), m_seen(seen)
    {
    }

protected:
    int OnInvoked(dxPositionDlg* dialog) const override
    {
        if (m_seen)
            *m_seen = {dialog->PanField()->GetValue(), dialog->TiltField()->GetValue(),
                       dialog->PanDegrees(), dialog->TiltDegrees()};
        if (m_pan)
            dialog->PanField()->SetValue(m_pan);
        if (m_tilt)
            dialog->TiltField()->SetValue(m_tilt);
        return dialog->Validate() && dialog->TransferDataFromWindow() ? wxID_OK : wxID_CANCEL;
    }

private:
    const char* m_pan;
    const char* m_tilt;
    guitest::PositionDialogView* m_seen;
};

// Answers the colour chooser with a colour, noting the one it proposed. The chooser reads its
// colour back from GTK's own dialog after OK, so the colour is chosen there.
template <>
class wxExpectModal<wxColourDialog> : public wxExpectModalBase<wxColourDialog> {
public:
    explicit wxExpectModal(const wxColour& colour, wxColour* proposed = nullptr)
        : m_colour(colour), m_proposed(proposed)
    {
    }

protected:
    int OnInvoked(wxColourDialog* dialog) const override
    {
        if (m_proposed)
            *m_proposed = dialog->GetColourData().GetColour();
        dialog->GetColourData().SetColour(m_colour);
        const GdkRGBA rgba = {m_colour.Red() / 255.0, m_colour.Green() / 255.0,
                              m_colour.Blue() / 255.0, 1.0};
        // wxWidgets 3.2 shows GTK's colour selection dialog.
        G_GNUC_BEGIN_IGNORE_DEPRECATIONS
        GtkWidget* selection = gtk_color_selection_dialog_get_color_selection(
            GTK_COLOR_SELECTION_DIALOG(dialog->GetHandle()));
        gtk_color_selection_set_current_rgba(GTK_COLOR_SELECTION(selection), &rgba);
        G_GNUC_END_IGNORE_DEPRECATIONS
        return wxID_OK;
    }

private:
    wxColour m_colour;
    wxColour* m_proposed;
};

#endif
