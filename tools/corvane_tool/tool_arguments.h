#ifndef CORVANE_TOOLS_TOOL_ARGUMENTS_H
#define CORVANE_TOOLS_TOOL_ARGUMENTS_H

#include <string>
#include <vector>

#include "device/ola_target.h"
#include "show/chase_pattern.h"
#include "show/time_value.h"

enum class ToolCommand {
    Help, Version, Info, Dump, Build, Cuebank, Diff, Plot, Play, Fixtures, Chase, ImportQlc,
    ExportQlc, Rig
};

// What the command line asks for.
struct ToolRequest {
    ToolCommand command = ToolCommand::Help;
    std::string helpTopic;  // Help: the command whose help is asked for, empty for the program
    std::string input;      // the file the command reads; fixtures: the words to look for
    std::string other;      // diff: the file input is compared with
    std::string output;     // -o: the file to write, empty when not given
    int memory = 0;         // cuebank, plot, play, chase: the memory number 1..30
    unsigned universe = kOlaDefaultUniverse;  // play: the OLA universe
    unsigned olaPort = kOlaDefaultPort;       // play: the port olad listens on
    unsigned from = 1;      // play: the step to start at; chase: the first slot; 1..100
    bool loop = false;      // play --loop: again from the start until interrupted
    bool quiet = false;     // play --quiet: no progress line
    bool noWait = false;    // play --no-wait: go on at once after a wait
    bool text = false;      // dump --text: the compact text form instead of JSON
    bool json = false;      // diff, fixtures, rig --json: the output as JSON
    bool problems = false;  // fixtures --problems: the files skipped instead of the matches

    // chase: its items (channels 0..511, each one item, in the order given, or the rig's
    // fixtures by name), its pattern and levels, the times of every step, the seed of Random,
    // the step (1..100, 0 for none) of the same memory whose levels the other channels keep,
    // and whether the chase's steps replace the slots from --from on instead of moving them down.
    std::vector<int> channels;
    std::vector<std::string> fixtures;
    ChasePattern pattern = ChasePattern::Chase;
    unsigned steps = 0;
    unsigned on = 255;
    unsigned off = 0;
    TimeValue fade = 0;
    TimeValue duration = 1000;
    unsigned long seed = 1;
    unsigned base = 0;
    bool replace = false;

    // import-qlc: the show the import goes onto (empty: a reset show), the functions by ID or
    // name in the order given (none: every chaser and sequence), the memory the first one goes
    // into (1..30; 0 when not given), and the duration of a step paced from QLC+'s console.
    std::string baseShow;
    std::vector<std::string> functions;
    unsigned into = 0;
    TimeValue defaultDuration = 2000;
};

// A usage error: what is wrong, and the command whose help tells the right use (empty when
// the program's own help does).
struct ToolUsageError {
    std::string message;
    std::string command;
};

// Reads the arguments after the program name. False for a usage error, which *error describes.
bool ParseToolArguments(const std::vector<std::string>& args, ToolRequest* request,
                        ToolUsageError* error);

// The two lines the program writes for a usage error: the message, and which help to read.
std::string UsageErrorText(const ToolUsageError& error);

// The help of the program (empty topic) or of one command. Ends with a newline.
std::string HelpText(const std::string& topic);

#endif
