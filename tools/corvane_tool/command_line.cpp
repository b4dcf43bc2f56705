/*
 * Turns the program's arguments into a ToolRequest and supplies the help texts. One table ties a
 * command's name to its enum value and its help, and both ParseCommandLine and HelpText look
 * commands up there. Parsing stops at the first thing that does not fit and returns false with the
 * reason in *error; true means the request can be acted on, be it a command, help or the version.
 * Only the form of the arguments is checked: no file is opened here.
 */
#include "command_line.h"

#include <cstdlib>

#include "show/show_model.h"

namespace {

constexpr char kProgramHelp[] = R"(Usage: corvane-tool COMMAND [ARGUMENTS]

Reads, writes and renders Corvane show files (.cvn, the controller's 64 KiB memory
image) with the editor's own rules. Needs no display and no controller.

Commands:
  info FILE.cvn                      layout, memories, options, special tables, pages
  dump FILE.cvn                      the show as JSON on standard output
  build SHOW.json -o FILE.cvn        encode a JSON show into a show file
  cuebank FILE --memory N [-o PATH]  record memory N (1..30) of a show file or a JSON
                                     show as a Cuebank file

Options:
  -h, --help     this help; after a command, the help of that command
  --version      the version of the program

Exit status: 0 done, 1 bad input or a failed write, 2 wrong usage.
)";

constexpr char kInfoHelp[] = R"(Usage: corvane-tool info FILE.cvn

Describes a show file as the editor would load it: its layout (current, older or
unknown version byte), every memory that holds steps with its number of steps and
running time, the options by name, the special tables in use, and the pages the
show takes against its page limit.
)";

constexpr char kDumpHelp[] = R"(Usage: corvane-tool dump FILE.cvn

Writes the show as the editor would load it to standard output as JSON: "settings"
(the option bytes by name, "groups", "switch_delays", "switch_modes"), the tables
"preheat", "mask" and "mask16" (signed values), and "memories": 30 entries, each
listing its used steps in order. Times are in milliseconds; -1 none, -2 STOP, -3 OFF.
)";

constexpr char kBuildHelp[] = R"(Usage: corvane-tool build SHOW.json -o FILE.cvn

Encodes a JSON show (as dump writes it) into a show file, as the editor saves it.
Every field is checked first. A show that does not fit is refused with "Total
Maximum number of steps is N". The file is replaced only once it is complete: on
any failure an existing FILE.cvn stays as it was.

  -o, --output FILE.cvn   the show file to write (required)
)";

constexpr char kCuebankHelp[] = R"(Usage: corvane-tool cuebank FILE --memory N [-o PATH]

Records memory N as it plays into a Cuebank show file, one frame every 30 ms, as the
editor's Export to Cuebank does. FILE is a show file, or a JSON show when its name
ends in ".json": then the steps play with their exact times, before an image rounds
them to 100 ms. Shows a progress line on standard error when that is a terminal.

  -m, --memory N      the memory to record, 1..30 (required)
  -o, --output PATH   the file to write, or a folder for the default name; by default
                      SHOW_NN_.SNN in the current folder (SHOW_01_.S01 for memory 1)
)";

struct CommandInfo {
    const char* name;
    ToolCommand command;
    const char* help;
};

// A command added here is found by the parser and by HelpText at once. Which options it takes is
// decided separately in ParseCommandLine, and the list in kProgramHelp is kept by hand.
constexpr CommandInfo kCommands[] = {
    {"info", ToolCommand::Info, kInfoHelp},
    {"dump", ToolCommand::Dump, kDumpHelp},
    {"build", ToolCommand::Build, kBuildHelp},
    {"cuebank", ToolCommand::Cuebank, kCuebankHelp},
};

// Matches the whole name, case included, and gives null when there is no such command. The pointer
// refers to the static table, so it stays valid for the whole run.
const CommandInfo* FindCommand(const std::string& name)
{
    for (const CommandInfo& info : kCommands)
        if (name == info.name)
            return &info;
    return nullptr;
}

// Returns false so that a caller can store the reason and fail in a single return statement.
bool Usage(std::string* error, const std::string& text)
{
    *error = text;
    return false;
}

bool IsHelp(const std::string& arg)
{
    return arg == "-h" || arg == "--help";
}

