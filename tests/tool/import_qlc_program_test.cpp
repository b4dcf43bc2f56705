// corvane-tool import-qlc as a user runs it: the show and the rig it writes, its report, and
// that nothing is written when the import does not fit.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <sys/wait.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "files/rig_json.h"
#include "files/settings_file.h"
#include "show/device_image.h"
#include "tests/support/show_builders.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

// Tests that use this path need QLC+'s sample workspace installed there, and the names, counts and
// addresses they expect come from its contents.
const char kSample[] = "/usr/share/qlcplus/Sample.qxw";

struct Result {
    int status;
    std::string out;
    std::string err;
};

// A file that cannot be opened reads as empty, so a missing file and an empty one look alike to
// the caller.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Makes text one word for the shell. Nothing is special inside single quotes but the quote itself,
// which is written by closing, escaping and reopening: it's becomes 'it'\''s'.
std::string Quote(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// A workspace of dimmers at channels 1-4 and, for each chaser, its number of steps over one
// scene (dimmer 1 at 200), each step 0.5 s.
std::string Workspace(const std::vector<int>& chasers)
{
    // The workspace counts addresses and channels from 0, so Address 0 with 4 channels is channels
    // 1-4, and "0,200" puts the first dimmer at 200.
    std::string text =
        "<?xml version=\"1.0\"?>\n<!DOCTYPE Workspace>\n<Workspace><Engine>"
        "<Fixture><Manufacturer>Generic</Manufacturer><Model>Generic</Model><Mode>Generic</Mode>"
        "<ID>0</ID><Name>Dimmers</Name><Universe>0</Universe><Address>0</Address>"
        "<Channels>4</Channels></Fixture>"
        "<Function ID=\"0\" Type=\"Scene\" Name=\"Look\"><Speed FadeIn=\"0\" FadeOut=\"0\" "
        "Duration=\"0\"/><FixtureVal ID=\"0\">0,200</FixtureVal></Function>";
    for (size_t i = 0; i < chasers.size(); ++i) {
        // IDs start at 1 because the scene has ID 0, which is also what each step below refers to.
        // With the speed modes at "Common", the chaser's Duration of 500 ms applies to the steps
        // and their own Hold of 0 does not.
        text += "<Function ID=\"" + std::to_string(i + 1) + "\" Type=\"Chaser\" Name=\"Run " +
                std::to_string(i + 1) +
                "\"><Speed FadeIn=\"0\" FadeOut=\"0\" Duration=\"500\"/><Direction>Forward"
                "</Direction><RunOrder>Loop</RunOrder><SpeedModes FadeIn=\"Common\" "
                "FadeOut=\"Common\" Duration=\"Common\"/>";
        for (int k = 0; k < chasers[i]; ++k)
            text += "<Step Number=\"" + std::to_string(k) + "\" FadeIn=\"0\" Hold=\"0\" "
                    "FadeOut=\"0\">0</Step>";
        text += "</Function>";
    }
    return text + "</Engine></Workspace>\n";
}

// Gives each test a folder of its own and runs the real tool inside it, so tests can use plain
// relative file names and compare messages without the temporary path in them.
class ImportQlcProgram : public testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so the tool is never started without
    // a folder.
    void SetUp() override { ASSERT_TRUE(m_temp.Ok()); }

    Result Tool(const std::vector<std::string>& args)
    {
        const fs::path out = m_dir / ".stdout";
        const fs::path err = m_dir / ".stderr";
        std::string command = "cd " + Quote(m_dir) + " && " + Quote(CORVANE_TOOL_BINARY);
        for (const std::string& arg : args)
            command += " " + Quote(arg);
        // Input comes from /dev/null, so a tool that tried to read it would get end of file at
        // once and not hang the test.
        command += " >" + Quote(out) + " 2>" + Quote(err) + " </dev/null";
        const int raw = std::system(command.c_str());
        // The status is the exit code passed on by the shell, or -1 when the shell did not exit
        // normally.
        Result run{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadFile(out), ReadFile(err)};
        // Both captures lie in the test folder and must go before returning, or Files() would
        // count them as something the tool wrote.
        fs::remove(out);
        fs::remove(err);
        return run;
    }

    // A snapshot of the folder, from file name to contents, with "" for anything that is not a
    // regular file. Comparing two snapshots shows files added, removed or changed; what is inside
    // a subfolder is not looked at.
    std::map<std::string, std::string> Files() const
    {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::directory_iterator(m_dir))
            files[entry.path().filename()] = entry.is_regular_file() ? ReadFile(entry.path()) : "";
        return files;
    }

    std::string Path(const std::string& name) const { return m_dir / name; }

    void Write(const std::string& name, const std::string& text)
    {
        std::ofstream(Path(name), std::ios::binary) << text;
    }

    // Loads a show from the test folder. It uses EXPECT because ASSERT needs a function returning
    // void, so after a failed load the test is marked failed but goes on with the show as it
    // stands.
    std::unique_ptr<ShowData> Load(const std::string& name)
    {
        auto show = std::make_unique<ShowData>();
        ShowRef ref = show->Ref();
        EXPECT_TRUE(LoadShowFile(ref, Path(name))) << name;
        return show;
    }

    // Must stay above m_dir: members are initialised in the order of declaration, and m_dir takes
    // its path from this one.
    testsupport::TempFolder m_temp;
    const fs::path m_dir = m_temp.Path();
};

