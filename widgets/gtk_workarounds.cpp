/*
 * Adjusts GTK behaviour by working on the GtkWidget beneath wxWidgets objects; other platforms get
 * a no-op or a plain wxWidgets path. Order matters at startup: the backend choice comes before the
 * display is opened, and that before the toolkit starts, while the widget functions need controls
 * that already exist. For spin controls two signal handlers work as a pair, ReadTypedSpinText
 * leaving a mark on the widget that WriteSpinText takes away.
 */
#include "widgets/gtk_workarounds.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/event.h>
#include <wx/menu.h>
#include <wx/spinctrl.h>
#include <wx/toplevel.h>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

namespace {

#ifdef __WXGTK__
// A button ends the descent, while other containers are searched further down.
// gtk_container_forall also visits internal children, which gtk_container_foreach would leave out.
void RefuseFocus(GtkWidget* widget, gpointer)
{
    if (GTK_IS_BUTTON(widget))
        gtk_widget_set_can_focus(widget, FALSE);
    else if (GTK_IS_CONTAINER(widget) && !GTK_IS_ENTRY(widget))
        gtk_container_forall(GTK_CONTAINER(widget), RefuseFocus, nullptr);
}

// Set between the input and output signals of a spin button whose text is kept as typed.
constexpr char kKeepTextKey[] = "corvane-keep-typed-text";

// Reads text as a whole number: optional blanks, an optional sign, digits, optional blanks.
bool ReadWholeNumber(const char* text, double* number)
{
    // strtol reports overflow through errno, so it must be cleared first. With 12.5 it stops at
    // the point and the end check refuses the text; with empty text end never moves.
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || errno == ERANGE)
        return false;
    while (*end == ' ' || *end == '\t')
        ++end;
    if (*end != '\0')
        return false;
    *number = static_cast<double>(value);
    return true;
}

// Returning TRUE tells GTK to use newValue instead of reading the text itself. In a range of 1 to
// 100 with the value at 40, typing 70 gives 70 and typing 115 gives 40 again.
gint ReadTypedSpinText(GtkSpinButton* spin, gdouble* newValue, gpointer)
{
    double lower = 0, upper = 0, number = 0;
    gtk_spin_button_get_range(spin, &lower, &upper);
    if (ReadWholeNumber(gtk_entry_get_text(GTK_ENTRY(spin)), &number) && number >= lower &&
        number <= upper) {
        *newValue = number;
        return TRUE;
    }
    // The value stays, and the output that follows at once leaves the text alone.
    *newValue = gtk_spin_button_get_value(spin);
    g_object_set_data(G_OBJECT(spin), kKeepTextKey, GINT_TO_POINTER(1));
    return TRUE;
}

// FALSE lets GTK write the value as usual, TRUE says the text is already dealt with. Removing the
// mark limits it to one output, so later value changes show again.
gboolean WriteSpinText(GtkSpinButton* spin, gpointer)
{
    if (!g_object_get_data(G_OBJECT(spin), kKeepTextKey))
        return FALSE;
    g_object_set_data(G_OBJECT(spin), kKeepTextKey, nullptr);
    return TRUE;
}
#endif

}  // namespace

void PreferX11BeforeWayland()
{
#ifdef __WXGTK__
    gdk_set_allowed_backends("x11,wayland");
#endif
}

bool OpenDisplayBeforeToolkit(const char* programPath, const std::string& displayName)
{
#ifdef __WXGTK__
    // The display's leader window is named as GTK names the program's windows when it starts:
    // the program's file name, and as class the same with a capital.
    if (!g_get_prgname()) {
        gchar* name = g_path_get_basename(programPath);
        g_set_prgname(name);
        g_free(name);
    }
    if (!gdk_get_program_class()) {
        // Works on a copy because the string from g_get_prgname belongs to GLib. A program named
        // demo gets the class Demo.
        std::string programClass = g_get_prgname();
        if (!programClass.empty())
            programClass[0] = g_ascii_toupper(programClass[0]);
        gdk_set_program_class(programClass.c_str());
    }
    return gdk_display_open(displayName.empty() ? nullptr : displayName.c_str()) != nullptr;
#else
    (void)programPath;
    (void)displayName;
    return true;
#endif
}

