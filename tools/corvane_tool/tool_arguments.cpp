#include "tool_arguments.h"

#include <cstdlib>

#include "show/show_model.h"

namespace {

constexpr char kProgramHelp[] = R"(Usage: corvane-tool COMMAND [ARGUMENTS]

Reads, writes and renders Corvane show files (.cvn, the controller's 64 KiB memory
image) with the editor's own rules. Needs no display and no controller.

Commands:
  info FILE                          layout, memories, options, special tables, pages
  dump FILE [--text]                 the show as JSON, or as text with one line per
                                     step, on standard output
  build SHOW.json -o FILE.cvn        encode a JSON show into a show file
  cuebank FILE --memory N [-o PATH]  record memory N (1..30) of a show file or a JSON
                                     show as a Cuebank file
  diff A B [--json]                  what differs between two shows (show files or
                                     JSON shows)
  plot FILE --memory N [-o PATH]     draw how memory N plays, as an SVG picture
  play FILE --memory N [OPTIONS]     play memory N in real time into a universe of
                                     OLA's daemon olad (play --help lists OPTIONS)

Options:
  -h, --help     this help; after a command, the help of that command
  --version      the version of the program

Exit status: 0 done, 1 bad input or a failed write, 2 wrong usage; diff exits
as diff(1) does: 0 equal, 1 different, 2 bad input or wrong usage; play exits
with 1 when olad cannot be reached and 130 after Ctrl+C.
)";

constexpr char kInfoHelp[] = R"(Usage: corvane-tool info FILE

Describes a show file as the editor would load it, or a JSON show (a name ending in
".json") as build would write it: its layout (current, older or unknown version
byte), every memory that holds steps with its number of steps and running time, the
steps an image leaves out (in the words the editor asks about them), the options by
name, the special tables in use, and the pages the show takes against its page
limit. A file that is not a show file (not exactly 65536 bytes, or a version byte of
neither layout) is described as far as its bytes go, and the exit status is 1.
)";

constexpr char kDumpHelp[] = R"(Usage: corvane-tool dump FILE [--text]

Writes the show that FILE holds (a show file, or a JSON show: a name ending in
".json", with its exact times) to standard output as JSON: "settings"
(the option bytes by name, "groups", "switch_delays", "switch_modes"), the tables
"preheat", "mask" and "mask16" (signed values), and "memories": 30 entries, each
listing its used steps in order. Times are in milliseconds; -1 none, -2 STOP, -3 OFF.

  --text   a compact text form instead, for reading and for version control: one
           line per option, per table and per step, times as the editor shows them,
           levels as runs of channels ("10-20:255"), channels at 0 left out
)";

constexpr char kBuildHelp[] = R"(Usage: corvane-tool build SHOW.json -o FILE.cvn

Encodes a JSON show (as dump writes it) into a show file, as the editor saves it.
Every field is checked first: a field given twice, and a time that an image would
change (a negative time other than -1, -2 and -3, or one above 6553200 ms but for
6553400, the older layout's STOP), are refused. A show that does not fit is refused
with "Total Maximum number of steps is N". The file is replaced only once it is
complete: on any failure an existing FILE.cvn stays as it was; the file replaced is
kept as FILE.cvn~. The output cannot be the input.

  -o, --output FILE.cvn   the show file to write (required)
)";

constexpr char kCuebankHelp[] = R"(Usage: corvane-tool cuebank FILE --memory N [-o PATH]

Records memory N as it plays into a Cuebank show file, one frame every 30 ms, as the
editor's Export to Cuebank does. FILE is a show file, or a JSON show when its name
ends in ".json": then the steps play with their exact times, before an image rounds
them to 100 ms. Shows a progress line on standard error when that is a terminal.
The file is replaced only once it is complete, and the file replaced is not kept.

  -m, --memory N      the memory to record, 1..30 (required)
  -o, --output PATH   the file to write, or a folder for the default name; by default
                      SHOW_NN_.SNN in the current folder (SHOW_01_.S01 for memory 1)
)";

constexpr char kDiffHelp[] = R"(Usage: corvane-tool diff A B [--json]

