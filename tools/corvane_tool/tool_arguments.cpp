/*
 * Turns a command line into a filled ToolRequest, or into a ToolUsageError that says what is
 * wrong, and holds the help texts. ParseToolArguments reads the program's own flags and picks the
 * entry of kCommands, then ParseCommand builds a CommandParser from that command's OptionSpec
 * list. CLI11 splits the arguments into options, values and files; the store functions then check
 * each value in the order given and write it to the request. Last come the checks on the number of
 * files and on what the command requires. No show is opened here, so a request that passes can
 * still name a missing file.
 */
#include "tool_arguments.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <string>
#include <utility>

#include <CLI/CLI.hpp>

#include "device/ola_target.h"
#include "show/decimal_number.h"
#include "show/show_model.h"
#include "show/time_value.h"

namespace {

constexpr char kProgram[] = "corvane-tool";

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
  fixtures [TEXT] [--json]           the fixture definitions whose maker and model
                                     hold every word of TEXT, with their modes
  chase SHOW --memory N [OPTIONS]    build a chase into memory N and write the show
                                     to -o FILE.cvn (chase --help lists OPTIONS)
  import-qlc WORKSPACE -o FILE.cvn   a QLC+ workspace's fixtures as the rig and its
                                     chasers as memories (import-qlc --help lists
                                     OPTIONS)
  export-qlc SHOW -o FILE.qxw        the show and its rig as a QLC+ workspace
  rig SHOW [--json]                  the fixtures patched in the show's rig

Options:
  -h, --help     this help; after a command, the help of that command
  --version      the version of the program

A show's rig (its patched fixtures) is kept beside a show file as SHOW.cvn.rig, and
inside a JSON show as its "rig": info, dump, diff, plot, build and chase read it.

Exit status: 0 done, 1 bad input or a failed write, 2 wrong usage; diff exits
as diff(1) does: 0 equal, 1 different, 2 bad input or wrong usage; play exits
with 1 when olad cannot be reached and 130 after Ctrl+C.
)";

constexpr char kInfoHelp[] = R"(Usage: corvane-tool info FILE

Describes a show file as the editor would load it, or a JSON show (a name ending in
".json") with its times exactly as written, in the layout and pages of the file build
would write: its layout (current, older or unknown version byte), every memory that
holds steps with its number of steps and running time, the steps an image leaves out
(in the words the editor asks about them), the options by name, the special tables
in use, and the pages the show takes against its page limit. A file that is not a show file (not exactly 65536 bytes, or a version byte of
neither layout) is described as far as its bytes go, and the exit status is 1.

The show's rig follows, one fixture a line as rig lists it: the rig file beside a
show file (FILE.rig), the "rig" of a JSON show. A show file without a rig file
beside it is said on standard error; so is a rig file that cannot be read (the show
is described all the same).
)";

constexpr char kDumpHelp[] = R"(Usage: corvane-tool dump FILE [--text]

Writes the show that FILE holds (a show file, or a JSON show: a name ending in
".json", with its exact times) to standard output as JSON: "settings"
(the option bytes by name, "groups", "switch_delays", "switch_modes"), the tables
"preheat", "mask" and "mask16" (signed values), and "memories": 30 entries, each
listing its used steps in order. Times are in milliseconds; -1 none, -2 STOP, -3 OFF.
When the show has a rig (the rig file FILE.rig beside a show file, or the "rig" of
a JSON show), "rig" follows: the fixtures in their order, each {"name", "maker",
"model", "mode", "address", "channels": [{"name", "kind", "fine_of"}]}, fine_of the
1-based place in the same list of the channel a fine channel refines (left out when
none; the kinds as fixtures --help lists them). A show file without a rig file
beside it (but for --text), or one whose rig file cannot be read, is said on
standard error.

  --text   a compact text form instead, for reading and for version control: one
           line per option, per table and per step, times as the editor shows them,
           levels as runs of channels ("10-20:255"), channels at 0 left out; without
           the rig
)";

constexpr char kBuildHelp[] = R"(Usage: corvane-tool build SHOW.json -o FILE.cvn

Encodes a JSON show (as dump writes it) into a show file, as the editor saves it.
Every field is checked first: a field given twice, and a time that an image would
change (a negative time other than -1, -2 and -3, or one above 6553200 ms but for
6553400, the older layout's STOP), are refused. A show that does not fit is refused
with "Total Maximum number of steps is N" and lines that name the step pages it
needs and the memories with the most steps. An image holds times in 100 ms: every
time that is not a whole number of 100 ms is rounded down and named on standard
error, as are the steps the file cannot hold; the file is written all the same (exit
status 0). The file is replaced only once it is complete: on any failure an existing
FILE.cvn stays as it was; the file replaced is kept as FILE.cvn~. The output cannot
be the input.

A "rig" (as dump writes it) is checked as a whole, naming its first fault, and
written beside the show as FILE.cvn.rig, first, as the editor saves a rig: when it
has fixtures, or when a rig file is there already (then empty). "mask16":
"from-rig" takes the 16-bit table from the rig as the editor's From Rig does: every
coarse channel with a fine channel gets the offset to it, its fine channel is
marked, every other channel is 0; a pair more than 127 channels apart cannot be
written and is named on standard error.

  -o, --output FILE.cvn   the show file to write (required)
)";

// The range 1..30 is typed into this text, while StoreMemory checks against kMemories; a change of
// that constant has to be carried over here and into the other help texts that name the range.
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

// The raw string needs the delimiter help because the text itself holds a closing parenthesis
// followed by a double quote, as after Spot 2 Pan, which would end a string without a delimiter
// early.
constexpr char kDiffHelp[] = R"help(Usage: corvane-tool diff A B [--json]

Tells what differs between two shows, each a show file or a JSON show (a name ending
in ".json"). A JSON show is first encoded and decoded as the editor saves and loads
it, so both are compared as a saved file keeps them: times in 100 ms, no steps an
image leaves out, a memory without steps as its placeholder. In this order: options
by name, the special tables and the groups, switch delays and switch modes as ranges
of channels or entries, then per memory the steps added, removed or changed: fade
and duration as the editor shows them and the levels that differ, consecutive
channels with the same old and new level on one line ("channels 10-20: 50 → 200").
Two files that hold the same show are equal, whatever their other bytes.

