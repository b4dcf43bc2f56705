#ifndef CORVANE_APP_START_OPTIONS_H
#define CORVANE_APP_START_OPTIONS_H

#include <cstdint>
#include <string>
#include <vector>

#include "device/ola_target.h"

// What the program decides from its command line and environment before the toolkit starts.
// Nothing here needs a display.

// The result of reading the command line.
struct EditorStart {
    enum Action { Run, ShowHelp, ShowVersion, UsageError };
    Action action = Run;
    // The show file to open once the window is shown; empty for none.
    std::string file;
    // For UsageError: what was wrong, without the program name.
    std::string error;
    // The display named by the toolkit's --display option; empty for none.
    std::string display;
    // The OLA universe given with --ola-universe, -1 when none was.
    int olaUniverse = -1;
    // The RPC port of the OLA daemon (--ola-port).
    uint16_t olaPort = kOlaDefaultPort;
};

// Reads the arguments after the program name. The toolkit's own options (--display=X,
// --display X, --name, --class, --gtk-module, ...) are skipped, as the toolkit takes them
// itself; "--" ends the options.
EditorStart ParseEditorArguments(const std::vector<std::string>& arguments);

// The texts printed by --help and --version, each ending in a newline.
std::string EditorHelpText();
std::string EditorVersionText();

// Whether to ask GDK for X11 before Wayland: only when the session offers both (both
// variables set and not empty) and the user chose no backend (GDK_BACKEND unset or empty).
// A null pointer stands for an unset variable.
bool PreferX11Backend(const char* waylandDisplay, const char* display, const char* gdkBackend);

// What to say, without the program name, when no display can be opened: "cannot open display"
// with the display that --display names (displayOption, empty for none), or else the display
// named in the environment for the first backend GDK tries that has one: DISPLAY for X11
// ("cannot open display :1"), WAYLAND_DISPLAY for Wayland ("cannot open Wayland display
// wayland-1"). GDK tries the backends GDK_BACKEND lists, else X11 first where PreferX11Backend
// says so, else Wayland first. Without a name when no display is named at all.
std::string DisplayErrorText(const std::string& displayOption, const char* waylandDisplay,
                             const char* display, const char* gdkBackend);

#endif
