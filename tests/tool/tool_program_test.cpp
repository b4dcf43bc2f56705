/*
 * Runs the built command-line program through a shell in a temporary folder and checks its exit
 * status, both output streams and the files it leaves. The ToolProgram fixture owns the folder:
 * its helpers write the inputs, Tool() runs the program there, and Files() takes a snapshot that
 * tests compare before and after a run to show that a refused command wrote nothing. Expected
 * contents often come from calling the show, Cuebank and rig functions directly in the test
 * process. One test calls RunTool itself, because output sent to a file shows no progress.
 */
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "cuebank_test_support.h"
#include "files/cuebank_export.h"
#include <nlohmann/json.hpp>

#include "files/json_text.h"
#include "files/rig_json.h"
#include "files/settings_file.h"
#include "files/show_json.h"
#include "sample_show.h"
#include "show/device_image.h"
#include "svg_document.h"
#include "tests/support/show_builders.h"
#include "tests/support/temp_folder.h"
#include "tool_commands.h"
#include "unprivileged_child.h"

namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::Not;
using Bytes = std::string;

// What one run left behind. The status is the exit status of the shell's command line, or -1 when
// the shell did not exit normally, a value no exit status can have.
struct Outcome {
    int status;
    std::string out;
    std::string err;
};

// Makes one shell word of any text. Between single quotes the shell takes each byte as it is, so a
// single quote is the one character that needs care: the word is closed, an escaped quote added
// and the word opened again. For example, a'b becomes 'a'\''b'.
std::string Quote(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Gives an empty string for a file that cannot be opened, with no error. Two missing files
// therefore compare as equal, so a test that compares files needs another check that the run made
// them, such as its exit status.
Bytes ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces what the file held. The stream is a temporary, closed at the end of the statement, so
// the bytes are written out before the function returns and a program started next can read them.
// A failed write is not reported.
void WriteFile(const fs::path& path, const Bytes& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// Runs the built program in its own folder, as a user would from a shell.
class ToolProgram : public testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test works without its
    // folder.
    void SetUp() override { ASSERT_TRUE(m_temp.Ok()); }

    // With timeoutSeconds, a run that takes longer is stopped and ends with status 124.
    Outcome Tool(const std::vector<std::string>& args, int timeoutSeconds = 0)
    {
        // The captured output lies in the run folder under names of its own and is removed again
        // before Tool returns; otherwise Files() would count it as something the program wrote.
        const fs::path out = m_dir / ".stdout";
        const fs::path err = m_dir / ".stderr";
        // Changing to the folder lets tests use bare file names, which then appear unchanged in
        // the messages they compare. The prefix follows directly and has to bring its own
        // separator: "ulimit -f 16; " is a command of its own, while "HOME=... " ends in a space
        // and becomes part of the program's command.
        std::string command = "cd " + Quote(m_dir) + " && " + m_shellPrefix;
        if (timeoutSeconds > 0)
            command += "timeout " + std::to_string(timeoutSeconds) + " ";
        command += Quote(CORVANE_TOOL_BINARY);
        for (const std::string& arg : args)
            command += " " + Quote(arg);
        // With both outputs in files the program sees no terminal, so it prints no progress line.
        // Input from /dev/null ends at once, so a run that reads standard input cannot wait for
        // someone to type.
        command += " >" + Quote(out) + " 2>" + Quote(err) + " </dev/null";
        const int raw = std::system(command.c_str());
        // std::system returns a wait status, not an exit status, hence the two macros. The files
        // are read into the result here, before they are removed.
        Outcome run{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadFile(out), ReadFile(err)};
        fs::remove(out);
        fs::remove(err);
        return run;
    }

    // Every file of the folder with its content.
    std::map<std::string, Bytes> Files() const
    {
        // Looks at the top level of the folder and at regular files alone. A link to a file counts
        // with the content of its target, while folders and what they hold are passed over. Named
        // pipes are passed over too, and must be: opening one to read would block the test.
        std::map<std::string, Bytes> files;
        for (const auto& entry : fs::directory_iterator(m_dir))
            if (entry.is_regular_file())
                files[entry.path().filename()] = ReadFile(entry.path());
        return files;
    }

    // Test code has to go through this, as the test process does not change its working folder;
    // arguments of Tool() use the bare name, since the program runs inside the folder.
    std::string Path(const std::string& name) const { return m_dir / name; }

    // A failed ASSERT here returns from this helper, not from the test that called it, which goes
    // on without the file.
    void SaveShow(ShowData& show, const std::string& name)
    {
        std::string error;
        ASSERT_TRUE(SaveShowFile(show.Ref(), Path(name), &error, nullptr)) << error;
    }

    // Takes JSON rather than a ShowData so that tests can first break a field in ways a ShowData
    // could not express, such as a level of 256 or a missing list of steps.
    void WriteJson(const ShowJson& json, const std::string& name)
    {
        WriteFile(Path(name), FormatJson(json));
    }

    // Must stay declared before m_dir: members are initialised in the order of declaration, and
    // m_dir takes its value from this one.
    testsupport::TempFolder m_temp;
    const fs::path m_dir = m_temp.Path();
    // Shell commands run before the program, in the same shell.
    std::string m_shellPrefix;
};

// What dump, info and diff say of a show file without a rig file beside it.
std::string NoRigNote(const std::string& show)
{
    // The rig file has the show's full name with .rig added: show.cvn has show.cvn.rig. The note
    // goes to standard error and several tests compare that stream whole, so a change of its
    // wording has to be made here too. A JSON show gets no such note, as it carries its rig
    // inside.
    return "corvane-tool: " + show + ": no rig file beside it (" + show +
           ".rig): the show has no rig\n";
}

// Makes a new show at each call, so a test may change its own without touching another's.
std::unique_ptr<ShowData> SampleShow()
{
    auto show = std::make_unique<ShowData>();
    FillSampleShow(*show);
    return show;
}

using testsupport::EmptyShow;

// The round trip through JSON must lose nothing: a show is saved, dumped, built again, and the two
// images compared byte by byte. The empty show covers memories that have nothing but their
// placeholder page.
TEST_F(ToolProgram, BuildOfTheDumpOfASavedShowGivesTheSameFile)
{
    const std::unique_ptr<ShowData> shows[] = {SampleShow(), EmptyShow()};
    for (const auto& show : shows) {
        // The second round uses the same names, so build then also replaces an existing built.cvn,
        // and still without a word.
        SaveShow(*show, "saved.cvn");
        const Outcome dump = Tool({"dump", "saved.cvn"});
        ASSERT_EQ(dump.status, 0) << dump.err;
        // The note about the rig is kept out of standard output, which holds the JSON alone and
        // can be written to a file as it stands.
        EXPECT_EQ(dump.err, NoRigNote("saved.cvn"));
        WriteFile(Path("show.json"), dump.out);

        const Outcome build = Tool({"build", "show.json", "-o", "built.cvn"});
        ASSERT_EQ(build.status, 0) << build.err;
        EXPECT_EQ(build.out + build.err, "");
        EXPECT_EQ(ReadFile(Path("built.cvn")), ReadFile(Path("saved.cvn")));
    }
}

TEST_F(ToolProgram, NonAsciiFileNamesWorkInTheCLocale)
{
    // File names pass through as bytes, so a locale that cannot read them changes nothing.
    const char* const before = std::getenv("LC_ALL");
    // The value is copied because setenv may change or free the text that getenv pointed to.
    // Whether the variable existed is kept apart from its value, so that an unset one is unset
    // again and not left empty.
    const std::string saved = before ? before : "";
    // The shell started by std::system inherits the environment of the test process, so the
    // setting reaches the program. LC_ALL overrides LANG and the other LC_ variables.
    setenv("LC_ALL", "C", 1);
    const std::string name = "B\xC3\xBChne";  // as UTF-8 bytes
    SaveShow(*SampleShow(), name + ".cvn");
    const Outcome dump = Tool({"dump", name + ".cvn"});
    WriteFile(Path(name + ".json"), dump.out);
    const Outcome build = Tool({"build", name + ".json", "-o", name + " 2.cvn"});
    const Outcome cuebank = Tool({"cuebank", name + ".json", "-m", "1", "-o", name + ".s01"});
    // The locale is put back before the first assertion below: a failed ASSERT returns at once and
    // would leave the C locale to the tests that run after this one in the same process.
    if (before)
        setenv("LC_ALL", saved.c_str(), 1);
    else
        unsetenv("LC_ALL");

    ASSERT_EQ(dump.status, 0) << dump.err;
    ASSERT_EQ(build.status, 0) << build.err;
    EXPECT_EQ(ReadFile(Path(name + " 2.cvn")), ReadFile(Path(name + ".cvn")));
    ASSERT_EQ(cuebank.status, 0) << cuebank.err;
    EXPECT_TRUE(fs::is_regular_file(Path(name + ".s01")));
}

// A file that is not a show file is refused by every command with the editor's words; info still
// describes what it can and exits with 1.
TEST_F(ToolProgram, FilesThatAreNotShowsAreRefusedByEveryCommand)
{
    // Each file breaks one rule. The first has the right size but 0 as its version byte; the
    // second has a version byte that is known, from the 0xFF fill, but is one byte too long.
    WriteFile(Path("zero.cvn"), Bytes(kImageSize, '\0'));
    WriteFile(Path("long.cvn"), Bytes(kImageSize + 1, '\xFF'));
    SaveShow(*SampleShow(), "show.cvn");
    const std::string zero = "corvane-tool: \"zero.cvn\" is not a show file: its layout byte is 0.\n";
    const std::string longer = "corvane-tool: \"long.cvn\" is not a show file: it is 65 537 bytes "
                               "long, a show file is 65 536.\n";
    // The status is part of each case because diff differs: its 1 means that the shows are
    // different, so it reports a file it cannot read with 2.
    const struct {
        std::vector<std::string> args;
        std::string message;
        int status;
    } cases[] = {
        {{"dump", "zero.cvn"}, zero, 1},
        {{"dump", "long.cvn", "--text"}, longer, 1},
        {{"cuebank", "zero.cvn", "-m", "1"}, zero, 1},
        {{"plot", "long.cvn", "-m", "1"}, longer, 1},
        {{"diff", "show.cvn", "zero.cvn"}, zero, 2},
    };
    for (const auto& c : cases) {
        const auto before = Files();
        const Outcome run = Tool(c.args);
        EXPECT_EQ(run.status, c.status) << c.args[0];
        EXPECT_EQ(run.err, c.message);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(Files(), before);
    }

    // info writes to both streams: the layout line to standard output and the refusal to standard
    // error. Its exit status still tells a script that the file is no show.
    const Outcome info = Tool({"info", "zero.cvn"});
    EXPECT_EQ(info.status, 1);
    EXPECT_THAT(info.out, HasSubstr("File: zero.cvn\nLayout: unknown (version byte 0 is neither"));
    EXPECT_THAT(info.out, Not(HasSubstr("placeholder"))) << "nothing but the layout is described";
    EXPECT_EQ(info.err, zero);
    // The first 65536 bytes alone would be a valid image with version byte 255, so info describes
    // them as the older layout and says in the File line that it left the rest out.
    const Outcome infoLong = Tool({"info", "long.cvn"});
    EXPECT_EQ(infoLong.status, 1);
    EXPECT_THAT(infoLong.out, HasSubstr("File: long.cvn (65537 bytes: the first 65536 are "
                                        "described)\nLayout: older"));
    EXPECT_EQ(infoLong.err, longer);
}

// info and dump read a JSON show as every other command does; info names the steps an image
// leaves out with the editor's words.
TEST_F(ToolProgram, InfoAndDumpReadJsonShows)
{
    auto show = EmptyShow();
    const uint8_t levels[kChannels] = {7};
    const uint8_t dark[kChannels] = {};
    // The placeholder of an empty memory, then a step after it.
    show->memories[1].SetStep(0, 0, kNoTime, dark);
    // The step after the placeholder is what the image leaves out. The step without duration is
    // not named as lost itself, because it has no levels: it looks the same as the page an empty
    // memory gets anyway.
    show->memories[1].SetStep(1, 0, 1000, levels);
    show->memories[4].SetStep(0, 1500, 2000, levels);
    WriteJson(ShowToJson(*show), "show.json");

    const Outcome dump = Tool({"dump", "show.json"});
    EXPECT_EQ(dump.status, 0) << dump.err;
    // Dumping a JSON show gives the text it was written from, byte for byte, so reading and
    // formatting neither reorder nor round anything here.
    EXPECT_EQ(dump.out, FormatJson(ShowToJson(*show)));

    const Outcome info = Tool({"info", "show.json"});
    EXPECT_EQ(info.status, 0) << info.err;
    EXPECT_THAT(info.out, HasSubstr("File: show.json\nLayout: current (version byte 2)\n"));
    EXPECT_THAT(info.out, HasSubstr("  memory 5: 1 step, running time 2.0s\n"));
    EXPECT_THAT(info.out, HasSubstr("Steps left out of an image:\n"
                                    "  Memory 2: step 2 comes after step 1, which has no "
                                    "duration.\n"));
    // The same line is asked for again as the shared function words it, so that the tool and
    // DescribeLeftOutSteps cannot drift apart. This works because one memory alone is affected,
    // which makes the description a single line.
    EXPECT_THAT(info.out,
                HasSubstr("  " + DescribeLeftOutSteps(FindLeftOutSteps(show->Ref())) + "\n"))
        << "the words of the editor's question";
}

TEST_F(ToolProgram, BuildRefusesAShowOnePageTooLarge)
{
    // A table in use takes pages away from the steps: with the preheat table 125 pages are left of
    // 126.
    const struct {
        bool preheat;
        int limit;
    } cases[] = {{false, 126}, {true, 125}};
    for (const auto& c : cases) {
        auto show = EmptyShow();
        if (c.preheat)
            show->preheat[100] = 1;
        // With a limit of 126, memory 1 gets 98 steps; the other 29 memories take a page each,
        // which makes 127. With the preheat table it gets 97 steps, which makes 126 for 125 pages.
        const uint8_t levels[kChannels] = {};
        // Memory 1 takes the pages that 29 placeholders leave, and one more.
        for (int j = 0; j < c.limit - 29 + 1; ++j)
            show->memories[0].SetStep(j, 0, 1000, levels);
        WriteJson(ShowToJson(*show), "big.json");
        WriteFile(Path("old.cvn"), "old content");

        // The first name does not exist and the second does, so a refusal is shown both to create
        // nothing and to leave an older file as it was, without a backup beside it.
        for (const char* output : {"new.cvn", "old.cvn"}) {
            const auto before = Files();
            const Outcome run = Tool({"build", "big.json", "-o", output});
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(run.err, "corvane-tool: big.json: Total Maximum number of steps is " +
                                   std::to_string(c.limit) +
                                   "\nThe show file was not written.\nIt needs " +
                                   std::to_string(c.limit + 1) +
                                   " step pages, one for each step and one for each memory "
                                   "without steps; the image holds " +
                                   std::to_string(c.limit) +
                                   (c.preheat ? " with the preheat table in use" : "") +
                                   ".\nThe memories with the most steps: memory 1 with " +
                                   std::to_string(c.limit - 28) + ".\n");
            EXPECT_EQ(Files(), before) << "no file is created or changed";
        }

        // Slots count from 0, so this clears the last step, number 98 or 97. The show then needs
        // exactly as many pages as there are and must be accepted.
        show->memories[0].ClearStep(c.limit - 29);
        WriteJson(ShowToJson(*show), "fits.json");
        EXPECT_EQ(Tool({"build", "fits.json", "-o", "fits.cvn"}).status, 0) << "one page less fits";
    }
}

TEST_F(ToolProgram, BuildNamesTheStepsAFileCannotHoldAndWritesItAllTheSame)
{
    auto show = EmptyShow();
    uint8_t levels[kChannels] = {};
    // The lit channel matters: step 1 of memory 3 has levels but no duration, so it is a real step
    // that gets lost, and the message names it together with the steps after it. A dark one would
    // pass for the placeholder.
    levels[0] = 255;
    for (int j = 0; j < 4; ++j)
        show->memories[2].SetStep(j, 0, j == 0 ? kNoTime : 1000, levels);
    // Memory 7 has steps 1 and 3, so its message gives the other reason, an empty slot before the
    // step.
    show->memories[6].SetStep(0, 0, 1000, levels);
    show->memories[6].SetStep(2, 0, 1000, levels);
    WriteJson(ShowToJson(*show), "gaps.json");
    // The file saved directly goes through the same loss, so the tool's output must match it byte
    // for byte.
    SaveShow(*show, "expected.cvn");

    const Outcome run = Tool({"build", "gaps.json", "-o", "gaps.cvn"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "corvane-tool: gaps.cvn: written without these steps:\n"
                       "  Memory 3: step 1 has no duration, and steps 2\u20134 come after it.\n"
                       "  Memory 7: step 3 comes after step 2, which is empty.\n");
    EXPECT_EQ(ReadFile(Path("gaps.cvn")), ReadFile(Path("expected.cvn")));
}

TEST_F(ToolProgram, BadInputGivesOneMessageStatusOneAndNoFile)
{
    // Prepares one input for each fault. Most start from the JSON of an empty show and change a
    // single place, so that the message can name that place and no other fault can be reported
    // first.
    WriteFile(Path("short.cvn"), Bytes(kImageSize - 1, '\xFF'));
    WriteFile(Path("invalid.json"), "{ \"settings\": ");
    ShowJson json = ShowToJson(*EmptyShow());
    json["memories"][3].erase("steps");
    WriteJson(json, "missing.json");
    json = ShowToJson(*EmptyShow());
    WriteJson(json, "valid.json");
    json["preheat"][9] = 256;
    WriteJson(json, "level.json");
    json = ShowToJson(*EmptyShow());
    json["settings"]["groups"][0] = "zero";
    WriteJson(json, "type.json");
    WriteFile(Path("overflow.json"), "1e400");
    json = ShowToJson(*EmptyShow());
    // A double cannot hold 1e400, so it cannot be put into the JSON value itself. A number that is
    // easy to find takes its place, and is replaced in the text after formatting.
    json["preheat"][9] = 12345;
    std::string text = FormatJson(json);
    text.replace(text.find("12345"), 5, "1e400");
    WriteFile(Path("level-overflow.json"), text);
    json = ShowToJson(*EmptyShow());
    json["memories"][0]["memory"] = 0u;
    WriteJson(json, "memory-zero.json");
    json = ShowToJson(*EmptyShow());
    json["memories"][2]["steps"].push_back(
        {{"step", 0u}, {"fade", 0}, {"duration", 0}, {"levels", std::vector<int>(kChannels)}});
    WriteJson(json, "step-zero.json");
    // Builds a show whose memory 1 has one step with the given times. They go into the JSON
    // directly, so values that are no time at all reach the program.
    const auto withStep = [](TimeValue fade, TimeValue duration) {
        ShowJson show = ShowToJson(*EmptyShow());
        show["memories"][0]["steps"].push_back({{"step", 1u},
                                                {"fade", fade},
                                                {"duration", duration},
                                                {"levels", std::vector<int>(kChannels)}});
        return show;
    };
    // The longest time is 6553200 ms, which is 1h49:13.2; this one is 299 ms longer.
    WriteJson(withStep(0, 6553499), "duration.json");
    WriteJson(withStep(-7, 1000), "negative.json");
    text = FormatJson(ShowToJson(*EmptyShow()));
    // A JSON object in memory cannot hold the same key twice, so the second merge_mode is put into
    // the text. Many parsers would quietly keep one of the two; here it has to be an error.
    text.insert(text.find("\"merge_mode\""), "\"merge_mode\": 1, ");
    WriteFile(Path("twice.json"), text);
    fs::create_directory(Path("folder"));
    WriteFile(Path("old.cvn"), "old content");
    SaveShow(*EmptyShow(), "show.cvn");
    // Together with show.cvn this gives build an image of each layout, and it has to recognise
    // both as show files instead of reporting a JSON syntax error.
    WriteFile(Path("older.cvn"), Bytes(kImageSize, '\xFF'));

    // The outputs switch between out.cvn, which does not exist, and old.cvn, which does, so that
    // both creating and replacing would be noticed. Some messages quote the JSON library's own
    // parse errors in full, and one gives a line and column that depend on how FormatJson lays out
    // a show; a change in either shows up here.
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"dump", "absent.cvn"},
         "corvane-tool: absent.cvn: cannot open: No such file or directory\n"},
        {{"info", "short.cvn"},
         "corvane-tool: \"short.cvn\" is not a show file: it is 65 535 bytes long, a show file is "
         "65 536.\n"},
        {{"info", "folder"}, "corvane-tool: folder: is a folder, not a file\n"},
        {{"build", "absent.json", "-o", "out.cvn"},
         "corvane-tool: absent.json: cannot open: No such file or directory\n"},
        {{"build", "invalid.json", "-o", "out.cvn"},
         "corvane-tool: invalid.json: invalid JSON: parse error at line 1, column 15: syntax "
         "error while parsing value - unexpected end of input; expected '[', '{', or a "
         "literal\n"},
        {{"build", "missing.json", "-o", "old.cvn"},
         "corvane-tool: missing.json: memories[3]: missing field \"steps\"\n"},
        {{"build", "level.json", "-o", "out.cvn"},
         "corvane-tool: level.json: preheat[9]: level 256 is outside 0..255\n"},
        {{"build", "type.json", "-o", "old.cvn"},
         "corvane-tool: type.json: settings.groups[0]: expected an integer, found string\n"},
        {{"build", "overflow.json", "-o", "out.cvn"},
         "corvane-tool: overflow.json: invalid JSON: number overflow parsing '1e400' at line 1, "
         "column 5\n"},
        {{"build", "level-overflow.json", "-o", "old.cvn"},
         "corvane-tool: level-overflow.json: invalid JSON: number overflow parsing '1e400' at "
         "line 31, column 36\n"},
        {{"build", "memory-zero.json", "-o", "out.cvn"},
         "corvane-tool: memory-zero.json: memories[0].memory: memory 0 is outside 1..30\n"},
        {{"build", "step-zero.json", "-o", "old.cvn"},
         "corvane-tool: step-zero.json: memories[2].steps[0].step: step 0 is outside 1..100\n"},
        {{"cuebank", "overflow.json", "--memory", "1"},
         "corvane-tool: overflow.json: invalid JSON: number overflow parsing '1e400' at line 1, "
         "column 5\n"},
        {{"build", "valid.json", "--output", "absent/out.cvn"},
         "corvane-tool: absent/out.cvn: cannot write: the folder \"absent\" does not exist\n"},
        {{"cuebank", "level.json", "--memory", "1"},
         "corvane-tool: level.json: preheat[9]: level 256 is outside 0..255\n"},
        {{"cuebank", "short.cvn", "--memory", "1", "-o", "out.s01"},
         "corvane-tool: \"short.cvn\" is not a show file: it is 65 535 bytes long, a show file is "
         "65 536.\n"},
        {{"build", "duration.json", "-o", "old.cvn"},
         "corvane-tool: duration.json: memories[0].steps[0].duration: time 6553499 ms is longer "
         "than the longest an image holds, 6553200 ms (1h49:13.2)\n"},
        {{"build", "negative.json", "-o", "out.cvn"},
         "corvane-tool: negative.json: memories[0].steps[0].fade: time -7 is not one: a negative "
         "time is -1 (none), -2 (STOP) or -3 (OFF)\n"},
        {{"build", "twice.json", "-o", "old.cvn"},
         "corvane-tool: twice.json: settings: the field \"merge_mode\" is given twice\n"},
        // A show file given for a JSON show: build names the command that makes one of it.
        {{"build", "show.cvn", "-o", "out.cvn"},
         "corvane-tool: show.cvn: is a show file, not a JSON show: corvane-tool dump show.cvn "
         "writes it as one\n"},
        {{"build", "older.cvn", "-o", "old.cvn"},
         "corvane-tool: older.cvn: is a show file, not a JSON show: corvane-tool dump older.cvn "
         "writes it as one\n"},
    };
    for (const auto& c : cases) {
        const auto before = Files();
        const Outcome run = Tool(c.args);
        EXPECT_EQ(run.status, 1) << c.message;
        // The whole of standard error is compared, which also shows that there is one message and
        // no second one after it.
        EXPECT_EQ(run.err, c.message);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(Files(), before) << "no file is created or changed: " << c.message;
    }
}

