#include <wx/aui/aui.h>
#include <wx/config.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include "app/editor_frame.h"
#include "dialogs/universe_dlg.h"
#include "show/device_image.h"
#include "widgets/channel_display.h"
#include "widgets/channel_editor.h"
#include "widgets/cue_list.h"

namespace {

const char kUniverseKey[] = "/OLA/Universe";

// The editor's settings file in the XDG layout: corvane-editor/corvane-editor.conf in
// $XDG_CONFIG_HOME, or in ~/.config when that is not set to an absolute path. Its folder is made
// when missing, as the file is written into it.
wxFileConfig OpenSettings()
{
    wxString folder;
    if (!wxGetEnv("XDG_CONFIG_HOME", &folder) || !wxIsAbsolutePath(folder))
        folder = wxGetHomeDir() + "/.config";
    const wxFileName file(folder + "/corvane-editor", "corvane-editor.conf");
    if (!file.DirExists())
        wxFileName::Mkdir(file.GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    return wxFileConfig("corvane-editor", wxEmptyString, file.GetFullPath(), wxEmptyString,
                        wxCONFIG_USE_LOCAL_FILE);
}

}  // namespace

void dxEditorFrame::SetOlaTarget(int universe, uint16_t port)
{
    m_olaPort = port;
    if (universe >= 0) {
        m_olaUniverse = universe;
        return;
    }
    long remembered = 1;
    if (OpenSettings().Read(kUniverseKey, &remembered) && remembered >= 0 && remembered <= 65535)
        m_olaUniverse = static_cast<int>(remembered);
}

void dxEditorFrame::StartPreview()
{
    if (m_currentMemory < 0 || IsEmptyMemory(m_document.Memory(m_currentMemory)))
        return;
    const int selected = m_cueLists[m_currentMemory]->SelectedStep();
    m_preview = std::make_unique<MemoryPreview>(m_document.Memory(m_currentMemory),
                                                m_currentMemory, selected < 0 ? 0 : selected,
                                                SteadyMilliseconds);
    m_playingMemory = m_currentMemory;
    m_liveDisplay->SetLevels(m_preview->Levels());
    ShowPreviewState();
}

void dxEditorFrame::StopPreview()
{
    if (!m_preview)
        return;
    m_preview.reset();
    ShowPreviewState();
    if (m_session.LiveLevelCount() != 0)
        m_liveDisplay->SetLevels(m_session.LiveLevels());
    else
        m_liveDisplay->ClearLevels();
}

const uint8_t* dxEditorFrame::TickPreview()
{
    const bool changed = m_preview->Tick();
    if (m_preview->Ended()) {
        StopPreview();
        return m_editor->Levels();
    }
    if (changed)
        m_liveDisplay->SetLevels(m_preview->Levels());
    ShowPreviewState();
    return m_preview->Levels();
}

void dxEditorFrame::ShowPreviewState()
{
    const std::string status = PlaybackStatusText(m_preview.get(), m_ola != nullptr, m_olaUniverse);
    if (status != m_playbackStatus) {
        m_playbackStatus = status;
        SetStatusText(wxString::FromUTF8(status), 2);
    }

    const int slot = m_preview ? m_preview->PlayingSlot() : -1;
    if (m_playingMemory >= 0 && slot != m_playingSlot) {
        m_cueLists[m_playingMemory]->MarkPlaying(slot);
        m_playingSlot = slot;
    }
    if (!m_preview)
        m_playingMemory = -1;

    wxAuiPaneInfo& pane = m_auiManager.GetPane(m_liveDisplay);
    const wxString caption = wxString::FromUTF8(DeviceDmxCaption(m_preview.get()));
    if (pane.caption != caption) {
        pane.Caption(caption);
        m_auiManager.Update();
    }
}

void dxEditorFrame::SendToOla(const uint8_t* levels)
{
    if (!m_ola)
        return;
    m_ola->Send(static_cast<unsigned int>(m_olaUniverse), levels);
    const std::string problem = m_ola->TakeProblem();
    if (problem.empty())
        return;
    m_ola.reset();
    ShowPreviewState();
    ShowMessage({problem, "OLA"});
}

void dxEditorFrame::OnPlayMemory(wxCommandEvent&)
{
    if (m_preview)
        StopPreview();
    else
        StartPreview();
}

void dxEditorFrame::OnUpdatePlayMemory(wxUpdateUIEvent& event)
{
    // An empty memory has nothing to play: the item is off and cannot be chosen.
    event.Enable(m_preview || (m_currentMemory >= 0 &&
                               !IsEmptyMemory(m_document.Memory(m_currentMemory))));
    event.Check(m_preview != nullptr);
}

void dxEditorFrame::OnGo(wxCommandEvent&)
{
    if (m_preview)
        m_preview->Go();
}

void dxEditorFrame::OnSendToOla(wxCommandEvent&)
{
    if (m_ola)
        m_ola.reset();
    else
        m_ola = std::make_unique<OlaOutput>(m_olaPort);
    ShowPreviewState();
}

void dxEditorFrame::OnUpdateSendToOla(wxUpdateUIEvent& event)
{
    event.Check(m_ola != nullptr);
}

void dxEditorFrame::OnOlaUniverse(wxCommandEvent&)
{
    dxUniverseDlg dialog(this, m_olaUniverse, 0, 65535);
    if (dialog.ShowModal() != wxID_OK)
        return;
    const int universe = dialog.GetChosen();
    m_olaUniverse = static_cast<int>(universe);
    wxFileConfig settings = OpenSettings();
    settings.Write(kUniverseKey, universe);
    settings.Flush();
    ShowPreviewState();
}
