/*
 * Checks the decisions taken from the command line and environment at start-up: what to do, which
 * file to open, which display and backend to use, and what to print on failure.
 * ParseEditorArguments turns the words into an EditorStart holding an action, its values and an
 * error text. PreferX11Backend and DisplayErrorText work from the display variables instead, and
 * have to agree that X11 goes first when both displays are offered and no backend is chosen. Most
 * cases are table rows, with the inputs repeated in the failure message.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/start_options.h"

namespace {

// The arguments of a case as the failure message shows them.
std::string Words(const std::vector<std::string>& arguments)
{
    std::string words;
    // Brackets keep word boundaries visible: {"--display", ":1"} prints as [--display][:1], and an
    // empty word as [].
    for (const std::string& word : arguments)
        words += "[" + word + "]";
    return words;
}

TEST(EditorArguments, ReadsOneFileHelpVersionAndTheToolkitsOptions)
{
    using A = EditorStart::Action;
    // The first of --help and --version decides and ends the parse, so "--help --bogus" shows help
    // instead of an error, and a file named earlier is dropped. Option names must match whole:
    // "--displays=:1" is refused although it begins like --display. "--help=yes" fails because a
    // flag takes no value. A lone "-" counts as a file, an empty word is an error, and the limit
    // of one file also holds across "--".
    const struct {
        std::vector<std::string> arguments;
        A action;
        const char* file;
    } cases[] = {
        {{}, A::Run, ""},
        {{"show.cvn"}, A::Run, "show.cvn"},
        {{"/shows/club night.cvn"}, A::Run, "/shows/club night.cvn"},
        {{"--help"}, A::ShowHelp, ""},
        {{"-h"}, A::ShowHelp, ""},
        {{"show.cvn", "--help"}, A::ShowHelp, ""},
        {{"--version"}, A::ShowVersion, ""},
        {{"--version", "--help"}, A::ShowVersion, ""},
        {{"--help", "--bogus"}, A::ShowHelp, ""},
        // GTK takes these itself, with the value in the same word or the next.
        {{"--display=:1", "show.cvn"}, A::Run, "show.cvn"},
        {{"--display", ":1", "show.cvn"}, A::Run, "show.cvn"},
        {{"show.cvn", "--name", "desk", "--class", "Desk"}, A::Run, "show.cvn"},
        {{"--gtk-module", "canberra-gtk-module", "--g-fatal-warnings"}, A::Run, ""},
        {{"--gdk-debug=events"}, A::Run, ""},
        // After "--" every word is a file, even one that looks like an option.
        {{"--", "--help"}, A::Run, "--help"},
        {{"--", "-h.cvn"}, A::Run, "-h.cvn"},
        {{"-"}, A::Run, "-"},
        {{"--bogus"}, A::UsageError, ""},
        {{"-x", "show.cvn"}, A::UsageError, ""},
        {{"--help=yes"}, A::UsageError, ""},
        {{"--displays=:1"}, A::UsageError, ""},
        {{"a.cvn", "b.cvn"}, A::UsageError, ""},
        {{"a.cvn", "--", "b.cvn"}, A::UsageError, ""},
        {{"--display"}, A::UsageError, ""},
        {{""}, A::UsageError, ""},
    };
    for (const auto& c : cases) {
        const std::string words = Words(c.arguments);
        const EditorStart start = ParseEditorArguments(c.arguments);
        EXPECT_EQ(start.action, c.action) << words;
        EXPECT_EQ(start.file, c.file) << words;
        // An error text must be present for a usage error and absent for the other actions.
        EXPECT_EQ(start.error.empty(), c.action != A::UsageError) << words << " " << start.error;
    }
}

TEST(EditorArguments, UsageErrorsNameWhatWasWrong)
{
    EXPECT_EQ(ParseEditorArguments({"--bogus"}).error, "unknown option '--bogus'");
    EXPECT_EQ(ParseEditorArguments({"a.cvn", "b.cvn"}).error,
              "only one file can be opened, not 'a.cvn' and 'b.cvn'");
    EXPECT_EQ(ParseEditorArguments({"x.cvn", "--display"}).error,
              "option '--display' needs a value");
    // The message quotes the value apart from its option, and reads the same whether the two were
    // joined by "=" or given as separate words.
    EXPECT_EQ(ParseEditorArguments({"--ola-universe=65536"}).error,
              "invalid universe '65536' for --ola-universe (0-65535)");
    EXPECT_EQ(ParseEditorArguments({"--ola-port", "0"}).error,
              "invalid port '0' for --ola-port (1-65535)");
}

// The OLA options in both spellings, their defaults, and every value that is not a number in
// range, which the program refuses with exit status 2 before the toolkit starts.
TEST(EditorArguments, ReadsTheOlaUniverseAndPort)
{
    using A = EditorStart::Action;
    // A universe of -1 means none was given, which is why "-1" is refused as input; 0 is a real
    // universe, while port 0 is not accepted. When an option is repeated the later value wins, so
    // 3 followed by 4 gives 4. The whole word must be decimal digits: "1x", " 1" and "0x10" fail,
    // and 99999999999 checks a number too large for 32 bits. After "--" the same spelling is a
    // file name, so the port keeps its default.
    const struct {
        std::vector<std::string> arguments;
        A action;
        int universe;
        int port;
    } cases[] = {
        {{}, A::Run, -1, 9010},
        {{"show.cvn"}, A::Run, -1, 9010},
        {{"--ola-universe", "0"}, A::Run, 0, 9010},
        {{"--ola-universe=65535", "show.cvn"}, A::Run, 65535, 9010},
        {{"--ola-universe", "7", "--ola-port", "9099"}, A::Run, 7, 9099},
        {{"--ola-port=1"}, A::Run, -1, 1},
        {{"--ola-port", "65535"}, A::Run, -1, 65535},
        {{"--ola-universe", "3", "--ola-universe=4"}, A::Run, 4, 9010},
        {{"--ola-universe"}, A::UsageError, -1, 9010},
        {{"--ola-universe="}, A::UsageError, -1, 9010},
        {{"--ola-universe", "65536"}, A::UsageError, -1, 9010},
        {{"--ola-universe", "-1"}, A::UsageError, -1, 9010},
        {{"--ola-universe", "1x"}, A::UsageError, -1, 9010},
        {{"--ola-universe", " 1"}, A::UsageError, -1, 9010},
        {{"--ola-universe", "99999999999"}, A::UsageError, -1, 9010},
        {{"--ola-port", "0"}, A::UsageError, -1, 9010},
        {{"--ola-port=65536"}, A::UsageError, -1, 9010},
        {{"--ola-port=0x10"}, A::UsageError, -1, 9010},
        {{"--ola-ports=9010"}, A::UsageError, -1, 9010},
        {{"--", "--ola-port=9010"}, A::Run, -1, 9010},
    };
    for (const auto& c : cases) {
        const std::string words = Words(c.arguments);
        const EditorStart start = ParseEditorArguments(c.arguments);
        EXPECT_EQ(start.action, c.action) << words;
        // Universe and port count only when the editor will run; the numbers in the usage error
        // rows are placeholders and are not compared.
        if (c.action == A::Run) {
            EXPECT_EQ(start.olaUniverse, c.universe) << words;
            EXPECT_EQ(start.olaPort, c.port) << words;
        }
    }
}

TEST(EditorArguments, KeepTheDisplayNamedForTheToolkit)
{
    EXPECT_EQ(ParseEditorArguments({"--display=:1", "show.cvn"}).display, ":1");
    EXPECT_EQ(ParseEditorArguments({"show.cvn", "--display", "host:2"}).display, "host:2");
    EXPECT_EQ(ParseEditorArguments({"--display=:1", "--display=:3"}).display, ":3")
        << "the last one counts, as in GTK";
    // Another toolkit option's value must not end up as the display, and neither must a word after
    // "--".
    EXPECT_EQ(ParseEditorArguments({"--name", "desk", "show.cvn"}).display, "");
    EXPECT_EQ(ParseEditorArguments({"--", "--display=:1"}).display, "");
}

TEST(EditorArguments, HelpAndVersionTexts)
{
    const std::string help = EditorHelpText();
    // Searching backwards from position 0 can match only at the start, so this tests that the help
    // begins with the usage line.
    EXPECT_EQ(help.rfind("Usage: corvane-editor [OPTION]... [FILE]\n", 0), 0u);
    EXPECT_NE(help.find("--version"), std::string::npos);
    EXPECT_NE(help.find("GDK_BACKEND=wayland"), std::string::npos);
    EXPECT_NE(help.find("--ola-universe=N"), std::string::npos);
    EXPECT_NE(help.find("--ola-port=P"), std::string::npos);
    EXPECT_EQ(help.back(), '\n');
    // Adjacent string literals are joined at compile time, so CORVANE_TEST_VERSION has to be
    // defined as a quoted string.
    EXPECT_EQ(EditorVersionText(), "corvane-editor " CORVANE_TEST_VERSION "\n");
}

TEST(X11Backend, AskedForOnlyWhenTheSessionOffersBothAndTheUserChoseNone)
{
    // A null pointer stands for an unset variable, and an empty string counts the same. X11 is
    // preferred in just one situation: both displays are named and the backend is unset or empty.
    // Any backend value, even "*", is the user's own choice and turns the preference off.
    const struct {
        const char* wayland;
        const char* display;
        const char* backend;
        bool preferX11;
    } cases[] = {
        {"wayland-0", ":0", nullptr, true},
        {"wayland-0", ":0", "", true},
        {"wayland-0", ":0", "wayland", false},
        {"wayland-0", ":0", "x11", false},
        {"wayland-0", ":0", "*", false},
        {"wayland-0", nullptr, nullptr, false},
        {"wayland-0", "", nullptr, false},
        {nullptr, ":0", nullptr, false},
        {"", ":0", nullptr, false},
        {nullptr, nullptr, nullptr, false},
    };
    // Streaming a null char pointer is not allowed, so unset variables are replaced by a word
    // before printing.
    for (const auto& c : cases)
        EXPECT_EQ(PreferX11Backend(c.wayland, c.display, c.backend), c.preferX11)
            << "WAYLAND_DISPLAY=" << (c.wayland ? c.wayland : "(unset)")
            << " DISPLAY=" << (c.display ? c.display : "(unset)")
            << " GDK_BACKEND=" << (c.backend ? c.backend : "(unset)");
}

TEST(DisplayError, NamesTheDisplayOfTheFirstBackendTriedThatHasOne)
{
    // A display given as an option wins over both variables, even with the wayland backend.
    // Otherwise the backend list is walked in order until one has a display to name:
    // "broadway,x11" passes over broadway and reports :99, while "wayland,x11" stops at wayland-1.
    // "*" tries Wayland first, unlike an unset backend. If no listed backend has a display, as
    // with "x11" when only WAYLAND_DISPLAY is set, the message names none instead of borrowing the
    // other variable.
    const struct {
        const char* option;
        const char* wayland;
        const char* display;
        const char* backend;
        const char* text;
    } cases[] = {
        {"", nullptr, nullptr, nullptr, "cannot open display"},
        {"", "", "", "", "cannot open display"},
        {"", nullptr, ":99", nullptr, "cannot open display :99"},
        {":5", nullptr, ":99", nullptr, "cannot open display :5"},
        {":5", "wayland-1", nullptr, "wayland", "cannot open display :5"},
        {"", "wayland-1", nullptr, nullptr, "cannot open Wayland display wayland-1"},
        // Both offered and no choice: X11 is tried first.
        {"", "wayland-1", ":99", nullptr, "cannot open display :99"},
        {"", "wayland-1", ":99", "wayland", "cannot open Wayland display wayland-1"},
        {"", "wayland-1", ":99", "x11", "cannot open display :99"},
        {"", "wayland-1", ":99", "wayland,x11", "cannot open Wayland display wayland-1"},
        {"", "wayland-1", ":99", "broadway,x11", "cannot open display :99"},
        {"", "wayland-1", ":99", "*", "cannot open Wayland display wayland-1"},
        {"", "wayland-1", nullptr, "x11", "cannot open display"},
        {"", nullptr, ":99", "wayland", "cannot open display"},
        {"", nullptr, ":99", "bogus", "cannot open display"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DisplayErrorText(c.option, c.wayland, c.display, c.backend), c.text)
            << "--display=" << c.option << " WAYLAND_DISPLAY=" << (c.wayland ? c.wayland : "(unset)")
            << " DISPLAY=" << (c.display ? c.display : "(unset)")
            << " GDK_BACKEND=" << (c.backend ? c.backend : "(unset)");
}

}  // namespace