// Reading a pipe or a device would wait or never end: such inputs are refused before a read.
TEST_F(ToolProgram, InputsThatAreNoFilesAreRefusedAtOnce)
{
    // No process writes to these pipes, so a program that merely opened one for reading would
    // hang. The kind of file has to be found out before it is opened that way.
    ASSERT_EQ(mkfifo(Path("fifo.cvn").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo(Path("fifo.json").c_str(), 0600), 0);
    fs::create_directory(Path("folder.json"));
    // Sparse: one byte more than a JSON show may have costs no disk space. In a folder of its
    // own, so that the check that no file changed does not read it.
    fs::create_directory(Path("big"));
    WriteFile(Path("big/huge.json"), "");
    fs::resize_file(Path("big/huge.json"), (uint64_t{64} << 20) + 1);
    WriteFile(Path("old.cvn"), "old content");

    // The cases pair each kind of input with commands that read an image and commands that read
    // JSON, since both kinds of reading need the check.
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"info", "fifo.cvn"}, "corvane-tool: fifo.cvn: is a named pipe, not a file\n"},
        {{"dump", "/dev/zero"}, "corvane-tool: /dev/zero: is a character device, not a file\n"},
        {{"cuebank", "fifo.cvn", "--memory", "1", "-o", "out.s01"},
         "corvane-tool: fifo.cvn: is a named pipe, not a file\n"},
        {{"build", "fifo.json", "-o", "old.cvn"},
         "corvane-tool: fifo.json: is a named pipe, not a file\n"},
        {{"build", "/dev/zero", "-o", "old.cvn"},
         "corvane-tool: /dev/zero: is a character device, not a file\n"},
        {{"build", "folder.json", "-o", "out.cvn"},
         "corvane-tool: folder.json: is a folder, not a file\n"},
        {{"cuebank", "fifo.json", "--memory", "1", "-o", "out.s01"},
         "corvane-tool: fifo.json: is a named pipe, not a file\n"},
        {{"build", "big/huge.json", "-o", "old.cvn"},
         "corvane-tool: big/huge.json: too large for a JSON show: 67108865 bytes, more than "
         "67108864\n"},
    };
    for (const auto& c : cases) {
        const auto before = Files();
        // The limit of 5 seconds turns a hang into a failed status check instead of a test run
        // that does not end.
        const Outcome run = Tool(c.args, 5);
        EXPECT_EQ(run.status, 1) << c.message << "(124: it did not end)";
        EXPECT_EQ(run.err, c.message);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(Files(), before) << "no file is created or changed: " << c.message;
    }
}