Tells what differs between two shows, each a show file or a JSON show (a name ending
in ".json"). A JSON show is first encoded and decoded as the editor saves and loads
it, so both are compared as a saved file keeps them: times in 100 ms, no steps an
image leaves out, a memory without steps as its placeholder. In this order: options
by name, the special tables and the groups, switch delays and switch modes as ranges
of channels or entries, then per memory the steps added, removed or changed: fade
and duration as the editor shows them and the levels that differ, consecutive
channels with the same old and new level on one line ("channels 10-20: 50 → 200").
Two files that hold the same show are equal, whatever their other bytes.

  --json   the differences as JSON, for scripts

Exit status as diff(1), unlike the other commands: 0 the shows are equal, 1 they
differ, 2 bad input or wrong usage.
)";

constexpr char kPlotHelp[] = R"(Usage: corvane-tool plot FILE --memory N [-o PATH.svg]

Draws how memory N plays as an SVG picture: time across, one row for each channel
the memory sets above 0 (the picture says how many stay at 0), the level as the
shade, with fades as the Cuebank export renders them. Lines mark where each step
starts, labelled with its number, fade and duration. Where playing stops to wait
(a STOP, OFF or a step without duration) a narrow band marks the wait and the
picture goes on with the following steps; the time axis counts running time only.
FILE is a show file, or a JSON show when its name ends in ".json" (exact times).
The picture is written only once it is complete; the file replaced is not kept.

  -m, --memory N      the memory to draw, 1..30 (required)
  -o, --output PATH   the file to write, or a folder for the default name; by default
                      NAME-memory-NN.svg in the current folder, NAME being FILE's
                      name without its extension
)";

constexpr char kPlayHelp[] =
    R"(Usage: corvane-tool play FILE --memory N [--universe U] [--ola-port P]
                          [--from STEP] [--loop] [--quiet] [--no-wait]

Plays memory N in real time into a universe of OLA, the Open Lighting Architecture
daemon (olad), which passes it on to whatever output the universe is patched to: a
DMX interface, Art-Net, sACN or a visualiser. Frames leave every 40 ms, fading and
holding as the Cuebank export renders them. olad must be running: play never starts
one. FILE is a show file, or a JSON show when its name ends in ".json".

Where a step waits (STOP, OFF or no duration), play waits for Enter when standard
input is a terminal and goes on at once otherwise. On a terminal one progress line
shows the step, the running time and the time to the next wait or the end.

  -m, --memory N      the memory to play, 1..30 (required)
  -u, --universe U    the OLA universe, 0..65535 (default 1)
      --ola-port P    the port olad listens on (default 9010)
      --from STEP     start at this step, fading from the step before it
      --loop          play again from the first step until Ctrl+C
  -q, --quiet         no progress line
      --no-wait       go on at once after a wait, also on a terminal

At the end the last look stays on the universe, as OLA keeps it; to clear it, send
512 zeros: ola_set_dmx --universe U --dmx $(yes 0 | head -n 512 | paste -sd, -)

Exit status: 0 played to the end; 1 bad input, an empty memory, or olad cannot be
reached (or went away); 2 wrong usage; 130 stopped with Ctrl+C.
)";

struct CommandInfo {
    const char* name;
    ToolCommand command;
    const char* help;
};

constexpr CommandInfo kCommands[] = {
    {"info", ToolCommand::Info, kInfoHelp},
    {"dump", ToolCommand::Dump, kDumpHelp},
    {"build", ToolCommand::Build, kBuildHelp},
    {"cuebank", ToolCommand::Cuebank, kCuebankHelp},
    {"diff", ToolCommand::Diff, kDiffHelp},
    {"plot", ToolCommand::Plot, kPlotHelp},
    {"play", ToolCommand::Play, kPlayHelp},
};

const CommandInfo* FindCommand(const std::string& name)
{
    for (const CommandInfo& info : kCommands)
        if (name == info.name)
            return &info;
    return nullptr;
}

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
    if (arg.compare(0, longPrefix.size(), longPrefix) == 0) {
        *value = arg.substr(longPrefix.size());
        return true;
    }
    if (arg != shortName && arg != longName)
        return false;
    if (*i + 1 >= args.size()) {
        *error = std::string(longName) + " needs a value";
        return true;
    }
    *value = args[++*i];
    return true;
}

