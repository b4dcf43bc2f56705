#include "tool_arguments.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Arguments that parse, with the request they make. The usage errors are told by the program
// test, with their exit status and words.
TEST(ToolArguments, GoodArgumentsMakeTheirRequest)
{
    const auto request = [](ToolCommand command) {
        ToolRequest r;
        r.command = command;
        return r;
    };
    ToolRequest play = request(ToolCommand::Play);
    play.input = "show.cvn";
    play.memory = 7;
    play.universe = 0;
    play.olaPort = 65535;
    play.from = 100;
    play.loop = play.quiet = play.noWait = true;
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
    ToolRequest fixtures = request(ToolCommand::Fixtures);
    fixtures.input = "led par 56";
    fixtures.json = true;
    ToolRequest problems = request(ToolCommand::Fixtures);
    problems.problems = true;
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
    };
    for (const auto& c : cases) {
        std::string line;
        for (const std::string& arg : c.args)
            line += " " + arg;
        SCOPED_TRACE(line);
        ToolRequest got;
        ToolUsageError error;
        ASSERT_TRUE(ParseToolArguments(c.args, &got, &error)) << error.message;
        const ToolRequest& want = c.expected;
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
    }
}

}  // namespace