TEST_F(ToolProgram, BuildKeepsTheFileItReplacesAndRefusesAProtectedOne)
{
    WriteJson(ShowToJson(*EmptyShow()), "empty.json");
    WriteJson(ShowToJson(*SampleShow()), "sample.json");
    WriteFile(Path("show.cvn"), "first");
    ASSERT_EQ(Tool({"build", "empty.json", "-o", "show.cvn"}).status, 0);
    const Bytes empty = ReadFile(Path("show.cvn"));
    // The file that build replaces is kept under the same name with ~ added. It need not be a
    // show: here it is five letters of text.
    EXPECT_EQ(ReadFile(Path("show.cvn~")), "first");
    ASSERT_EQ(Tool({"build", "sample.json", "-o", "show.cvn"}).status, 0);
    // There is one backup and not a series: the second build puts the empty show in it, and the
    // text "first" is gone.
    EXPECT_EQ(ReadFile(Path("show.cvn~")), empty) << "the version just replaced";

    WriteFile(Path("locked.cvn"), "locked");
    // The mode has to be respected by an explicit check, because a test run as root could write to
    // the file regardless. The snapshot also shows that no locked.cvn~ was made before the
    // refusal.
    ASSERT_EQ(chmod(Path("locked.cvn").c_str(), 0444), 0);
    const auto before = Files();
    const Outcome run = Tool({"build", "sample.json", "-o", "locked.cvn"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "corvane-tool: locked.cvn: cannot write: the file is read-only\n");
    EXPECT_EQ(Files(), before);
}

// A command never writes over the file it reads, through whatever name or link the output has.
TEST_F(ToolProgram, AnOutputThatIsTheInputIsRefused)
{
    SaveShow(*SampleShow(), "show.cvn");
    WriteJson(ShowToJson(*SampleShow()), "show.json");
    // The target of the symbolic link is relative and is resolved from the folder the link is in.
    // The hard link has no target at all: it is a second name of the same file, so comparing
    // resolved paths would not reveal it, only the identity of the file does.
    fs::create_symlink("show.cvn", Path("link.cvn"));
    fs::create_hard_link(Path("show.json"), Path("hard.json"));
    // The message repeats both names as they were typed, not their resolved form, so "./show.json"
    // keeps its dot.
    const struct {
        std::vector<std::string> args;
        std::string output;
        std::string input;
    } cases[] = {
        {{"cuebank", "show.cvn", "-m", "3", "-o", "show.cvn"}, "show.cvn", "show.cvn"},
        {{"cuebank", "show.cvn", "-m", "3", "-o", "link.cvn"}, "link.cvn", "show.cvn"},
        {{"plot", "link.cvn", "-m", "3", "-o", "show.cvn"}, "show.cvn", "link.cvn"},
        {{"build", "show.json", "-o", "hard.json"}, "hard.json", "show.json"},
        {{"build", "show.json", "-o", "./show.json"}, "./show.json", "show.json"},
        {{"export-qlc", "link.cvn", "-o", "show.cvn"}, "show.cvn", "link.cvn"},
        {{"chase", "show.cvn", "-m", "3", "--from", "1", "--channels", "1-4", "--pattern",
          "chase", "-o", "link.cvn"},
         "link.cvn", "show.cvn"},
    };
    for (const auto& c : cases) {
        const auto before = Files();
        const Outcome run = Tool(c.args);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "corvane-tool: " + c.output + ": cannot write: \"" + c.output +
                               "\" is \"" + c.input + "\", the show it is made from\n");
        // The snapshot compares contents under each name, so a write through either link would be
        // seen under both names.
        EXPECT_EQ(Files(), before) << "no file is created or changed";
    }
}

// Under a file size limit a write fails as on a full disk: the program reports it and leaves
// neither a temporary file nor a changed old file.
TEST_F(ToolProgram, AFileSizeLimitIsAnOrdinaryWriteError)
{
    auto show = SampleShow();
    const uint8_t levels[kChannels] = {};
    // A first step of 600 s makes 20000 frames of 30 ms, so the recording of memory 1 grows past
    // the limit as the image does.
    show->memories[0].SetStep(0, 0, 600000, levels);
    WriteJson(ShowToJson(*show), "show.json");
    WriteFile(Path("show.cvn"), "old show");
    // This is the name cuebank chooses by itself for memory 1 when no output is given, so the old
    // file stands in its way.
    WriteFile(Path("SHOW_01_.S01"), "old recording");
    // The shell counts in blocks of 512 or 1024 bytes, so the limit is at most 16 KiB, less than
    // the 65536 bytes of an image. It holds for the shell that Tool starts and not for the test
    // process. Passing the limit raises SIGXFSZ, which ends a process by default; to exit with 1
    // and a message the program has to survive it and take the error from the write.
    m_shellPrefix = "ulimit -f 16; ";
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"build", "show.json", "-o", "show.cvn"},
          std::vector<std::string>{"cuebank", "show.json", "-m", "1"}}) {
        const auto before = Files();
        const Outcome run = Tool(args);
        EXPECT_EQ(run.status, 1) << args[0];
        EXPECT_THAT(run.err, HasSubstr("File too large")) << args[0];
        EXPECT_EQ(Files(), before) << args[0];
    }
}

TEST_F(ToolProgram, AsAnOrdinaryUserBuildRefusesAFileTheUserProtected)
{
    WriteJson(ShowToJson(*SampleShow()), "show.json");
    WriteFile(Path("locked.cvn"), "locked");
    ASSERT_EQ(chmod(Path("locked.cvn").c_str(), 0444), 0);
    // When the tests run as root, the file is handed to the ordinary user. As its owner that user
    // could change the mode or replace the file, so the refusal has to come from the mode and not
    // from a lack of rights.
    if (geteuid() == 0) {
        ASSERT_EQ(chown(Path("locked.cvn").c_str(), testsupport::kUnprivilegedId,
                        testsupport::kUnprivilegedId),
                  0);
    }
    ASSERT_EQ(mkfifo(Path("fifo.cvn").c_str(), 0666), 0);

    // Collects what went wrong as text instead of using EXPECT; an empty result means success.
    // Both the build and the info run have a time limit, as the second one meets a pipe that no
    // process writes to.
    const auto run = [&]() {
        std::string failures;
        const Outcome build = Tool({"build", "show.json", "-o", "locked.cvn"}, 5);
        if (build.status != 1 ||
            build.err != "corvane-tool: locked.cvn: cannot write: the file is read-only\n")
            failures += "build: status " + std::to_string(build.status) + ", " + build.err;
        if (ReadFile(Path("locked.cvn")) != "locked")
            failures += "locked.cvn was changed\n";
        const Outcome info = Tool({"info", "fifo.cvn"}, 5);
        if (info.status != 1 || info.err != "corvane-tool: fifo.cvn: is a named pipe, not a file\n")
            failures += "info: status " + std::to_string(info.status) + ", " + info.err;
        return failures;
    };
    const auto before = Files();
    // The program's path is passed along with the folder because the other user has to be able to
    // reach both.
    EXPECT_PASSES_UNPRIVILEGED(m_dir, run, CORVANE_TOOL_BINARY);
    EXPECT_EQ(Files(), before);
}

