#ifndef CORVANE_DIALOGS_POSITION_DLG_H
#define CORVANE_DIALOGS_POSITION_DLG_H

#include <wx/dialog.h>
#include <wx/window.h>

class wxStaticText;
class wxTextCtrl;

// A square pad for a pan/tilt position: pan from left (0 %) to right (100 %), tilt from top
// (0 %) to bottom (100 %). A click or a drag moves the position and tells its owner.
class dxPositionPad : public wxWindow {
public:
    static constexpr int kSide = 200;  // pixels from 0 % to 100 %

    dxPositionPad(wxWindow* parent, wxWindowID id);

    void SetPanTilt(double pan, double tilt);
    double Pan() const { return m_pan; }
    double Tilt() const { return m_tilt; }
    // The pad's point of a position.
    wxPoint PointOf(double pan, double tilt) const;

private:
    void OnPaint(wxPaintEvent& event);
    void OnMouse(wxMouseEvent& event);

    double m_pan = 50;
    double m_tilt = 50;
};

// Asks for a pan/tilt position: the pad, and two fields in percent with two decimals, each with
// the angle beside it where the fixture's range is known (panMax, tiltMax in degrees; 0 for
// unknown). The pad and the fields follow each other. OK refuses a field that holds no percent
// from 0 to 100 with at most two decimals, with a message naming the field, and stays open.
class dxPositionDlg : public wxDialog {
public:
    static constexpr int kPadId = 6000;
    static constexpr int kPanId = 6002;
    static constexpr int kTiltId = 6003;

    dxPositionDlg(wxWindow* parent, double pan, double tilt, int panMax, int tiltMax);

    bool Validate() override;
    bool TransferDataFromWindow() override;

    // The position chosen in percent; meaningful after OK.
    double Pan() const { return m_pan; }
    double Tilt() const { return m_tilt; }

    dxPositionPad* Pad() const { return m_pad; }
    wxTextCtrl* PanField() const { return m_panField; }
    wxTextCtrl* TiltField() const { return m_tiltField; }
    // The angle texts beside the fields; empty where the range is unknown.
    wxString PanDegrees() const;
    wxString TiltDegrees() const;

private:
    void OnPadMoved(wxCommandEvent& event);
    void OnFieldChanged(wxCommandEvent& event);
    void ShowDegrees();

    dxPositionPad* m_pad;
    wxTextCtrl* m_panField;
    wxTextCtrl* m_tiltField;
    wxStaticText* m_panDegrees;
    wxStaticText* m_tiltDegrees;
    int m_panMax;
    int m_tiltMax;
    double m_pan;
    double m_tilt;
};

#endif
