#ifndef CORVANE_APP_EDITOR_FRAME_H
#define CORVANE_APP_EDITOR_FRAME_H

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <wx/aboutdlg.h>
#include <wx/aui/aui.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include "app/command_ids.h"
#include "device/controller_session.h"
#include "document/recovery.h"
#include "document/selection.h"
#include "document/show_document.h"
#include "device/playback.h"
#include "files/cuebank_writer.h"
#include "show/show_model.h"

class dxCueList;
class FixtureLibrary;
class dxChannelDisplay;
class dxChannelEditor;
class dxFixturesPane;
class wxAuiNotebookEvent;
class wxListEvent;

// The one main window: the layout, the channel widgets, the controller connection and the
// selection (one Selection: current memory and step, selected rows). The show is its
// ShowDocument; the cue lists are views of the document's memories and show the selection. A
// command handler asks what its dialog asks, calls one operation of the document and shows the
// outcome; the document's change listener brings the views up to date.
// The files the library skipped as the patch dialog lists them: "path: reason".
std::vector<std::string> LibraryProblemTexts(const FixtureLibrary& library);

class dxEditorFrame : public wxFrame, private ShowQuestions {
public:
    dxEditorFrame(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                  const wxSize& size);
    ~dxEditorFrame() override;

    ShowDocument& Doc() { return m_document; }
    const ShowDocument& Doc() const { return m_document; }

    // Opens a show file without asking first (the file named at start); shows any failure.
    bool OpenFile(const wxString& path);
    // Saves the show to path as Save As does, with its questions and messages.
    bool SaveFile(const wxString& path);
    // Imports the QLC+ workspace at path as File > Import QLC+ Workspace… does once its file is
    // chosen: the dialog of what goes where, the rig question, the change, the report.
    bool ImportQlcWorkspaceFile(const wxString& path);
    // Records the current memory as a Cuebank show file; false when nothing was written.
    bool ExportCuebank(const wxString& path);
    // Writes the show and its rig as a QLC+ workspace, with a message on failure and one naming
    // the channels outside a rig that were written as dimmers of their own; false when nothing
    // was written.
    bool ExportQlcWorkspace(const wxString& path);
    // Runs check before every write of the Cuebank exports from now on: lets slow or failing
    // media be tried. Empty for none.
    void SetCuebankWriteCheck(CuebankWriteCheck check) { m_cuebankWriteCheck = std::move(check); }
    // The clock (milliseconds from any start) that paces the Cuebank export's progress from now
    // on, so that a test moves time itself; empty for the machine's own.
    void SetCuebankClock(std::function<int64_t()> clock) { m_cuebankClock = std::move(clock); }

    // One tick of the controller session with the editor's levels; shows what it changed.
    void PollTick();
    wxTimer& PollTimer() { return m_timer; }
    const ControllerSession& Session() const { return m_session; }

    // Starts the editor once the window is shown: offers the shows that editors no longer
    // running left for recovery, then opens file (the one named at start; empty for none).
    void StartUp(const wxString& file);
    // This editor's recovery files: written by the tick while the show has unsaved changes.
    RecoveryStore& Recovery() { return *m_recovery; }
    // Writes or removes the recovery file when due at now. PollTick calls it with the steady
    // clock's time.
    void TickRecovery(std::chrono::steady_clock::time_point now);
    // Once SIGTERM or SIGHUP came: writes the changed show for recovery, ends any modal dialog
    // as cancelled and closes the window without asking. A timer of its own calls it, which
    // runs on while the poll tick's handler waits under a message box of its own.
    void EndIfTerminated();
    void StartTerminationWatch();
    // The status field that says, while it lasts, that no recovery file can be written.
    static constexpr int kRecoveryStatusField = 3;
    static constexpr const char* kNotKeptText = "Changes not kept for recovery";
    // The status field that shows the image's pages the show takes, after every change.
    static constexpr int kPagesStatusField = 4;