TEST_F(ImportQlcProgram, SampleWorkspaceGivesItsChasersAndRigWithTheReport)
{
    const Result run = Tool({"import-qlc", kSample, "-o", "sample.cvn"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    // Pins the heading and the first report line; the rest of the report is sampled by the two
    // checks below.
    EXPECT_THAT(run.err, testing::StartsWith(std::string("corvane-tool: ") + kSample +
                                             ": imported into sample.cvn:\n  Fixture \"6 ch Dimmer #1\""));
    EXPECT_THAT(run.err, HasSubstr("\n  Memory 13: Chaser \"Par all chaser\", 2 steps.\n"));
    EXPECT_THAT(run.err, HasSubstr("\n  EFX \"SC Circle 2\" left out: it has no equivalent here.\n"));

    const auto show = Load("sample.cvn");
    // Indexes count from 0, so the loop covers memories 1-13 and the check after it finds memory
    // 14 still empty: nothing is placed after the last chaser reported.
    for (int m = 0; m < 13; ++m)
        EXPECT_FALSE(IsEmptyMemory(show->memories[m])) << "memory " << m + 1;
    EXPECT_TRUE(IsEmptyMemory(show->memories[13]));
    EXPECT_EQ(KeptSteps(show->memories[9]), 10) << "Par Chaser 2 there and back";
    // 2000 ms is the duration used when --default-duration is not given, which the arguments test
    // below checks too.
    EXPECT_EQ(show->memories[0].GetDuration(0), 2000) << "paced from the console";

    Rig rig;
    std::string error;
    // The rig goes beside the show, under the show's whole file name with ".rig" added.
    ASSERT_TRUE(ParseRigFile(ReadFile(Path("sample.cvn.rig")), &rig, &error)) << error;
    ASSERT_EQ(rig.fixtures.size(), 13u);
    EXPECT_EQ(rig.fixtures[4].name, "DJScan250 #1");
    EXPECT_EQ(rig.fixtures[4].address, 23);
}

TEST_F(ImportQlcProgram, ChosenFunctionsGoOntoTheBaseFromTheirMemoryOn)
{
    // The base carries one thing for each outcome: memory 1 and the merge mode must survive the
    // import, while the step in memory 6 must be replaced.
    auto base = testsupport::TwoStepShow();
    base->settings.mergeMode = 2;
    const std::vector<uint8_t> lit = testsupport::FilledLevels(0, 1, 1, 9);
    base->memories[5].SetStep(0, 0, 1000, lit.data());
    std::string error;
    ASSERT_TRUE(SaveShowFile(base->Ref(), Path("base.cvn"), &error, nullptr)) << error;

    // Functions are picked by name and by ID (110 is "Par Chaser 2"), and fill memories from 4 on
    // in the order of the options: 4, 5 and 6.
    const Result run = Tool({"import-qlc", kSample, "--base", "base.cvn", "--function", "SC Pan",
                          "--function", "110", "--function", "Led All Red", "--into", "4",
                          "--default-duration", "0.5", "-o", "out.cvn"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_THAT(run.err, HasSubstr("\n  Memory 4: Chaser \"SC Pan\", 3 steps.\n"
                                   "  Chaser \"SC Pan\": fade-out at steps 1\u20133 left out"));
    EXPECT_THAT(run.err, HasSubstr("\n  Memory 5: Chaser \"Par Chaser 2\", 10 steps.\n"
                                   "  Chaser \"Par Chaser 2\" is paced from QLC+'s console: every "
                                   "step lasts 0.5s.\n"));
    EXPECT_THAT(run.err, HasSubstr("\n  Memory 6: Scene \"Led All Red\", 1 step.\n"));

    const auto show = Load("out.cvn");
    EXPECT_EQ(show->settings.mergeMode, 2);
    EXPECT_TRUE(SameSlots(show->memories[0], Load("base.cvn")->memories[0])) << "memory 1 stays";
    EXPECT_EQ(KeptSteps(show->memories[3]), 3);
    // Index 9 is the last of the ten steps, so the 0.5 s given on the command line reached the end
    // of the chaser.
    EXPECT_EQ(show->memories[4].GetDuration(9), 500);
    EXPECT_EQ(KeptSteps(show->memories[5]), 1) << "the scene replaced memory 6's step";
    // A scene has no next step to go to, so it becomes a single step that holds at STOP.
    EXPECT_EQ(show->memories[5].GetDuration(0), kTimeStop);
    // Index 1 is channel 2. The base had lit channel 1 of this memory, at 9.
    EXPECT_EQ(show->memories[5].GetLevels(0)[1], 255) << "Led All Red: red of the first par";
}

TEST_F(ImportQlcProgram, AnImportThatDoesNotFitWritesNothing)
{
    Write("two.qxw", Workspace({3, 4}));
    Write("long.qxw", Workspace({101}));
    // Both chasers keep within 100 steps, but not within the pages. An empty show uses one page
    // for each of its 30 memories, leaving 126 - 30 = 96. The 130 steps take over two of those
    // pages, so 130 - 2 = 128 more are needed.
    Write("full.qxw", Workspace({100, 30}));
    Write("none.qxw", Workspace({}));
    Write("text.qxw", "Channel,Level\n1,255\n");
    fs::create_directory(Path("folder.qxw"));
    std::string error;
    ASSERT_TRUE(SaveShowFile(testsupport::TwoStepShow()->Ref(), Path("base.cvn"), &error, nullptr));
    // Taken after all inputs are in place, so any later difference comes from the tool.
    const std::map<std::string, std::string> before = Files();
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"text.qxw"}, "text.qxw: not a QLC+ workspace: not well-formed XML (line 3: No document "
                       "element found)"},
        {{"folder.qxw"}, "folder.qxw: is a folder, not a file"},
        {{"missing.qxw"}, "missing.qxw: cannot open: No such file or directory"},
        {{"two.qxw", "--function", "Run 3"},
         "two.qxw: has no chaser, sequence or scene of the name or ID \"Run 3\""},
        {{"none.qxw"}, "none.qxw: has no chaser or sequence to import: name a scene with --function"},
        {{"two.qxw", "--into", "30"},
         "two.qxw: Chaser \"Run 2\" would go to memory 31, and the memories are 1 to 30."},
        {{"long.qxw"}, "long.qxw: Chaser \"Run 1\" has 101 steps, and a memory holds 100."},
        {{"full.qxw"}, "full.qxw: The show would no longer fit the controller: this needs 128 more "
                       "step pages, and 96 are left of the 126."},
        {{"two.qxw", "--base", "missing.cvn"}, "missing.cvn: cannot open: No such file or directory"},
    };
    // Each case breaks one rule and must give exactly one line of error. With --into 30 the first
    // chaser would fit in memory 30 and the second would not, and still nothing may be written.
    for (const auto& c : cases) {
        std::vector<std::string> args = {"import-qlc"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.insert(args.end(), {"-o", "out.cvn"});
        const Result run = Tool(args);
        EXPECT_EQ(run.status, 1) << c.message;
        EXPECT_EQ(run.err, "corvane-tool: " + c.message + "\n");
        // Catches a show or rig left behind as well as a changed input.
        EXPECT_EQ(Files(), before) << c.message;
    }
    // The output names the input itself. The tool has to refuse, and the snapshot shows that the
    // workspace was not overwritten.
    const Result same = Tool({"import-qlc", "two.qxw", "-o", "two.qxw"});
    EXPECT_EQ(same.status, 1);
    EXPECT_THAT(same.err, HasSubstr("two.qxw: cannot write:"));
    EXPECT_EQ(Files(), before);
}

TEST_F(ImportQlcProgram, UsageErrorsExitWithTwo)
{
    // None of the files named here exist, yet the complaint is about the arguments: they are
    // checked before any file is opened. Status 2 sets such errors apart from a failed import,
    // which gives 1. The longest time, 1h49:13.2, is 6553200 ms.
    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"a.qxw"}, "import-qlc needs the show file to write: -o FILE.cvn"},
        {{"-o", "a.cvn"}, "import-qlc takes one file, none was given"},
        {{"a.qxw", "-o", "a.cvn", "--into", "31"}, "--into takes a number 1..30, not \"31\""},
        {{"a.qxw", "-o", "a.cvn", "--into", "1", "--into", "2"}, "--into is given more than once"},
        {{"a.qxw", "-o", "a.cvn", "--function", ""}, "--function takes a function's name or ID, not \"\""},
        {{"a.qxw", "-o", "a.cvn", "--default-duration", "STOP"},
         "--default-duration takes a time of at most 1h49:13.2, not \"STOP\""},
        {{"a.qxw", "-o", "a.cvn", "--base"}, "--base needs a value"},
        {{"a.qxw", "-o", "a.cvn", "--memory", "1"}, "import-qlc has no option \"--memory\""},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"import-qlc"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Result run = Tool(args);
        EXPECT_EQ(run.status, 2) << c.message;
        EXPECT_EQ(run.err, std::string("corvane-tool: ") + c.message +
                               "\nTry 'corvane-tool import-qlc --help'.\n");
    }
    EXPECT_TRUE(Files().empty());
}

}  // namespace

