/*
 * Does the window's periodic work and carries out the commands that deal with the controller. Each
 * tick takes OLA input, lets the playback choose between its own levels and the editor's, passes
 * the result to the session and shows what the session reports. Import and Export move a whole
 * image between session and document, using a buffer of kImageSize bytes.
 */
#include <vector>

#include <wx/statusbr.h>

#include "app/editor_frame.h"
#include "show/device_image.h"
#include "widgets/channel_editor.h"

void dxEditorFrame::OnPollTimer(wxTimerEvent&)
{
    PollTick();
}

void dxEditorFrame::PollTick()
{
    TakeOlaInput();
    // A preview's levels take the editor's place in what the tick sends.
    const uint8_t* levels = m_playback.Tick(m_editor->Levels());
    ShowPlayback();
    switch (m_session.Tick(levels)) {
    case SessionChange::Connected:
    case SessionChange::Disconnected:
        SetStatusText(m_session.StatusText(), 1);
        break;
    case SessionChange::LiveLevels:
        // While a preview plays, the pane shows the levels played instead.
        if (!m_playback.Playing())
            m_liveDisplay->SetLevels(m_session.LiveLevels());
        break;
    case SessionChange::None:
        break;
    }
    TickRecovery(std::chrono::steady_clock::now());
    ShowFixtureLevels();
}

void dxEditorFrame::ShowTransferStatus()
{
    SetStatusText(m_session.StatusText(), 1);
    // Paints the bar at once. The transfer calls this while the command handler is still running,
    // so an ordinary repaint would wait until the transfer had ended.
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
    // With no live levels to take, the editor keeps its own.
    if (m_session.LiveLevelCount() != 0)
        m_editor->SetLevels(m_session.LiveLevels());
}

void dxEditorFrame::OnImport(wxCommandEvent&)
{
    if (!m_session.IsConnected()) {
        ShowMessage({"Device not Connected", "Import Error"});
        return;
    }
    // Asked before the transfer, because the imported image replaces the show; a refusal leaves
    // the device unread.
    if (!ConfirmLeaving(Leaving::Import))
        return;
    std::vector<uint8_t> image(kImageSize);
    if (m_session.Import(image.data(), kImageSize, [this] { ShowTransferStatus(); })) {
        const Outcome outcome = m_document.Import(image.data());
        SetStatusText(m_session.StatusText(), 1);
        ShowOutcome(outcome);
        ShowOtherShow();
    } else {
        ShowMessage({"Failed", "Import Error"});
        SetStatusText(m_session.StatusText(), 1);
    }
}

void dxEditorFrame::OnExport(wxCommandEvent&)
{
    if (!m_session.IsConnected()) {
        ShowMessage({"Device not Connected", "Export Error"});
        return;
    }
    std::vector<uint8_t> image(kImageSize);
    // The image is encoded in full before anything is sent, so a show that cannot be encoded
    // leaves the device untouched.
    if (!ShowOutcome(m_document.EncodeForExport(image.data(), *this)))
        return;
    if (!m_session.Export(image.data(), kImageSize, [this] { ShowTransferStatus(); })) {
        ShowMessage({"Failed", "Export Error"});
        SetStatusText(m_session.StatusText(), 1);
        return;
    }
    SetStatusText(m_session.StatusText(), 1);
    ShowMessage({"Export Done", "Export OK"});
}
