#include <cerrno>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "cuebank_test_support.h"
#include "files/cuebank_export.h"
#include "show/memory_player.h"
#include "files/cuebank_writer.h"

namespace {

class CuebankExportTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_folder.Ok()); }
    std::string Path() const { return m_folder.Path("SHOW_01_.S01"); }

    testsupport::TempFolder m_folder;
};

// A memory with held steps, fades, a fade of STOP and a final step that never elapses; its
// export takes about 1.3 MB.
void FillVariedMemory(StepSlots& memory)
{
    Levels levels;
    for (int step = 0; step < 6; ++step) {
        for (int i = 0; i < kChannels; ++i)
            levels[i] = static_cast<uint8_t>((i * (step + 3) + step * 40) % 256);
        const TimeValue fades[] = {0, 2000, 45, kTimeStop, 900, 300};
        const TimeValue durations[] = {5000, 2500, 0, 400, 3000000, kTimeStop};
        memory.SetStep(step, fades[step], durations[step], levels.data());
    }
}

// An empty memory records the look of the placeholder step an image keeps for it, so a show
// gives the same file whether it comes from an image or from its JSON form.
TEST_F(CuebankExportTest, EmptyMemoryGivesOneFrameOfZerosLikeThePlaceholder)
{
    StepSlots empty;
    StepSlots placeholder;
    placeholder.SetStep(0, 0, kNoTime, Filled(0).data());
    const std::string placeholderPath = m_folder.Path("placeholder.S01");
    ASSERT_TRUE(ExportCuebank(empty, Path(), nullptr));
    ASSERT_TRUE(ExportCuebank(placeholder, placeholderPath, nullptr));

    const CuebankFileContent file = ReadCuebank(Path());
    ASSERT_EQ(file.error, "");
    EXPECT_EQ(file.fileSize, 420u + 520u + 8u);
    EXPECT_EQ(file.totalTime, 30u);
    ASSERT_EQ(file.records.size(), 1u);
    EXPECT_EQ(file.records[0].levels, Filled(0));
    EXPECT_EQ(ReadBytes(Path()), ReadBytes(placeholderPath));
}

TEST_F(CuebankExportTest, OneHeldStepGivesAFullFrameAndThreeEmptyDifferences)
{
    Levels levels;
    for (int i = 0; i < kChannels; ++i)
        levels[i] = static_cast<uint8_t>(i);
    StepSlots memory;
    memory.SetStep(0, 0, 100, levels.data());
    ASSERT_TRUE(ExportCuebank(memory, Path(), nullptr));

    const CuebankFileContent file = ReadCuebank(Path());
    ASSERT_EQ(file.error, "");
    EXPECT_EQ(file.headerSize, 420u);
    EXPECT_EQ(file.headerSize2, 420u);
    EXPECT_EQ(file.fileSize, 420u + 520u + 3u * 12u + 8u);
    EXPECT_EQ(file.sizeField, file.fileSize);
    EXPECT_EQ(file.totalTime, 120u);
    ASSERT_EQ(file.records.size(), 4u);
    EXPECT_EQ(file.records[0].type, 0x1200);
    EXPECT_EQ(file.records[0].levels, levels);
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(file.records[i].timeMs, 30u);
        EXPECT_EQ(file.records[i].type, 0x1100);
        EXPECT_EQ(file.records[i].data, (std::vector<uint8_t>{0, 0, 0, 0}));
    }
}

TEST_F(CuebankExportTest, FileHoldsExactlyTheFramesThePlayerPlaysUpToTheWait)
{
    StepSlots memory;
    FillVariedMemory(memory);
    ASSERT_TRUE(ExportCuebank(memory, Path(), nullptr));

    MemoryPlayer player;
    player.Start(&memory);
    std::vector<Levels> frames;
    Levels frame;
    while (!player.Waiting() && player.NextFrame(kCuebankFrameMs, frame.data()))
        frames.push_back(frame);

    const CuebankFileContent file = ReadCuebank(Path());
    ASSERT_EQ(file.error, "");
    ASSERT_EQ(file.records.size(), frames.size());
    for (size_t i = 0; i < frames.size(); ++i)
        ASSERT_EQ(file.records[i].levels, frames[i]) << "frame " << i;
    EXPECT_EQ(file.totalTime, frames.size() * kCuebankFrameMs);
    EXPECT_TRUE(std::equal(frames.back().begin(), frames.back().end(), memory.GetLevels(5)))
        << "the recording ends on the last step's own levels";
}