With a rig (A's, or B's when A has none) each channel named is followed by its
fixture and channel ("channel 37 (Spot 2 Pan)", "channels 10-20 (Par 1 Red … Par 3
Blue)"). The rigs themselves are compared by fixture name, each difference a line
of its own after the others ("rig: fixture "Par 1" added: 10-14 Maker Model,
Mode"); they do not change the exit status. A show file without a rig file beside
it is said on standard error.

  --json   the differences as JSON, for scripts: a channel range with fixture
           channels has "first_name" and "last_name", the rig's lines are in
           "rig_differences"

Exit status as diff(1), unlike the other commands: 0 the shows are equal, 1 they
differ, 2 bad input or wrong usage.
)help";

constexpr char kPlotHelp[] = R"(Usage: corvane-tool plot FILE --memory N [-o PATH.svg]

Draws how memory N plays as an SVG picture: time across, one row for each channel
the memory sets above 0 (the picture says how many stay at 0), the level as the
shade, with fades as the Cuebank export renders them. Lines mark where each step
starts, labelled with its number, fade and duration. With a rig each row is
labelled with its fixture and channel beside the number ("37 Spot 2 Pan"). Where
playing stops to wait
(a STOP, OFF or a step without duration) a narrow band marks the wait and the
picture goes on with the following steps; the time axis counts running time only.
FILE is a show file, or a JSON show when its name ends in ".json" (exact times).
The picture is written only once it is complete; the file replaced is not kept.

  -m, --memory N      the memory to draw, 1..30 (required)
  -o, --output PATH   the file to write, or a folder for the default name; by default
                      NAME-memory-NN.svg in the current folder, NAME being FILE's
                      name without its extension
)";

// The marks in braces are filled in by WithOlaNumbers when HelpText hands out the text. A new mark
// also needs an entry in that function's list, or it is printed with its braces.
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
  -u, --universe U    the OLA universe, {first-universe}..{last-universe} (default {universe})
      --ola-port P    the port olad listens on (default {port})
      --from STEP     start at this step, fading from the step before it
      --loop          play again from the first step until Ctrl+C
  -q, --quiet         no progress line
      --no-wait       go on at once after a wait, also on a terminal

Each frame waits for olad to acknowledge the one before it. When olad has not
answered for more than a second, play says once that it is not responding, holds the
memory where it is and plays on when olad answers again.

At the end the last look stays on the universe, as OLA keeps it; to clear it, send
512 zeros: ola_set_dmx --universe U --dmx $(yes 0 | head -n 512 | paste -sd, -)

Exit status: 0 played to the end; 1 bad input, an empty memory, or olad cannot be
reached (or its connection closed); 2 wrong usage; 130 stopped with Ctrl+C.
)";

constexpr char kFixturesHelp[] = R"help(Usage: corvane-tool fixtures [TEXT] [--json] [--problems]

Lists the fixture library's definitions whose maker and model together hold every
word of TEXT, ignoring case (all of them without TEXT), one line each, sorted by
maker and model: "Maker<TAB>Model<TAB>Mode (N ch); Mode (N ch)". The library is
QLC+'s fixture definitions (.qxf files, from the qlcplus-data package) read from
/usr/share/qlcplus/fixtures, then ~/.qlcplus/fixtures, then
$XDG_DATA_HOME/corvane-editor/fixtures (by default
~/.local/share/corvane-editor/fixtures), where a user keeps definitions of their
own; a later folder wins for the same maker and model, taken from the file itself.
A file that is no usable definition is skipped and listed by --problems.

  --json       the matches as JSON: maker, model, type and each mode's name,
               channels and heads; a channel has its "name", its "kind" and, when it
               is a fine channel linked to the channel it refines, "fine_of": that
               channel's 1-based place in the mode; a head lists its channels' places
  --problems   the files skipped instead, one line each: "PATH<TAB>reason" (with
               --json, "path" and "reason")

A channel's kind is one of: dimmer red green blue white amber uv cyan magenta
yellow lime pan tilt colour-wheel gobo shutter speed effect maintenance other.
It comes from the channel's preset (IntensityRed is red, PositionPanFine is a fine
pan channel) or else from its group (Intensity is dimmer or the colour it names,
Colour is colour-wheel, Prism and Beam are effect, any other is other). A fine
channel refines the nearest channel of its kind before it, else after it, within
its head.

Exit status: 0, also when nothing matches or there is no library at all (then one
line on standard error names the folders looked in); 2 wrong usage.
)help";

// The pattern names here are repeated in the refusal of StorePattern, and the limits 1..512 and
// 1..100 are checked by the store functions as kChannels and kSlots. All of them have to change
// together.
constexpr char kChaseHelp[] =
    R"(Usage: corvane-tool chase SHOW --memory N --from SLOT (--channels LIST | --fixtures NAMES)
                           --pattern NAME [--steps N] [--on L] [--off L] [--fade T]
                           [--duration T] [--seed S] [--base STEP] [--replace] -o FILE.cvn

Builds a chase into memory N of SHOW (a show file, or a JSON show when its name ends
in ".json") and writes the show with it to FILE.cvn as build writes a show file. Each
channel of LIST is one item; for n items the pattern sets the items' levels, step by
step:

  chase       n steps: each item on in turn
  bounce      2n-2 steps: each item on in turn, then back again (two items at least)
  build       n+1 steps: one more item on in each, then a last step with all off
  alternate   2 steps: the first, third, fifth ... items on, then the others
  random      half the items (rounded up) on in each step, shuffled from the seed
  wave        each item follows a sine wave from off to on and back, one step later
              than the item before it by 1/n of the wave
  rainbow     LIST taken as consecutive triples of red, green and blue channels,
              one light each: the lights' hues go round the colour wheel, spread
              over the lights and turning with the steps, at the on level

