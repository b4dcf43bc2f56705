/*
 * Connects the main window's commands to the frame's handlers: a static event table maps ids to
 * methods, and two builders create the menus and the shortcuts that raise those ids. A menu item
 * and a key with the same id arrive at the same handler, so neither path needs code of its own.
 * Items that carry a check mark also have an update handler, which sets the mark from the
 * program's state. The cue list macro is expanded for 0 to 29, one pair of entries for each id
 * from ID_FirstCueList to ID_LastCueList, so a change in the number of memories must be made there
 * too.
 */
#include <wx/accel.h>
#include <wx/aui/auibook.h>
#include <wx/listctrl.h>
#include <wx/menu.h>

#include "app/command_ids.h"
#include "app/editor_frame.h"
#include "app/key_bindings.h"
#include "widgets/gtk_workarounds.h"

// clang-format off
wxBEGIN_EVENT_TABLE(dxEditorFrame, wxFrame)
    EVT_MENU(wxID_NEW, dxEditorFrame::OnNew)
    EVT_MENU(wxID_OPEN, dxEditorFrame::OnOpen)
    EVT_MENU(wxID_SAVE, dxEditorFrame::OnSave)
    EVT_MENU(wxID_SAVEAS, dxEditorFrame::OnSaveAs)
    EVT_MENU(ID_ExportCuebank, dxEditorFrame::OnExportCuebank)
    EVT_MENU(ID_ExportQlc, dxEditorFrame::OnExportQlc)
    EVT_MENU(ID_ImportQlcWorkspace, dxEditorFrame::OnImportQlcWorkspace)
    EVT_MENU(ID_ViewDmx, dxEditorFrame::OnViewDmx)
    EVT_MENU(ID_MergeDmx, dxEditorFrame::OnMergeDmx)
    EVT_UPDATE_UI(ID_MergeDmx, dxEditorFrame::OnUpdateMergeDmx)
    EVT_MENU(ID_GrabDmx, dxEditorFrame::OnGrabDmx)
    EVT_MENU(ID_DeviceSettings, dxEditorFrame::OnDeviceSettings)
    EVT_MENU(ID_Import, dxEditorFrame::OnImport)
    EVT_MENU(ID_Export, dxEditorFrame::OnExport)
    EVT_MENU(wxID_EXIT, dxEditorFrame::OnExit)
    EVT_CLOSE(dxEditorFrame::OnClose)
    EVT_MENU(ID_Undo, dxEditorFrame::OnUndo)
    EVT_MENU(ID_Redo, dxEditorFrame::OnRedo)
    EVT_UPDATE_UI(ID_Undo, dxEditorFrame::OnUpdateUndo)
    EVT_UPDATE_UI(ID_Redo, dxEditorFrame::OnUpdateRedo)
    EVT_MENU(ID_RecordStep, dxEditorFrame::OnRecordStep)
    EVT_MENU(ID_AddStep, dxEditorFrame::OnAddStep)
    EVT_MENU(ID_DeleteStep, dxEditorFrame::OnDeleteStep)
    EVT_MENU(ID_CutSteps, dxEditorFrame::OnCutSteps)
    EVT_MENU(ID_CopySteps, dxEditorFrame::OnCopySteps)
    EVT_MENU(ID_PasteSteps, dxEditorFrame::OnPasteSteps)
    EVT_MENU(ID_PasteLevels, dxEditorFrame::OnPasteLevels)
    EVT_MENU(ID_InsertStep, dxEditorFrame::OnInsertStep)
    EVT_MENU(ID_MoveStepsUp, dxEditorFrame::OnMoveStepsUp)
    EVT_MENU(ID_MoveStepsDown, dxEditorFrame::OnMoveStepsDown)
    EVT_MENU(ID_SetTimes, dxEditorFrame::OnSetTimes)
    EVT_MENU(ID_CopyMemoryTo, dxEditorFrame::OnCopyMemoryTo)
    EVT_MENU(ID_BuildChase, dxEditorFrame::OnBuildChase)
    EVT_MENU(ID_ClearMemory, dxEditorFrame::OnClearMemory)
    EVT_MENU(ID_ClearEditor, dxEditorFrame::OnClearEditor)
    EVT_MENU(ID_PreheatEdit, dxEditorFrame::OnPreheatEdit)
    EVT_MENU(ID_PreheatStore, dxEditorFrame::OnPreheatStore)
    EVT_MENU(ID_PreheatClear, dxEditorFrame::OnPreheatClear)
    EVT_MENU(ID_MaskEdit, dxEditorFrame::OnMaskEdit)
    EVT_MENU(ID_MaskStore, dxEditorFrame::OnMaskStore)
    EVT_MENU(ID_MaskClear, dxEditorFrame::OnMaskClear)
    EVT_MENU(ID_FineChannels, dxEditorFrame::OnFineChannels)
    EVT_MENU(ID_SetColour, dxEditorFrame::OnSetColour)
    EVT_MENU(ID_SetPosition, dxEditorFrame::OnSetPosition)
    EVT_MENU(ID_PlayMemory, dxEditorFrame::OnPlayMemory)
    EVT_UPDATE_UI(ID_PlayMemory, dxEditorFrame::OnUpdatePlayMemory)
    EVT_MENU(ID_Go, dxEditorFrame::OnGo)
    EVT_MENU(ID_SendToOla, dxEditorFrame::OnSendToOla)
    EVT_UPDATE_UI(ID_SendToOla, dxEditorFrame::OnUpdateSendToOla)
    EVT_MENU(ID_OlaUniverse, dxEditorFrame::OnOlaUniverse)
    EVT_MENU(ID_ListenToOla, dxEditorFrame::OnListenToOla)
    EVT_UPDATE_UI(ID_ListenToOla, dxEditorFrame::OnUpdateListenToOla)
    EVT_MENU(ID_OlaInputUniverse, dxEditorFrame::OnOlaInputUniverse)
    EVT_MENU(wxID_ABOUT, dxEditorFrame::OnAbout)
    EVT_MENU(ID_Keys, dxEditorFrame::OnKeys)
    EVT_TIMER(ID_PollTimer, dxEditorFrame::OnPollTimer)
    EVT_MENU_RANGE(ID_ViewPad, ID_ViewOrbis, dxEditorFrame::OnViewMode)
    EVT_MENU_RANGE(ID_KeypadFirst, ID_KeypadLast, dxEditorFrame::OnKeypad)
    EVT_CHAR_HOOK(dxEditorFrame::OnCharHook)
    EVT_AUINOTEBOOK_PAGE_CHANGED(ID_Notebook, dxEditorFrame::OnPageChanged)