// A usage error names the help to read: the command's own once the command is known.
TEST_F(ToolProgram, UsageErrorsExitWithTwo)
{
    // None of the files named here exist, so a status of 2 also shows that the arguments are
    // checked before a file is opened; a missing file would give 1. A wrong value is reported
    // before a missing option: chase with "--from 0" complains about the 0, although the pattern
    // and the output are missing too. The first word is taken as the command even when it looks
    // like an option, as "-x" does.
    const struct {
        std::vector<std::string> args;
        const char* message;
        const char* help;
    } cases[] = {
        {{}, "a command is needed", "--help"},
        {{"show", "a.cvn"}, "unknown command \"show\"", "--help"},
        {{"-x", "info", "a.cvn"}, "unknown command \"-x\"", "--help"},
        {{"help", "nothing"}, "no help for \"nothing\": not a command", "--help"},
        {{"--help", "nothing"}, "no help for \"nothing\": not a command", "--help"},
        {{"dump"}, "dump takes one file, none was given", "dump --help"},
        {{"dump", "a.cvn", "b.cvn"}, "dump takes one file, more were given", "dump --help"},
        {{"dump", "a.cvn", "--", "--text"}, "dump takes one file, more were given", "dump --help"},
        {{"info", "-o", "x", "a.cvn"}, "info has no option \"-o\"", "info --help"},
        {{"build", "a.json"}, "build needs the show file to write: -o FILE.cvn", "build --help"},
        {{"build", "a.json", "-o"}, "--output needs a value", "build --help"},
        {{"export-qlc", "a.cvn"}, "export-qlc needs the workspace to write: -o FILE.qxw",
         "export-qlc --help"},
        {{"export-qlc", "a.cvn", "-m", "1", "-o", "a.qxw"}, "export-qlc has no option \"-m\"",
         "export-qlc --help"},
        {{"build", "a.json", "-o", "a.cvn", "--output=b.cvn"}, "--output is given more than once",
         "build --help"},
        {{"cuebank", "a.cvn"}, "cuebank needs the memory to record: --memory N", "cuebank --help"},
        {{"cuebank", "a.cvn", "--memory", "31"}, "--memory takes a memory number 1..30, not \"31\"",
         "cuebank --help"},
        {{"cuebank", "a.cvn", "--memory=0"}, "--memory takes a memory number 1..30, not \"0\"",
         "cuebank --help"},
        {{"cuebank", "a.cvn", "-m", "x"}, "--memory takes a memory number 1..30, not \"x\"",
         "cuebank --help"},
        {{"cuebank", "a.cvn", "-m", "+5"}, "--memory takes a memory number 1..30, not \"+5\"",
         "cuebank --help"},
        {{"diff", "a.cvn"}, "diff takes two files, 1 was given", "diff --help"},
        {{"diff", "a.cvn", "b.cvn", "c.cvn"}, "diff takes two files, 3 were given", "diff --help"},
        {{"diff", "a.cvn", "b.cvn", "--text"}, "diff has no option \"--text\"", "diff --help"},
        {{"rig"}, "rig takes one file, none was given", "rig --help"},
        {{"rig", "a.cvn", "--text"}, "rig has no option \"--text\"", "rig --help"},
        {{"diff", "a.cvn", "b.cvn", "--json", "--json"}, "--json is given more than once",
         "diff --help"},
        {{"dump", "a.cvn", "--json"}, "dump has no option \"--json\"", "dump --help"},
        {{"dump", "a.cvn", "--text=yes"}, "--text takes no value", "dump --help"},
        // A control character in an argument is shown as an escape, the message kept one line.
        {{"dump", "a.cvn", "--te\nxt\x1b[2J"}, "dump has no option \"--te\\x0axt\\x1b[2J\"",
         "dump --help"},
        {{"plot", "a.cvn"}, "plot needs the memory to draw: --memory N", "plot --help"},
        {{"plot", "a.cvn", "-m", "0"}, "--memory takes a memory number 1..30, not \"0\"",
         "plot --help"},
        {{"play", "a.cvn"}, "play needs the memory to play: --memory N", "play --help"},
        {{"play", "a.cvn", "-m", "5", "-m", "6"}, "--memory is given more than once", "play --help"},
        {{"play", "a.cvn", "-m", "5", "--memory=5"}, "--memory is given more than once",
         "play --help"},
        {{"play", "a.cvn", "-m", "1", "-q", "--quiet"}, "--quiet is given more than once",
         "play --help"},
        {{"play", "a.cvn", "-m", "1", "--universe", "65536"},
         "--universe takes a number 0..65535, not \"65536\"", "play --help"},
        {{"play", "a.cvn", "-m", "1", "-u", "-1"}, "--universe takes a number 0..65535, not \"-1\"",
         "play --help"},
        {{"play", "a.cvn", "-m", "1", "--ola-port=0"},
         "--ola-port takes a number 1..65535, not \"0\"", "play --help"},
        {{"play", "a.cvn", "-m", "1", "--from", "101"}, "--from takes a number 1..100, not \"101\"",
         "play --help"},
        {{"play", "a.cvn", "-m", "1", "--from"}, "--from needs a value", "play --help"},
        {{"play", "a.cvn", "-m", "1", "--text"}, "play has no option \"--text\"", "play --help"},
        {{"fixtures", "par", "--problems"}, "fixtures --problems takes no TEXT", "fixtures --help"},
        {{"fixtures", "--memory", "1"}, "fixtures has no option \"--memory\"", "fixtures --help"},
        {{"chase", "a.cvn", "--from", "1", "--channels", "1", "--pattern", "chase", "-o", "b"},
         "chase needs the memory to build into: --memory N", "chase --help"},
        {{"chase", "a.cvn", "-m", "1", "--channels", "1", "--pattern", "chase", "-o", "b"},
         "chase needs the slot of its first step: --from SLOT", "chase --help"},
        {{"chase", "a.cvn", "-m", "1", "--from", "1", "--pattern", "chase", "-o", "b"},
         "chase takes either --channels LIST or --fixtures NAMES", "chase --help"},
        {{"chase", "a.cvn", "-m", "1", "--from", "1", "--channels", "1", "--fixtures", "p",
          "--pattern", "chase", "-o", "b"},
         "chase takes either --channels LIST or --fixtures NAMES", "chase --help"},
        {{"chase", "a.cvn", "-m", "1", "--from", "1", "--channels", "1", "-o", "b"},
         "chase needs a pattern: --pattern NAME", "chase --help"},
        {{"chase", "a.cvn", "-m", "1", "--from", "1", "--channels", "1", "--pattern", "chase"},
         "chase needs the show file to write: -o FILE.cvn", "chase --help"},
        {{"chase", "a.cvn", "-m", "1", "--from", "0"}, "--from takes a number 1..100, not \"0\"",
         "chase --help"},
        {{"chase", "a.cvn", "--pattern", "zigzag"},
         "--pattern takes chase, bounce, build, alternate, random, wave or rainbow, not "
         "\"zigzag\"",
         "chase --help"},
        {{"chase", "a.cvn", "--channels", "1-12,15,513"},
         "--channels takes channels 1..512 as \"1-12,15\", not \"1-12,15,513\"", "chase --help"},
        {{"chase", "a.cvn", "--channels", "5-3"},
         "--channels takes channels 1..512 as \"1-12,15\", not \"5-3\"", "chase --help"},
        {{"chase", "a.cvn", "--channels", "1,,2"},
         "--channels takes channels 1..512 as \"1-12,15\", not \"1,,2\"", "chase --help"},
        {{"chase", "a.cvn", "--channels", "0"},
         "--channels takes channels 1..512 as \"1-12,15\", not \"0\"", "chase --help"},
        {{"chase", "a.cvn", "--channels", "1-4,3"}, "--channels names channel 3 twice",
         "chase --help"},
        {{"chase", "a.cvn", "--fixtures", "par,"},
         "--fixtures takes fixture names separated by commas, not \"par,\"", "chase --help"},
        {{"chase", "a.cvn", "--steps", "0"}, "--steps takes a number 1..100, not \"0\"",
         "chase --help"},
        {{"chase", "a.cvn", "--on", "256"}, "--on takes a number 0..255, not \"256\"",
         "chase --help"},
        {{"chase", "a.cvn", "--fade", "STOP"},
         "--fade takes a time of at most 1h49:13.2, not \"STOP\"", "chase --help"},
        {{"chase", "a.cvn", "--duration", "1.05"},
         "--duration takes a time, STOP or OFF of at most 1h49:13.2, not \"1.05\"",
         "chase --help"},
        {{"chase", "a.cvn", "--seed", "4294967296"},
         "--seed takes a number 0..4294967295, not \"4294967296\"", "chase --help"},
        {{"chase", "a.cvn", "--base", "101"}, "--base takes a number 1..100, not \"101\"",
         "chase --help"},
        {{"chase", "a.cvn", "--replace", "--replace"}, "--replace is given more than once",
         "chase --help"},
    };
    for (const auto& c : cases) {
        const Outcome run = Tool(c.args);
        EXPECT_EQ(run.status, 2) << c.message;
        // Exactly two lines: the message and where to read on. The third column of the table is
        // the part of the second line that depends on the command.
        EXPECT_EQ(run.err, std::string("corvane-tool: ") + c.message + "\nTry 'corvane-tool " +
                               c.help + "'.\n");
        EXPECT_EQ(run.out, "");
    }
    // Checked once after the whole table, which is enough because no case has an input file to
    // start with.
    EXPECT_TRUE(Files().empty());
}

TEST_F(ToolProgram, CuebankGivesTheBytesOfTheEditorsExport)
{
    auto sample = SampleShow();
    SaveShow(*sample, "show.cvn");
    // Times the image would round to 100 ms: the JSON show plays them exactly.
    auto exact = EmptyShow();
    // Three steps with their levels shifted by one channel each.
    uint8_t levels[kChannels + 2];
    // The array is two longer than a step's levels, so a step can start reading at its first,
    // second or third entry and still find 512 values. The values wrap at 256, which the cast
    // makes explicit.
    for (int c = 0; c < kChannels + 2; ++c)
        levels[c] = static_cast<uint8_t>(c * 3);
    // None of 1234, 2050, 75 and 999 is a multiple of 100, so a recording made by way of an image
    // would have other times than one made from the JSON. The capitals in exact.JSON show that the
    // file's extension is matched in either case.
    exact->memories[6].SetStep(0, 1234, 2050, levels);
    exact->memories[6].SetStep(1, 0, 75, levels + 1);
    exact->memories[6].SetStep(2, 999, kTimeStop, levels + 2);
    WriteJson(ShowToJson(*exact), "exact.JSON");
    // The expected recordings are made from the show as read back from show.cvn, the same data the
    // program has, and not from the sample that was saved.
    ShowData loaded;
    ShowRef ref = loaded.Ref();
    ASSERT_TRUE(LoadShowFile(ref, Path("show.cvn")));

    // The recording of memory 30 ends at its first step, a STOP: the steps after it are named.
    const struct {
        // The name chosen by default depends on the memory alone: memory 7 of exact.JSON gives
        // SHOW_07_.S07. An output that is a folder, here ".", gets the file under that name inside
        // it.
        std::vector<std::string> args;
        const StepMemory* memory;
        std::string written;
        std::string err;
    } cases[] = {
        {{"cuebank", "show.cvn", "--memory", "30"}, &loaded.memories[29], "SHOW_30_.S30",
         "corvane-tool: SHOW_30_.S30: the recording ends at the wait at step 1 (STOP) and leaves "
         "out steps 2\u201340\n"},
        {{"cuebank", "show.cvn", "-m", "2", "-o", "two.s02"}, &loaded.memories[1], "two.s02", ""},
        {{"cuebank", "exact.JSON", "--memory=7", "--output=."}, &exact->memories[6],
         "SHOW_07_.S07", ""},
        {{"cuebank", "exact.JSON", "--memory", "8"}, &exact->memories[7], "SHOW_08_.S08", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        const Outcome run = Tool(c.args);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.err) << "no progress line when standard error is no terminal";
        std::string error;
        // The expected file is written over in each round, after the program has run, so it cannot
        // be mistaken for the program's output.
        ASSERT_TRUE(ExportCuebank(*c.memory, Path("expected"), &error)) << error;
        EXPECT_EQ(ReadFile(Path(c.written)), ReadFile(Path("expected")));
    }
    EXPECT_EQ(ReadFile(Path("SHOW_08_.S08")).size(), 948u)
        << "an empty memory: header, one frame of zeros as from its placeholder, end";
}

// info, plot and cuebank read their times from one player: each memory's time to its first
// wait is the recording's length, and the plot's running time is that and the time after it.
// The sums of the steps' own durations differ from all of them.
TEST_F(ToolProgram, InfoPlotAndCuebankGiveTheSameTimes)
{
    // All times used here are multiples of 100 ms, so saving the show as an image does not alter
    // them.
    auto show = EmptyShow();
    const uint8_t levels[kChannels] = {200};
    struct Step {
        TimeValue fade;
        TimeValue duration;
    };
    // Memory 1 shows the count: 5000 ms takes 167 frames or 5010 ms, the fade of 2000 ms takes 67
    // or 2010 ms, and one more frame reaches the wait: 7050 ms. The 3000 ms after it are exactly
    // 100 frames, so the plot gives 10050 ms as 10.0s. In memory 4 ten durations of 100 ms take 4
    // frames each, 1200 ms instead of 1000.
    const struct {
        std::vector<Step> steps;
        uint32_t recorded;   // ms, hand-counted frames of 30 ms
        std::string info;    // the running time as info gives it
        std::string plotted; // the plot's running time, waits not counted
    } cases[] = {
        {{{0, 5000}, {2000, kTimeStop}, {1000, 3000}}, 7050,
         "running time 7.0s to the wait at step 2 (STOP), then 3.0s", "10.0s"},
        {{{500, 1000}, {500, kTimeOff}, {500, 1000}}, 1560,
         "running time 1.5s to the wait at step 2 (OFF), then 1.0s", "2.5s"},
        {{{2000, kTimeStop}}, 2040, "running time 2.0s to the wait at step 1 (STOP)", "2.0s"},
        {std::vector<Step>(10, Step{0, 100}), 1200, "running time 1.2s", "1.2s"},
    };
    for (size_t m = 0; m < std::size(cases); ++m)
        for (size_t j = 0; j < cases[m].steps.size(); ++j)
            show->memories[m].SetStep(static_cast<int>(j), cases[m].steps[j].fade,
                                      cases[m].steps[j].duration, levels);
    SaveShow(*show, "show.cvn");
    const Outcome info = Tool({"info", "show.cvn"});
    ASSERT_EQ(info.status, 0) << info.err;
    for (size_t m = 0; m < std::size(cases); ++m) {
        const std::string memory = std::to_string(m + 1);
        SCOPED_TRACE("memory " + memory);
        // The recording and the picture have the same names in each round, and every run replaces
        // those of the memory before.
        ASSERT_EQ(Tool({"cuebank", "show.cvn", "-m", memory, "-o", "rec"}).status, 0);
        const CuebankFileContent recording = ReadCuebank(Path("rec"));
        ASSERT_EQ(recording.error, "");
        EXPECT_EQ(recording.totalTime, cases[m].recorded);
        const size_t count = cases[m].steps.size();
        const std::string steps = std::to_string(count) + (count == 1 ? " step, " : " steps, ");
        EXPECT_THAT(info.out, HasSubstr("  memory " + memory + ": " + steps + cases[m].info + "\n"));
        // Compares two columns of the table through the recording: the time given by info must be
        // the recorded time as text. It keeps a case with a mistyped expectation from passing
        // unnoticed.
        EXPECT_THAT(cases[m].info,
                    HasSubstr("running time " + TimeText(static_cast<TimeValue>(
                                                    recording.totalTime))));
        ASSERT_EQ(Tool({"plot", "show.cvn", "-m", memory, "-o", "plot.svg"}).status, 0);
        // The ">" is the end of the opening tag, so the match has to begin where the text element
        // begins.
        EXPECT_THAT(ReadFile(Path("plot.svg")),
                    HasSubstr(">" + steps + "running time " + cases[m].plotted));
    }
}