    // The OLA universe and daemon port the editor sends to. A universe below 0 keeps the one
    // remembered from the last run (1 when none was).
    void SetOlaTarget(int universe, uint16_t port);
    int OlaUniverse() const { return m_playback.OlaUniverse(); }
    bool SendingToOla() const { return m_playback.SendingToOla(); }
    bool ListeningToOla() const { return m_playback.ListeningToOla(); }
    // The preview playing, or null.
    const MemoryPreview* Preview() const { return m_playback.Preview(); }
    // The preview and the frames to OLA: what the tick plays and the window shows of it.
    Playback& Player() { return m_playback; }

    // What the About box shows.
    static wxAboutDialogInfo AboutInfo();

    void UpdateTitle();
    void ApplyViewMode(int modeId);

    dxCueList* CueList(int memory) const { return m_cueLists[memory]; }
    dxChannelEditor* Editor() const { return m_editor; }
    dxChannelDisplay* LiveDisplay() const { return m_liveDisplay; }
    wxAuiManager& AuiManager() { return m_auiManager; }
    wxAuiNotebook& Notebook() { return m_notebook; }
    const Selection& CurrentSelection() const { return m_selection; }
    int CurrentMemory() const { return m_selection.Memory(); }
    int CurrentStep() const { return m_selection.Step(); }
    int ViewMode() const { return m_viewMode; }

    // The fixtures chosen in the Fixtures pane, as indexes into Doc().CurrentRig().fixtures,
    // ascending; empty when none is chosen. What the commands on fixtures act on.
    std::vector<int> SelectedFixtures() const;
    dxFixturesPane* FixturesPane() const { return m_fixturesPane; }
    wxString FilePath() const { return wxString::FromUTF8(m_document.Path()); }
    // The Help > Keys window while it is open, or null.
    wxDialog* KeysWindow() const { return m_keysWindow; }

private:
    // ShowQuestions: the document's questions as message boxes, the save path as a file dialog.
    Answer Ask(const Question& question) override;
    std::string ChooseSavePath(const std::string& proposedName) override;
    // The path a Save As or the first Save writes to, chosen in a file dialog that proposes
    // proposedName: ".cvn" is added to a name without an extension, and an existing file of the
    // resulting name is replaced only when the user says so. Empty when cancelled. When the
    // working folder was removed, the user is told and the dialog starts in the home folder.
    wxString ChooseShowPath(const wxString& proposedName);
    // The one way the window tells the user something: a message box with an OK button.
    void ShowMessage(const Message& message);
    // Shows the message an outcome carries, if any; returns outcome.done.
    bool ShowOutcome(const Outcome& outcome);
    // The document's change listener: the cue lists, the selection, the pages and the title
    // follow the change, and the recovery copy goes once the show is no longer modified.
    void OnDocumentChange(const Outcome& change);
    // Brings the cue lists up to date with a change of the document.
    void ShowChange(const Outcome& change);
    // The one way the selection changes: keeps next and has every cue list show its rows.
    void Select(const Selection& next);
    // Builds the view mode's pages again and keeps the page shown and the selection when the
    // pages still hold that memory.
    void ReapplyViewModeKeepingPage();
    // After New, Open, Import or Recover put another show in the window: the editor starts from
    // no levels, and the view mode's pages are built for the new show's playback option.
    void ShowOtherShow();
    // After Undo or Redo: shows the page of the memory changed and selects the step changed,
    // without loading its levels into the editor.
    void ShowUndoneStep(const Outcome& outcome);
    // Asks whether to save a changed show before it is replaced or closed; true to go on.
    bool ConfirmLeaving(Leaving leaving);

    // Starts a preview of the current memory from its selected step (its first when none is);
    // does nothing for an empty memory.
    void StartPreview();
    // Ends the preview, if one plays: the tick goes back to the editor's levels.
    void StopPreview();
    // Listen to OLA: the newest frame of the input universe, when one came, becomes the editor's
    // levels, as Grab DMX takes the controller's.
    void TakeOlaInput();
    // Shows what the playback changed: status field 2, the Device DMX pane's caption and
    // levels, the playing row and a message about OLA.
    void ShowPlayback();