The chase goes in before slot SLOT, the steps from there on moving down by as many
slots (gaps stay gaps); a memory without steps takes it as its first steps. A show
file leaves out the steps after a memory's first empty slot, so SLOT is at most that
slot. The channels that are no item are 0 in every step, or with --base the levels
of that step of memory N.

  -m, --memory N        the memory, 1..30 (required)
      --from SLOT       where the chase goes, 1..100 (required)
      --channels LIST   the items' channels, 1..512: "1-12,15" is channels 1 to 12,
                        then 15
      --fixtures NAMES  the rig's fixtures, comma-separated, instead of channels
                        (see below)
      --pattern NAME    chase, bounce, build, alternate, random, wave or rainbow
                        (required)
      --steps N         the steps of random, wave and rainbow, 1..100 (default: one
                        per item; the other patterns have their own count)
      --on L            an item's level when on, 0..255 (default 255)
      --off L           an item's level when off, 0..255 (default 0)
      --fade T          every step's fade, typed as in the editor's store step dialog:
                        "2", "1.5", "1:30", "1h" (default 0)
      --duration T      every step's duration: a time, STOP or OFF (default 1 s)
      --seed S          random's seed, 0..4294967295 (default 1): the same seed gives
                        the same chase
      --base STEP       the step of memory N whose levels the other channels keep
      --replace         the chase's steps replace the slots from SLOT on; no step moves
  -o, --output FILE.cvn the show file to write (required)

With --fixtures the items are fixtures of the show's rig (the rig file beside a show
file, the "rig" of a JSON show), each one item in the order given: its dimmer
channels, or without a dimmer its colour channels together. Rainbow gives each
fixture a colour: red, green and blue channels take it; with a white channel white
takes the least of the three and they the rest; amber goes to 0; cyan, magenta and
yellow take 255 less red, green and blue; a dimmer at 0 goes to full. A fixture
without what the pattern needs is named on standard error and left out. The rig is
written beside the output as build writes it.

A chase that does not fit (past step 100 of the memory, or more step pages than the
show has left) is refused with one line, and nothing is written. The file is
replaced only once it is complete, the file replaced kept as FILE.cvn~. The output
cannot be the input.
)";

constexpr char kImportQlcHelp[] =
    R"(Usage: corvane-tool import-qlc WORKSPACE -o FILE.cvn [--base SHOW]
                                [--function NAME_OR_ID]... [--into MEMORY]
                                [--default-duration TIME]

Imports a QLC+ workspace (.qxw) into a show file. The fixtures of QLC+'s first
universe become the rig, written beside the show as FILE.cvn.rig: each at its
address, with its definition from the fixture library (see fixtures --help) when
its maker, model and mode are there, else as a generic fixture of its channels
(dimmers for QLC+'s Generic dimmer pack). Each function given (by default every
chaser and sequence, in the workspace's order; a scene when named) becomes one
memory, from memory --into on:

  levels     a step's scene values at the fixture's address + channel; a channel
             the scene does not set is 0 when it makes light (dimmer, colours),
             else it keeps the step before's level
  times      fade = QLC+'s fade in, duration = fade in + hold, by the chaser's
             speed modes; an infinite hold is STOP; a chaser paced from QLC+'s
             console (common duration 0) gets --default-duration
  order      Backward reversed, PingPong there and back; Random and SingleShot
             as they stand

The report, one line for every change and everything left out (other universes,
overlapping fixtures, fade-outs, EFX and the other functions without an
equivalent, steps naming what is not a scene), goes to standard error.

      --base SHOW               the show (a show file, or a JSON show when its name
                                ends in ".json") whose options, tables and other
                                memories the import goes onto; a reset show by default
      --function NAME_OR_ID     a function to import, by ID or by name; give it
                                once for each function
      --into MEMORY             the memory of the first function, 1..30 (default 1);
                                the others follow it; without it and --function,
                                chasers all named "Memory N" (as export-qlc names
                                them) go back into memory N each
      --default-duration TIME   the duration of a step paced from the console, typed
                                as in the store step dialog (default 2 s)
  -o, --output FILE.cvn         the show file to write (required)

Nothing is written when the workspace cannot be read, a function is not there or
has more than 100 steps, the functions pass memory 30, or the show would need more
step pages than the controller has (exit status 1, with one line that says why).
The file is replaced only once it is complete, the file replaced kept as FILE.cvn~.
The output cannot be the workspace or the base.
)";

constexpr char kExportQlcHelp[] = R"(Usage: corvane-tool export-qlc SHOW -o FILE.qxw

Writes SHOW (a show file, or a JSON show when its name ends in ".json") as a QLC+
workspace, for QLC+'s 2-D and 3-D views and console:

  fixtures   the rig's fixtures (the rig file SHOW.rig beside a show file, a JSON
             show's "rig") in QLC+'s first universe; every channel outside the rig that a
             step sets above 0 becomes a one-channel Generic dimmer "Channel N" of
             its own, so that no level is lost
  scenes     one for each step, holding every channel of every fixture
  chasers    one for each memory with steps, "Memory N", forward and looping, its
             steps in order with their own times: fade in = fade, hold = duration
             - fade (never below 0), fade out 0, STOP and OFF held forever

Where QLC+'s fields cannot hold a step's own times exactly (OFF, a fade longer than
its duration), the step's note carries them: "corvane fade=F duration=D", F and D
in milliseconds or STOP and OFF; an import of the workspace reads them back. The
channels written as dimmers of their own are named on standard error. The file is
replaced only once it is complete, the file replaced kept as FILE.qxw~. The output
cannot be the input.

  -o, --output FILE.qxw   the workspace to write (required)
)";

constexpr char kRigHelp[] = R"(Usage: corvane-tool rig SHOW [--json]

