#ifndef CORVANE_WIDGETS_GTK_WORKAROUNDS_H
#define CORVANE_WIDGETS_GTK_WORKAROUNDS_H

#include <string>

#include <wx/gdicmn.h>

class wxComboBox;
class wxDialog;
class wxKeyEvent;
class wxMenu;
class wxSpinCtrl;
class wxTopLevelWindow;
class wxWindow;

// The places where GTK does not do what the editor needs, each undone here so the rest of the
// program stays plain toolkit code. This is the only unit that calls GTK itself.

// Makes GTK try X11 (XWayland) before Wayland when it opens its display; has an effect only
// before the toolkit starts.
void PreferX11BeforeWayland();

// Opens the display that GTK will draw on, as GTK opens it (through the backends allowed, on
// displayName, the value of --display, or where empty on the display the environment names), and
// leaves it open for GTK, which takes it as its own when it starts: called before wxWidgets
// starts, so that a missing display is known before wxWidgets would report it in a message box,
// which itself needs a display. programPath names the program as GTK names it. False when no
// display could be opened.
bool OpenDisplayBeforeToolkit(const char* programPath, const std::string& displayName);

// Takes the stock shortcuts off the items of menu, which must already be in the menu bar. GTK
// gives items with standard ids their stock shortcuts (Ctrl+N, Ctrl+O, Ctrl+S, Ctrl+Q), which
// would empty or close the show at a slip of the hand without a question; the window's only keys
// are its accelerator table.
void RemoveStockShortcuts(wxMenu* menu);

// True when the key of event types ch on the current keyboard layout. On GTK a key that types a
// shifted or AltGr character (shift+2, AltGr+Q, ...) arrives with the unshifted character as its
// unicode key, so accelerators on such characters never fire; its raw code is the keysym of the
// typed character, and Latin-1 keysyms are the character codes, so checking both catches ch on
// any layout.
bool TypesCharacter(const wxKeyEvent& event, int ch);

// Takes the drop-down button of combo out of the tab order. GTK puts it there after the text, so
// Tab from one field would land on the button instead of the next field; the button still opens
// the list on a click.
void KeepButtonOutOfTabOrder(wxComboBox* combo);

// Leaves text typed into spin that is not a whole number within its range as it was typed, with
// the value unchanged. GTK would turn such text into the nearest number of the range as soon as
// the field loses the focus or Return is pressed (115 in a field that ends at 100 becoming 100),
// before a dialog's OK could see what the user typed; the text is then still there to be
// checked and refused. The arrows go on from the value.
void KeepTypedSpinText(wxSpinCtrl* spin);

// The size for a spin control laid out plannedWidth pixels wide: that width, or the toolkit's
// own where it needs more (GTK puts both arrow buttons beside the text and draws a narrower
// control cut off), with the toolkit's height.
wxSize FittedSpinSize(wxSpinCtrl* spin, int plannedWidth);

// Ends the modal run of dialog as its Cancel button would. GTK runs its own dialogs (message
// boxes, file choosers) in a loop of their own that EndModal does not reach: they are given
// GTK's cancel response; every other dialog ends with EndModal(wxID_CANCEL). False when the
// dialog is not far enough into its run to be ended yet.
bool EndModalAsCancelled(wxDialog* dialog);

// Gives window, not yet shown, its own size as its allocation. Under a window manager that
// reports frame extents, wxWidgets holds the first show back until it knows them and then shows
// the window at a placeholder allocation two pixels wide, below the menu bar's minimum width:
// GTK then complains that it has less space than the bar's items need. Call it after the
// window's size is set and before it is shown.
void AllocateBeforeFirstShow(wxTopLevelWindow* window);

// Realizes window and the windows inside it, shown or hidden, once its top-level window is
// shown. GTK realizes a hidden window only when it is first shown; a notebook page shown and
// given the focus by the key that picked it from the page list is not realized yet when that
// key's release reaches it, and GTK complains of an event for an unrealized widget.
void RealizeWithChildren(wxWindow* window);

#endif