// A decimal number from 0 up to most, without sign or spaces.
bool ParseNumber(const std::string& text, unsigned long most, unsigned long* value)
{
    if (text.empty() || text.size() > 10 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    *value = std::strtoul(text.c_str(), nullptr, 10);
    return *value <= most;
}

// True when args[*i] is the numeric option shortName or longName, with *value set, or with
// *error set when its value is missing or outside least..most.
bool NumberOption(const std::vector<std::string>& args, size_t* i, const char* shortName,
                  const char* longName, unsigned long least, unsigned long most,
                  unsigned long* value, std::string* error)
{
    std::string text;
    if (!OptionValue(args, i, shortName, longName, &text, error))
        return false;
    if (error->empty() && (!ParseNumber(text, most, value) || *value < least))
        *error = std::string(longName) + " takes a number " + std::to_string(least) + ".." +
                 std::to_string(most) + ", not \"" + text + "\"";
    return true;
}

bool ParseMemory(const std::string& text, int* memory)
{
    if (text.empty() || text.size() > 2 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    *memory = std::atoi(text.c_str());
    return *memory >= 1 && *memory <= kMemories;
}

}  // namespace

bool ParseCommandLine(const std::vector<std::string>& args, ToolRequest* request,
                      std::string* error)
{
    *request = ToolRequest();
    if (args.empty())
        return Usage(error, "a command is needed");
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

    const bool takesOutput = command->command == ToolCommand::Build ||
                             command->command == ToolCommand::Cuebank ||
                             command->command == ToolCommand::Plot;
    const bool takesMemory = command->command == ToolCommand::Cuebank ||
                             command->command == ToolCommand::Plot ||
                             command->command == ToolCommand::Play;
    const bool play = command->command == ToolCommand::Play;
    std::string memoryText;
    std::vector<std::string> files;
    bool optionsEnded = false;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
            files.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (IsHelp(arg)) {
            *request = ToolRequest();
            request->helpTopic = command->name;
            return true;
        }
        if (command->command == ToolCommand::Dump && arg == "--text") {
            request->text = true;
            continue;
        }
        if (command->command == ToolCommand::Diff && arg == "--json") {
            request->json = true;
            continue;
        }
        if (play && (arg == "--loop" || arg == "--quiet" || arg == "-q" || arg == "--no-wait")) {
            (arg == "--loop" ? request->loop : arg == "--no-wait" ? request->noWait
                                                                  : request->quiet) = true;
            continue;
        }
        error->clear();
        if (play) {
            unsigned long value = 0;
            unsigned* number = nullptr;
            if (NumberOption(args, &i, "-u", "--universe", 0, 65535, &value, error))
                number = &request->universe;
            else if (NumberOption(args, &i, "--ola-port", "--ola-port", 1, 65535, &value, error))
                number = &request->olaPort;
            else if (NumberOption(args, &i, "--from", "--from", 1, kSlots, &value, error))
                number = &request->from;
            if (number) {
                if (!error->empty())
                    return false;
                *number = static_cast<unsigned>(value);
                continue;
            }
        }
        if (takesOutput && OptionValue(args, &i, "-o", "--output", &request->output, error)) {
            if (!error->empty())
                return false;
            continue;
        }
        if (takesMemory && OptionValue(args, &i, "-m", "--memory", &memoryText, error)) {
            if (!error->empty())
                return false;
            if (!ParseMemory(memoryText, &request->memory))
                return Usage(error, "--memory takes a memory number 1.." +
                                        std::to_string(kMemories) + ", not \"" + memoryText +
                                        "\"");
            continue;
        }
        return Usage(error, std::string(command->name) + " has no option \"" + arg + "\"");
    }

    if (command->command == ToolCommand::Diff) {
        if (files.size() != 2)
            return Usage(error, "diff takes two files, " + std::to_string(files.size()) +
                                    (files.size() == 1 ? " was given" : " were given"));
        request->input = files[0];
        request->other = files[1];
        return true;
    }
    if (files.size() != 1)
        return Usage(error, std::string(command->name) + " takes one file, " +
                                (files.empty() ? "none was given" : "more were given"));
    request->input = files[0];
    if (command->command == ToolCommand::Build && request->output.empty())
        return Usage(error, "build needs the show file to write: -o FILE.cvn");
    if (command->command == ToolCommand::Cuebank && request->memory == 0)
        return Usage(error, "cuebank needs the memory to record: --memory N");
    if (command->command == ToolCommand::Plot && request->memory == 0)
        return Usage(error, "plot needs the memory to draw: --memory N");
    if (play && request->memory == 0)
        return Usage(error, "play needs the memory to play: --memory N");
    return true;
}

std::string HelpText(const std::string& topic)
{
    if (const CommandInfo* command = FindCommand(topic))
        return command->help;
    return kProgramHelp;
}
