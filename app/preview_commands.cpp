/*
 * Joins the window's preview and OLA commands to m_playback, and keeps the two chosen universes in
 * a settings file. Starting, stopping and the OLA commands change m_playback first and then call
 * ShowPlayback, which takes one PlaybackView and brings the window in line with it. SetOlaTarget
 * restores the remembered universes, and the two universe dialogs write new ones back. Levels also
 * travel the other way, from m_playback into the editor, through TakeOlaInput.
 */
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

// The leading slash makes both keys absolute, so they are found whatever path the config object
// stands at. Renaming one would forget the universe a user has saved.
const char kUniverseKey[] = "/OLA/Universe";
const char kInputUniverseKey[] = "/OLA/InputUniverse";

// The editor's settings file in the XDG layout: corvane-editor/corvane-editor.conf in
// $XDG_CONFIG_HOME, or in ~/.config when that is not set to an absolute path. Its folder is made
// when missing, as the file is written into it.
wxFileConfig OpenSettings()
{
    wxString folder;
    if (!wxGetEnv("XDG_CONFIG_HOME", &folder) || !wxIsAbsolutePath(folder))
        folder = wxGetHomeDir() + "/.config";
    const wxFileName file(folder + "/corvane-editor", "corvane-editor.conf");
    // wxPATH_MKDIR_FULL makes missing parents too, as when ~/.config itself does not exist yet.
    if (!file.DirExists())
        wxFileName::Mkdir(file.GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    return wxFileConfig("corvane-editor", wxEmptyString, file.GetFullPath(), wxEmptyString,
                        wxCONFIG_USE_LOCAL_FILE);
}

}  // namespace

// A negative universe means that none was given, and the remembered one is used. A given universe
// applies without being written to the settings, so the remembered one survives it. The input
// universe comes from the settings in both cases.
void dxEditorFrame::SetOlaTarget(int universe, uint16_t port)
{
    m_playback.SetOlaPort(port);
    long input = kOlaDefaultUniverse;
    // A missing or out-of-range entry leaves m_playback's input universe as it is. The range is
    // checked on the long, before the cast to int could cut it.
    if (OpenSettings().Read(kInputUniverseKey, &input) && input >= kOlaFirstUniverse &&
        input <= kOlaLastUniverse)
        m_playback.SetOlaInputUniverse(static_cast<int>(input));
    if (universe >= 0) {
        m_playback.SetOlaUniverse(universe);
        return;
    }
    long remembered = kOlaDefaultUniverse;
    if (OpenSettings().Read(kUniverseKey, &remembered) && remembered >= kOlaFirstUniverse &&
        remembered <= kOlaLastUniverse)
        m_playback.SetOlaUniverse(static_cast<int>(remembered));
}

void dxEditorFrame::StartPreview()
{
    if (CurrentMemory() < 0)
        return;
    // FirstRow is negative when no step is selected, and play then begins at step 0; with row 4
    // selected it begins there.
    const int selected = m_selection.FirstRow(CurrentMemory());
    m_playback.Play(m_document.Memory(CurrentMemory()), CurrentMemory(),
                    selected < 0 ? 0 : selected);
    ShowPlayback();
}

void dxEditorFrame::StopPreview()
{
    m_playback.Stop();
    ShowPlayback();
}

void dxEditorFrame::ShowPlayback()
{
    const PlaybackView view = m_playback.TakeView();
    if (view.statusChanged)
        SetStatusText(wxString::FromUTF8(view.status), 2);
    for (const auto& [memory, slot] : view.playingRows)
        m_cueLists[memory]->MarkPlaying(slot);
    // The preview has precedence over the pane's own content. When the view sets neither flag, the
    // levels on show are left alone.
    if (view.paneShowsPreview) {
        m_liveDisplay->SetLevels(m_playback.Levels());
    } else if (view.paneShowsOwn) {
        // The pane's own content is the session's live levels; with a count of 0 the pane is
        // cleared, so no preview levels stay behind.
        if (m_session.LiveLevelCount() != 0)
            m_liveDisplay->SetLevels(m_session.LiveLevels());
        else
            m_liveDisplay->ClearLevels();
    }
    if (view.captionChanged) {
        m_auiManager.GetPane(m_liveDisplay).Caption(wxString::FromUTF8(view.caption));
        // Caption changes only the pane's description; the new title appears once the manager is
        // updated.
        m_auiManager.Update();
    }
    // Comes last, so that the window already shows the new state when the message appears.
    if (!view.message.empty())
        ShowMessage({view.message, "OLA"});
}

void dxEditorFrame::OnPlayMemory(wxCommandEvent&)
{
    if (m_playback.Playing())
        StopPreview();
    else
        StartPreview();
}

// The item stays enabled during play even when the memory shown is empty, because the same item
// ends the preview.
void dxEditorFrame::OnUpdatePlayMemory(wxUpdateUIEvent& event)
{
    // An empty memory has nothing to play: the item is off and cannot be chosen.
    event.Enable(m_playback.Playing() || (CurrentMemory() >= 0 &&
                                          !IsEmptyMemory(m_document.Memory(CurrentMemory()))));
    event.Check(m_playback.Playing());
}

void dxEditorFrame::OnGo(wxCommandEvent&)
{
    m_playback.Go();
}

void dxEditorFrame::OnSendToOla(wxCommandEvent&)
{
    m_playback.SetSendingToOla(!m_playback.SendingToOla());
    ShowPlayback();
}

void dxEditorFrame::OnUpdateSendToOla(wxUpdateUIEvent& event)
{
    event.Check(m_playback.SendingToOla());
}

void dxEditorFrame::OnOlaUniverse(wxCommandEvent&)
{
    dxUniverseDlg dialog(this, m_playback.OlaUniverse(), kOlaFirstUniverse, kOlaLastUniverse);
    if (dialog.ShowModal() != wxID_OK)
        return;
    const int universe = dialog.GetChosen();
    // Saved only when the setter returns true, so the settings never hold a universe it turned
    // down.
    if (m_playback.SetOlaUniverse(universe)) {
        wxFileConfig settings = OpenSettings();
        settings.Write(kUniverseKey, universe);
        settings.Flush();
    }
    ShowPlayback();
}

void dxEditorFrame::OnListenToOla(wxCommandEvent&)
{
    m_playback.SetListeningToOla(!m_playback.ListeningToOla());
    ShowPlayback();
}

void dxEditorFrame::OnUpdateListenToOla(wxUpdateUIEvent& event)
{
    event.Check(m_playback.ListeningToOla());
}

void dxEditorFrame::OnOlaInputUniverse(wxCommandEvent&)
{
    dxUniverseDlg dialog(this, m_playback.OlaInputUniverse(), kOlaFirstUniverse, kOlaLastUniverse,
                         "OLA Input Universe", "The OLA universe the editor's levels follow:");
    if (dialog.ShowModal() != wxID_OK)
        return;
    const int universe = dialog.GetChosen();
    if (m_playback.SetOlaInputUniverse(universe)) {
        wxFileConfig settings = OpenSettings();
        settings.Write(kInputUniverseKey, universe);
        settings.Flush();
    }
    ShowPlayback();
}

void dxEditorFrame::TakeOlaInput()
{
    // Left unset, as it is read only after TakeOlaInput has returned true.
    uint8_t levels[kChannels];
    // As Grab DMX takes the controller's levels: the editor's levels become the universe's.
    if (m_playback.TakeOlaInput(levels))
        m_editor->SetLevels(levels);
}
