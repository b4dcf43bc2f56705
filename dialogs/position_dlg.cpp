/*
 * Keeps a drawn pad and two text fields showing one pan/tilt position. The pad holds its own
 * clamped position; a mouse action changes it and sends a slider event, on which the dialog
 * rewrites the fields. Typing goes the other way, through OnFieldChanged to SetPanTilt, which
 * sends no event, so the two directions cannot chase each other. The dialog's own m_pan and m_tilt
 * are set at the start and again when OK transfers the fields, not while the user edits.
 */
#include "dialogs/position_dlg.h"

#include <algorithm>

#include <wx/dcbuffer.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "show/colour_position.h"

namespace {

const wxColour kPadGround(48, 48, 48);
const wxColour kPadGrid(90, 90, 90);
const wxColour kPadMark(255, 255, 0);
constexpr int kFieldWidth = 90;

// Holds a percent within 0 to 100: -3 becomes 0 and 120 becomes 100.
double Clamped(double percent)
{
    return std::clamp(percent, 0.0, 100.0);
}

// The angle of a percent of a range in degrees, "= 270.0°"; empty for an unknown range.
wxString DegreesText(double percent, int range)
{
    if (range <= 0)
        return {};
    // For 50 percent of a 540 degree range: 50 / 100 * 540 = 270.0. The degree sign is given as
    // UTF-8 bytes, so it must pass through FromUTF8.
    return wxString::FromUTF8("= ") + wxString::Format("%.1f", Clamped(percent) / 100.0 * range) +
           wxString::FromUTF8("\xC2\xB0");
}

}  // namespace

dxPositionPad::dxPositionPad(wxWindow* parent, wxWindowID id)
    : wxWindow(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_SIMPLE)
{
    // kSide + 1 pixels a side: each pixel is half a percent.
    SetMinClientSize(wxSize(kSide + 1, kSide + 1));
    SetClientSize(wxSize(kSide + 1, kSide + 1));
    // Needed by the buffered paint DC in OnPaint, and it stops the system from erasing the
    // background first, which would flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &dxPositionPad::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &dxPositionPad::OnMouse, this);
    Bind(wxEVT_MOTION, &dxPositionPad::OnMouse, this);
    Bind(wxEVT_LEFT_UP, &dxPositionPad::OnMouse, this);
    // wxWidgets asserts when capture is lost and nobody handles it. Nothing needs undoing here,
    // because OnMouse keeps no drag state and asks each event for the button.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [](wxMouseCaptureLostEvent&) {});
}

// Sends no event, so an owner may call it from its own change handler. The background needs no
// erasing, as OnPaint fills the whole area.
void dxPositionPad::SetPanTilt(double pan, double tilt)
{
    m_pan = Clamped(pan);
    m_tilt = Clamped(tilt);
    Refresh(false);
}

// Uses size minus 1, so 100 percent falls on the last pixel. Adding 0.5 rounds to the nearest: on
// 201 pixels, 25.3 percent gives 50.6 + 0.5 = 51.1, so pixel 51.
wxPoint dxPositionPad::PointOf(double pan, double tilt) const
{
    const wxSize size = GetClientSize();
    return wxPoint(static_cast<int>(Clamped(pan) / 100.0 * (size.x - 1) + 0.5),
                   static_cast<int>(Clamped(tilt) / 100.0 * (size.y - 1) + 0.5));
}

void dxPositionPad::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    const wxSize size = GetClientSize();
    dc.SetBackground(wxBrush(kPadGround));
    dc.Clear();
    dc.SetPen(wxPen(kPadGrid));
    // Lines at a quarter, a half and three quarters: 50, 100 and 150 on a side of 201 pixels.
    for (int quarter = 1; quarter < 4; ++quarter) {
        const int x = size.x * quarter / 4;
        const int y = size.y * quarter / 4;
        dc.DrawLine(x, 0, x, size.y);
        dc.DrawLine(0, y, size.x, y);
    }
    const wxPoint mark = PointOf(m_pan, m_tilt);
    dc.SetPen(wxPen(kPadMark));
    dc.DrawLine(mark.x, 0, mark.x, size.y);
    dc.DrawLine(0, mark.y, size.x, mark.y);
    dc.SetBrush(wxBrush(kPadMark));
    dc.DrawCircle(mark, 4);
}

// Serves press, motion and release. A press and a motion with the left button down set the
// position; other motion is ignored.
void dxPositionPad::OnMouse(wxMouseEvent& event)
{
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_LEFT_DOWN) {
        // A drag that leaves the pad goes on moving the position, held at the pad's edge.
        if (!HasCapture() && IsShownOnScreen())
            CaptureMouse();
    } else if (type == wxEVT_LEFT_UP) {
        // ReleaseMouse may be called only while the capture is held. The release itself does not
        // move the position.
        if (HasCapture())
            ReleaseMouse();
        return;
    } else if (!event.LeftIsDown()) {
        return;
    }
    const wxSize size = GetClientSize();
    // Hundredths of a percent, as the fields show them.
    const auto percent = [](int at, int extent) {
        // On 201 pixels, x = 67 gives 67 * 100 / 200 = 33.5. During a captured drag x can be
        // negative or past the edge, which Clamped brings back to 0 or 100. An extent of 1 would
        // divide by zero.
        const double p = extent > 1 ? at * 100.0 / (extent - 1) : 0.0;
        return static_cast<int>(Clamped(p) * 100.0 + 0.5) / 100.0;
    };
    SetPanTilt(percent(event.GetX(), size.x), percent(event.GetY(), size.y));
    // The position is set before the event goes out, because the dialog's handler reads it from
    // the pad. Being a command event, it travels up to the parent, where the pad's id picks the
    // handler.
    wxCommandEvent moved(wxEVT_SLIDER, GetId());
    moved.SetEventObject(this);
    ProcessWindowEvent(moved);
}