#include "tool_arguments.h"

namespace {

TEST(ImportQlcArguments, FunctionsRepeatInTheirOrderAndTheRestHaveDefaults)
{
    ToolRequest request;
    ToolUsageError error;
    // Mixes both ways of giving a value, "--function X" and "--function=X", with the workspace in
    // between, to show that options and file may come in any order. The duration 1:30 is 90 s, so
    // 90000 ms.
    ASSERT_TRUE(ParseToolArguments({"import-qlc", "--function", "Par 2", "w.qxw", "--function=7",
                                    "-o", "out.cvn", "--base", "b.json", "--into", "30",
                                    "--default-duration", "1:30"},
                                   &request, &error))
        << error.message;
    EXPECT_EQ(request.command, ToolCommand::ImportQlc);
    EXPECT_EQ(request.input, "w.qxw");
    EXPECT_EQ(request.output, "out.cvn");
    EXPECT_EQ(request.baseShow, "b.json");
    EXPECT_EQ(request.functions, (std::vector<std::string>{"Par 2", "7"}));
    EXPECT_EQ(request.into, 30u);
    EXPECT_EQ(request.defaultDuration, 90000);

    // Parses into the same request on purpose: the base, functions and numbers of the first call
    // must not linger.
    ASSERT_TRUE(ParseToolArguments({"import-qlc", "w.qxw", "-o", "o.cvn"}, &request, &error));
    EXPECT_TRUE(request.baseShow.empty());
    EXPECT_TRUE(request.functions.empty());
    // 0 can stand for "not given" because memories count from 1.
    EXPECT_EQ(request.into, 0u) << "not given";
    EXPECT_EQ(request.defaultDuration, 2000);
}

}  // namespace