TEST_F(CuebankExportTest, ProgressReportsGrowingTimesAndCanCancel)
{
    StepSlots memory;
    FillVariedMemory(memory);
    std::vector<uint64_t> reports;
    ASSERT_TRUE(ExportCuebank(memory, Path(), nullptr, [&](uint64_t ms) {
        reports.push_back(ms);
        return true;
    }));
    const uint32_t total = ReadCuebank(Path()).totalTime;
    const auto written = ReadBytes(Path());
    ASSERT_GE(reports.size(), 3u);
    EXPECT_EQ(reports.front(), 0u);
    for (size_t i = 1; i + 1 < reports.size(); ++i)
        EXPECT_GT(reports[i], reports[i - 1]);
    EXPECT_EQ(reports.back(), total) << "the last report, after the flush, is the whole recording";

    // A cancel at the start, during the recording and after the flush leaves the file as it was.
    const size_t lastReport = reports.size() - 1;
    for (size_t cancelAt : {size_t{0}, size_t{1}, lastReport}) {
        size_t calls = 0;
        std::string error;
        EXPECT_FALSE(ExportCuebank(memory, Path(), &error,
                                   [&](uint64_t) { return calls++ < cancelAt; }));
        EXPECT_EQ(error, "cancelled");
        EXPECT_EQ(ReadBytes(Path()), written) << "cancelled at report " << cancelAt;
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_folder.Path()),
                            std::filesystem::directory_iterator()),
              1)
        << "no temporary file is left";
}

// Each write is logged as 'W' with where it goes, each progress report as 'P'. The file is
// written out in parts that follow each other, then its header again at offset 0; a report
// follows every part but the last, so a slow medium never keeps a dialog waiting for more than
// one write.
TEST_F(CuebankExportTest, WriteCheckSeesEveryWriteAndAReportFollowsEach)
{
    StepSlots memory;
    FillVariedMemory(memory);
    std::string events;
    std::vector<std::pair<uint64_t, size_t>> writes;
    ASSERT_TRUE(ExportCuebank(
        memory, Path(), nullptr,
        [&](uint64_t) {
            events += 'P';
            return true;
        },
        [&](uint64_t offset, size_t size) {
            events += 'W';
            writes.emplace_back(offset, size);
            return 0;
        }));
    const uint64_t fileSize = ReadBytes(Path()).size();
    ASSERT_GE(writes.size(), 4u) << "the export is written in several parts";
    EXPECT_EQ(writes.back(), (std::pair<uint64_t, size_t>{0, 420}));
    uint64_t next = 0;
    for (size_t i = 0; i + 1 < writes.size(); ++i) {
        EXPECT_EQ(writes[i].first, next) << "write " << i;
        next += writes[i].second;
    }
    EXPECT_EQ(next, fileSize);
    EXPECT_EQ(events.substr(events.size() - 3), "WWP")
        << "the last part, the header and a report once they are on disk";
    EXPECT_EQ(events.substr(0, events.size() - 3).find("WW"), std::string::npos) << events;
}