// A JSON show's times are read as written by info, plot and cuebank alike; build, which must
// round them to the image's 100 ms, names each one it rounds and writes the file all the same.
TEST_F(ToolProgram, JsonTimesAreReadExactlyAndBuildNamesWhatItRounds)
{
    auto show = EmptyShow();
    const uint8_t levels[kChannels] = {200};
    // A fade as long as its duration adds no time, so each step lasts 1999 ms, which takes 67
    // frames or 2010 ms.
    for (int j = 0; j < 3; ++j)
        show->memories[0].SetStep(j, 1999, 1999, levels);
    // Of memory 4 the fade of 1234 ms alone needs rounding; the multiples of 100, the 0 and the
    // STOP must not be named.
    show->memories[3].SetStep(0, 1234, 5000, levels);
    show->memories[3].SetStep(1, 0, kTimeStop, levels);
    show->memories[3].SetStep(2, 0, 2000, levels);
    WriteJson(ShowToJson(*show), "show.json");

    const Outcome info = Tool({"info", "show.json"});
    ASSERT_EQ(info.status, 0) << info.err;
    ASSERT_EQ(Tool({"cuebank", "show.json", "-m", "1", "-o", "rec"}).status, 0);
    const CuebankFileContent recording = ReadCuebank(Path("rec"));
    ASSERT_EQ(recording.error, "");
    EXPECT_EQ(recording.totalTime, 6030u) << "three durations of 1999 ms in frames of 30 ms";
    EXPECT_THAT(info.out, HasSubstr("  memory 1: 3 steps, running time 6.0s\n"));
    ASSERT_EQ(Tool({"plot", "show.json", "-m", "1", "-o", "plot.svg"}).status, 0);
    EXPECT_THAT(ReadFile(Path("plot.svg")), HasSubstr(">3 steps, running time 6.0s"));

    const Outcome build = Tool({"build", "show.json", "-o", "show.cvn"});
    EXPECT_EQ(build.status, 0);
    EXPECT_EQ(build.out, "");
    // The fade and the duration of a step are named on lines of their own, in the order of
    // memories and steps.
    EXPECT_EQ(build.err, "corvane-tool: show.cvn: written with these times rounded down to 100 ms:\n"
                         "  Memory 1, step 1: fade 1999 ms is written as 1900 ms\n"
                         "  Memory 1, step 1: duration 1999 ms is written as 1900 ms\n"
                         "  Memory 1, step 2: fade 1999 ms is written as 1900 ms\n"
                         "  Memory 1, step 2: duration 1999 ms is written as 1900 ms\n"
                         "  Memory 1, step 3: fade 1999 ms is written as 1900 ms\n"
                         "  Memory 1, step 3: duration 1999 ms is written as 1900 ms\n"
                         "  Memory 4, step 1: fade 1234 ms is written as 1200 ms\n");
    SaveShow(*show, "expected.cvn");
    EXPECT_EQ(ReadFile(Path("show.cvn")), ReadFile(Path("expected.cvn")));
    // Rounded to 1900 ms, a step takes 64 frames or 1920 ms; three of them make 5760 ms, shown as
    // 5.7s where the JSON show gave 6.0s.
    const Outcome saved = Tool({"info", "show.cvn"});
    EXPECT_THAT(saved.out, HasSubstr("  memory 1: 3 steps, running time 5.7s\n"))
        << "the file holds the rounded times";
}

TEST_F(ToolProgram, CuebankWriteFailureIsReported)
{
    WriteJson(ShowToJson(*EmptyShow()), "show.json");
    const Outcome run = Tool({"cuebank", "show.json", "--memory", "1", "-o", "absent/out.s01"});
    EXPECT_EQ(run.status, 1);
    // The text after the last colon is left open, as it gives the reason for the failure.
    EXPECT_THAT(run.err, HasSubstr("corvane-tool: absent/out.s01: the Cuebank file could not be "
                                   "written: "));
}

TEST_F(ToolProgram, CuebankShowsProgressWhenAskedTo)
{
    auto show = EmptyShow();
    const uint8_t levels[kChannels] = {};
    show->memories[0].SetStep(0, 0, 600000, levels);
    WriteJson(ShowToJson(*show), "show.json");
    std::ostringstream out;
    std::ostringstream err;
    // Calls the command in the test process with string streams, because the last argument asks
    // for the progress that a run through Tool, with its output in a file, does not show. Nothing
    // changes the folder here, so the arguments need full paths.
    const int status = RunTool({"cuebank", Path("show.json"), "--memory", "1", "-o",
                                Path("out.s01")}, out, err, true);
    EXPECT_EQ(status, kExitDone);
    EXPECT_EQ(out.str(), "");
    // Each report starts with a carriage return and so writes over the one before it on the same
    // terminal line.
    EXPECT_THAT(err.str(), testing::StartsWith("\rRecorded 0s\rRecorded 2:02"));
    // The sequence after the name erases the rest of the line, so nothing of a longer progress
    // text stays behind the final message; the line end comes last.
    EXPECT_THAT(err.str(), testing::EndsWith("\rWrote " + Path("out.s01") + "\x1b[K\n"));
}

TEST_F(ToolProgram, HelpMatchesTheReadmeAndEveryCommandHasItsOwn)
{
    const Outcome help = Tool({"--help"});
    EXPECT_EQ(help.status, 0);
    // The README holds a copy of the help, from the line after the command up to the end of its
    // code block. The two must be equal byte for byte, so a change to the help text has to be made
    // in the README as well.
    const Bytes readme = ReadFile(CORVANE_README);
    const std::string intro = "$ corvane-tool --help\n";
    const size_t start = readme.find(intro);
    ASSERT_NE(start, std::string::npos) << "the README shows the program's help";
    const size_t end = readme.find("```", start);
    ASSERT_NE(end, std::string::npos);
    EXPECT_EQ(readme.substr(start + intro.size(), end - start - intro.size()), help.out);
    EXPECT_EQ(Tool({"-h"}).out, help.out);

    // A new command has to be added to this list by hand. Each one needs its own help, reachable
    // in two ways with the same text, and an example in the README.
    for (const std::string command :
         {"info", "dump", "build", "cuebank", "diff", "plot", "play", "fixtures", "chase",
          "import-qlc", "export-qlc", "rig"}) {
        const Outcome own = Tool({command, "--help"});
        EXPECT_EQ(own.status, 0);
        EXPECT_THAT(own.out, testing::StartsWith("Usage: corvane-tool " + command + " "));
        EXPECT_EQ(Tool({"help", command}).out, own.out);
        EXPECT_THAT(readme, HasSubstr("corvane-tool " + command + " ")) << "an example in the README";
    }

    const Outcome version = Tool({"--version"});
    EXPECT_EQ(version.status, 0);
    // The pattern has to match the whole output, so nothing may stand beside the three numbers;
    // the numbers themselves are left open, so a new version does not break the test.
    EXPECT_THAT(version.out, testing::MatchesRegex("corvane-tool [0-9]+\\.[0-9]+\\.[0-9]+\n"));
}

// Memory 3 of three steps, channels 1-40 of step 2 at 50.
std::unique_ptr<ShowData> ThreeStepShow()
{
    auto show = EmptyShow();
    uint8_t levels[kChannels] = {};
    show->memories[2].SetStep(0, 0, 3000, levels);
    // Step 1 has been set with the channels at 0; steps 2 and 3 both take the levels filled in
    // here.
    std::fill(levels, levels + 40, 50);
    show->memories[2].SetStep(1, 2000, 5000, levels);
    show->memories[2].SetStep(2, 1000, kTimeStop, levels);
    return show;
}

// Memory 2 of two steps: channels 5-8 at 100, then channel 1 at 50 waiting on STOP.
std::unique_ptr<ShowData> TwoStepShow()
{
    auto show = EmptyShow();
    uint8_t levels[kChannels] = {};
    std::fill(levels + 4, levels + 8, 100);
    show->memories[1].SetStep(0, 0, 3000, levels);
    // Clears channels 5-8 again, so that step 2 lights channel 1 and nothing else. Tests rely on
    // the two steps having no channel in common.
    std::fill(levels, levels + kChannels, 0);
    levels[0] = 50;
    show->memories[1].SetStep(1, 1000, kTimeStop, levels);
    return show;
}

// The lines of a show's dump --text: those of memory prefix, and all the others.
void SplitDump(const std::string& dump, const std::string& prefix, std::string* memory,
               std::string* others)
{
    // Appends to both strings, so they have to be empty at the start. The prefix must end with a
    // space: "memory 3" without one would also take the lines of memory 30.
    std::istringstream lines(dump);
    for (std::string line; std::getline(lines, line);)
        (line.compare(0, prefix.size(), prefix) == 0 ? *memory : *others) += line + "\n";
}

TEST_F(ToolProgram, ChaseWritesItsStepsIntoTheMemoryAndLeavesTheRest)
{
    SaveShow(*TwoStepShow(), "show.cvn");
    // The dump of the input is the measure for what must stay: after each chase the lines of the
    // other memories, the options and the tables are compared with it.
    const std::string input = Tool({"dump", "show.cvn", "--text"}).out;
    // A bounce over three channels takes 1, 2, 3, 2: the ends are not repeated, which gives four
    // steps. The off level goes to the chase's own channels alone. In the alternate case the order
    // of the list counts: of 4,3,2,1 the first and third, channels 4 and 2, light first, and
    // channels 5-8 come from the base step. The two channels of the wave run half a cycle apart,
    // meeting at 127, half of 254.
    const struct {
        const char* what;
        std::vector<std::string> args;
        int memory;
        const char* steps;  // the memory's lines in the output's dump --text
    } cases[] = {
        {"a bounce goes in before step 2, which moves down",
         {"-m", "2", "--from", "2", "--channels", "1-3", "--pattern", "bounce", "--on", "200",
          "--off", "10", "--fade", "0.5", "--duration", "2"},
         2,
         "memory 2 step 1 fade 0s duration 3.0s levels 5-8:100\n"
         "memory 2 step 2 fade 0.5s duration 2.0s levels 1:200 2-3:10\n"
         "memory 2 step 3 fade 0.5s duration 2.0s levels 1:10 2:200 3:10\n"
         "memory 2 step 4 fade 0.5s duration 2.0s levels 1-2:10 3:200\n"
         "memory 2 step 5 fade 0.5s duration 2.0s levels 1:10 2:200 3:10\n"
         "memory 2 step 6 fade 1.0s duration STOP levels 1:50\n"},
        {"an alternate replaces steps 1 and 2 over the look of step 1",
         {"-m", "2", "--from", "1", "--channels", "4,3,2,1", "--pattern", "alternate",
          "--replace", "--base", "1", "--duration", "OFF"},
         2,
         "memory 2 step 1 fade 0s duration OFF levels 2:255 4:255 5-8:100\n"
         "memory 2 step 2 fade 0s duration OFF levels 1:255 3:255 5-8:100\n"},
        {"a wave in a memory without steps takes its first slots",
         {"-m", "5", "--from", "5", "--channels", "1-2", "--pattern", "wave", "--steps", "4",
          "--on", "254"},
         5,
         "memory 5 step 1 fade 0s duration 1.0s levels 1-2:127\n"
         "memory 5 step 2 fade 0s duration 1.0s levels 1:254\n"
         "memory 5 step 3 fade 0s duration 1.0s levels 1-2:127\n"
         "memory 5 step 4 fade 0s duration 1.0s levels 2:254\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args = {"chase", "show.cvn", "-o", "out.cvn"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Outcome run = Tool(args);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        const Outcome dump = Tool({"dump", "out.cvn", "--text"});
        ASSERT_EQ(dump.status, 0) << dump.err;
        const std::string prefix = "memory " + std::to_string(c.memory) + " ";
        std::string memory, others, inputMemory, inputOthers;
        SplitDump(dump.out, prefix, &memory, &others);
        SplitDump(input, prefix, &inputMemory, &inputOthers);
        EXPECT_EQ(memory, c.steps);
        EXPECT_EQ(others, inputOthers) << "every other memory, option and table stays";
        // Each round starts without an output, so a chase that wrote nothing could not pass with
        // the file of the round before. Removing a backup that does not exist is no error.
        fs::remove(Path("out.cvn"));
        fs::remove(Path("out.cvn~"));
    }
}

TEST_F(ToolProgram, AChaseThatCannotBeBuiltWritesNothing)
{
    SaveShow(*TwoStepShow(), "show.cvn");
    // Memory 1 holds 97 steps: with every other memory's placeholder the pages are used up.
    auto full = EmptyShow();
    uint8_t levels[kChannels] = {};
    for (int slot = 0; slot < 97; ++slot)
        full->memories[0].SetStep(slot, 0, 1000, levels);
    // The cases below count on there being no page left, so this is checked first: 97 steps and 29
    // placeholders use all 126.
    ASSERT_EQ(CountImagePages(full->Ref()).used, kStepPages);
    SaveShow(*full, "full.cvn");
    WriteFile(Path("out.cvn"), "an older file");
    // The limits are tested in an order: five steps from slot 97 break both the 100 slots and the
    // pages, and the slots are reported. Two steps in the empty memory 3 need one page more and
    // not two, because the first takes over the placeholder's page.
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"full.cvn", "-m", "1", "--from", "97", "--channels", "1-5", "--pattern", "chase"},
         "full.cvn: The 5 steps do not fit: only 3 steps fit before the memory passes step 100."},
        {{"full.cvn", "-m", "1", "--from", "98", "--channels", "1-4", "--pattern", "chase",
          "--replace"},
         "full.cvn: The 4 steps do not fit: only 3 steps fit from step 98 to step 100."},
        // A show file leaves out the steps after a gap, so no chase may start after one.
        {{"show.cvn", "-m", "2", "--from", "4", "--channels", "1-3", "--pattern", "chase"},
         "show.cvn: the first empty slot of memory 2 is step 3, and a show file leaves out the "
         "steps after it: --from takes 1..3 here"},
        {{"show.cvn", "-m", "4", "--from", "2", "--channels", "1-3", "--pattern", "chase",
          "--replace"},
         "show.cvn: the first empty slot of memory 4 is step 1, and a show file leaves out the "
         "steps after it: --from takes 1..1 here"},
        {{"show.cvn", "-m", "2", "--from", "1", "--channels", "1-101", "--pattern", "chase"},
         "show.cvn: The chase would have 101 steps, more than the 100 a memory holds."},
        {{"full.cvn", "-m", "3", "--from", "1", "--channels", "1-2", "--pattern", "chase"},
         "full.cvn: The show would no longer fit the controller: this needs 1 more step page, "
         "and 0 are left of the 126."},
        {{"show.cvn", "-m", "2", "--from", "1", "--fixtures", "Par 1", "--pattern", "chase"},
         "show.cvn: this show has no rig: use --channels"},
        {{"show.cvn", "-m", "2", "--from", "1", "--channels", "1", "--pattern", "chase",
          "--base", "3"},
         "show.cvn: memory 2 has no step 3 to take the levels of --base from"},
        {{"show.cvn", "-m", "4", "--from", "1", "--channels", "1", "--pattern", "chase",
          "--base", "1"},
         "show.cvn: memory 4 has no step 1 to take the levels of --base from"},
        {{"show.cvn", "-m", "2", "--from", "1", "--channels", "1-4", "--pattern", "rainbow"},
         "show.cvn: rainbow takes the channels as red, green and blue of one light each: 4 "
         "channels are no whole number of lights"},
        {{"show.cvn", "-m", "2", "--from", "1", "--channels", "1", "--pattern", "bounce"},
         "show.cvn: A bounce needs at least two items."},
        {{"missing.cvn", "-m", "2", "--from", "1", "--channels", "1", "--pattern", "chase"},
         "missing.cvn: "},
    };
    const auto before = Files();
    for (const auto& c : cases) {
        std::vector<std::string> args = {"chase", "-o", "out.cvn"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Outcome run = Tool(args);
        EXPECT_EQ(run.status, 1) << c.message;
        EXPECT_THAT(run.err, testing::StartsWith("corvane-tool: " + c.message));
        // Counting the line ends shows that there is a single message of one line, also where the
        // table gives just its beginning, as for the missing file.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        // out.cvn existed before, so this also rules out that it was moved to a backup before the
        // chase was refused.
        EXPECT_EQ(Files(), before) << "no file is written or replaced";
    }
}

