#include <vector>

#include <wx/msgdlg.h>
#include <wx/statusbr.h>

#include "app/editor_frame.h"
#include "show/device_image.h"
#include "widgets/channel_editor.h"

namespace {

void Report(const char* text, const char* caption)
{
    wxMessageBox(text, caption, wxOK | wxCENTRE);
}

}  // namespace

void dxEditorFrame::OnPollTimer(wxTimerEvent&)
{
    PollTick();
}

void dxEditorFrame::PollTick()
{
    switch (m_session.Tick(m_editor->m_levels)) {
    case SessionChange::Connected:
    case SessionChange::Disconnected:
        SetStatusText(m_session.StatusText(), 1);
        break;
    case SessionChange::LiveLevels:
        m_liveDisplay->SetLevels(m_session.LiveLevels());
        break;
    case SessionChange::None:
        break;
    }
}

void dxEditorFrame::ShowTransferStatus()
{
    SetStatusText(m_session.StatusText(), 1);
    GetStatusBar()->Update();
}

void dxEditorFrame::OnViewDmx(wxCommandEvent&)
{
    m_auiManager.GetPane(m_liveDisplay).Show();
    m_auiManager.Update();
}

void dxEditorFrame::OnMergeDmx(wxCommandEvent&)
{
    m_session.SetMerge(!m_session.Merge());
}

void dxEditorFrame::OnUpdateMergeDmx(wxUpdateUIEvent& event)
{
    event.Check(m_session.Merge());
}

void dxEditorFrame::OnGrabDmx(wxCommandEvent&)
{
    if (m_session.LiveLevelCount() != 0)
        m_editor->SetLevels(m_session.LiveLevels());
}

void dxEditorFrame::OnImport(wxCommandEvent&)
{
    if (!m_session.IsConnected()) {
        Report("Device not Connected", "Import Error");
        return;
    }
    std::vector<uint8_t> image(kImageSize);
    if (m_session.Import(image.data(), kImageSize, [this] { ShowTransferStatus(); })) {
        DecodeImage(image.data());
        SetStatusText(m_session.StatusText(), 1);
        Report("Import Done", "Import OK");
        ApplyViewMode(m_viewMode);
    } else {
        Report("Failed", "Import Error");
        SetStatusText(m_session.StatusText(), 1);
    }
}

void dxEditorFrame::OnExport(wxCommandEvent&)
{
    if (!m_session.IsConnected()) {
        Report("Device not Connected", "Export Error");
        return;
    }
    std::vector<uint8_t> image(kImageSize);
    if (!EncodeImage(image.data()) || !ConfirmLeftOutSteps("Export anyway?"))
        return;
    if (!m_session.Export(image.data(), kImageSize, [this] { ShowTransferStatus(); })) {
        Report("Failed", "Export Error");
        SetStatusText(m_session.StatusText(), 1);
        return;
    }
    SetStatusText(m_session.StatusText(), 1);
    Report("Export Done", "Export OK");
}