Lists the rig of SHOW, its patched fixtures, one line each in the rig's order:
"first-last<TAB>name<TAB>maker model<TAB>mode" ("1-14<TAB>Spot 60 LED 1<TAB>AFX
Spot 60 LED<TAB>14 Channel"). The rig of a show file is kept beside it as
SHOW.rig (SHOW.cvn.rig; copying SHOW.cvn alone leaves it behind), the rig of a
JSON show (a name ending in ".json") is its "rig". A show without a rig, or with
an empty one, lists nothing.

  --json   the fixtures as dump writes its "rig": {"name", "maker", "model",
           "mode", "address", "channels": [{"name", "kind", "fine_of"}]}

Exit status: 0 listed (also nothing); 1 SHOW is no show, or its rig file cannot be
read (its first fault is named: not JSON, another format or version, a fixture past
512, overlapping fixtures, a duplicate name, ...); 2 wrong usage.
)";

// The help texts name OLA's numbers by marks, which become the numbers themselves.
std::string WithOlaNumbers(std::string text)
{
    // Each mark is found with its braces, so {universe} does not match inside {first-universe} and
    // the order of the entries does not matter.
    const std::pair<std::string, std::string> marks[] = {
        {"{first-universe}", std::to_string(kOlaFirstUniverse)},
        {"{last-universe}", std::to_string(kOlaLastUniverse)},
        {"{universe}", std::to_string(kOlaDefaultUniverse)},
        {"{port}", std::to_string(kOlaDefaultPort)},
    };
    // The search goes on from the place of the last replacement, since a number holds no mark. The
    // loop ends when find gives npos, and a text without marks comes back unchanged.
    for (const auto& [mark, number] : marks)
        for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at))
            text.replace(at, mark.size(), number);
    return text;
}

// Ties the word typed for a command to its ToolCommand and help text. The strings are constants of
// the program, so the pointers stay valid for its whole run.
struct CommandInfo {
    const char* name;
    ToolCommand command;
    const char* help;
};

// FindCommand searches this table for parsing and for help alike, so a command missing here is
// reported as unknown in both. Help and Version have no row: ParseToolArguments recognises them by
// itself before it looks for a command. The options of a row's command are listed separately in
// OptionsOf.
constexpr CommandInfo kCommands[] = {
    {"info", ToolCommand::Info, kInfoHelp},
    {"dump", ToolCommand::Dump, kDumpHelp},
    {"build", ToolCommand::Build, kBuildHelp},
    {"cuebank", ToolCommand::Cuebank, kCuebankHelp},
    {"diff", ToolCommand::Diff, kDiffHelp},
    {"plot", ToolCommand::Plot, kPlotHelp},
    {"play", ToolCommand::Play, kPlayHelp},
    {"fixtures", ToolCommand::Fixtures, kFixturesHelp},
    {"chase", ToolCommand::Chase, kChaseHelp},
    {"import-qlc", ToolCommand::ImportQlc, kImportQlcHelp},
    {"export-qlc", ToolCommand::ExportQlc, kExportQlcHelp},
    {"rig", ToolCommand::Rig, kRigHelp},
};

// Compares the whole name with upper and lower case kept apart, so "Plot" is not plot. The pointer
// given back leads into kCommands and needs no freeing; nullptr means no such command, and each
// caller has to test for it.
const CommandInfo* FindCommand(const std::string& name)
{
    for (const CommandInfo& info : kCommands)
        if (name == info.name)
            return &info;
    return nullptr;
}

// An argument in double quotes as a message names it, its control characters written as escapes
// so that it cannot break the message's line or move the terminal's cursor.
std::string Quoted(const std::string& arg)
{
    std::string quoted = "\"";
    for (const char c : arg) {
        // A plain char may be signed, and then the bytes of a UTF-8 letter such as "é" would be
        // negative and count as control characters. As unsigned they are 0x80 or more and are
        // copied as they stand, so the name stays readable.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7f) {
            quoted += c;
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02x", byte);
            quoted += escape;
        }
    }
    return quoted + "\"";
}

// One option of a command. CLI11 reads every value as text and keeps every occurrence, so that
// a repeated option and a value out of range are told in the tool's own words.
struct OptionSpec {
    const char* names;  // as CLI11 takes them: "-m,--memory"
    // False registers the option as a flag. Its store function is still called, with an empty
    // value.
    bool takesValue;
    // Checks one value and stores it; false with *error set when the value is refused.
    bool (*store)(const std::string& name, const std::string& value, ToolRequest* request,
                  std::string* error);
    // ParseCommand refuses a second occurrence unless this is set. The store function of a
    // repeating option has to append, since it is called once for each occurrence.
    bool repeats = false;  // may be given more than once, each value kept
};

// Common check of the whole-number options; both bounds are allowed values. On refusal *target
// keeps what it held and *error names the option, the range and the text given. most has to fit an
// unsigned, because the result is narrowed to one.
bool NumberValue(const std::string& name, const std::string& value, unsigned long least,
                 unsigned long most, unsigned* target, std::string* error)
{
    const auto number = ParseDecimal(value, least, most);
    if (!number) {
        *error = name + " takes a number " + std::to_string(least) + ".." + std::to_string(most) +
                 ", not " + Quoted(value);
        return false;
    }
    *target = static_cast<unsigned>(*number);
    return true;
}

// Any text is accepted. An empty path is stored as empty, which the later checks of build, chase
// and the QLC+ commands read as no output given.
bool StoreOutput(const std::string&, const std::string& value, ToolRequest* request, std::string*)
{
    request->output = value;
    return true;
}

bool StoreMemory(const std::string& name, const std::string& value, ToolRequest* request,
                 std::string* error)
{
    // Text of more than two characters is refused before it is parsed, so "007" is no memory
    // number. As 0 is refused too, request->memory == 0 can later mean that no memory was given.
    const auto memory = value.size() > 2 ? std::nullopt : ParseDecimal(value, 1, kMemories);
    if (!memory) {
        *error = name + " takes a memory number 1.." + std::to_string(kMemories) + ", not " +
                 Quoted(value);
        return false;
    }
    request->memory = static_cast<int>(*memory);
    return true;
}

bool StoreUniverse(const std::string& name, const std::string& value, ToolRequest* request,
                   std::string* error)
{
    return NumberValue(name, value, kOlaFirstUniverse, kOlaLastUniverse, &request->universe,
                       error);
}

bool StoreOlaPort(const std::string& name, const std::string& value, ToolRequest* request,
                  std::string* error)
{
    return NumberValue(name, value, 1, 65535, &request->olaPort, error);
}