    void BuildMenuBar();
    // The Rig menu, the Fixtures pane and their handlers (rig_commands.cpp).
    wxMenu* BuildRigMenu();
    void BuildFixturesPane();
    // After a change of the document: the pane shows the rig, and opens by itself the first
    // time the rig gets fixtures.
    void ShowRigChange();
    // Each tick: the pane's swatches follow the editor's levels, and its rows the channels
    // selected in the editor.
    void ShowFixtureLevels();
    // The pane's chosen fixtures put into the editor's selection: their intensity channels, or
    // with allChannels every channel they take.
    void SelectFixtureChannels(bool allChannels);
    // Opens Edit Fixture for the fixture at index.
    void EditFixture(int index);
    void OnPatchFixtures(wxCommandEvent& event);
    void OnEditFixture(wxCommandEvent& event);
    void OnRemoveFixtures(wxCommandEvent& event);
    void OnLoadRig(wxCommandEvent& event);
    void OnShowFixtures(wxCommandEvent& event);
    void OnUpdateShowFixtures(wxUpdateUIEvent& event);
    void BuildAcceleratorTable();
    // The memory whose cue list is the notebook's selected page, or -1 when none is selected.
    int SelectedPageMemory() const;
    // Makes the memory of the selected page the current one; when it was not, the current step
    // becomes stepOnChange of that memory. False when no page is selected.
    bool MakeSelectedPageCurrent(int (*stepOnChange)(const ShowDocument&, const Selection&, int));
    // Proposes a step in the store step dialog and, on OK, stores the editor's levels there with
    // Record Step or Add Step.
    void StoreStepFromDialog(const StepProposal& proposal, bool add);
    // Offers each show left for recovery until one is recovered; true when one was, with its
    // original path in *recoveredPath.
    bool OfferLeftBehindShows(wxString* recoveredPath);
    // After a tick's write or removal: says once, and in the status bar while it lasts, that the
    // recovery file cannot be written, why, and that a save keeps the changes.
    void ShowRecoveryState(RecoveryStore::Done done, const std::string& error);
    // The recovery status field's text, the field as wide as it needs.
    void SetRecoveryStatus(const wxString& text);

    // The document's rig on the Editor's and the Device DMX pane's cells: labels, tints and
    // tooltips, the capabilities from the installed fixture library.
    void ShowRigOnCells();
    // Puts levels into the editor as a keypad command does, then says message, if any.
    void SetFixtureLevels(const std::vector<uint8_t>& levels, const std::string& message,
                          const char* caption);

    // The pages field's text from the document, the field as wide as it needs.
    void ShowPages();
    // The selected rows of the current memory, in slot order.
    std::vector<int> SelectedSlots() const;
    // Puts steps on the desktop's clipboard as text; false (with a message) when it cannot.
    bool PutOnClipboard(const StepList& steps);
    // The steps the desktop's clipboard holds as text; false (with a message under caption
    // shown) when it holds none or the text is not a list of steps.
    bool ReadClipboard(StepList* steps, const char* caption);

    // Moves the selected rows of the current memory one place up (-1) or down (+1); the rows
    // and the current step follow their steps.
    void MoveSelectedSteps(int direction);

    // Shows the session's status text at once, before a transfer blocks the window.
    void ShowTransferStatus();

