// A show exported as a QLC+ workspace and imported again onto itself gives its show file back
// byte for byte: corvane-tool export-qlc, then import-qlc --base, as a user runs them.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <sys/wait.h>

#include <gtest/gtest.h>

#include "files/rig_json.h"
#include "files/settings_file.h"
#include "show/device_image.h"
#include "tests/support/show_builders.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path)
{
    // Binary mode and the raw iterators keep every byte, zero bytes and line breaks included, as
    // the comparison of whole images needs.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The folder's path may come from the environment, so it is quoted for the shell like any
// argument; a single quote in it is closed, escaped and reopened.
std::string Quote(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Levels that differ from channel to channel and step to step, 0 on the channels given off.
std::vector<uint8_t> Levels(int seed, int first = 1, int last = kChannels)
{
    std::vector<uint8_t> levels(kChannels, 0);
    // 37 is odd, so the level repeats only after 256 channels, and neighbours differ: with seed 1,
    // channel 1 gets 48 and channel 2 gets 85. A swapped channel or step therefore shows up in the
    // bytes.
    for (int c = first; c <= last; ++c)
        levels[c - 1] = static_cast<uint8_t>((c * 37 + seed * 11) % 256);
    return levels;
}

// A made-up fixture of the given width whose first channel is a dimmer and the others of no
// particular kind.
RigFixture Fixture(const std::string& name, int address, int channels)
{
    RigFixture fixture;
    fixture.name = name;
    fixture.maker = "Nobody";
    fixture.model = "Wash";
    fixture.mode = std::to_string(channels) + " channels";
    fixture.address = address;
    for (int i = 0; i < channels; ++i)
        fixture.channels.push_back({"Channel " + std::to_string(i + 1),
                                    i == 0 ? ChannelKind::Dimmer : ChannelKind::Other, -1});
    return fixture;
}

class QlcRoundTrip : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_temp.Ok()); }

    // Runs the tool in the test folder and returns its exit code, or -1 when the shell did not
    // exit normally. The error text is handed back on success too, because the import writes its
    // report there.
    int Tool(const std::vector<std::string>& args, std::string* err)
    {
        const fs::path errPath = m_dir / ".stderr";
        std::string command = "cd " + Quote(m_dir) + " && " + Quote(CORVANE_TOOL_BINARY);
        for (const std::string& arg : args)
            command += " " + Quote(arg);
        command += " >/dev/null 2>" + Quote(errPath) + " </dev/null";
        const int raw = std::system(command.c_str());
        *err = ReadFile(errPath);
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }

    std::string Path(const std::string& name) const { return m_dir / name; }

    // Declared before m_dir, which is initialised from it.
    testsupport::TempFolder m_temp;
    const fs::path m_dir = m_temp.Path();
};

