#ifndef CORVANE_APP_EDITOR_FRAME_H
#define CORVANE_APP_EDITOR_FRAME_H

#include <cstdint>
#include <utility>

#include <wx/aboutdlg.h>
#include <wx/aui/aui.h>
#include <wx/frame.h>
#include <wx/timer.h>

#include "device/controller_session.h"
#include "files/cuebank_writer.h"
#include "show/show_model.h"

class dxCueList;
class dxChannelDisplay;
class dxChannelEditor;
class wxAuiNotebookEvent;
class wxListEvent;

// The one main window. It owns the show (options, special tables, the 30 cue lists that hold the
// memories), the two channel widgets, the controller connection and the layout, and it handles
// every command itself.
class dxEditorFrame : public wxFrame {
public:
    dxEditorFrame(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                  const wxSize& size);
    ~dxEditorFrame() override;

    // The show document.
    void ResetShow();
    bool DecodeImage(const uint8_t* image);
    bool EncodeImage(uint8_t* image);
    ShowRef Document();

    // The settings file: read or written whole; both report failures to the user themselves.
    bool LoadSettingsFile(const wxString& path);
    bool SaveSettingsFile(const wxString& path);
    // Records the current memory as a Cuebank show file; false when nothing was written.
    bool ExportCuebank(const wxString& path);
    // Runs check before every write of the Cuebank exports from now on: lets slow or failing
    // media be tried. Empty for none.
    void SetCuebankWriteCheck(CuebankWriteCheck check) { m_cuebankWriteCheck = std::move(check); }

    // One tick of the controller session with the editor's levels; shows what it changed.
    void PollTick();
    wxTimer& PollTimer() { return m_timer; }
    const ControllerSession& Session() const { return m_session; }

    // What the About box shows.
    static wxAboutDialogInfo AboutInfo();

    void UpdateTitle();
    void ApplyViewMode(int modeId);

    dxCueList* CueList(int memory) const { return m_cueLists[memory]; }
    dxChannelEditor* Editor() const { return m_editor; }
    dxChannelDisplay* LiveDisplay() const { return m_liveDisplay; }
    wxAuiManager& AuiManager() { return m_auiManager; }
    wxAuiNotebook& Notebook() { return m_notebook; }
    int CurrentMemory() const { return m_currentMemory; }
    int CurrentStep() const { return m_currentStep; }
    int ViewMode() const { return m_viewMode; }
    const wxString& FilePath() const { return m_filePath; }

    DeviceSettings m_settings;
    uint8_t m_preheat[kChannels];
    uint8_t m_mask[kChannels];
    uint8_t m_mask16[kChannels];

private:
    void BuildMenuBar();
    void BuildAcceleratorTable();
    static void RemoveStockShortcuts(wxMenu* menu);
    // The memory whose cue list is the notebook's selected page, or -1 when none is selected.
    int SelectedPageMemory() const;
    // Makes the memory of the selected page current; when it was not, the current step becomes
    // stepOnChange of its cue list. False when no page is selected.
    bool FindStepMemory(int (*stepOnChange)(const dxCueList& list));
    // When the image would leave out steps that the cue lists hold, names them and asks question
    // with Yes and No; true when nothing is left out or the user answers Yes.
    bool ConfirmLeftOutSteps(const char* question);
    // Proposes a step in the store step dialog and, on OK, stores the editor's levels there.
    void StoreStepFromDialog(int stepNumber, TimeValue fadeTime, TimeValue duration);
    // Shows the session's status text at once, before a transfer blocks the window.
    void ShowTransferStatus();

    void OnNew(wxCommandEvent& event);
    void OnOpen(wxCommandEvent& event);
    void OnSave(wxCommandEvent& event);
    void OnSaveAs(wxCommandEvent& event);
    void OnExportCuebank(wxCommandEvent& event);
    void OnViewDmx(wxCommandEvent& event);
    void OnMergeDmx(wxCommandEvent& event);
    void OnUpdateMergeDmx(wxUpdateUIEvent& event);
    void OnGrabDmx(wxCommandEvent& event);
    void OnDeviceSettings(wxCommandEvent& event);
    void OnImport(wxCommandEvent& event);
    void OnExport(wxCommandEvent& event);
    void OnExit(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnRecordStep(wxCommandEvent& event);
    void OnAddStep(wxCommandEvent& event);
    void OnDeleteStep(wxCommandEvent& event);
    void OnClearMemory(wxCommandEvent& event);
    void OnClearEditor(wxCommandEvent& event);
    void OnPreheatEdit(wxCommandEvent& event);
    void OnPreheatStore(wxCommandEvent& event);
    void OnPreheatClear(wxCommandEvent& event);
    void OnMaskEdit(wxCommandEvent& event);
    void OnMaskStore(wxCommandEvent& event);
    void OnMaskClear(wxCommandEvent& event);
    void OnFineChannels(wxCommandEvent& event);
    void OnAbout(wxCommandEvent& event);
    void OnPollTimer(wxTimerEvent& event);
    void OnViewMode(wxCommandEvent& event);
    void OnKeypad(wxCommandEvent& event);
    void OnCharHook(wxKeyEvent& event);
    void OnPageChanged(wxAuiNotebookEvent& event);
    void OnStepSelected(wxListEvent& event);
    void OnStepDeselected(wxListEvent& event);

    int m_viewMode = 0;
    wxAuiManager m_auiManager;
    wxTimer m_timer;
    wxAuiNotebook m_notebook;
    dxCueList* m_cueLists[kMemories] = {};
    int m_currentMemory = 0;
    int m_currentStep = -1;
    dxChannelEditor* m_editor = nullptr;
    dxChannelDisplay* m_liveDisplay = nullptr;
    ControllerSession m_session;
    wxString m_filePath;
    CuebankWriteCheck m_cuebankWriteCheck;
    wxMenuBar* m_menuBar = nullptr;
    wxMenu* m_fileMenu = nullptr;

    wxDECLARE_EVENT_TABLE();
};

#endif
