/*
 * Gives lists of arguments to ParseToolArguments and compares the request it fills in with one
 * built by hand. The expected requests are made first, then paired with their arguments in a
 * table, and one loop parses and compares them field by field. Two spellings of the same request,
 * such as a long and a short option, can share one expectation.
 */
#include "tool_arguments.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Arguments that parse, with the request they make. The usage errors are told by the program
// test, with their exit status and words.
TEST(ToolArguments, GoodArgumentsMakeTheirRequest)
{
    // Starts from a default ToolRequest and sets the command alone, so a field that a case does
    // not mention is expected to keep its default. Changing a default in ToolRequest therefore
    // changes what these cases ask for.
    const auto request = [](ToolCommand command) {
        ToolRequest r;
        r.command = command;
        return r;
    };
    // The universe, port and first step sit at an end of their ranges (0, 65535 and 100), so a
    // limit that is off by one refuses this case.
    ToolRequest play = request(ToolCommand::Play);
    play.input = "show.cvn";
    play.memory = 7;
    play.universe = 0;
    play.olaPort = 65535;
    play.from = 100;
    play.loop = play.quiet = play.noWait = true;
    // Memory 30 is the highest number taken; the rest shows what play does when no option is
    // given.
    ToolRequest playDefaults = request(ToolCommand::Play);
    playDefaults.input = "show.json";
    playDefaults.memory = 30;
    ToolRequest cuebank = request(ToolCommand::Cuebank);
    cuebank.input = "show.json";
    cuebank.memory = 1;
    cuebank.output = "out";
    ToolRequest plot = request(ToolCommand::Plot);
    plot.input = "-";
    plot.memory = 5;
    ToolRequest dash = request(ToolCommand::Dump);
    dash.input = "-x";
    ToolRequest text = request(ToolCommand::Dump);
    text.input = "help";
    text.text = true;
    ToolRequest diff = request(ToolCommand::Diff);
    diff.input = "info";
    diff.other = "b.json";
    diff.json = true;
    ToolRequest build = request(ToolCommand::Build);
    build.input = "a.json";
    build.output = "-o";
    ToolRequest exportQlc = request(ToolCommand::ExportQlc);
    exportQlc.input = "show.json";
    exportQlc.output = "out.qxw";
    // The words are joined with one space: "led" and "par 56" give "led par 56", and the --json
    // between them leaves no trace in the text.
    ToolRequest fixtures = request(ToolCommand::Fixtures);
    fixtures.input = "led par 56";
    fixtures.json = true;
    ToolRequest problems = request(ToolCommand::Fixtures);
    problems.problems = true;
    ToolRequest rig = request(ToolCommand::Rig);
    rig.input = "show.cvn";
    rig.json = true;
    // Sets each chase option. Channels are counted from 1 on the command line and from 0 in the
    // request, so "1-3,15,512" becomes 0, 1, 2, 14, 511. The fade "1:30" becomes 90000 ms, and the
    // seed is the largest 32-bit number. On at 0 and off at 255 show that the two may be given in
    // reverse.
    ToolRequest chase = request(ToolCommand::Chase);
    chase.input = "show.cvn";
    chase.output = "out.cvn";
    chase.memory = 4;
    chase.from = 100;
    chase.channels = {0, 1, 2, 14, 511};
    chase.pattern = ChasePattern::Wave;
    chase.steps = 100;
    chase.on = 0;
    chase.off = 255;
    chase.fade = 90000;
    chase.duration = kTimeStop;
    chase.seed = 4294967295;
    chase.base = 1;
    chase.replace = true;
    // No pattern is set here although the arguments name "chase", so this case also needs the
    // default pattern to be that one.
    ToolRequest chaseDefaults = request(ToolCommand::Chase);
    chaseDefaults.input = "show.json";
    chaseDefaults.output = "out.cvn";
    chaseDefaults.memory = 1;
    chaseDefaults.channels = {11, 4, 5};
    ToolRequest chaseFixtures = request(ToolCommand::Chase);
    chaseFixtures.input = "show.cvn";
    chaseFixtures.output = "o";
    chaseFixtures.memory = 2;
    chaseFixtures.from = 3;
    // Names are split at commas and keep their inner spaces and their case. The duration "1.5" is
    // in seconds and becomes 1500 ms.
    chaseFixtures.fixtures = {"Par 1", "par 2"};
    chaseFixtures.pattern = ChasePattern::Rainbow;
    chaseFixtures.duration = 1500;
    chaseFixtures.seed = 0;
    // An empty topic asks for the help of the whole program, a command's name for that command's
    // own.
    ToolRequest programHelp = request(ToolCommand::Help);
    ToolRequest playHelp = request(ToolCommand::Help);
    playHelp.helpTopic = "play";

    const struct {
        std::vector<std::string> args;
        ToolRequest expected;
    } cases[] = {
        {{"play", "show.cvn", "-m", "7", "-u", "0", "--ola-port=65535", "--from", "100", "--loop",
          "-q", "--no-wait"},
         play},
        {{"play", "--memory=30", "show.json"}, playDefaults},
        {{"cuebank", "show.json", "--memory", "01", "--output", "out"}, cuebank},
        // A value attached to a short option; "-" is a file.
        {{"plot", "-m5", "-"}, plot},
        // After "--" everything is a file, however it looks.
        {{"dump", "--", "-x"}, dash},
        // A command's name is a file name after the command.
        {{"dump", "--text", "help"}, text},
        {{"diff", "--json", "info", "b.json"}, diff},
        // An option's value is taken as it is, even when it looks like an option.
        {{"build", "a.json", "-o", "-o"}, build},
        {{"export-qlc", "--output=out.qxw", "show.json"}, exportQlc},
        {{"--help"}, programHelp},
        {{"help"}, programHelp},
        {{"help", "play"}, playHelp},
        {{"-h", "play"}, playHelp},
        // Asking for help wins over what else is wrong on the line.
        {{"play", "--bogus", "-m", "99", "--help"}, playHelp},
        {{"--version"}, request(ToolCommand::Version)},
        // Every word after fixtures is part of the text looked for; no text lists all.
        {{"fixtures", "led", "--json", "par 56"}, fixtures},
        {{"fixtures"}, request(ToolCommand::Fixtures)},
        {{"fixtures", "--problems"}, problems},
        {{"rig", "--json", "show.cvn"}, rig},
        {{"chase", "show.cvn", "-m", "4", "--from", "100", "--channels", "1-3,15,512",
          "--pattern=wave", "--steps", "100", "--on", "0", "--off", "255", "--fade", "1:30",
          "--duration", "STOP", "--seed", "4294967295", "--base", "1", "--replace", "-o",
          "out.cvn"},
         chase},
        // The channels keep their order; a range of one channel is that channel.
        {{"chase", "show.json", "--memory=1", "--from", "1", "--channels", "12,5-6",
          "--pattern", "chase", "-o", "out.cvn"},
         chaseDefaults},
        {{"chase", "-o", "o", "--fixtures", "Par 1,par 2", "show.cvn", "-m", "2", "--from",
          "3", "--pattern", "rainbow", "--duration", "1.5", "--seed", "0"},
         chaseFixtures},
    };
    for (const auto& c : cases) {
        // The joined line names the case in a failure message; it shows no quotes, so "par 56"
        // looks like two arguments there.
        std::string line;
        for (const std::string& arg : c.args)
            line += " " + arg;
        SCOPED_TRACE(line);
        ToolRequest got;
        ToolUsageError error;
        // A case that does not parse ends the test here, and the cases after it are not tried; a
        // wrong field below lets the loop go on.
        ASSERT_TRUE(ParseToolArguments(c.args, &got, &error)) << error.message;
        const ToolRequest& want = c.expected;
        // The fields are compared one at a time, so a failure names the field. A field added to
        // ToolRequest goes unchecked until it has a line here.
        EXPECT_EQ(got.command, want.command);
        EXPECT_EQ(got.helpTopic, want.helpTopic);
        EXPECT_EQ(got.input, want.input);
        EXPECT_EQ(got.other, want.other);
        EXPECT_EQ(got.output, want.output);
        EXPECT_EQ(got.memory, want.memory);
        EXPECT_EQ(got.universe, want.universe);
        EXPECT_EQ(got.olaPort, want.olaPort);
        EXPECT_EQ(got.from, want.from);
        EXPECT_EQ(got.loop, want.loop);
        EXPECT_EQ(got.quiet, want.quiet);
        EXPECT_EQ(got.noWait, want.noWait);
        EXPECT_EQ(got.text, want.text);
        EXPECT_EQ(got.json, want.json);
        EXPECT_EQ(got.problems, want.problems);
        EXPECT_EQ(got.channels, want.channels);
        EXPECT_EQ(got.fixtures, want.fixtures);
        EXPECT_EQ(got.pattern, want.pattern);
        EXPECT_EQ(got.steps, want.steps);
        EXPECT_EQ(got.on, want.on);
        EXPECT_EQ(got.off, want.off);
        EXPECT_EQ(got.fade, want.fade);
        EXPECT_EQ(got.duration, want.duration);
        EXPECT_EQ(got.seed, want.seed);
        EXPECT_EQ(got.base, want.base);
        EXPECT_EQ(got.replace, want.replace);
    }
}

}  // namespace