// Shared by play and chase: the number is the step to start at in one and the slot to build at in
// the other. It is stored counting from 1, as typed, unlike the channels of StoreChannels.
bool StoreFrom(const std::string& name, const std::string& value, ToolRequest* request,
               std::string* error)
{
    return NumberValue(name, value, 1, kSlots, &request->from, error);
}

// The assignment's own value, true, is also the result, so the flag is set and success reported in
// one statement. The other flag functions work the same way.
bool StoreText(const std::string&, const std::string&, ToolRequest* request, std::string*)
{
    return request->text = true;
}

bool StoreJson(const std::string&, const std::string&, ToolRequest* request, std::string*)
{
    return request->json = true;
}

bool StoreProblems(const std::string&, const std::string&, ToolRequest* request, std::string*)
{
    return request->problems = true;
}

bool StoreLoop(const std::string&, const std::string&, ToolRequest* request, std::string*)
{
    return request->loop = true;
}

bool StoreQuiet(const std::string&, const std::string&, ToolRequest* request, std::string*)
{
    return request->quiet = true;
}

bool StoreNoWait(const std::string&, const std::string&, ToolRequest* request, std::string*)
{
    return request->noWait = true;
}

// "1-12,15": channels and ranges of them, 1..kChannels, each channel once.
bool StoreChannels(const std::string& name, const std::string& value, ToolRequest* request,
                   std::string* error)
{
    // Prepared before the loop, as a part that is no number, a number out of range and a range
    // that runs backwards all get this one message, which quotes the whole list and not the part.
    const std::string refusal = name + " takes channels 1.." + std::to_string(kChannels) +
                                " as \"1-12,15\", not " + Quoted(value);
    // Marks the channels already taken, at channel - 1, so that an overlap such as "1-12,10" is
    // caught at channel 10.
    std::vector<bool> given(kChannels, false);
    size_t start = 0;
    while (true) {
        // find gives npos after the last comma, and min turns that into the end of the text, so
        // the last part is cut like the others. For "1-12,15" the parts run from 0 to 4 and from 5
        // to 7.
        const size_t comma = std::min(value.find(',', start), value.size());
        const std::string part = value.substr(start, comma - start);
        const size_t dash = part.find('-');
        // Without a dash substr takes the whole part, and last is then the same number as first:
        // "15" is the range 15 to 15.
        const auto first = ParseDecimal(part.substr(0, dash), 1, kChannels);
        const auto last =
            dash == std::string::npos ? first : ParseDecimal(part.substr(dash + 1), 1, kChannels);
        if (!first || !last || *last < *first) {
            *error = refusal;
            return false;
        }
        // Channels go into the request counting from 0, in the order typed, which is the order of
        // the chase's items. A later refusal leaves the ones already added in place, so the
        // request is of use only when the result is true.
        for (auto channel = *first; channel <= *last; ++channel) {
            if (given[channel - 1]) {
                *error = name + " names channel " + std::to_string(channel) + " twice";
                return false;
            }
            given[channel - 1] = true;
            request->channels.push_back(static_cast<int>(channel - 1));
        }
        if (comma == value.size())
            return true;
        // The comma found lies inside the text, so start is at most its length, which substr still
        // accepts. A comma at the very end thus leads to one more, empty part.
        start = comma + 1;
    }
}

// Cuts the list at its commas as StoreChannels does, but keeps each name exactly as typed, blanks
// included. Whether the rig has such a fixture is not looked up here, as no show has been read
// yet.
bool StoreFixtures(const std::string& name, const std::string& value, ToolRequest* request,
                   std::string* error)
{
    size_t start = 0;
    while (true) {
        const size_t comma = std::min(value.find(',', start), value.size());
        // The comma, or the end of the text, right at start means an empty name. This refuses an
        // empty list, "A,,B" and "A," alike.
        if (comma == start) {
            *error = name + " takes fixture names separated by commas, not " + Quoted(value);
            return false;
        }
        request->fixtures.push_back(value.substr(start, comma - start));
        if (comma == value.size())
            return true;
        start = comma + 1;
    }
}

// ChasePatternFromName knows the names and fills in the pattern itself. The list in the message is
// typed out, so a pattern added there has to be added to this text too.
bool StorePattern(const std::string& name, const std::string& value, ToolRequest* request,
                  std::string* error)
{
    if (ChasePatternFromName(value, &request->pattern))
        return true;
    *error = name +
             " takes chase, bounce, build, alternate, random, wave or rainbow, not " +
             Quoted(value);
    return false;
}

bool StoreSteps(const std::string& name, const std::string& value, ToolRequest* request,
                std::string* error)
{
    return NumberValue(name, value, 1, kSlots, &request->steps, error);
}

// A level is one byte, hence 0..255. The levels of --on and --off are checked each by itself, so
// an on level below the off level is accepted.
bool StoreOn(const std::string& name, const std::string& value, ToolRequest* request,
             std::string* error)
{
    return NumberValue(name, value, 0, 255, &request->on, error);
}

bool StoreOff(const std::string& name, const std::string& value, ToolRequest* request,
              std::string* error)
{
    return NumberValue(name, value, 0, 255, &request->off, error);
}

// A time as the store step dialog reads it, of at most what an image holds; a duration may
// also be STOP or OFF.
bool TimeValueOf(const std::string& name, const std::string& value, bool fade, TimeValue* target,
                 std::string* error)
{
    const TimeValue time = ParseTimeText(value);
    // STOP and OFF are codes below 0, not lengths of time, so they need a test of their own. For a
    // fade they fall through to the range test and fail there, as does any other negative value.
    const bool special = time == kTimeStop || time == kTimeOff;
    if ((special && !fade) || (time >= 0 && time <= kMaxWordTime)) {
        *target = time;
        return true;
    }
    *error = name + (fade ? " takes a time" : " takes a time, STOP or OFF") + " of at most " +
             TimeFieldText(kMaxWordTime) + ", not " + Quoted(value);
    return false;
}