#define CORVANE_CUE_LIST_EVENTS(n) \
    EVT_LIST_ITEM_SELECTED(ID_FirstCueList + (n), dxEditorFrame::OnStepSelected) \
    EVT_LIST_ITEM_DESELECTED(ID_FirstCueList + (n), dxEditorFrame::OnStepDeselected)
    CORVANE_CUE_LIST_EVENTS(0)  CORVANE_CUE_LIST_EVENTS(1)  CORVANE_CUE_LIST_EVENTS(2)
    CORVANE_CUE_LIST_EVENTS(3)  CORVANE_CUE_LIST_EVENTS(4)  CORVANE_CUE_LIST_EVENTS(5)
    CORVANE_CUE_LIST_EVENTS(6)  CORVANE_CUE_LIST_EVENTS(7)  CORVANE_CUE_LIST_EVENTS(8)
    CORVANE_CUE_LIST_EVENTS(9)  CORVANE_CUE_LIST_EVENTS(10) CORVANE_CUE_LIST_EVENTS(11)
    CORVANE_CUE_LIST_EVENTS(12) CORVANE_CUE_LIST_EVENTS(13) CORVANE_CUE_LIST_EVENTS(14)
    CORVANE_CUE_LIST_EVENTS(15) CORVANE_CUE_LIST_EVENTS(16) CORVANE_CUE_LIST_EVENTS(17)
    CORVANE_CUE_LIST_EVENTS(18) CORVANE_CUE_LIST_EVENTS(19) CORVANE_CUE_LIST_EVENTS(20)
    CORVANE_CUE_LIST_EVENTS(21) CORVANE_CUE_LIST_EVENTS(22) CORVANE_CUE_LIST_EVENTS(23)
    CORVANE_CUE_LIST_EVENTS(24) CORVANE_CUE_LIST_EVENTS(25) CORVANE_CUE_LIST_EVENTS(26)
    CORVANE_CUE_LIST_EVENTS(27) CORVANE_CUE_LIST_EVENTS(28) CORVANE_CUE_LIST_EVENTS(29)