TEST_F(ToolProgram, ExportQlcWritesTheWorkspaceWithTheRigBesideTheShow)
{
    SaveShow(*TwoStepShow(), "show.cvn");
    // A rig of one fixture over channels 5-8: channel 1, lit in step 2, is outside it.
    WriteFile(Path("show.cvn.rig"),
              R"({"format": "corvane-rig", "version": 1, "fixtures": [{"name": "Bar",
                  "maker": "Acme", "model": "Quad", "mode": "4 Channel", "address": 5,
                  "channels": [{"name": "1", "kind": "dimmer"}, {"name": "2", "kind": "dimmer"},
                               {"name": "3", "kind": "dimmer"}, {"name": "4", "kind": "dimmer"}]}]})");
    const Outcome run = Tool({"export-qlc", "show.cvn", "-o", "show.qxw"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "corvane-tool: show.qxw: channel 1 sets levels outside the rig: written "
                       "as a one-channel dimmer of its own\n");
    // The workspace counts from 0 where the show counts from 1: address 5 is written as 4, and the
    // values are pairs of channel within the fixture and level, so channels 5-8 at 100 become
    // 0,100 to 3,100. The last check is step 2: its fade of 1000 ms and, for STOP, the hold
    // 4294967294, which is 2 less than 2 to the power of 32.
    const Bytes workspace = ReadFile(Path("show.qxw"));
    EXPECT_THAT(workspace, HasSubstr("<Name>Bar</Name>"));
    EXPECT_THAT(workspace, HasSubstr("<Address>4</Address>"));
    EXPECT_THAT(workspace, HasSubstr("<Name>Channel 1</Name>"));
    EXPECT_THAT(workspace, HasSubstr("<FixtureVal ID=\"0\">0,100,1,100,2,100,3,100</FixtureVal>"));
    EXPECT_THAT(workspace, HasSubstr("Name=\"Memory 2\""));
    EXPECT_THAT(workspace, HasSubstr("FadeIn=\"1000\" Hold=\"4294967294\""));

    // A rig file that is no rig is refused, and nothing is written.
    WriteFile(Path("show.cvn.rig"), "{}");
    // The good workspace is taken away first, so that any file written by the refused run would be
    // a new one in the snapshot.
    fs::remove(Path("show.qxw"));
    fs::remove(Path("show.qxw~"));
    const auto before = Files();
    const Outcome bad = Tool({"export-qlc", "show.cvn", "-o", "show.qxw"});
    EXPECT_EQ(bad.status, 1);
    // Other commands, such as dump, go on without a rig they cannot read. An export made without
    // it would quietly lack the fixtures, so here the run ends.
    EXPECT_THAT(bad.err, testing::StartsWith("corvane-tool: show.cvn.rig: "));
    EXPECT_EQ(Files(), before);
}

TEST_F(ToolProgram, DiffPrintsTheChangesAndExitsAsDiffDoes)
{
    auto show = ThreeStepShow();
    SaveShow(*show, "show.cvn");
    ShowJson changed = ShowToJson(*show);
    // Steps and memories count from 0 in the JSON lists, so this is step 2 of memory 3, the one
    // line of output speaks of.
    changed["memories"][2]["steps"][1]["fade"] = 3500;
    for (int c = 10; c <= 20; ++c)
        changed["memories"][2]["steps"][1]["levels"][c - 1] = 200;
    WriteJson(changed, "changed.json");

    const Outcome run = Tool({"diff", "show.cvn", "changed.json"});
    EXPECT_EQ(run.status, 1);
    // Neighbouring channels with the same change share one line: eleven channels going from 50 to
    // 200 are given as 10-20.
    EXPECT_EQ(run.out, "memory 3 step 2: fade 2.0s → 3.5s\n"
                       "memory 3 step 2: channels 10-20: 50 → 200\n");
    EXPECT_EQ(run.err, NoRigNote("show.cvn"));

    const Outcome json = Tool({"diff", "--json", "show.cvn", "changed.json"});
    EXPECT_EQ(json.status, 1);
    const ShowJson differences = ShowJson::parse(json.out);
    EXPECT_EQ(differences["equal"], false);
    EXPECT_EQ(differences["differences"].size(), 2u);

    // The show and build(dump()) of it, either way round and as JSON.
    for (const std::unique_ptr<ShowData>& original : {SampleShow(), ThreeStepShow()}) {
        SaveShow(*original, "original.cvn");
        const Outcome dump = Tool({"dump", "original.cvn"});
        WriteFile(Path("dump.json"), dump.out);
        ASSERT_EQ(Tool({"build", "dump.json", "-o", "rebuilt.cvn"}).status, 0);
        // Equal shows exit with 0, whichever file comes first and whether each is an image or
        // JSON. The JSON form still prints a whole object with an empty list, so a reader needs no
        // special case.
        const struct {
            std::vector<std::string> args;
            std::string out;
        } same[] = {
            {{"diff", "original.cvn", "rebuilt.cvn"}, "original.cvn and rebuilt.cvn hold the same show\n"},
            {{"diff", "dump.json", "original.cvn"}, "dump.json and original.cvn hold the same show\n"},
            {{"diff", "--json", "rebuilt.cvn", "original.cvn"}, "{\n  \"equal\": true,\n  \"differences\": []\n}\n"},
        };
        for (const auto& c : same) {
            const Outcome equal = Tool(c.args);
            EXPECT_EQ(equal.status, 0) << equal.out << equal.err;
            EXPECT_EQ(equal.out, c.out);
            std::string notes;
            // The files are the last two arguments, after a possible option. Each image among them
            // adds a note about its missing rig, in the order given; JSON shows add none.
            for (size_t i = c.args.size() - 2; i < c.args.size(); ++i)
                if (c.args[i].size() > 4 && c.args[i].substr(c.args[i].size() - 4) == ".cvn")
                    notes += NoRigNote(c.args[i]);
            EXPECT_EQ(equal.err, notes);
        }
    }
}

TEST_F(ToolProgram, DiffComparesShowsAsASavedFileKeepsThem)
{
    auto show = ThreeStepShow();
    SaveShow(*show, "show.cvn");
    // Bytes of a page no memory uses.
    Bytes other = ReadFile(Path("show.cvn"));
    // The three steps and 29 placeholders use 32 pages, so page 100 belongs to none of them and a
    // changed byte there has no meaning for the show.
    other[100 * kPageSize + 7] = '\x55';
    WriteFile(Path("other.cvn"), other);
    // Times the image rounds to 100 ms, and a step after a gap, which the image leaves out.
    ShowJson json = ShowToJson(*show);
    // Rounded down to 100 ms this is the 3000 ms that show.cvn holds.
    json["memories"][2]["steps"][0]["duration"] = 3050;
    ShowJson late = json["memories"][2]["steps"][0];
    // Slots 4 to 8 are empty, so an image would not hold step 9; comparing the two shows as they
    // would be saved leaves it out on both sides.
    late["step"] = 9;
    json["memories"][2]["steps"].push_back(late);
    WriteJson(json, "unsaved.json");

    const Outcome bytes = Tool({"diff", "show.cvn", "other.cvn"});
    EXPECT_EQ(bytes.status, 0);
    // The remark in brackets tells a user why the files differ byte by byte although the status is
    // 0.
    EXPECT_EQ(bytes.out, "show.cvn and other.cvn hold the same show (their other bytes differ)\n");
    const Outcome rounded = Tool({"diff", "unsaved.json", "show.cvn"});
    EXPECT_EQ(rounded.status, 0) << rounded.out;
    EXPECT_EQ(rounded.out, "unsaved.json and show.cvn hold the same show\n");
}

TEST_F(ToolProgram, DiffOfBadInputExitsWithTwo)
{
    auto show = ThreeStepShow();
    SaveShow(*show, "show.cvn");
    WriteFile(Path("short.cvn"), Bytes(10, '\0'));
    ShowJson json = ShowToJson(*show);
    // Each bad input is given once as the first or the second file, next to a good show, so both
    // places are checked for errors. The status is 2 because 0 and 1 are already answers.
    json["mask"][3] = -1;
    WriteJson(json, "bad.json");
    auto big = EmptyShow();
    const uint8_t levels[kChannels] = {};
    // Two full memories alone need 200 pages. A show that cannot be saved has no saved form to
    // compare, so diff refuses it.
    for (int m = 0; m < 2; ++m)
        for (int j = 0; j < kSlots; ++j)
            big->memories[m].SetStep(j, 0, 1000, levels);
    WriteJson(ShowToJson(*big), "big.json");
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"diff", "show.cvn", "absent.cvn"},
         "corvane-tool: absent.cvn: cannot open: No such file or directory\n"},
        {{"diff", "short.cvn", "show.cvn"},
         "corvane-tool: \"short.cvn\" is not a show file: it is 10 bytes long, a show file is "
         "65 536.\n"},
        {{"diff", "show.cvn", "bad.json"},
         "corvane-tool: bad.json: mask[3]: level -1 is outside 0..255\n"},
        {{"diff", "big.json", "show.cvn"},
         "corvane-tool: big.json: Total Maximum number of steps is 126\n"},
    };
    for (const auto& c : cases) {
        const auto before = Files();
        const Outcome run = Tool(c.args);
        EXPECT_EQ(run.status, 2) << c.message;
        EXPECT_EQ(run.err, c.message);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(Files(), before);
    }
}

TEST_F(ToolProgram, DumpTextHasOneLinePerStep)
{
    auto show = ThreeStepShow();
    SaveShow(*show, "show.cvn");
    const Outcome run = Tool({"dump", "show.cvn", "--text"});
    EXPECT_EQ(run.status, 0);
    // The leading line end makes the match start at the beginning of a line. Neighbouring channels
    // at one level are joined, as in 1-40:50, and channels at 0 are not listed, so a dark step has
    // the word none.
    EXPECT_THAT(run.out, HasSubstr("\nmemory 2 no steps\n"
                                   "memory 3 step 1 fade 0s duration 3.0s levels none\n"
                                   "memory 3 step 2 fade 2.0s duration 5.0s levels 1-40:50\n"
                                   "memory 3 step 3 fade 1.0s duration STOP levels 1-40:50\n"
                                   "memory 4 no steps\n"));
}