dxPositionDlg::dxPositionDlg(wxWindow* parent, double pan, double tilt, int panMax, int tiltMax)
    : wxDialog(parent, wxID_ANY, "Set Position"), m_panMax(panMax), m_tiltMax(tiltMax),
      m_pan(Clamped(pan)), m_tilt(Clamped(tilt))
{
    const int border = 5;
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY,
                                "Click or drag on the pad, or type the position in percent:"),
               0, wxALL, border);
    m_pad = new dxPositionPad(this, kPadId);
    sizer->Add(m_pad, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, border);

    auto* grid = new wxFlexGridSizer(3, border, border);
    // Builds one grid row of label, field and angle, and hands the two controls back through the
    // pointers, so pan and tilt share one layout.
    const auto addRow = [&](const char* label, int id, double value, wxTextCtrl** field,
                            wxStaticText** degrees) {
        grid->Add(new wxStaticText(this, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
        *field = new wxTextCtrl(this, id, wxString::FromUTF8(PercentText(value)),
                                wxDefaultPosition, wxSize(kFieldWidth, wxDefaultCoord));
        grid->Add(*field, 0);
        *degrees = new wxStaticText(this, wxID_ANY, wxString::FromUTF8("= 000.0\xC2\xB0"));
        grid->Add(*degrees, 0, wxALIGN_CENTER_VERTICAL);
    };
    addRow("Pan (%):", kPanId, m_pan, &m_panField, &m_panDegrees);
    addRow("Tilt (%):", kTiltId, m_tilt, &m_tiltField, &m_tiltDegrees);
    sizer->Add(grid, 0, wxLEFT | wxRIGHT | wxBOTTOM, border);

    sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxBOTTOM, border);
    // Fitted while the angle texts still hold their three-digit placeholder, which reserves the
    // room; ShowDegrees puts in the real text afterwards.
    SetSizerAndFit(sizer);

    m_pad->SetPanTilt(m_pan, m_tilt);
    ShowDegrees();
    Bind(wxEVT_SLIDER, &dxPositionDlg::OnPadMoved, this, kPadId);
    Bind(wxEVT_TEXT, &dxPositionDlg::OnFieldChanged, this, kPanId);
    Bind(wxEVT_TEXT, &dxPositionDlg::OnFieldChanged, this, kTiltId);
    m_panField->SetFocus();
}

wxString dxPositionDlg::PanDegrees() const
{
    return m_panDegrees->GetLabel();
}

wxString dxPositionDlg::TiltDegrees() const
{
    return m_tiltDegrees->GetLabel();
}

// Works from the fields' text, not from the pad, so a field that does not parse shows no angle
// instead of the last good one.
void dxPositionDlg::ShowDegrees()
{
    const auto show = [](wxStaticText* text, const wxTextCtrl* field, int range) {
        const std::optional<double> percent = ParsePercent(field->GetValue().utf8_string());
        const wxString label = percent ? DegreesText(*percent, range) : wxString();
        // Setting the label only when it differs spares the other row a redraw on each key typed.
        if (text->GetLabel() != label)
            text->SetLabel(label);
    };
    show(m_panDegrees, m_panField, m_panMax);
    show(m_tiltDegrees, m_tiltField, m_tiltMax);
}

void dxPositionDlg::OnPadMoved(wxCommandEvent&)
{
    // ChangeValue sends no text event, so the fields do not move the pad back.
    m_panField->ChangeValue(wxString::FromUTF8(PercentText(m_pad->Pan())));
    m_tiltField->ChangeValue(wxString::FromUTF8(PercentText(m_pad->Tilt())));
    ShowDegrees();
}

// An axis whose text does not parse keeps the pad's value, so a half-typed number does not make
// the mark jump. The fields are not rewritten here, which would disturb the typing.
void dxPositionDlg::OnFieldChanged(wxCommandEvent&)
{
    const std::optional<double> pan = ParsePercent(m_panField->GetValue().utf8_string());
    const std::optional<double> tilt = ParsePercent(m_tiltField->GetValue().utf8_string());
    m_pad->SetPanTilt(pan.value_or(m_pad->Pan()), tilt.value_or(m_pad->Tilt()));
    ShowDegrees();
}

// Stops at the first bad field, pan before tilt, and puts the focus there, so the user gets one
// message at a time.
bool dxPositionDlg::Validate()
{
    for (wxTextCtrl* field : {m_panField, m_tiltField}) {
        if (ParsePercent(field->GetValue().utf8_string()))
            continue;
        const wxString name = field == m_panField ? "Pan" : "Tilt";
        wxMessageBox(name + " must be a percent from 0 to 100 with at most two decimals.",
                     "Set Position", wxOK | wxCENTRE, this);
        field->SetFocus();
        return false;
    }
    return wxDialog::Validate();
}

// The one place after construction that changes the result, so cancelling leaves the position the
// dialog was opened with.
bool dxPositionDlg::TransferDataFromWindow()
{
    m_pan = ParsePercent(m_panField->GetValue().utf8_string()).value_or(m_pan);
    m_tilt = ParsePercent(m_tiltField->GetValue().utf8_string()).value_or(m_tilt);
    return wxDialog::TransferDataFromWindow();
}
