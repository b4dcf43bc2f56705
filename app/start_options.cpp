/*
 * Decides how the editor starts and words what it prints, working only from the arguments and
 * environment values it is handed. ParseEditorArguments goes through the words from left to right
 * and returns at the first help, version or usage error, so later words are not looked at.
 * PreferX11Backend sets the order of display backends, and DisplayErrorText asks it too, so that
 * the message names a display in that same order.
 */
#include "app/start_options.h"

#include <algorithm>
#include <iterator>

#include "show/decimal_number.h"

namespace {

// Options GTK and GDK read from the command line, with and without a value.
const char* const kToolkitOptionsWithValue[] = {
    "--display", "--name", "--class", "--gtk-module", "--gdk-debug", "--gdk-no-debug",
    "--gtk-debug", "--gtk-no-debug",
};
const char* const kToolkitFlags[] = {"--g-fatal-warnings"};

// Searches the range from first up to but not including last. The std::string on one side makes
// this a comparison of text, not of pointers, and only a full match counts: "--disp" is not
// "--display".
bool IsOneOf(const std::string& word, const char* const* first, const char* const* last)
{
    return std::find(first, last, word) != last;
}

bool IsSet(const char* variable)
{
    return variable && *variable;
}

// A decimal number from first to last; -1 when text is anything else.
long ReadNumber(const std::string& text, long first, long last)
{
    // Since -1 means failure, first has to be 0 or more for the result to be unambiguous.
    const auto number = ParseDecimal(text, first, last);
    return number ? static_cast<long>(*number) : -1;
}

}  // namespace

EditorStart ParseEditorArguments(const std::vector<std::string>& arguments)
{
    EditorStart start;
    bool optionsEnded = false;
    // Records the error in start and returns a copy of it. The file is cleared so that a usage
    // error names none to open; options read before the error stay set.
    auto usage = [&start](const std::string& error) {
        start.action = EditorStart::UsageError;
        start.error = error;
        start.file.clear();
        return start;
    };

    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // A lone "-" is too short to be an option and is taken as a file name. After "--" every
        // word is one, even "-x" or a second "--".
        if (!optionsEnded && argument.size() > 1 && argument[0] == '-') {
            if (argument == "--") {
                optionsEnded = true;
                continue;
            }
            if (argument == "-h" || argument == "--help")
                return EditorStart{EditorStart::ShowHelp, {}, {}, {}};
            if (argument == "--version")
                return EditorStart{EditorStart::ShowVersion, {}, {}, {}};
            // Without '=' find gives npos and substr the whole word, so name == argument means
            // that the value, if one is needed, is the next word. "--ola-port=9010" gives the name
            // "--ola-port" and the value "9010".
            const std::string name = argument.substr(0, argument.find('='));
            if (name == "--ola-universe" || name == "--ola-port") {
                std::string value;
                // The separate form moves i on to the value, so the loop does not read it again as
                // a file name. The next word is taken even when it begins with '-'.
                if (name != argument)
                    value = argument.substr(name.size() + 1);
                else if (++i < arguments.size())
                    value = arguments[i];
                else
                    return usage("option '" + argument + "' needs a value");
                const bool universe = name == "--ola-universe";
                const long first = universe ? kOlaFirstUniverse : 1;
                // The upper limit for a port is the largest uint16_t, so the cast below loses
                // nothing.
                const long last = universe ? kOlaLastUniverse : 65535;
                const long number = ReadNumber(value, first, last);
                if (number < 0)
                    return usage("invalid " + std::string(universe ? "universe" : "port") +
                                 " '" + value + "' for " + name + " (" + std::to_string(first) +
                                 "-" + std::to_string(last) + ")");
                if (universe)
                    start.olaUniverse = static_cast<int>(number);
                else
                    start.olaPort = static_cast<uint16_t>(number);
                continue;
            }
            if (IsOneOf(name, std::begin(kToolkitOptionsWithValue),
                        std::end(kToolkitOptionsWithValue))) {
                // i moves on only in the separate form, as && stops at the first false part. The
                // value itself is not checked.
                if (name == argument && ++i == arguments.size())
                    return usage("option '" + argument + "' needs a value");
                // Of the toolkit's values only the display is kept; when it is given twice the
                // last one counts.
                if (name == "--display")
                    start.display =
                        name == argument ? arguments[i] : argument.substr(name.size() + 1);
                continue;
            }
            // Compares the whole argument, not name, so a flag written with "=value" is refused as
            // unknown.
            if (IsOneOf(argument, std::begin(kToolkitFlags), std::end(kToolkitFlags)))
                continue;
            return usage("unknown option '" + argument + "'");
        }
        // An empty name has to be refused, because an empty start.file means that no file was
        // given and the check for a second file relies on it.
        if (argument.empty())
            return usage("an empty file name");
        if (!start.file.empty())
            return usage("only one file can be opened, not '" + start.file + "' and '" +
                         argument + "'");
        start.file = argument;
    }
    return start;
}