    void OnNew(wxCommandEvent& event);
    void OnOpen(wxCommandEvent& event);
    void OnSave(wxCommandEvent& event);
    void OnSaveAs(wxCommandEvent& event);
    void OnExportCuebank(wxCommandEvent& event);
    void OnExportQlc(wxCommandEvent& event);
    void OnImportQlcWorkspace(wxCommandEvent& event);
    void OnViewDmx(wxCommandEvent& event);
    void OnMergeDmx(wxCommandEvent& event);
    void OnUpdateMergeDmx(wxUpdateUIEvent& event);
    void OnGrabDmx(wxCommandEvent& event);
    void OnDeviceSettings(wxCommandEvent& event);
    void OnImport(wxCommandEvent& event);
    void OnExport(wxCommandEvent& event);
    void OnExit(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnUndo(wxCommandEvent& event);
    void OnRedo(wxCommandEvent& event);
    void OnUpdateUndo(wxUpdateUIEvent& event);
    void OnUpdateRedo(wxUpdateUIEvent& event);
    void OnRecordStep(wxCommandEvent& event);
    void OnAddStep(wxCommandEvent& event);
    void OnDeleteStep(wxCommandEvent& event);
    void OnClearMemory(wxCommandEvent& event);
    void OnCutSteps(wxCommandEvent& event);
    void OnCopySteps(wxCommandEvent& event);
    void OnPasteSteps(wxCommandEvent& event);
    void OnPasteLevels(wxCommandEvent& event);
    void OnInsertStep(wxCommandEvent& event);
    void OnMoveStepsUp(wxCommandEvent& event);
    void OnMoveStepsDown(wxCommandEvent& event);
    void OnSetTimes(wxCommandEvent& event);
    void OnCopyMemoryTo(wxCommandEvent& event);
    void OnKeys(wxCommandEvent& event);
    void OnBuildChase(wxCommandEvent& event);
    void OnClearEditor(wxCommandEvent& event);
    void OnPreheatEdit(wxCommandEvent& event);
    void OnPreheatStore(wxCommandEvent& event);
    void OnPreheatClear(wxCommandEvent& event);
    void OnMaskEdit(wxCommandEvent& event);
    void OnMaskStore(wxCommandEvent& event);
    void OnMaskClear(wxCommandEvent& event);
    void OnFineChannels(wxCommandEvent& event);
    void OnSetColour(wxCommandEvent& event);
    void OnSetPosition(wxCommandEvent& event);
    void OnPlayMemory(wxCommandEvent& event);
    void OnUpdatePlayMemory(wxUpdateUIEvent& event);
    void OnGo(wxCommandEvent& event);
    void OnSendToOla(wxCommandEvent& event);
    void OnUpdateSendToOla(wxUpdateUIEvent& event);
    void OnOlaUniverse(wxCommandEvent& event);
    void OnListenToOla(wxCommandEvent& event);
    void OnUpdateListenToOla(wxUpdateUIEvent& event);
    void OnOlaInputUniverse(wxCommandEvent& event);
    void OnAbout(wxCommandEvent& event);
    void OnPollTimer(wxTimerEvent& event);
    void OnViewMode(wxCommandEvent& event);
    void OnKeypad(wxCommandEvent& event);
    void OnCharHook(wxKeyEvent& event);
    void OnPageChanged(wxAuiNotebookEvent& event);
    void OnStepSelected(wxListEvent& event);
    void OnStepDeselected(wxListEvent& event);

    int m_viewMode = ID_ViewPad;
    wxAuiManager m_auiManager;
    wxTimer m_timer;
    wxAuiNotebook m_notebook;
    dxCueList* m_cueLists[kMemories] = {};
    Selection m_selection;
    dxChannelEditor* m_editor = nullptr;
    dxChannelDisplay* m_liveDisplay = nullptr;
    dxFixturesPane* m_fixturesPane = nullptr;
    // Set once the pane has opened by itself: after that it opens only when asked.
    bool m_fixturesPaneOpened = false;
    ControllerSession m_session;
    ShowDocument m_document;
    std::unique_ptr<RecoveryStore> m_recovery;
    std::unique_ptr<wxTimer> m_terminationWatch;
    // Set once SIGTERM or SIGHUP has had the changed show written for recovery.
    bool m_terminationWritten = false;
    // Set while the recovery file cannot be written and the user has been told.
    bool m_recoveryFailureSaid = false;
    CuebankWriteCheck m_cuebankWriteCheck;
    std::function<int64_t()> m_cuebankClock;
    wxMenuBar* m_menuBar = nullptr;
    wxMenu* m_fileMenu = nullptr;
    Playback m_playback{SteadyMilliseconds};
    wxWeakRef<wxDialog> m_keysWindow;

    wxDECLARE_EVENT_TABLE();
};

#endif