// Reads "--name VALUE", "--name=VALUE" or "-x VALUE" at args[*i]. True when the argument is
// that option, with *value set, or with *error set when its value is missing.
bool OptionValue(const std::vector<std::string>& args, size_t* i, const char* shortName,
                 const char* longName, std::string* value, std::string* error)
{
    const std::string& arg = args[*i];
    const std::string longPrefix = std::string(longName) + "=";
    // Only the long name has a joined form: "-oFILE" matches neither here nor below and ends as an
    // unknown option. "--output=" does match, with an empty value.
    if (arg.compare(0, longPrefix.size(), longPrefix) == 0) {
        *value = arg.substr(longPrefix.size());
        return true;
    }
    if (arg != shortName && arg != longName)
        return false;
    // The next argument becomes the value whatever it looks like, even with a leading dash, so "-o
    // -h" names a file "-h". Only the end of the list counts as a missing value.
    if (*i + 1 >= args.size()) {
        *error = std::string(longName) + " needs a value";
        return true;
    }
    *value = args[++*i];
    return true;
}

bool ParseMemory(const std::string& text, int* memory)
{
    // With at most two digits atoi cannot overflow. "07" gives 7, while "+7", " 7" and "007" are
    // refused.
    if (text.empty() || text.size() > 2 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    *memory = std::atoi(text.c_str());
    // *memory has been overwritten even when the number is out of range, such as 0 or 99; the
    // caller then gives up the whole parse.
    return *memory >= 1 && *memory <= kMemories;
}

}  // namespace

// *request is reset first, so nothing from an earlier call survives. After a false return it may
// be partly filled, and only *error is meant to be read.
bool ParseCommandLine(const std::vector<std::string>& args, ToolRequest* request,
                      std::string* error)
{
    *request = ToolRequest();
    if (args.empty())
        return Usage(error, "a command is needed");
    // Tested before the lookup because "help" and "-h" are not in the command table. Words after
    // the topic are ignored: "help info dump" selects the help of info.
    if (IsHelp(args[0]) || args[0] == "help") {
        request->command = ToolCommand::Help;
        if (args.size() > 1) {
            if (!FindCommand(args[1]))
                return Usage(error, "no help for \"" + args[1] + "\": not a command");
            request->helpTopic = args[1];
        }
        return true;
    }
    if (args[0] == "--version") {
        request->command = ToolCommand::Version;
        return true;
    }
    const CommandInfo* command = FindCommand(args[0]);
    if (!command)
        return Usage(error, "unknown command \"" + args[0] + "\"");
    request->command = command->command;

    const bool takesOutput =
        command->command == ToolCommand::Build || command->command == ToolCommand::Cuebank;
    const bool takesMemory = command->command == ToolCommand::Cuebank;
    std::string memoryText;
    std::vector<std::string> files;
    bool optionsEnded = false;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // An empty argument and a lone "-" count as files, and so does everything after "--",
        // which lets a file name begin with a dash.
        if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
            files.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        // Help replaces whatever was parsed so far. "build a b -h" still gives help, since files
        // are counted only after the loop, but a bad option before "-h" has already ended the
        // parse.
        if (IsHelp(arg)) {
            *request = ToolRequest();
            request->helpTopic = command->name;
            return true;
        }
        // OptionValue reports a missing value only through *error, so text left by the caller
        // would make a good option look like a failure.
        error->clear();
        if (takesOutput && OptionValue(args, &i, "-o", "--output", &request->output, error)) {
            if (!error->empty())
                return false;
            continue;
        }
        if (takesMemory && OptionValue(args, &i, "-m", "--memory", &memoryText, error)) {
            if (!error->empty())
                return false;
            // Checked as soon as it is read, so each repeated --memory must be valid; the last one
            // wins.
            if (!ParseMemory(memoryText, &request->memory))
                return Usage(error, "--memory takes a memory number 1.." +
                                        std::to_string(kMemories) + ", not \"" + memoryText +
                                        "\"");
            continue;
        }
        return Usage(error, std::string(command->name) + " has no option \"" + arg + "\"");
    }

    if (files.size() != 1)
        return Usage(error, std::string(command->name) + " takes one file, " +
                                (files.empty() ? "none was given" : "more were given"));
    request->input = files[0];
    if (command->command == ToolCommand::Build && request->output.empty())
        return Usage(error, "build needs the show file to write: -o FILE.cvn");
    // 0 can only mean that the option was not given, because ParseMemory accepts nothing below 1.
    if (takesMemory && request->memory == 0)
        return Usage(error, "cuebank needs the memory to record: --memory N");
    return true;
}

// An empty or unknown topic falls back to the help of the whole program.
std::string HelpText(const std::string& topic)
{
    if (const CommandInfo* command = FindCommand(topic))
        return command->help;
    return kProgramHelp;
}