#undef CORVANE_CUE_LIST_EVENTS
wxEND_EVENT_TABLE()
// clang-format on

void dxEditorFrame::BuildMenuBar()
{
    // The menus are filled first and the finished bar is given to the frame at the end. Each menu
    // passes to the bar or menu it is appended to, and the bar to the frame, so nothing allocated
    // here is deleted here.
    m_menuBar = new wxMenuBar;

    m_fileMenu = new wxMenu;
    m_fileMenu->Append(wxID_NEW, "&New", "");
    m_fileMenu->Append(wxID_OPEN, "&Open", "");
    m_fileMenu->Append(wxID_SAVE, "&Save", "");
    m_fileMenu->Append(wxID_SAVEAS, "Save &As", "");
    m_fileMenu->AppendSeparator();
    m_fileMenu->Append(ID_ExportCuebank, "Export to Cuebank", "");
    // The ellipsis is not ASCII: it takes three bytes in UTF-8. A plain narrow literal would be
    // converted by the current locale and could come out wrong, so each label with an ellipsis
    // goes through FromUTF8.
    m_fileMenu->Append(ID_ImportQlcWorkspace, wxString::FromUTF8("Import &QLC+ Workspace…"), "");
    m_fileMenu->Append(ID_ExportQlc, wxString::FromUTF8("Export QLC+ &Workspace…"), "");
    m_fileMenu->AppendSeparator();
    m_fileMenu->Append(wxID_EXIT, "E&xit", "");
    m_menuBar->Append(m_fileMenu, "&File");

    wxMenu* device = new wxMenu;
    device->Append(ID_ViewDmx, "&View DMX", "");
    // The toolkit flips the mark on a click, but OnUpdateMergeDmx sets it again from the session,
    // so the session's merge state decides what is shown. An item of this kind needs both an
    // EVT_MENU and an EVT_UPDATE_UI entry in the table.
    device->Append(ID_MergeDmx, "&Merge DMX", "", wxITEM_CHECK);
    device->Append(ID_GrabDmx, "&Grab DMX", "");
    device->AppendSeparator();
    device->Append(ID_DeviceSettings, "&Settings", "");
    device->AppendSeparator();
    device->Append(ID_Import, "&Import", "");
    device->Append(ID_Export, "&Export", "");
    device->AppendSeparator();
    device->Append(ID_PlayMemory, "&Play Memory", "", wxITEM_CHECK);
    device->Append(ID_Go, "&Go", "");
    device->Append(ID_SendToOla, "Send to &OLA", "", wxITEM_CHECK);
    device->Append(ID_OlaUniverse, wxString::FromUTF8("OLA &Universe…"), "");
    device->Append(ID_ListenToOla, "&Listen to OLA", "", wxITEM_CHECK);
    // 'i' is Import's in this menu, so the label uses 'n'.
    device->Append(ID_OlaInputUniverse, wxString::FromUTF8("OLA I&nput Universe…"), "");
    m_menuBar->Append(device, "&Device");

    wxMenu* edit = new wxMenu;
    edit->Append(ID_Undo, "&Undo", "");
    edit->Append(ID_Redo, "Re&do", "");
    edit->AppendSeparator();
    edit->Append(ID_RecordStep, "&Record Step", "");
    edit->Append(ID_AddStep, "&Add Step", "");
    edit->Append(ID_DeleteStep, "&Delete Step", "");
    edit->Append(ID_CutSteps, "Cu&t Steps", "");
    // 'c' is Clear Editor's, so Copy Steps uses 'o' and Cut Steps 't'.
    edit->Append(ID_CopySteps, "C&opy Steps", "");
    edit->Append(ID_PasteSteps, "&Paste Steps", "");
    edit->Append(ID_PasteLevels, "Paste Le&vels", "");
    edit->Append(ID_InsertStep, "&Insert Step", "");
    edit->Append(ID_MoveStepsUp, "Move Step&s Up", "");
    edit->Append(ID_MoveStepsDown, "Move Steps Do&wn", "");
    // 'i' is Insert Step's.
    edit->Append(ID_SetTimes, wxString::FromUTF8("Set Ti&mes…"), "");
    // 'c', 'o' and 'p' are taken by Clear Editor, Copy Steps and Paste Steps, so this label uses
    // 'y'.
    edit->Append(ID_CopyMemoryTo, wxString::FromUTF8("Cop&y Memory To…"), "");
    edit->Append(ID_BuildChase, wxString::FromUTF8("Build C&hase…"), "");
    edit->Append(ID_ClearEditor, "&Clear Editor", "");
    edit->AppendSeparator();
    edit->Append(ID_ClearMemory, "C&lear Memory", "");
    edit->AppendSeparator();
    wxMenu* preheat = new wxMenu;
    preheat->Append(ID_PreheatEdit, "Edit", "");
    preheat->Append(ID_PreheatStore, "Store", "");
    preheat->Append(ID_PreheatClear, "Clear", "");
    // The submenu itself raises no command, so it needs no id of its own. Its items do, and their
    // events reach the frame's table like those of the Edit menu's own items.
    edit->Append(wxID_ANY, "Preheat", preheat, "");
    wxMenu* mask = new wxMenu;
    mask->Append(ID_MaskEdit, "Edit", "");
    mask->Append(ID_MaskStore, "Store", "");
    mask->Append(ID_MaskClear, "Clear", "");
    edit->Append(wxID_ANY, "Mask", mask, "");
    edit->Append(ID_FineChannels, "16 Bit", "");
    m_menuBar->Append(edit, "&Edit");

    m_menuBar->Append(BuildRigMenu(), "&Rig");

    // One EVT_MENU_RANGE entry serves the whole menu and sends every id from ID_ViewPad (6024) to
    // ID_ViewOrbis (6029) to OnViewMode. An item with an id outside that range would not reach it.
    wxMenu* view = new wxMenu;
    view->Append(ID_ViewPad, "Corvane &Pad", "");
    view->Append(ID_ViewSlide, "Corvane &Slide", "");
    view->Append(ID_ViewPadSlide, "Corvane PadSlide", "");
    view->Append(ID_ViewRail, "Corvane &Rail", "");
    view->Append(ID_ViewFerroMini, "&Ferro Mini", "");
    view->Append(ID_ViewOrbis, "&Orbis", "");
    m_menuBar->Append(view, "&View Mode");

    wxMenu* help = new wxMenu;
    help->Append(wxID_ABOUT, "&About", "");
    help->Append(ID_Keys, "&Keys", "");
    m_menuBar->Append(help, "&Help");

    SetMenuBar(m_menuBar);
    // Of the menus filled in this method, File and Help are the ones with stock command ids, such
    // as wxID_SAVE and wxID_ABOUT, for which GTK may supply shortcuts of its own. A stock id added
    // to another menu would need the same call.
    RemoveStockShortcuts(m_fileMenu);
    RemoveStockShortcuts(help);
}

// Copies kKeyBindings into the toolkit's form, entry by entry. The labels in BuildMenuBar hold no
// shortcut text, so a key is tied to its command here by the id alone. The id decides the handler:
// a binding with id 6070 falls in the keypad range 6064 to 6082 and goes to OnKeypad, as digit 5
// (6070 - 6065).
void dxEditorFrame::BuildAcceleratorTable()
{
    wxAcceleratorEntry entries[kKeyBindingCount];
    for (std::size_t i = 0; i < kKeyBindingCount; ++i)
        entries[i].Set(kKeyBindings[i].flags, kKeyBindings[i].key, kKeyBindings[i].id);
    // The table keeps its own copy of the entries, so the local array may go. Setting it replaces
    // the frame's previous table as a whole, so a shortcut added elsewhere by the same call would
    // drop these.
    SetAcceleratorTable(wxAcceleratorTable(kKeyBindingCount, entries));
}
