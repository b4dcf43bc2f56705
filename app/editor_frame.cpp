#include "app/editor_frame.h"

#include <algorithm>
#include <vector>

#include <wx/aboutdlg.h>
#include <wx/app.h>
#include <wx/filename.h>
#include <wx/listctrl.h>
#include <wx/statusbr.h>

#include "app/command_ids.h"
#include "app/recovery_question.h"
#include "app/window_icons.h"
#include "document/recovery.h"
#include "show/device_image.h"
#include "show/memory_preview.h"
#include "widgets/channel_editor.h"
#include "widgets/cue_list.h"
#include "widgets/gtk_workarounds.h"

namespace {

const char kTitle[] = "Corvane Editor by Varden lighting";

// The ids run from 6031 to 6060, so 6060 - 6031 + 1 = 30 must equal kMemories. OnStepSelected
// relies on this to turn an id back into a memory.
static_assert(ID_LastCueList - ID_FirstCueList + 1 == kMemories, "one cue list id per memory");

}  // namespace

dxEditorFrame::dxEditorFrame(wxWindow* parent, wxWindowID id, const wxString& title,
                             const wxPoint& pos, const wxSize& size)
    : m_auiManager(nullptr, wxAUI_MGR_DEFAULT), m_recovery(std::make_unique<RecoveryStore>())
{
    wxFrame::Create(parent, id, title, pos, size, wxDEFAULT_FRAME_STYLE, "frame");
    m_timer.SetOwner(this, ID_PollTimer);
    wxTheApp->SetVendorName("Varden lighting");
    SetIcons(dxWindowIcons());
    BuildMenuBar();
    m_timer.Start(ControllerSession::kPollMs, wxTIMER_CONTINUOUS);
    StartTerminationWatch();

    wxStatusBar* statusBar = CreateStatusBar(kPagesStatusField + 1);
    // The device field is 140 pixels wide, or wider where the desktop's font would cut off its
    // longest text; the playback field fits its longest text.
    const int deviceTextWidth = statusBar->GetTextExtent(ControllerSession::kConnectedText).GetWidth() + 40;
    const int playbackTextWidth =
        statusBar->GetTextExtent(wxString::FromUTF8(WaitText(kMemories, kSlots))).GetWidth() + 20;
    // The recovery field takes room only while it has something to say; the pages field is sized
    // to its text by ShowPages.
    const int widths[] = {-1, std::max(140, deviceTextWidth), playbackTextWidth, 0, 0};
    SetStatusWidths(kPagesStatusField + 1, widths);

    m_auiManager.SetManagedWindow(this);
    m_auiManager.SetFlags(m_auiManager.GetFlags() | wxAUI_MGR_ALLOW_ACTIVE_PANE |
                          wxAUI_MGR_TRANSPARENT_DRAG);

    m_notebook.Create(this, ID_Notebook, wxDefaultPosition, wxDefaultSize,
                      wxAUI_NB_SCROLL_BUTTONS | wxAUI_NB_WINDOWLIST_BUTTON);
    for (int m = 0; m < kMemories; ++m) {
        m_cueLists[m] = new dxCueList(this, ID_FirstCueList + m, wxDefaultPosition,
                                      wxSize(200, 100), wxLC_REPORT | wxBORDER_SUNKEN);
        m_notebook.AddPage(m_cueLists[m], wxString::Format("P %d", m + 1), false);
    }
    m_auiManager.AddPane(&m_notebook,
                         wxAuiPaneInfo().Name("Cue").Caption("Cue").Center().CaptionVisible(false)
                             .CloseButton(false).PinButton(false));

    m_liveDisplay = new dxChannelDisplay(this, ID_LiveDisplay, wxDefaultPosition, wxSize(300, 200));
    m_auiManager.AddPane(m_liveDisplay, wxAuiPaneInfo().Name("Device DMX").Caption("Device DMX")
                                            .Right().CloseButton(true).PinButton(false)
                                            .MinSize(150, 150));

    m_editor = new dxChannelEditor(this, ID_Editor, wxDefaultPosition, wxSize(300, 200));
    m_auiManager.AddPane(m_editor, wxAuiPaneInfo().Name("Editor").Caption("Editor").Bottom()
                                       .CloseButton(false).PinButton(false).MinSize(150, 150));

    BuildFixturesPane();

    m_editor->SetSize(wxDefaultCoord, 250);
    m_auiManager.Update();
    SetSize(wxDefaultCoord, wxDefaultCoord, 830, 600);
    AllocateBeforeFirstShow(this);
    // The cue lists not on screen yet are realized once the window is, so that whichever page
    // the user brings up first can take the keyboard at once.
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        event.Skip();
        if (event.IsShown())
            CallAfter([this] {
                for (dxCueList* list : m_cueLists)
                    RealizeWithChildren(list);
            });
    });

    BuildAcceleratorTable();

    SetStatusText(m_editor->CommandLineText(), 0);
    SetStatusText(m_session.StatusText(), 1);

    ApplyViewMode(m_viewMode);

    m_document.SetChangeListener([this](const Outcome& change) { OnDocumentChange(change); });
    UpdateTitle();
    ShowPages();
}

void dxEditorFrame::ShowPages()
{
    const wxString text = wxString::FromUTF8(ImagePagesText(m_document.Pages()));
    wxStatusBar* statusBar = GetStatusBar();
    if (statusBar->GetStatusText(kPagesStatusField) == text)
        return;
    std::vector<int> widths(statusBar->GetFieldsCount());
    for (int field = 0; field < statusBar->GetFieldsCount(); ++field)
        widths[field] = statusBar->GetStatusWidth(field);
    // The last field shares its room with the size grip, about as wide as the bar is high.
    widths[kPagesStatusField] =
        statusBar->GetTextExtent(text).GetWidth() + 20 + statusBar->GetSize().GetHeight();
    statusBar->SetStatusWidths(static_cast<int>(widths.size()), widths.data());
    statusBar->SetStatusText(text, kPagesStatusField);
}