void RemoveStockShortcuts(wxMenu* menu)
{
#ifdef __WXGTK__
    for (wxMenuItem* item : menu->GetMenuItems()) {
        GtkWidget* widget = item->GetMenuItem();
        if (!widget || !menu->m_accel)
            continue;
        // This is a newly made list, so disconnecting closures does not disturb the walk. Its
        // nodes are freed afterwards, not the closures.
        GList* closures = gtk_widget_list_accel_closures(widget);
        for (GList* node = closures; node; node = node->next)
            gtk_accel_group_disconnect(menu->m_accel, static_cast<GClosure*>(node->data));
        g_list_free(closures);
        if (GtkWidget* label = gtk_bin_get_child(GTK_BIN(widget)))
            if (GTK_IS_ACCEL_LABEL(label))
                gtk_accel_label_set_accel_closure(GTK_ACCEL_LABEL(label), nullptr);
    }
#else
    (void)menu;
#endif
}

bool TypesCharacter(const wxKeyEvent& event, int ch)
{
    if (event.GetUnicodeKey() == ch)
        return true;
#ifdef __WXGTK__
    // For @ typed as shift+2 the unicode key is 50 and the raw code 64, so this comparison is the
    // one that matches.
    return event.GetRawKeyCode() == static_cast<wxUint32>(ch);
#else
    return false;
#endif
}

void KeepButtonOutOfTabOrder(wxComboBox* combo)
{
#ifdef __WXGTK__
    if (GtkWidget* widget = combo->GetHandle(); widget && GTK_IS_CONTAINER(widget))
        gtk_container_forall(GTK_CONTAINER(widget), RefuseFocus, nullptr);
#else
    (void)combo;
#endif
}

void KeepTypedSpinText(wxSpinCtrl* spin)
{
#ifdef __WXGTK__
    if (GtkWidget* widget = spin->GetHandle(); widget && GTK_IS_SPIN_BUTTON(widget)) {
        g_signal_connect(widget, "input", G_CALLBACK(ReadTypedSpinText), nullptr);
        g_signal_connect(widget, "output", G_CALLBACK(WriteSpinText), nullptr);
    }
#else
    (void)spin;
#endif
}

wxSize FittedSpinSize(wxSpinCtrl* spin, int plannedWidth)
{
    const wxSize best = spin->GetBestSize();
    // A planned width of 60 against a best width of 94 gives 94; a planned 120 stays 120.
    return wxSize(std::max(plannedWidth, best.x), best.y);
}

bool EndModalAsCancelled(wxDialog* dialog)
{
#ifdef __WXGTK__
    GtkWidget* widget = dialog->GetHandle();
    if (!widget)
        return false;
    if (GTK_IS_DIALOG(widget)) {
        gtk_dialog_response(GTK_DIALOG(widget), GTK_RESPONSE_CANCEL);
        return true;
    }
#endif
    // EndModal may only be called on a dialog that is running modally.
    if (!dialog->IsModal())
        return false;
    dialog->EndModal(wxID_CANCEL);
    return true;
}

void AllocateBeforeFirstShow(wxTopLevelWindow* window)
{
#ifdef __WXGTK__
    GtkWidget* widget = window->GetHandle();
    // Once realized, the window keeps the allocation it has.
    if (!widget || gtk_widget_get_realized(widget))
        return;
    const wxSize size = window->GetSize();
    GtkAllocation allocation = {0, 0, size.x, size.y};
    gtk_widget_set_allocation(widget, &allocation);
#else
    (void)window;
#endif
}

void RealizeWithChildren(wxWindow* window)
{
#ifdef __WXGTK__
    if (GtkWidget* widget = window->GetHandle())
        gtk_widget_realize(widget);
    // Children follow their parent, since GTK needs a parent realized before the widgets inside
    // it.
    for (wxWindow* child : window->GetChildren())
        RealizeWithChildren(child);
#else
    (void)window;
#endif
}