TEST_F(ToolProgram, PlotWritesOnePictureOrNothing)
{
    auto show = ThreeStepShow();
    SaveShow(*show, "show.cvn");
    WriteJson(ShowToJson(*show), "show.json");
    fs::create_directory(Path("pictures"));

    // Without an output the picture is named after the show, without its extension, and the memory
    // in two digits, and lies in the current folder. With a folder as output it takes the same
    // name in there.
    const struct {
        std::vector<std::string> args;
        std::string written;
    } cases[] = {
        {{"plot", "show.cvn", "--memory", "3"}, "show-memory-03.svg"},
        {{"plot", "show.json", "-m", "3", "-o", "pictures"}, "pictures/show-memory-03.svg"},
        {{"plot", "show.cvn", "-m", "3", "--output=three.svg"}, "three.svg"},
    };
    for (const auto& c : cases) {
        const Outcome run = Tool(c.args);
        EXPECT_EQ(run.status, 0) << run.err;
        // Nothing is printed on success, not even the note about a missing rig that dump, info and
        // diff give.
        EXPECT_EQ(run.out + run.err, "");
        const Bytes svg = ReadFile(Path(c.written));
        EXPECT_THAT(svg, testing::StartsWith("<?xml"));
        EXPECT_THAT(svg, HasSubstr("Step 3 · fade 1.0s · duration STOP"));
    }

    WriteFile(Path("old.svg"), "old picture");
    ShowJson bad = ShowToJson(*show);
    // The fade of -1 is read as "no time", which a duration may be but a fade may not, so the
    // message has wording of its own.
    bad["memories"][2]["steps"][0]["fade"] = -1;
    WriteJson(bad, "bad.json");
    // An empty memory is not an error: a picture is written that says so.
    const Outcome empty = Tool({"plot", "show.cvn", "-m", "4", "-o", "empty.svg"});
    EXPECT_EQ(empty.status, 0) << empty.err;
    EXPECT_THAT(ReadFile(Path("empty.svg")), HasSubstr(">an empty memory; 512 channels stay at 0"));
    const struct {
        std::vector<std::string> args;
        std::string message;
    } failures[] = {
        {{"plot", "bad.json", "-m", "3", "-o", "old.svg"},
         "corvane-tool: bad.json: memories[2].steps[0].fade: a step's fade time cannot be -1 (no "
         "time)\n"},
        {{"plot", "absent.cvn", "-m", "3"},
         "corvane-tool: absent.cvn: cannot open: No such file or directory\n"},
    };
    for (const auto& c : failures) {
        const auto before = Files();
        const Outcome run = Tool(c.args);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, c.message);
        // The snapshot holds old.svg, so a picture that failed halfway would show up as a changed
        // file.
        EXPECT_EQ(Files(), before) << "no file is created or changed";
    }
    const Outcome unwritable = Tool({"plot", "show.cvn", "-m", "3", "-o", "absent/p.svg"});
    EXPECT_EQ(unwritable.status, 1);
    EXPECT_THAT(unwritable.err, testing::StartsWith("corvane-tool: absent/p.svg: cannot write: "));
}

// A file name is bytes: the picture titled with it must still be well-formed XML.
TEST_F(ToolProgram, PlotOfANameThatIsNotUtf8IsWellFormedXml)
{
    auto show = ThreeStepShow();
    // Linux takes any bytes in a file name except "/" and 0, so a show can have this name.
    SaveShow(*show, "caf\xc3\xa9 \xff\x01<b>.cvn");
    const Outcome run = Tool({"plot", "caf\xc3\xa9 \xff\x01<b>.cvn", "-m", "3", "-o", "p.svg"});
    EXPECT_EQ(run.status, 0) << run.err;
    XmlElement root;
    std::string error;
    ASSERT_TRUE(ParseXml(ReadFile(Path("p.svg")), &root, &error)) << error;
    const std::vector<const XmlElement*> titles = root.All("title");
    ASSERT_EQ(titles.size(), 1u);
    // The accented letter is valid UTF-8 and stays. The byte 0xFF and the control character 1 each
    // become one U+FFFD, and the <b> comes back from the parser as text, which shows that it was
    // escaped in the file.
    EXPECT_EQ(titles[0]->text, "caf\xc3\xa9 \uFFFD\uFFFD<b>.cvn, memory 3");
}

// The installed library as a user's shell reaches it, with a definition of the user's own.
TEST_F(ToolProgram, FixturesListsTheLibrarysMatchesAndTheUsersOwnDefinitions)
{
    // The expectations below come from the fixture library of the qlcplus-data package, so without
    // it there is nothing to compare and the test is skipped, not failed.
    if (!fs::exists("/usr/share/qlcplus/fixtures/AFX/AFX-Spot-60-LED.qxf"))
        GTEST_SKIP() << "qlcplus-data is not installed";
    fs::create_directories(Path("home/data/corvane-editor/fixtures"));
    WriteFile(Path("home/data/corvane-editor/fixtures/mine.qxf"),
              "<?xml version=\"1.0\"?>\n<FixtureDefinition><Manufacturer>Zz Test House</Manufacturer>"
              "<Model>House Dimmer</Model><Type>Dimmer</Type>"
              "<Channel Name=\"D\" Preset=\"IntensityDimmer\"/>"
              "<Mode Name=\"1ch\"><Channel Number=\"0\">D</Channel></Mode></FixtureDefinition>\n");
    // A broken definition must not disturb the searches: their standard error stays empty, and the
    // file is named when --problems asks for it.
    WriteFile(Path("home/data/corvane-editor/fixtures/broken.qxf"), "<FixtureDefinition>");
    // Points the program's data folder into the test folder, so the definitions of whoever runs
    // the tests play no part. The prefix ends in a space and not a semicolon: in this form the two
    // assignments go into the environment of the command that follows.
    m_shellPrefix = "HOME=" + Quote(Path("home")) + " XDG_DATA_HOME=" + Quote(Path("home/data")) + " ";

    // Case does not matter, and the words of several arguments are looked for together, here in
    // the maker and the model.
    const Outcome spot = Tool({"fixtures", "afx", "SPOT 60"});
    EXPECT_EQ(spot.status, 0);
    EXPECT_EQ(spot.out, "AFX\tSpot 60 LED\t14 Channel (14 ch)\n");
    EXPECT_EQ(spot.err, "");
    EXPECT_EQ(Tool({"fixtures", "zz test house"}).out, "Zz Test House\tHouse Dimmer\t1ch (1 ch)\n");
    // Finding nothing is an ordinary answer: no output and status 0.
    const Outcome none = Tool({"fixtures", "no such fixture"});
    EXPECT_EQ(none.status, 0);
    EXPECT_EQ(none.out, "");
    EXPECT_EQ(none.err, "");

    const Outcome json = Tool({"fixtures", "afx spot 60", "--json"});
    EXPECT_EQ(json.status, 0);
    const nlohmann::json list = nlohmann::json::parse(json.out);
    ASSERT_EQ(list.size(), 1u);
    const nlohmann::json& channels = list[0]["modes"][0]["channels"];
    ASSERT_EQ(channels.size(), 14u);
    // fine_of counts from 1: the second channel is the fine one of channel 1, and the fourth that
    // of channel 3. A coarse channel has no such field at all, instead of a 0 or -1.
    EXPECT_EQ(channels[1], (nlohmann::json{{"name", "Pan fine"}, {"kind", "pan"}, {"fine_of", 1}}));
    EXPECT_EQ(channels[3]["fine_of"], 3);
    EXPECT_FALSE(channels[0].contains("fine_of"));

    const Outcome problems = Tool({"fixtures", "--problems"});
    EXPECT_EQ(problems.status, 0);
    EXPECT_THAT(problems.out, testing::StartsWith(Path("home/data/corvane-editor/fixtures/broken.qxf") +
                                                  "\tnot well-formed XML"));
}

// A rig of a par (red, green, blue, white, dimmer) at 1, a CMY wash at 10, a spot with pan and
// tilt fine channels at 37 and a hazer without a dimmer or colour at 60.
Rig SampleRig()
{
    Rig rig;
    rig.fixtures.push_back({"Par 1", "Maker", "Par", "RGBW", 1,
                            {{"Red", ChannelKind::Red, -1}, {"Green", ChannelKind::Green, -1},
                             {"Blue", ChannelKind::Blue, -1}, {"White", ChannelKind::White, -1},
                             {"Dimmer", ChannelKind::Dimmer, -1}}});
    rig.fixtures.push_back({"Wash 1", "Maker", "Wash", "CMY", 10,
                            {{"Cyan", ChannelKind::Cyan, -1}, {"Magenta", ChannelKind::Magenta, -1},
                             {"Yellow", ChannelKind::Yellow, -1}}});
    // The last value of a channel is the place of its coarse channel within the fixture, counted
    // from 0, or -1 for a channel that is not fine: 0 means Pan and 2 means Tilt. In the JSON
    // listing of the library the same link counts from 1.
    rig.fixtures.push_back({"Spot 1", "Maker", "Spot", "Basic", 37,
                            {{"Pan", ChannelKind::Pan, -1}, {"Pan fine", ChannelKind::Pan, 0},
                             {"Tilt", ChannelKind::Tilt, -1}, {"Tilt fine", ChannelKind::Tilt, 2},
                             {"Dimmer", ChannelKind::Dimmer, -1}}});
    rig.fixtures.push_back({"Hazer", "Maker", "Hazer", "2 Channel", 60,
                            {{"Fan", ChannelKind::Speed, -1}, {"Haze", ChannelKind::Effect, -1}}});
    return rig;
}

// A JSON show of show with rig as its "rig".
ShowJson JsonWithRig(const ShowData& show, const Rig& rig)
{
    ShowJson json = ShowToJson(show);
    // ShowToJson takes the show alone, so the rig is added afterwards under its own key.
    json["rig"] = RigToJson(rig);
    return json;
}

TEST_F(ToolProgram, TheRigIsListedDumpedAndBuiltBesideTheShow)
{
    const Rig rig = SampleRig();
    WriteJson(JsonWithRig(*ThreeStepShow(), rig), "show.json");
    const Outcome build = Tool({"build", "show.json", "-o", "out.cvn"});
    ASSERT_EQ(build.status, 0) << build.err;
    EXPECT_EQ(build.err, "");
    Rig beside;
    std::string error;
    // build splits the JSON: the show goes into the image and the rig into a file beside it, which
    // must read back equal to the rig put in.
    ASSERT_EQ(ReadRigFile(Path("out.cvn.rig"), &beside, &error), RigFileRead::Read) << error;
    EXPECT_EQ(beside, rig);

    const std::string listing = "1-5\tPar 1\tMaker Par\tRGBW\n10-12\tWash 1\tMaker Wash\tCMY\n"
                                "37-41\tSpot 1\tMaker Spot\tBasic\n60-61\tHazer\tMaker Hazer\t2 Channel\n";
    // The image gets its rig from the file beside it and the JSON show from inside itself; the
    // output must not tell them apart.
    for (const char* show : {"out.cvn", "show.json"}) {
        SCOPED_TRACE(show);
        const Outcome list = Tool({"rig", show});
        EXPECT_EQ(list.status, 0);
        EXPECT_EQ(list.out, listing);
        EXPECT_EQ(list.err, "");
        const Outcome json = Tool({"rig", show, "--json"});
        EXPECT_EQ(ShowJson::parse(json.out), RigToJson(rig));
        const Outcome info = Tool({"info", show});
        EXPECT_EQ(info.status, 0) << info.err;
        EXPECT_THAT(info.out, HasSubstr("Rig: 4 fixtures\n  1-5\tPar 1\tMaker Par\tRGBW\n"));
        EXPECT_EQ(info.err, "");
    }

    // dump and build of it give the same show file and rig file.
    const Outcome dump = Tool({"dump", "out.cvn"});
    ASSERT_EQ(dump.status, 0);
    EXPECT_EQ(dump.err, "");
    // dump puts the two files together again as one JSON show, and building that must give both
    // files back byte for byte.
    EXPECT_EQ(ShowJson::parse(dump.out)["rig"], RigToJson(rig));
    WriteFile(Path("dump.json"), dump.out);
    ASSERT_EQ(Tool({"build", "dump.json", "-o", "again.cvn"}).status, 0);
    EXPECT_EQ(ReadFile(Path("again.cvn")), ReadFile(Path("out.cvn")));
    EXPECT_EQ(ReadFile(Path("again.cvn.rig")), ReadFile(Path("out.cvn.rig")));

    // A show without a rig: nothing listed, no rig file made, and one written over empties it.
    SaveShow(*ThreeStepShow(), "plain.cvn");
    const Outcome none = Tool({"rig", "plain.cvn"});
    EXPECT_EQ(none.status, 0);
    EXPECT_EQ(none.out + none.err, "");
    WriteJson(ShowToJson(*ThreeStepShow()), "plain.json");
    ASSERT_EQ(Tool({"build", "plain.json", "-o", "new.cvn"}).status, 0);
    EXPECT_FALSE(fs::exists(Path("new.cvn.rig")));
    // Here out.cvn.rig exists from the first build. Left as it was, it would give the new show the
    // fixtures of the old one, so build writes an empty rig over it instead of deleting it; where
    // no rig file existed, as for new.cvn, it makes none.
    ASSERT_EQ(Tool({"build", "plain.json", "-o", "out.cvn"}).status, 0);
    ASSERT_EQ(ReadRigFile(Path("out.cvn.rig"), &beside, &error), RigFileRead::Read) << error;
    EXPECT_TRUE(beside.empty());
    EXPECT_EQ(Tool({"rig", "out.cvn"}).out, "");
    EXPECT_EQ(Tool({"rig", "out.cvn", "--json"}).out, "[]\n");
}