TEST_F(CuebankExportTest, WriteFailingHalfWayFailsWithItsReasonAndLeavesNoFile)
{
    StepSlots memory;
    FillVariedMemory(memory);
    const struct {
        const char* what;
        int failingWrite;  // counted from 0
    } cases[] = {{"the first write", 0}, {"a later part", 2}, {"the header at the end", -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int writes = 0;
        bool headerSeen = false;
        std::string error;
        EXPECT_FALSE(ExportCuebank(memory, Path(), &error, {}, [&](uint64_t offset, size_t size) {
            const bool header = writes > 0 && offset == 0 && size == 420;
            headerSeen |= header;
            const bool fail = c.failingWrite < 0 ? header : writes == c.failingWrite;
            ++writes;
            return fail ? ENOSPC : 0;
        }));
        EXPECT_EQ(error, std::string(std::strerror(ENOSPC)));
        EXPECT_EQ(headerSeen, c.failingWrite < 0);
        EXPECT_FALSE(std::filesystem::exists(Path()));
    }
}

TEST_F(CuebankExportTest, MissingFolderFailsWithTheReason)
{
    StepSlots memory;
    std::string error;
    EXPECT_FALSE(ExportCuebank(memory, m_folder.Path("missing/show.s01"), &error));
    EXPECT_EQ(error, "the folder \"" + m_folder.Path("missing") + "\" does not exist");
}

// Exports in a child whose file size limit is limitBytes; returns 0 when the export failed with
// "File too large", 1 when it succeeded, 2 when it failed otherwise.
int ExportUnderSizeLimit(const StepMemory& memory, const std::string& path, rlim_t limitBytes)
{
    const pid_t child = fork();
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{limitBytes, limitBytes};
        setrlimit(RLIMIT_FSIZE, &limit);
        std::string error;
        const bool ok = ExportCuebank(memory, path, &error);
        _exit(ok ? 1 : error == std::string(std::strerror(EFBIG)) ? 0 : 2);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

TEST_F(CuebankExportTest, WriteFailureLeavesNoFile)
{
    StepSlots small;
    small.SetStep(0, 0, 100, Filled(1).data());
    StepSlots varied;
    FillVariedMemory(varied);
    const struct {
        const StepSlots* memory;
        rlim_t limit;
    } cases[] = {
        {&small, 500},            // fails as Close writes the buffered rest
        {&varied, 1000},          // fails on the first full buffer
        {&varied, 600 * 1024},    // fails a few buffers later
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExportUnderSizeLimit(*c.memory, Path(), c.limit), 0) << "limit " << c.limit;
        EXPECT_FALSE(std::filesystem::exists(Path())) << "limit " << c.limit;
    }
}

// A recording ends at the first wait, where nobody goes on: the steps playing would reach after
// it are named, and nothing is named when the wait is the last step or there is none.
TEST(StepsNotRecorded, NamesTheStepsPlayingReachesAfterTheFirstWait)
{
    struct Step {
        int slot;
        TimeValue duration;
    };
    const struct {
        const char* what;
        std::vector<Step> steps;
        std::string text;
    } cases[] = {
        {"empty memory", {}, ""},
        {"no wait", {{0, 1000}, {1, 2000}}, ""},
        {"the last step waits", {{0, 1000}, {1, kTimeStop}}, ""},
        {"a STOP first", {{0, kTimeStop}, {1, 1000}, {2, 1000}},
         "the recording ends at the wait at step 1 (STOP) and leaves out steps 2\u20133"},
        {"an OFF, then steps up to a gap", {{0, 1000}, {1, kTimeOff}, {2, 500}, {4, 500}},
         "the recording ends at the wait at step 2 (OFF) and leaves out step 3"},
    };
    Levels levels{};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StepSlots memory;
        for (const Step& step : c.steps)
            memory.SetStep(step.slot, 0, step.duration, levels.data());
        EXPECT_EQ(StepsNotRecorded(memory), c.text);
    }
}

TEST(CuebankFileName, NumbersTheMemoryTwice)
{
    const struct {
        int memoryIndex;
        const char* name;
    } cases[] = {
        {-1, "SHOW_00_.S00"}, {0, "SHOW_01_.S01"}, {11, "SHOW_12_.S12"}, {29, "SHOW_30_.S30"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CuebankFileName(c.memoryIndex), c.name);
}

}  // namespace