bool StoreFade(const std::string& name, const std::string& value, ToolRequest* request,
               std::string* error)
{
    return TimeValueOf(name, value, true, &request->fade, error);
}

bool StoreDuration(const std::string& name, const std::string& value, ToolRequest* request,
                   std::string* error)
{
    return TimeValueOf(name, value, false, &request->duration, error);
}

// The seed is kept as unsigned long, which has at least 32 bits and so holds the whole range up to
// 4294967295; NumberValue writes to an unsigned and does not fit here.
bool StoreSeed(const std::string& name, const std::string& value, ToolRequest* request,
               std::string* error)
{
    const auto seed = ParseDecimal(value, 0, UINT32_MAX);
    if (!seed) {
        *error = name + " takes a number 0.." + std::to_string(UINT32_MAX) + ", not " +
                 Quoted(value);
        return false;
    }
    request->seed = static_cast<unsigned long>(*seed);
    return true;
}

// This --base belongs to chase and takes a step number. The --base of import-qlc takes a show and
// goes to StoreBaseShow; OptionsOf decides which of the two a command gets.
bool StoreBase(const std::string& name, const std::string& value, ToolRequest* request,
               std::string* error)
{
    return NumberValue(name, value, 1, kSlots, &request->base, error);
}

bool StoreReplace(const std::string&, const std::string&, ToolRequest* request, std::string*)
{
    return request->replace = true;
}

bool StoreBaseShow(const std::string&, const std::string& value, ToolRequest* request,
                   std::string*)
{
    request->baseShow = value;
    return true;
}

bool StoreFunction(const std::string& name, const std::string& value, ToolRequest* request,
                   std::string* error)
{
    if (value.empty()) {
        *error = name + " takes a function's name or ID, not \"\"";
        return false;
    }
    request->functions.push_back(value);
    return true;
}

bool StoreInto(const std::string& name, const std::string& value, ToolRequest* request,
               std::string* error)
{
    return NumberValue(name, value, 1, kMemories, &request->into, error);
}

// Passes true for fade although this is a duration: that is the form without STOP and OFF, so the
// option takes a plain time.
bool StoreDefaultDuration(const std::string& name, const std::string& value,
                          ToolRequest* request, std::string* error)
{
    return TimeValueOf(name, value, true, &request->defaultDuration, error);
}

// Output and memory are options of several commands and are defined once, so their names and
// checks are the same in each.
constexpr OptionSpec kOutput{"-o,--output", true, StoreOutput};
constexpr OptionSpec kMemory{"-m,--memory", true, StoreMemory};

// The options each command takes, beside -h/--help.
std::vector<OptionSpec> OptionsOf(ToolCommand command)
{
    // The order within a list is the order of CommandParser's specs, options and values; it has no
    // bearing on the order in which the user may type them. Commands that take no option of their
    // own, such as info, get an empty list, and an option given to them is reported as unknown.
    switch (command) {
    case ToolCommand::Dump: return {{"--text", false, StoreText}};
    case ToolCommand::Build:
    case ToolCommand::ExportQlc: return {kOutput};
    case ToolCommand::Cuebank:
    case ToolCommand::Plot: return {kMemory, kOutput};
    case ToolCommand::Diff:
    case ToolCommand::Rig: return {{"--json", false, StoreJson}};
    case ToolCommand::Fixtures:
        return {{"--json", false, StoreJson}, {"--problems", false, StoreProblems}};
    case ToolCommand::Play:
        return {kMemory,
                {"-u,--universe", true, StoreUniverse},
                {"--ola-port", true, StoreOlaPort},
                {"--from", true, StoreFrom},
                {"--loop", false, StoreLoop},
                {"-q,--quiet", false, StoreQuiet},
                {"--no-wait", false, StoreNoWait}};
    case ToolCommand::Chase:
        return {kMemory,
                {"--from", true, StoreFrom},
                {"--channels", true, StoreChannels},
                {"--fixtures", true, StoreFixtures},
                {"--pattern", true, StorePattern},
                {"--steps", true, StoreSteps},
                {"--on", true, StoreOn},
                {"--off", true, StoreOff},
                {"--fade", true, StoreFade},
                {"--duration", true, StoreDuration},
                {"--seed", true, StoreSeed},
                {"--base", true, StoreBase},
                {"--replace", false, StoreReplace},
                kOutput};
    case ToolCommand::ImportQlc:
        return {{"--base", true, StoreBaseShow},
                {"--function", true, StoreFunction, true},
                {"--into", true, StoreInto},
                {"--default-duration", true, StoreDefaultDuration},
                kOutput};
    default: return {};
    }
}

// The parser of one command's arguments, with the values it reads.
struct CommandParser {
    // CLI11 keeps references to files and to the elements of values, so a parser has to stay where
    // it was built until the parse is done and its results are read.
    explicit CommandParser(const CommandInfo& command);

    const CommandInfo& info;
    CLI::App app;
    CLI::Option* help = nullptr;
    // The arguments that are no options, in the order typed; ParseCommand decides how many are
    // right.
    std::vector<std::string> files;
    std::vector<OptionSpec> specs;
    std::vector<CLI::Option*> options;  // one for each of specs
    // The values of every option that takes one, in the order of specs.
    std::vector<std::vector<std::string>> values;
};

CommandParser::CommandParser(const CommandInfo& command)
    : info(command), app("", std::string(kProgram) + " " + command.name)
{
    // The help texts are the tool's own: CLI11 writes none.
    app.set_help_flag();
    // Lets unknown options through the parse, so that ParseCommand can name them in the tool's
    // words. Without it CLI11 would throw on them.
    app.allow_extras();
    // An ordinary flag: it is counted like the others and ParseCommand acts on it, where CLI11's
    // own help flag would throw to leave the parse.
    help = app.add_flag("-h,--help");
    app.add_option("files", files);
    specs = OptionsOf(info.command);
    // The full size is set before the loop because add_option keeps a reference to values[i].
    // Adding elements one by one could move the earlier ones and leave CLI11 writing to memory
    // that has been given up.
    values.resize(specs.size());
    for (size_t i = 0; i < specs.size(); ++i) {
        const OptionSpec& spec = specs[i];
        // An option with a value takes exactly one argument each time, so in "-o a b" the b is
        // left as a file, and TakeAll keeps the values of repeated ones for ParseCommand to judge.
        // For a flag, disable_flag_override makes "--json=false" an error.
        if (spec.takesValue)
            options.push_back(app.add_option(spec.names, values[i])
                                  ->expected(1)
                                  ->allow_extra_args(false)
                                  ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll));
        else
            options.push_back(app.add_flag(spec.names)->disable_flag_override());
    }
}