TEST_F(ToolProgram, ARigThatCannotBeReadIsNamedWithItsFirstFault)
{
    SaveShow(*ThreeStepShow(), "show.cvn");
    const std::string good = RigFileText(SampleRig());
    // Changes the first match in a good rig file. The text searched for has to occur in it exactly
    // as RigFileText formats it: without a match, replace would throw.
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        return text.replace(text.find(from), from.size(), to);
    };
    // The hazer has two channels, so from 512 its second would be 513. The wash moved from 10 to 3
    // meets the par, which takes 1-5.
    const struct {
        const char* what;
        std::string text;
        std::string fault;
    } cases[] = {
        {"not JSON", "{\"format\": ", "invalid JSON"},
        {"a fixture past 512", replaced("\"address\": 60", "\"address\": 512"),
         "passes channel 512"},
        {"overlapping fixtures", replaced("\"address\": 10", "\"address\": 3"), "overlaps"},
        {"an unknown kind", replaced("\"kind\": \"speed\"", "\"kind\": \"smoke\""), "smoke"},
        {"a duplicate name", replaced("\"Hazer\"", "\"Par 1\""), "\"Par 1\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(Path("show.cvn.rig"), c.text);
        // The rig is what this command is asked for, so a fault in it is an error with status 1
        // and no output.
        const Outcome rig = Tool({"rig", "show.cvn"});
        EXPECT_EQ(rig.status, 1);
        EXPECT_EQ(rig.out, "");
        EXPECT_THAT(rig.err, testing::StartsWith("corvane-tool: show.cvn.rig: "));
        EXPECT_THAT(rig.err, HasSubstr(c.fault));
        // The other commands read the show without it and say why.
        const Outcome dump = Tool({"dump", "show.cvn"});
        EXPECT_EQ(dump.status, 0);
        // The JSON has no "rig" at all then, so the dump does not claim an empty rig that was
        // never read.
        EXPECT_FALSE(ShowJson::parse(dump.out).contains("rig"));
        EXPECT_THAT(dump.err, HasSubstr("the rig could not be read: "));
        EXPECT_THAT(dump.err, HasSubstr(c.fault));
    }

    // In a JSON show the rig's fault is named by its place, and nothing is written.
    ShowJson json = JsonWithRig(*ThreeStepShow(), SampleRig());
    // Moves the second fixture into the channels 1-5 of the first. Places in JSON count from 0, so
    // the message speaks of rig[1].
    json["rig"][1]["address"] = 4;
    WriteJson(json, "bad.json");
    const Outcome build = Tool({"build", "bad.json", "-o", "bad.cvn"});
    EXPECT_EQ(build.status, 1);
    EXPECT_THAT(build.err, HasSubstr("bad.json: rig[1]"));
    EXPECT_THAT(build.err, HasSubstr("overlaps fixture \"Par 1\" (1-5)"));
    // The rig is checked before the image is written, so a bad one leaves neither of the two
    // files.
    EXPECT_FALSE(fs::exists(Path("bad.cvn")));
    EXPECT_FALSE(fs::exists(Path("bad.cvn.rig")));
    json = ShowToJson(*ThreeStepShow());
    // "from-rig" asks build to work out the table, which cannot be done without fixtures; it must
    // not pass as an empty table.
    json["mask16"] = "from-rig";
    WriteJson(json, "norig.json");
    const Outcome noRig = Tool({"build", "norig.json", "-o", "bad.cvn"});
    EXPECT_EQ(noRig.status, 1);
    EXPECT_THAT(noRig.err, HasSubstr("mask16: \"from-rig\" needs a rig with fixtures"));
}

TEST_F(ToolProgram, BuildTakesTheFineChannelsFromTheRig)
{
    Rig rig = SampleRig();
    // A fixture whose fine channel lies 140 channels from its coarse one.
    RigFixture wide{"Wide", "Maker", "Wide", "141 Channel", 300,
                    std::vector<RigChannel>(141, {"Other", ChannelKind::Other, -1})};
    wide.channels[140] = {"Zoom fine", ChannelKind::Other, 0};
    rig.fixtures.push_back(wide);
    ShowJson json = JsonWithRig(*ThreeStepShow(), rig);
    json["mask16"] = "from-rig";
    WriteJson(json, "show.json");
    const Outcome build = Tool({"build", "show.json", "-o", "out.cvn"});
    // The pair that lies too far apart is reported but does not stop the build; it gets no entry
    // in the table, as the expected zeros below show.
    ASSERT_EQ(build.status, 0) << build.err;
    EXPECT_THAT(build.err, HasSubstr("show.json: A fine channel more than 127 channels"));
    EXPECT_THAT(build.err, HasSubstr("Wide: Zoom fine (ch 440) is 140 channels from Other (ch 300)"));
    const ShowJson dump = ShowJson::parse(Tool({"dump", "out.cvn"}).out);
    // Pan and its fine channel are 37 and 38, Tilt and its fine channel 39 and 40. In the table,
    // which counts from 0, each coarse channel holds 1, its fine channel being the next one, and
    // each fine channel holds -128.
    std::vector<int> expected(kChannels, 0);
    expected[36] = 1;
    expected[37] = -128;
    expected[38] = 1;
    expected[39] = -128;
    EXPECT_EQ(dump["mask16"], ShowJson(expected));
    EXPECT_EQ(dump["settings"]["mask16_present"], 1);
}

TEST_F(ToolProgram, DiffAndPlotNameTheFixtureChannels)
{
    auto show = ThreeStepShow();
    WriteJson(JsonWithRig(*show, SampleRig()), "show.json");
    ASSERT_EQ(Tool({"build", "show.json", "-o", "show.cvn"}).status, 0);
    ShowJson changed = JsonWithRig(*show, SampleRig());
    // The list of levels counts from 0, so entry 37 is channel 38.
    changed["memories"][2]["steps"][1]["levels"][37] = 200;     // Spot 1 Pan fine
    // The run starts and ends on patched channels but crosses 6-9, which belong to no fixture; it
    // still has to come out as one range named by its two ends.
    for (int c = 3; c <= 11; ++c)                                // Par 1 Blue … Wash 1 Magenta
        changed["memories"][2]["steps"][1]["levels"][c - 1] = 9;
    // One fixture is taken out and another moved, which gives the two kinds of rig line expected
    // below.
    changed["rig"].erase(3);
    changed["rig"][0]["address"] = 100;
    WriteJson(changed, "changed.json");

    const Outcome diff = Tool({"diff", "show.cvn", "changed.json"});
    EXPECT_EQ(diff.status, 1);
    EXPECT_EQ(diff.out,
              "memory 3 step 2: channels 3-11 (Par 1 Blue … Wash 1 Magenta): 50 → 9\n"
              "memory 3 step 2: channel 38 (Spot 1 Pan fine): 50 → 200\n"
              "rig: fixture \"Par 1\": 1-5 Maker Par, RGBW → 100-104 Maker Par, RGBW\n"
              "rig: fixture \"Hazer\" removed: 60-61 Maker Hazer, 2 Channel\n");
    EXPECT_EQ(diff.err, "");
    const ShowJson json = ShowJson::parse(Tool({"diff", "--json", "show.cvn", "changed.json"}).out);
    EXPECT_EQ(json["differences"][1]["first_name"], "Spot 1 Pan fine");
    EXPECT_EQ(json["rig_differences"].size(), 2u);

    // A difference of the rigs alone leaves the shows equal.
    changed = JsonWithRig(*show, Rig{});
    WriteJson(changed, "norig.json");
    const Outcome rigOnly = Tool({"diff", "show.cvn", "norig.json"});
    // The status speaks of the shows alone, so rigs that differ are listed but still give 0.
    EXPECT_EQ(rigOnly.status, 0);
    EXPECT_THAT(rigOnly.out, HasSubstr("hold the same show\nrig: fixture \"Par 1\" removed"));

    const Outcome plot = Tool({"plot", "show.cvn", "--memory", "3", "-o", "p.svg"});
    ASSERT_EQ(plot.status, 0) << plot.err;
    const std::string svg = ReadFile(Path("p.svg"));
    EXPECT_THAT(svg, HasSubstr(">38 Spot 1 Pan fine</text>"));
    // Channel 20 lies between the wash and the spot, and is in the plot because step 2 lights
    // channels 1-40.
    EXPECT_THAT(svg, HasSubstr(">20</text>")) << "an unpatched row keeps its number";
}

TEST_F(ToolProgram, ChaseOnFixturesOfTheRig)
{
    auto show = ThreeStepShow();
    WriteJson(JsonWithRig(*show, SampleRig()), "show.json");
    ASSERT_EQ(Tool({"build", "show.json", "-o", "show.cvn"}).status, 0);
    // The steps follow the order of the names given, not the addresses: the spot's dimmer 41 comes
    // first. The hazer is left out with a message and takes no dark step, so three steps are made
    // for four names.
    const struct {
        const char* what;
        std::vector<std::string> args;
        std::string steps;  // memory 5's lines in the output's dump --text
        std::string err;
    } cases[] = {
        {"each fixture's intensity: the dimmer, else the colour channels",
         {"--fixtures", "Spot 1,Wash 1,Par 1,Hazer", "--pattern", "chase"},
         "memory 5 step 1 fade 0s duration 1.0s levels 41:255\n"
         "memory 5 step 2 fade 0s duration 1.0s levels 10-12:255\n"
         "memory 5 step 3 fade 0s duration 1.0s levels 5:255\n",
         "corvane-tool: show.cvn: fixture \"Hazer\" is left out: it has no dimmer or colour "
         "channels\n"},
        {"a rainbow: white takes the least, cyan, magenta and yellow the rest of 255, the "
         "dimmer goes to full",
         {"--fixtures", "Par 1,Wash 1,Spot 1", "--pattern", "rainbow", "--steps", "1"},
         // Par 1 red (255, 0, 0): white 0; Wash 1 cyan (0, 255, 255) → 255, 0, 0.
         "memory 5 step 1 fade 0s duration 1.0s levels 1:255 5:255 10:255\n",
         "corvane-tool: show.cvn: fixture \"Spot 1\" is left out: it has no red, green and blue "
         "or cyan, magenta and yellow channels for a rainbow\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args = {"chase", "show.cvn", "-o", "out.cvn", "-m", "5",
                                         "--from", "1"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Outcome run = Tool(args);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, c.err);
        std::string memory, others;
        SplitDump(Tool({"dump", "out.cvn", "--text"}).out, "memory 5 ", &memory, &others);
        EXPECT_EQ(memory, c.steps);
        // The output is a show of its own, so it gets a copy of the rig, byte for byte.
        EXPECT_EQ(ReadFile(Path("out.cvn.rig")), ReadFile(Path("show.cvn.rig")));
    }
    // Two lights in a rainbow of two steps: the par's colour with white taken out.
    const Outcome two = Tool({"chase", "show.cvn", "-o", "two.cvn", "-m", "5", "--from", "1",
                              "--fixtures", "Par 1,Wash 1", "--pattern", "rainbow", "--steps",
                              "2", "--on", "200"});
    ASSERT_EQ(two.status, 0) << two.err;
    std::string memory, others;
    SplitDump(Tool({"dump", "two.cvn", "--text"}).out, "memory 5 ", &memory, &others);
    EXPECT_EQ(memory, "memory 5 step 1 fade 0s duration 1.0s levels 1:200 5:255 10:255 11-12:55\n"
                      "memory 5 step 2 fade 0s duration 1.0s levels 2-3:200 5:255 10:55 11-12:255\n");

    // A name the rig does not have is an error that ends the run, unlike a known fixture without
    // usable channels, which is merely left out.
    const Outcome unknown = Tool({"chase", "show.cvn", "-o", "x.cvn", "-m", "5", "--from", "1",
                                  "--fixtures", "Par 9", "--pattern", "chase"});
    EXPECT_EQ(unknown.status, 1);
    EXPECT_EQ(unknown.err, "corvane-tool: show.cvn: the rig has no fixture \"Par 9\"\n");
    EXPECT_FALSE(fs::exists(Path("x.cvn")));
}

}  // namespace
