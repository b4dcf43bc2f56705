#include <algorithm>
#include <vector>

#include <wx/msgdlg.h>
#include <wx/statusbr.h>

#include "app/editor_frame.h"
#include "show/device_image.h"
#include "widgets/channel_editor.h"

namespace {

constexpr int kPollMs = 40;
constexpr int kFirstAttemptMs = 1000;
constexpr int kRetryMs = 5000;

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
    if (!m_connected) {
        if (m_retryCountdown > kPollMs) {
            m_retryCountdown -= kPollMs;
            return;
        }
        if (!m_link.Connect(kControllerVendorId, kControllerProductId)) {
            m_retryCountdown = kRetryMs;
            return;
        }
        m_link.VendorRequest(1, 0);
        m_connected = 1;
        m_retryCountdown = kFirstAttemptMs;
        SetStatusText("Device Connected", 1);
        const int count = m_link.ReadDmx(m_liveLevels);
        if (count >= 0)
            m_liveCount = count;
        return;
    }

    uint8_t send[kChannels];
    std::copy(m_editor->m_levels, m_editor->m_levels + kChannels, send);
    if (m_merge)
        for (int i = 0; i < kChannels; ++i)
            send[i] = std::max(send[i], m_liveLevels[i]);

    const int count = m_link.ExchangeDmx(send, kChannels, m_liveLevels);
    if (count >= 0) {
        m_liveCount = count;
        m_liveDisplay->SetLevels(m_liveLevels);
    } else if (count != kLinkRefused) {
        m_link.Close();
        m_connected = 0;
        m_retryCountdown = kRetryMs;
        SetStatusText("No Device", 1);
    }
}

void dxEditorFrame::OnViewDmx(wxCommandEvent&)
{
    m_auiManager.GetPane(m_liveDisplay).Show();
    m_auiManager.Update();
}

void dxEditorFrame::OnMergeDmx(wxCommandEvent&)
{
    m_merge = !m_merge;
}

void dxEditorFrame::OnUpdateMergeDmx(wxUpdateUIEvent& event)
{
    event.Check(m_merge);
}

void dxEditorFrame::OnGrabDmx(wxCommandEvent&)
{
    if (m_liveCount != 0)
        m_editor->SetLevels(m_liveLevels);
}

void dxEditorFrame::OnImport(wxCommandEvent&)
{
    if (!m_connected) {
        Report("Device not Connected", "Import Error");
        return;
    }
    std::vector<uint8_t> image(kImageSize);
    SetStatusText("Import", 1);
    GetStatusBar()->Update();
    if (m_link.ReadMemory(image.data(), kImageSize)) {
        DecodeImage(image.data());
        SetStatusText("Device Connected", 1);
        Report("Import Done", "Import OK");
        ApplyViewMode(m_viewMode);
    } else {
        Report("Failed", "Import Error");
        SetStatusText("Failed", 1);
    }
}

void dxEditorFrame::OnExport(wxCommandEvent&)
{
    if (!m_connected) {
        Report("Device not Connected", "Export Error");
        return;
    }
    std::vector<uint8_t> image(kImageSize);
    if (!EncodeImage(image.data()) || !ConfirmLeftOutSteps("Export anyway?"))
        return;
    SetStatusText("Export", 1);
    GetStatusBar()->Update();
    if (!m_link.WriteMemory(image.data(), kImageSize)) {
        Report("Failed", "Export Error");
        SetStatusText("Failed", 1);
        return;
    }
    SetStatusText("Device Connected", 1);
    Report("Export Done", "Export OK");
}