TEST_F(QlcRoundTrip, ExportThenImportOntoTheSameShowGivesItsImageBack)
{
    // Each case fills an empty show, may add a rig, and may add import options; the loop below
    // then sends it through export and import.
    const struct {
        const char* what;
        std::function<void(ShowData&)> fill;
        Rig rig;
        std::vector<std::string> importArgs;  // beyond the workspace, --base and -o
    } cases[] = {
        {"fades and durations in two memories",
         [](ShowData& show) {
             // The vector from Levels lives until the end of the statement, which covers the call
             // that reads its data.
             show.memories[0].SetStep(0, 0, 500, Levels(1).data());
             show.memories[0].SetStep(1, 1500, 4000, Levels(2).data());
             show.memories[0].SetStep(2, 2000, 2000, Levels(3).data());
             show.memories[1].SetStep(0, 100, 100, Levels(4, 1, 12).data());
             show.memories[1].SetStep(1, 0, 0, Levels(5, 7, 7).data());
         },
         {},
         {}},
        {"a fade longer than its duration, STOP and OFF",
         [](ShowData& show) {
             show.memories[0].SetStep(0, 5000, 2000, Levels(6).data());
             show.memories[0].SetStep(1, 300, kTimeStop, Levels(7).data());
             show.memories[0].SetStep(2, 1200, kTimeOff, Levels(8).data());
             // 6553200 ms is 1h49:13.2, the longest time the tool accepts, here as fade and
             // duration at once.
             show.memories[0].SetStep(3, 6553200, 6553200, Levels(9).data());
         },
         {},
         {}},
        {"a memory of 97 steps: the image's 126 pages with the 29 placeholders",
         [](ShowData& show) {
             // 97 steps plus one page for each of the 29 empty memories make 126, the most an
             // image holds. Fades cycle through 0 to 400 ms and durations run from 1000 to 10600
             // ms.
             for (int s = 0; s < 97; ++s)
                 show.memories[0].SetStep(s, (s % 5) * 100, 1000 + s * 100, Levels(s).data());
         },
         {},
         {}},
        {"a rig with levels on channels it does not patch",
         [](ShowData& show) {
             // The rig covers channels 1-8, 21-28 and 505-512, while the steps reach 1-40, 30-60
             // and 500-512. Levels outside the fixtures, such as those on 500-504, must come back
             // as well.
             show.memories[0].SetStep(0, 0, 1000, Levels(10, 1, 40).data());
             show.memories[0].SetStep(1, 500, 1000, Levels(11, 30, 60).data());
             show.memories[0].SetStep(2, 0, kTimeStop, Levels(12, 500, 512).data());
         },
         {{Fixture("Wash 1", 1, 8), Fixture("Wash 2", 21, 8), Fixture("Edge", 505, 8)}},
         {}},
        {"memories 1, 3 and 30, each back into its own, over options and tables",
         [](ShowData& show) {
             // The gaps between the memories matter: packed together on import, they would land in
             // 1, 2 and 3 and the images would differ.
             show.settings.fadeTable = 2;
             show.settings.mergeMode = 1;
             show.preheat[3] = 20;
             show.memories[0].SetStep(0, 0, 1000, Levels(13).data());
             show.memories[2].SetStep(0, 700, 3000, Levels(14).data());
             show.memories[2].SetStep(1, 0, kTimeOff, Levels(15).data());
             show.memories[29].SetStep(0, 0, 100, Levels(16).data());
         },
         {},
         {}},
        {"one memory named to its own memory",
         [](ShowData& show) {
             // Memory 1 is not among the functions imported, so it has to come through from the
             // base untouched.
             show.memories[0].SetStep(0, 0, 1000, Levels(17).data());
             show.memories[4].SetStep(0, 700, 3000, Levels(18).data());
         },
         {},
         {"--function", "Memory 5", "--into", "5"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto show = testsupport::EmptyShow();
        c.fill(*show);
        std::string error;
        ASSERT_TRUE(SaveShowFile(show->Ref(), Path("show.cvn"), &error, nullptr)) << error;
        // The cases share one folder, so a rig from an earlier case would otherwise still lie
        // beside this show. Removing a file that is not there is no error.
        fs::remove(Path("show.cvn.rig"));
        if (!c.rig.empty()) {
            ASSERT_TRUE(WriteRigFile(c.rig, Path("show.cvn.rig"), &error)) << error;
        }

        std::string err;
        ASSERT_EQ(Tool({"export-qlc", "show.cvn", "-o", "show.qxw"}, &err), 0) << err;
        std::vector<std::string> args = {"import-qlc", "show.qxw", "--base", "show.cvn",
                                         "-o", "back.cvn"};
        args.insert(args.end(), c.importArgs.begin(), c.importArgs.end());
        ASSERT_EQ(Tool(args, &err), 0) << err;
        // The times in these cases must survive exactly, so the report may not speak of rounding.
        EXPECT_EQ(err.find("rounded"), std::string::npos) << err;
        const std::string original = ReadFile(Path("show.cvn"));
        const std::string back = ReadFile(Path("back.cvn"));
        // Stops here on a different length, since the decoding below takes bare pointers and is
        // given no size.
        ASSERT_EQ(back.size(), original.size());
        EXPECT_TRUE(back == original) << "the image differs";
        // Unequal bytes alone say little, so both images are decoded to name the memories that
        // differ. If none is named, the difference lies outside the memories' steps.
        if (back != original) {
            ShowData a, b;
            ShowRef ra = a.Ref(), rb = b.Ref();
            DecodeImage(ra, reinterpret_cast<const uint8_t*>(original.data()));
            DecodeImage(rb, reinterpret_cast<const uint8_t*>(back.data()));
            for (int m = 0; m < kMemories; ++m)
                EXPECT_TRUE(SameSlots(a.memories[m], b.memories[m])) << "memory " << m + 1;
        }
        // Clears this case's results, so that a later case cannot pass on files left from this
        // one.
        fs::remove(Path("back.cvn"));
        fs::remove(Path("back.cvn.rig"));
        fs::remove(Path("show.qxw"));
    }
}

}  // namespace