// The ranges and defaults come from the constants the parser and EditorStart use, so the help
// changes with them.
std::string EditorHelpText()
{
    return "Usage: corvane-editor [OPTION]... [FILE]\n"
           "\n"
           "Builds the whole content of a Corvane USB DMX-512 playback controller: 30 cue\n"
           "lists of up to 100 steps, the controller's options and its preheat, mask and\n"
           "fine-channel tables. FILE, a show file (.cvn), is opened once the window is\n"
           "shown, as File > Open opens it.\n"
           "\n"
           "Options:\n"
           "  -h, --help     show this help and exit\n"
           "      --version  show the version and exit\n"
           "      --ola-universe=N\n"
           "                 the OLA universe Device > Send to OLA sends to (" +
           std::to_string(kOlaFirstUniverse) + "-" + std::to_string(kOlaLastUniverse) +
           ");\n"
           "                 without it the one chosen last, " +
           std::to_string(kOlaDefaultUniverse) + " at first\n"
           "      --ola-port=P\n"
           "                 the RPC port of the OLA daemon (olad), " +
           std::to_string(kOlaDefaultPort) + " by default\n"
           "\n"
           "The toolkit's own options, such as --display=DISPLAY, are passed on to GTK.\n"
           "On a Wayland session that also offers an X server the editor runs on X11\n"
           "(XWayland), where its panes can be docked again after they float; set\n"
           "GDK_BACKEND=wayland to run it on Wayland itself.\n"
           "\n"
           "Exit status: 0 once the window is closed, 1 when no display can be opened or\n"
           "the toolkit cannot start, 2 wrong usage.\n";
}

std::string EditorVersionText()
{
    // CORVANE_VERSION has to be a macro for a string literal, as the compiler joins it to its
    // neighbours.
    return "corvane-editor " CORVANE_VERSION "\n";
}

bool PreferX11Backend(const char* waylandDisplay, const char* display, const char* gdkBackend)
{
    return IsSet(waylandDisplay) && IsSet(display) && !IsSet(gdkBackend);
}

std::string DisplayErrorText(const std::string& displayOption, const char* waylandDisplay,
                             const char* display, const char* gdkBackend)
{
    const std::string text = "cannot open display";
    // A display named on the command line goes before anything in the environment.
    if (!displayOption.empty())
        return text + " " + displayOption;

    // GTK's own order when the user chose none; "*" in GDK_BACKEND stands for it.
    std::string backends = "wayland,x11";
    if (IsSet(gdkBackend)) {
        backends = gdkBackend;
        // Only the first "*" is replaced: "x11,*" becomes "x11,wayland,x11". The repeated name
        // does no harm, as it is merely tested again.
        const size_t any = backends.find('*');
        if (any != std::string::npos)
            backends.replace(any, 1, "wayland,x11");
    } else if (PreferX11Backend(waylandDisplay, display, gdkBackend)) {
        backends = "x11,wayland";
    }
    size_t start = 0;
    // Walks the comma-separated list. For "wayland,x11" the first item ends at 7 and the next
    // starts at 8; it ends at the size, 11, so start becomes 12 and the loop stops. The min turns
    // npos into the size for the last item.
    while (start <= backends.size()) {
        const size_t end = std::min(backends.find(',', start), backends.size());
        const std::string backend = backends.substr(start, end - start);
        // A backend whose variable is unset is passed over, as is a name other than these two, and
        // the next one is tried.
        if (backend == "x11" && IsSet(display))
            return text + " " + display;
        if (backend == "wayland" && IsSet(waylandDisplay))
            return "cannot open Wayland display " + std::string(waylandDisplay);
        start = end + 1;
    }
    return text;
}