// The option of parser that a CLI11 message about a value starts with.
const CLI::Option* OptionOfMessage(const CommandParser& parser, const std::string& message)
{
    for (const CLI::Option* option : parser.options) {
        // A missing value is told with the option's name, a value given to a flag with the
        // name without its dashes.
        std::string name = option->get_name();
        for (int dashes = 0; dashes < 2; ++dashes) {
            // The name has to be followed by a colon or a blank, so an option is not picked for a
            // longer word that merely begins with its name. The length test keeps the look at that
            // next character inside the message.
            if (message.compare(0, name.size(), name) == 0 && message.size() > name.size() &&
                (message[name.size()] == ':' || message[name.size()] == ' '))
                return option;
            name.erase(0, name.find_first_not_of('-'));
        }
    }
    return nullptr;
}

// Fills the error and gives back false, so that a check can report and leave in one return
// statement. The command's name makes UsageErrorText point to that command's help and not the
// program's.
bool CommandUsage(ToolUsageError* error, const CommandParser& parser, const std::string& message)
{
    error->message = message;
    error->command = parser.info.name;
    return false;
}

// What chase needs beside its file: the memory, the slot, the items, the pattern, the output.
bool CheckChase(const CommandParser& parser, const ToolRequest* request, ToolUsageError* error)
{
    // Looks at what was typed rather than at the request, where a default slot or pattern could
    // not be told from a given one. The memory can be tested in the request itself, as StoreMemory
    // refuses 0.
    const auto given = [&parser](const char* name) { return parser.app.count(name) > 0; };
    if (request->memory == 0)
        return CommandUsage(error, parser, "chase needs the memory to build into: --memory N");
    if (!given("--from"))
        return CommandUsage(error, parser, "chase needs the slot of its first step: --from SLOT");
    // Equal means both or neither, so one test refuses the two cases and the single message fits
    // both.
    if (given("--channels") == given("--fixtures"))
        return CommandUsage(error, parser,
                            "chase takes either --channels LIST or --fixtures NAMES");
    if (!given("--pattern"))
        return CommandUsage(error, parser, "chase needs a pattern: --pattern NAME");
    if (request->output.empty())
        return CommandUsage(error, parser, "chase needs the show file to write: -o FILE.cvn");
    return true;
}

// Reads the arguments after a command's name into request, checking what CLI11 leaves to the
// tool: the values themselves, how many files, the options a command needs.
bool ParseCommand(const CommandInfo& command, std::vector<std::string> args, ToolRequest* request,
                  ToolUsageError* error)
{
    // args comes by value because it is turned round in place below. The parser lives until the
    // end of the function, so the references that CLI11 holds into it stay valid while the values
    // are read.
    CommandParser parser(command);
    try {
        // CLI11 takes the arguments last first.
        std::reverse(args.begin(), args.end());
        parser.app.parse(args);
    } catch (const CLI::ParseError& e) {
        // An error that starts with one of the command's options is put in the tool's words. What
        // is left, such as an error that names no option, is passed on as CLI11 wrote it.
        const CLI::Option* option = OptionOfMessage(parser, e.what());
        // An option that expects a value can fail here for want of one, while a flag expects none
        // and fails when one is attached, as in "--json=1".
        if (option && option->get_expected_min() > 0)
            return CommandUsage(error, parser, option->get_name() + " needs a value");
        if (option)
            return CommandUsage(error, parser, option->get_name() + " takes no value");
        return CommandUsage(error, parser, e.what());
    }

    const std::string name = parser.info.name;
    // Help comes before the checks below, so "plot --help" works without a file or a memory.
    // HelpText later turns the topic into the text.
    if (parser.help->count() > 0) {
        request->command = ToolCommand::Help;
        request->helpTopic = name;
        return true;
    }
    request->command = parser.info.command;
    // CLI11 keeps the "--" that ends the options among the arguments it did not take.
    for (const std::string& extra : parser.app.remaining())
        if (extra != "--")
            return CommandUsage(error, parser, name + " has no option " + Quoted(extra));

    // Options in the order given: the first one given again, or with a value refused, is named.
    std::vector<size_t> seen(parser.options.size(), 0);
    // seen counts the occurrences of each option, used the values already handed out. The k-th
    // occurrence thus gets the k-th value: "--function A --function B" stores A and then B.
    std::vector<size_t> used(parser.options.size(), 0);
    for (const CLI::Option* option : parser.app.parse_order()) {
        const auto found = std::find(parser.options.begin(), parser.options.end(), option);
        // parse_order also lists the option that collects the files, which is none of the specs
        // and has its check further down.
        if (found == parser.options.end())
            continue;
        const size_t i = static_cast<size_t>(found - parser.options.begin());
        const std::string optionName = option->get_name();
        // The repeat is tested before the value is stored, so "--memory 3 --memory x" complains of
        // the repetition and not of x.
        if (++seen[i] > 1 && !parser.specs[i].repeats)
            return CommandUsage(error, parser, optionName + " is given more than once");
        std::string problem;
        const OptionSpec& spec = parser.specs[i];
        // A flag has no values in the list, so it must not reach for one; at would throw. It gets
        // an empty text, which the flag functions ignore.
        const std::string value = spec.takesValue ? parser.values[i].at(used[i]++) : std::string();
        if (!spec.store(optionName, value, request, &problem))
            return CommandUsage(error, parser, problem);
    }

    // From here on the options are stored, and what remains is to see that files and options
    // together make up a whole request. fixtures and diff differ from the usual single file and
    // return early.
    const std::vector<std::string>& files = parser.files;
    if (request->command == ToolCommand::Fixtures) {
        // The words of the text may come as one argument or as several.
        for (const std::string& word : files)
            request->input += (request->input.empty() ? "" : " ") + word;
        if (request->problems && !request->input.empty())
            return CommandUsage(error, parser, "fixtures --problems takes no TEXT");
        return true;
    }
    if (request->command == ToolCommand::Diff) {
        if (files.size() != 2)
            return CommandUsage(error, parser,
                                "diff takes two files, " + std::to_string(files.size()) +
                                    (files.size() == 1 ? " was given" : " were given"));
        request->input = files[0];
        request->other = files[1];
        return true;
    }
    // Every command that gets this far takes exactly one file, so an empty list and a list of two
    // or more are both refused, each in its own words.
    if (files.size() != 1)
        return CommandUsage(error, parser,
                            name + " takes one file, " +
                                (files.empty() ? "none was given" : "more were given"));
    request->input = files[0];
    // build, import-qlc and export-qlc have no default for the output. cuebank and plot are let
    // through without one, since their help promises a default name in the current folder.
    if (request->command == ToolCommand::Build && request->output.empty())
        return CommandUsage(error, parser, "build needs the show file to write: -o FILE.cvn");
    if (request->command == ToolCommand::ImportQlc && request->output.empty())
        return CommandUsage(error, parser, "import-qlc needs the show file to write: -o FILE.cvn");
    if (request->command == ToolCommand::ExportQlc && request->output.empty())
        return CommandUsage(error, parser, "export-qlc needs the workspace to write: -o FILE.qxw");
    if (request->command == ToolCommand::Chase)
        return CheckChase(parser, request, error);
    // Reached with memory 0 also by commands that have no --memory, such as info or rig. For them
    // what stays nullptr and nothing is asked; cuebank, plot and play get a message with the verb
    // that suits them.
    if (request->memory == 0) {
        const char* what = request->command == ToolCommand::Cuebank ? "record"
                           : request->command == ToolCommand::Plot  ? "draw"
                           : request->command == ToolCommand::Play  ? "play"
                                                                    : nullptr;
        if (what)
            return CommandUsage(error, parser,
                                name + " needs the memory to " + what + ": --memory N");
    }
    return true;
}

