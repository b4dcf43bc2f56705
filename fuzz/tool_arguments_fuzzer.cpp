// Parses arbitrary command lines of the command-line companion and aborts when the parser throws,
// when a usage error is not one line naming a help that exists, when a request holds a value
// outside its range, or when the request written back as arguments parses into another request.
//
// Input: the arguments separated by zero bytes, at most 24 of them.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "show/show_model.h"
#include "tools/corvane_tool/tool_arguments.h"

namespace {

// Once this many arguments exist, a further zero byte is skipped, so the bytes after it join the
// last argument instead of starting another.
constexpr size_t kMostArguments = 24;
// A new command needs its word both here and in NameOf. Without it here, a help topic naming the
// command fails the check in ExpectInRange; without it there, the request is written back with an
// empty command word.
constexpr const char* kCommands[] = {"info", "dump",  "build",    "cuebank",    "diff",
                                     "plot", "play",  "fixtures", "chase",      "import-qlc",
                                     "export-qlc", "rig"};

// Aborting makes libFuzzer keep the input as a crash. Unlike assert, the check also stays in
// builds that define NDEBUG.
void Expect(bool holds, const char* what)
{
    if (holds)
        return;
    std::fprintf(stderr, "tool_arguments_fuzzer: %s\n", what);
    std::abort();
}

bool IsCommand(const std::string& name)
{
    for (const char* command : kCommands)
        if (name == command)
            return true;
    return false;
}

const char* NameOf(ToolCommand command)
{
    switch (command) {
    case ToolCommand::Info: return "info";
    case ToolCommand::Dump: return "dump";
    case ToolCommand::Build: return "build";
    case ToolCommand::Cuebank: return "cuebank";
    case ToolCommand::Diff: return "diff";
    case ToolCommand::Plot: return "plot";
    case ToolCommand::Play: return "play";
    case ToolCommand::Fixtures: return "fixtures";
    case ToolCommand::Chase: return "chase";
    case ToolCommand::ImportQlc: return "import-qlc";
    case ToolCommand::ExportQlc: return "export-qlc";
    case ToolCommand::Rig: return "rig";
    // Help and Version would end here, but Arguments writes both before it calls NameOf.
    default: return "";
    }
}

// The request as arguments in one canonical form: options first, then "--" and the files.
std::vector<std::string> Arguments(const ToolRequest& r)
{
    // Only the topic is written back for help, so a parser that also filled other fields would be
    // caught by Same: their values do not survive the second parse.
    if (r.command == ToolCommand::Help)
        return r.helpTopic.empty() ? std::vector<std::string>{"--help"}
                                   : std::vector<std::string>{"help", r.helpTopic};
    if (r.command == ToolCommand::Version)
        return {"--version"};
    std::vector<std::string> args = {NameOf(r.command)};
    if (r.command == ToolCommand::Fixtures) {
        if (r.json)
            args.push_back("--json");
        if (r.problems)
            args.push_back("--problems");
        // Ends the options, so that an input beginning with a dash is still read as a file.
        args.push_back("--");
        // The input is optional for this command. An empty one is left out, since writing it would
        // add an empty argument.
        if (!r.input.empty())
            args.push_back(r.input);
        return args;
    }
    if (r.command == ToolCommand::Chase) {
        // Every value here is written even when it equals its default, and the "=" form keeps it
        // in the same argument as its option, so an output beginning with a dash stays a value.
        args.insert(args.end(), {"--memory=" + std::to_string(r.memory),
                                 "--from=" + std::to_string(r.from),
                                 std::string("--pattern=") + ChasePatternName(r.pattern),
                                 "--on=" + std::to_string(r.on), "--off=" + std::to_string(r.off),
                                 "--fade=" + TimeFieldText(r.fade),
                                 "--duration=" + TimeFieldText(r.duration),
                                 "--seed=" + std::to_string(r.seed), "--output=" + r.output});
        std::string items;
        // The request counts channels from 0 and the command line from 1: channels 0 and 4 become
        // "1,5".
        for (int channel : r.channels)
            items += (items.empty() ? "" : ",") + std::to_string(channel + 1);
        for (const std::string& name : r.fixtures)
            items += (items.empty() ? "" : ",") + name;
        // One list can serve both options because ExpectInRange has already made sure that exactly
        // one of channels and fixtures is filled.
        args.push_back((r.channels.empty() ? "--fixtures=" : "--channels=") + items);
        // Zero stands for an option that was not given. It is left out, and the second parse has
        // to arrive at zero by itself.
        if (r.steps != 0)
            args.push_back("--steps=" + std::to_string(r.steps));
        if (r.base != 0)
            args.push_back("--base=" + std::to_string(r.base));
        if (r.replace)
            args.push_back("--replace");
        args.insert(args.end(), {"--", r.input});
        return args;
    }
    if (r.command == ToolCommand::ImportQlc) {
        args.insert(args.end(), {"--output=" + r.output,
                                 "--default-duration=" + TimeFieldText(r.defaultDuration)});
        if (r.into != 0)
            args.push_back("--into=" + std::to_string(r.into));
        // For this command --base carries the name of a show, while for a chase it carries a
        // number.
        if (!r.baseShow.empty())
            args.push_back("--base=" + r.baseShow);
        // One option for each name, not a joined list, so a name holding a comma stays whole.
        for (const std::string& function : r.functions)
            args.push_back("--function=" + function);
        args.insert(args.end(), {"--", r.input});
        return args;
    }
    // The remaining commands share this path. Options are written only where the request holds
    // something, so a value the parser stored under a command that does not take it shows up as a
    // refused option.
    if (!r.output.empty())
        args.push_back("--output=" + r.output);
    if (r.memory != 0)
        args.insert(args.end(), {"-m", std::to_string(r.memory)});
    if (r.command == ToolCommand::Play) {
        // Values follow their options as separate arguments here, so the round trip covers this
        // spelling as well as the "=" one.
        args.insert(args.end(), {"--universe", std::to_string(r.universe), "--ola-port",
                                 std::to_string(r.olaPort), "--from", std::to_string(r.from)});
        if (r.loop)
            args.push_back("--loop");
        if (r.quiet)
            args.push_back("-q");
        if (r.noWait)
            args.push_back("--no-wait");
    }
    if (r.text)
        args.push_back("--text");
    if (r.json)
        args.push_back("--json");
    args.insert(args.end(), {"--", r.input});
    if (r.command == ToolCommand::Diff)
        args.push_back(r.other);
    return args;
}

// A field added to ToolRequest has to be added here and in Arguments, or its loss in the round
// trip goes unseen. Times are compared by the word TimeToWord gives, so two times sharing a word
// count as equal.
bool Same(const ToolRequest& a, const ToolRequest& b)
{
    return a.command == b.command && a.helpTopic == b.helpTopic && a.input == b.input &&
           a.other == b.other && a.output == b.output && a.memory == b.memory &&
           a.universe == b.universe && a.olaPort == b.olaPort && a.from == b.from &&
           a.loop == b.loop && a.quiet == b.quiet && a.noWait == b.noWait && a.text == b.text &&
           a.json == b.json && a.problems == b.problems && a.channels == b.channels &&
           a.fixtures == b.fixtures && a.pattern == b.pattern && a.steps == b.steps &&
           a.on == b.on && a.off == b.off && TimeToWord(a.fade) == TimeToWord(b.fade) &&
           TimeToWord(a.duration) == TimeToWord(b.duration) && a.seed == b.seed &&
           a.base == b.base && a.replace == b.replace && a.baseShow == b.baseShow &&
           a.functions == b.functions && a.into == b.into &&
           TimeToWord(a.defaultDuration) == TimeToWord(b.defaultDuration);
}

// Port, universe, first step and import duration are checked for every command, so the defaults of
// ToolRequest must lie in range too. Arguments relies on these checks and has to run after them.
void ExpectInRange(const ToolRequest& r)
{
    const bool needsMemory = r.command == ToolCommand::Cuebank || r.command == ToolCommand::Plot ||
                             r.command == ToolCommand::Play || r.command == ToolCommand::Chase;
    // Commands without a memory must leave it at 0, the value for which Arguments writes no -m.
    Expect(needsMemory ? r.memory >= 1 && r.memory <= kMemories : r.memory == 0, "memory");
    Expect(r.universe <= 65535, "universe");
    Expect(r.olaPort >= 1 && r.olaPort <= 65535, "OLA port");
    Expect(r.from >= 1 && r.from <= static_cast<unsigned>(kSlots), "first step");
    Expect(r.command != ToolCommand::Build || !r.output.empty(), "build without an output");
    Expect(r.command != ToolCommand::ExportQlc || !r.output.empty(), "export-qlc without an output");
    Expect(r.helpTopic.empty() || IsCommand(r.helpTopic), "help topic");
    if (r.command == ToolCommand::Chase) {
        // Comparing the two flags with != is an exclusive or: both lists filled fails, and so does
        // neither.
        Expect(r.channels.empty() != r.fixtures.empty(), "chase of channels and fixtures");
        for (int channel : r.channels)
            Expect(channel >= 0 && channel < kChannels, "chase channel");
        // The comma separates names on the command line, so a fixture "A,B" would be read back as
        // two.
        for (const std::string& name : r.fixtures)
            Expect(!name.empty() && name.find(',') == std::string::npos, "chase fixture name");
        Expect(r.steps <= static_cast<unsigned>(kSlots) && r.base <= static_cast<unsigned>(kSlots),
               "chase steps or base");
        Expect(r.on <= 255 && r.off <= 255, "chase levels");
        Expect(r.fade >= 0 && r.fade <= kMaxWordTime, "chase fade");
        // A duration may also be one of two special values outside the normal range; a fade may
        // not.
        Expect((r.duration >= 0 && r.duration <= kMaxWordTime) || r.duration == kTimeStop ||
                   r.duration == kTimeOff,
               "chase duration");
        Expect(!r.output.empty(), "chase without an output");
    }
    Expect(r.into <= static_cast<unsigned>(kMemories), "import-qlc memory");
    Expect(r.defaultDuration >= 0 && r.defaultDuration <= kMaxWordTime, "import-qlc duration");
    if (r.command == ToolCommand::ImportQlc) {
        Expect(!r.output.empty(), "import-qlc without an output");
        for (const std::string& function : r.functions)
            Expect(!function.empty(), "import-qlc function without a name");
    } else {
        // Arguments writes these fields for import-qlc alone, so under another command they would
        // be lost without trace in what is written back.
        Expect(r.functions.empty() && r.baseShow.empty(), "import-qlc's options elsewhere");
    }
    Expect(!HelpText(r.helpTopic).empty(), "help text");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Starting with one empty argument lets neighbouring zero bytes make empty arguments: the
    // bytes a, 0, 0, b give "a", "" and "b".
    std::vector<std::string> args(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] != 0) {
            args.back() += static_cast<char>(data[i]);
        } else if (args.size() < kMostArguments) {
            args.emplace_back();
        }
    }
    // Only an input of no bytes stands for a command line without arguments; a single zero byte
    // gives two empty ones.
    if (size == 0)
        args.clear();

    ToolRequest request;
    ToolUsageError error;
    // A refusal is a valid outcome, provided that the error can be shown to the user.
    if (!ParseToolArguments(args, &request, &error)) {
        Expect(!error.message.empty(), "usage error without words");
        Expect(error.message.find('\n') == std::string::npos, "usage error of several lines");
        Expect(error.command.empty() || IsCommand(error.command), "help of no command named");
        const std::string text = UsageErrorText(error);
        // There must be text after the first newline and a newline at the end: "a\nb\n" passes,
        // "a\n" fails as 2 < 2 is false. Without a newline, npos + 1 wraps to 0, so an empty text
        // stops at the first test before back() is called, and any other fails the second.
        Expect(text.find('\n') + 1 < text.size() && text.back() == '\n', "usage text lines");
        return 0;
    }
    ExpectInRange(request);

    // A fresh request, so that no field can look right merely because the first parse left it
    // there.
    ToolRequest again;
    Expect(ParseToolArguments(Arguments(request), &again, &error),
           "the request written back is refused");
    Expect(Same(request, again), "the request written back parses differently");
    return 0;
}