dxEditorFrame::~dxEditorFrame()
{
    // The manager has hooked itself into the frame's event handling and must let go before the
    // frame is destroyed.
    m_auiManager.UnInit();
}

void dxEditorFrame::UpdateTitle()
{
    // A changed show is marked with a leading '*', as desktop editors mark unsaved documents.
    wxString title = m_document.IsModified() ? "*" : "";
    title << kTitle;
    if (!m_document.Path().empty())
        title << " - " << dxShowName(FilePath());
    if (title != GetTitle())
        SetTitle(title);
}

void dxEditorFrame::OnDocumentChange(const Outcome& change)
{
    ShowChange(change);
    Select(m_selection.AfterChange(change, m_document.Show()));
    // The playback option decides which memories the view mode shows.
    if (change.scope == ChangeScope::Settings)
        ReapplyViewModeKeepingPage();
    if (change.scope == ChangeScope::Rig || change.scope == ChangeScope::Show)
        ShowRigOnCells();
    ShowPages();
    ShowRigChange();
    // A show that is saved, loaded, new or undone back to its saved state needs no copy.
    if (!m_document.IsModified())
        m_recovery->Remove();
}

void dxEditorFrame::Select(const Selection& next)
{
    m_selection = next;
    for (int m = 0; m < kMemories; ++m)
        if (m_cueLists[m] && m_cueLists[m]->SelectedSteps() != next.Rows(m))
            m_cueLists[m]->ShowSelectedRows(next.Rows(m), m == next.Memory() ? next.Step() : -1);
}

void dxEditorFrame::ShowChange(const Outcome& change)
{
    switch (change.scope) {
    case ChangeScope::Step:
        // A step stored or deleted takes or leaves its row; after Undo or Redo the rows stand as
        // after loading the same show.
        if (change.fromHistory)
            m_cueLists[change.memory]->ShowMemory(m_document.Memory(change.memory));
        else
            m_cueLists[change.memory]->ShowStep(m_document.Memory(change.memory), change.step);
        break;
    case ChangeScope::Memory:
        m_cueLists[change.memory]->ShowMemory(m_document.Memory(change.memory));
        break;
    case ChangeScope::Show:
        for (int m = 0; m < kMemories; ++m)
            m_cueLists[m]->ShowMemory(m_document.Memory(m));
        break;
    case ChangeScope::Tables:
    case ChangeScope::Settings:
    case ChangeScope::Rig:
    case ChangeScope::None:
        break;
    }
    UpdateTitle();
}

int dxEditorFrame::SelectedPageMemory() const
{
    const int page = m_notebook.GetSelection();
    if (page == wxNOT_FOUND)
        return -1;
    // The page is looked up by its window, so the answer does not rest on the tabs standing in
    // memory order.
    const wxWindow* window = m_notebook.GetPage(page);
    for (int m = 0; m < kMemories; ++m)
        if (m_cueLists[m] == window)
            return m;
    return -1;
}

void dxEditorFrame::OnNew(wxCommandEvent&)
{
    if (ShowOutcome(m_document.New(*this)))
        ShowOtherShow();
}

void dxEditorFrame::ShowOtherShow()
{
    m_editor->ClearLevels();
    ApplyViewMode(m_viewMode);
}

wxAboutDialogInfo dxEditorFrame::AboutInfo()
{
    wxAboutDialogInfo info;
    info.SetName("Corvane");
    info.SetVersion("Jan 19 2020");
    info.SetCopyright("Free to use with Corvane controllers. Support: your Varden lighting dealer.");
    return info;
}

void dxEditorFrame::OnAbout(wxCommandEvent&)
{
    wxAboutBox(AboutInfo());
}

void dxEditorFrame::OnExit(wxCommandEvent&)
{
    // False lets OnClose veto, so Exit asks about unsaved changes just as closing the window does.
    Close(false);
}

void dxEditorFrame::OnClose(wxCloseEvent& event)
{
    if (event.CanVeto() && !ConfirmLeaving(Leaving::Close)) {
        event.Veto();
        return;
    }
    // No tick may write the recovery file again between here and the window's end.
    m_timer.Stop();
    m_terminationWatch->Stop();
    event.Skip();
}

void dxEditorFrame::OnPageChanged(wxAuiNotebookEvent&)
{
    StopPreview();
    Select(m_selection.PageShown(SelectedPageMemory()));
}

// The list tells only of the user's own choices (the window's are shown without an event), so a
// selected row always loads its step's levels into the editor.
void dxEditorFrame::OnStepSelected(wxListEvent& event)
{
    const int memory = event.GetId() - ID_FirstCueList;
    if (memory < 0 || memory >= kMemories)
        return;
    const int step = static_cast<int>(event.GetData());
    Select(m_selection.PickRow(memory, step, m_cueLists[memory]->SelectedSteps()));
    m_editor->SetLevels(m_document.Memory(memory).GetLevels(step));
}

void dxEditorFrame::OnStepDeselected(wxListEvent& event)
{
    const int memory = event.GetId() - ID_FirstCueList;
    if (memory < 0 || memory >= kMemories)
        return;
    Select(m_selection.RowsChanged(memory, m_cueLists[memory]->SelectedSteps()));
}