// Counterpart of CommandUsage for errors before a command is known. The empty command makes
// UsageErrorText point to the program's help.
bool ProgramUsage(ToolUsageError* error, const std::string& message)
{
    error->message = message;
    error->command.clear();
    return false;
}

}  // namespace

// Resets both results first, so nothing of an earlier call is left in them. Help is looked at
// before --version, and both before the command, so "--version plot" gives the version and plot is
// not parsed. On false the error is filled and the request may be half written.
bool ParseToolArguments(const std::vector<std::string>& args, ToolRequest* request,
                        ToolUsageError* error)
{
    *request = ToolRequest();
    *error = ToolUsageError();

    // The program's own options come before the command; the first argument that is none of
    // them, and all after it, are left for the command.
    CLI::App program("", kProgram);
    // Without an argument this removes CLI11's built-in help, which frees -h and --help for the
    // plain flag added below.
    program.set_help_flag();
    // Stops the parse at the first argument it does not know. In "plot --help" the --help
    // therefore stays with plot, where ParseCommand finds it, and does not ask for the program's
    // help.
    program.prefix_command();
    CLI::Option* help = program.add_flag("-h,--help");
    CLI::Option* version = program.add_flag("--version");
    std::vector<std::string> rest;
    try {
        // The parse takes the arguments last first, and args may not be changed, so a reversed
        // copy is made. remaining gives back what was left in the order typed.
        std::vector<std::string> reversed(args.rbegin(), args.rend());
        program.parse(reversed);
        rest = program.remaining();
    } catch (const CLI::ParseError& e) {
        return ProgramUsage(error, e.what());
    }

    // "help COMMAND" and "--help COMMAND" both ask for the help of that command.
    const bool helpCommand = !rest.empty() && rest.front() == "help";
    if (helpCommand || help->count() > 0) {
        request->command = ToolCommand::Help;
        // After --help the first word left is already the topic, while after help the word itself
        // is still there and has to go first. Without a topic helpTopic stays empty, which
        // HelpText answers with the program's text.
        if (helpCommand)
            rest.erase(rest.begin());
        if (!rest.empty()) {
            // Checked here so that a misspelt command is a usage error; HelpText would answer it
            // with the program's help and say nothing.
            if (!FindCommand(rest.front()))
                return ProgramUsage(error, "no help for " + Quoted(rest.front()) + ": not a command");
            request->helpTopic = rest.front();
        }
        return true;
    }
    if (version->count() > 0) {
        request->command = ToolCommand::Version;
        return true;
    }
    if (rest.empty())
        return ProgramUsage(error, "a command is needed");
    const CommandInfo* command = FindCommand(rest.front());
    if (!command)
        return ProgramUsage(error, "unknown command " + Quoted(rest.front()));
    // Drops the command's name and passes on the rest. The list is not empty at this point, so
    // begin() + 1 is valid, and a lone command such as "info" hands on an empty list, which
    // ParseCommand refuses for want of a file.
    return ParseCommand(*command, std::vector<std::string>(rest.begin() + 1, rest.end()), request,
                        error);
}

// Builds two lines, for instance "corvane-tool: plot needs the memory to draw: --memory N" and
// "Try 'corvane-tool plot --help'." An empty command leaves the name out of the second line. The
// text ends with a newline, so the caller need not add one.
std::string UsageErrorText(const ToolUsageError& error)
{
    const std::string help = error.command.empty() ? "--help" : error.command + " --help";
    return std::string(kProgram) + ": " + error.message + "\nTry '" + kProgram + " " + help +
           "'.\n";
}

// An empty topic finds no command and gives the program's help, as does a name that is not in
// kCommands. Marks are replaced in the command texts, where a text without any passes unchanged.
std::string HelpText(const std::string& topic)
{
    if (const CommandInfo* command = FindCommand(topic))
        return WithOlaNumbers(command->help);
    return kProgramHelp;
}
