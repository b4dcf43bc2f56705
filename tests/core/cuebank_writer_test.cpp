/*
 * Writes Cuebank files with CuebankWriter and reads them back with the strict ReadCuebank, which
 * checks the layout and replays the differences into full frames. A writer is opened on a path,
 * given frames or repeats for its universes, then closed; WriteFrame and RepeatFrame have no
 * result checked here, so success or failure is read from Close and Error. The first record of a
 * universe in a file is a full frame and later ones are differences, which makes the order of
 * calls matter. The later tests cover reopening, discarding and failures to open or finish.
 */
#include <cerrno>
#include <cstring>
#include <limits>
#include <map>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "cuebank_test_support.h"
#include "files/cuebank_writer.h"

namespace {

using Bytes = std::vector<uint8_t>;

class CuebankWriterTest : public testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test writes without a
    // usable folder.
    void SetUp() override { ASSERT_TRUE(m_folder.Ok()); }
    // Cases within one test share this path, so each later Open also has to replace the file left
    // by the one before.
    std::string Path() const { return m_folder.Path("show.s01"); }

    testsupport::TempFolder m_folder;
};

TEST_F(CuebankWriterTest, DifferenceRecordsHoldSkipsAndGroupsOfLiterals)
{
    const struct {
        const char* name;
        std::map<int, uint8_t> changes;  // 1-based channel -> new level
        // A control byte holds the number of literals in its top 3 bits and the channels to skip
        // in its low 5. A byte with count 0 is a prefix adding 32 times its value to the next
        // skip. Channel 40 needs skip 39 = 1 * 32 + 7, hence 0x01, then 0x27 (one literal, skip
        // 7), the level 0x55 and the end byte 0x00. Zeros pad the data to a multiple of 4.
        Bytes data;
    } cases[] = {
        {"no change", {}, {0x00, 0, 0, 0}},
        {"channel 1", {{1, 9}}, {0x20, 9, 0x00, 0}},
        {"channel 32, skip 31 fits the control byte", {{32, 9}}, {0x3F, 9, 0x00, 0}},
        {"channel 33, skip 32", {{33, 9}}, {0x01, 0x20, 9, 0x00}},
        {"channel 40 alone", {{40, 0x55}}, {0x01, 0x27, 0x55, 0x00}},
        {"channel 64, skip 63", {{64, 9}}, {0x01, 0x3F, 9, 0x00}},
        {"channel 512, the longest skip", {{512, 9}}, {0x0F, 0x3F, 9, 0x00}},
        {"channels 1 and 3", {{1, 4}, {3, 6}}, {0x20, 4, 0x21, 6, 0x00, 0, 0, 0}},
        {"channels 1 and 512", {{1, 4}, {512, 6}}, {0x20, 4, 0x0F, 0x3E, 6, 0x00, 0, 0}},
        {"channels 1..8 split after 7",
         {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8}},
         {0xE0, 1, 2, 3, 4, 5, 6, 7, 0x20, 8, 0x00, 0}},
        {"seven at the end", {{506, 1}, {507, 2}, {508, 3}, {509, 4}, {510, 5}, {511, 6}, {512, 7}},
         {0x0F, 0xF9, 1, 2, 3, 4, 5, 6, 7, 0x00, 0, 0}},
    };
    for (const auto& c : cases) {
        // Levels in the table must differ from this 100, or the channel would count as unchanged
        // and get no literal.
        Levels first = Filled(100);
        Levels second = first;
        for (const auto& [channel, level] : c.changes)
            second[channel - 1] = level;
        CuebankWriter writer(1);
        ASSERT_TRUE(writer.Open(Path()));
        writer.WriteFrame(0, first.data(), 30);
        // The second frame of the universe is the one stored as a difference. Even without a
        // change it gives a record, holding just the end byte and padding, since its 30 ms must
        // still be kept.
        writer.WriteFrame(0, second.data(), 30);
        ASSERT_TRUE(writer.Close()) << writer.Error();

        const CuebankFileContent file = ReadCuebank(Path());
        ASSERT_EQ(file.error, "") << c.name;
        ASSERT_EQ(file.records.size(), 2u) << c.name;
        EXPECT_EQ(file.records[0].type, 0x1200);
        EXPECT_EQ(file.records[0].levels, first);
        EXPECT_EQ(file.records[1].type, 0x1100);
        EXPECT_EQ(file.records[1].timeMs, 30u);
        EXPECT_EQ(file.records[1].data, c.data) << c.name;
        EXPECT_EQ(file.records[1].levels, second) << c.name;
    }
}

TEST_F(CuebankWriterTest, EveryChannelChangedTakes74GroupsAnd512Literals)
{
    Levels changed;
    // The levels run from 1 to 255 and are never 0, so every channel differs from the frame of
    // zeros before it.
    for (int i = 0; i < kChannels; ++i)
        changed[i] = static_cast<uint8_t>(i % 255 + 1);
    CuebankWriter writer(1);
    ASSERT_TRUE(writer.Open(Path()));
    writer.WriteFrame(0, Filled(0).data(), 30);
    writer.WriteFrame(0, changed.data(), 30);
    ASSERT_TRUE(writer.Close());

    const CuebankFileContent file = ReadCuebank(Path());
    ASSERT_EQ(file.error, "");
    ASSERT_EQ(file.records.size(), 2u);
    const Bytes& data = file.records[1].data;
    // 512 channels make 73 groups of 7 and one of 1, so 74 + 512 + 1 = 587 bytes, rounded up to
    // 588.
    ASSERT_EQ(data.size(), 588u);  // 74 + 512 + end byte, padded
    int controls = 0;
    size_t pos = 0;
    // Each step jumps over a control byte and its literals, so only a control position is tested
    // for 0. The walk stops on the end byte at index 586.
    while (data[pos] != 0) {
        const int count = data[pos] >> 5;
        EXPECT_EQ(count, controls < 73 ? 7 : 1);
        EXPECT_EQ(data[pos] & 31, 0);
        pos += 1 + count;
        ++controls;
    }
    EXPECT_EQ(controls, 74);
    EXPECT_EQ(pos, 586u);
    EXPECT_EQ(file.records[1].levels, changed);
    // Header, full record (8 + 512), difference record (8 + 588) and the end record of 8 bytes.
    EXPECT_EQ(file.fileSize, 420u + 520u + 8u + 588u + 8u);
}

TEST_F(CuebankWriterTest, RandomFramesOnSeveralUniversesReplayExactly)
{
    // The fixed seed gives the same frames on each run, so a failure can be repeated.
    std::mt19937 random(1234);
    CuebankWriter writer(3);
    ASSERT_TRUE(writer.Open(Path()));
    std::vector<std::pair<int, Levels>> written;
    Levels current[3] = {Filled(0), Filled(0), Filled(0)};
    uint32_t total = 0;
    for (int i = 0; i < 600; ++i) {
        const int universe = static_cast<int>(random() % 3);
        // A reference, so changes build up on the universe's last frame, which is what the writer
        // compares with.
        Levels& frame = current[universe];
        const int32_t time = static_cast<int32_t>(random() % 50);
        if (i % 50 == 49) {
            // A repeat of 3 stands for three records, each with the full time. The 12 repeats and
            // 588 written frames therefore make 624 records.
            writer.RepeatFrame(universe, time, 3);
            for (int r = 0; r < 3; ++r)
                written.push_back({universe, frame});
            total += 3 * time;
            continue;
        }
        // From untouched to every channel changed, with runs of all lengths in between.
        const int changes = static_cast<int>(random() % 4 == 0 ? random() % 512 : random() % 20);
        for (int n = 0; n < changes; ++n) {
            const int start = static_cast<int>(random() % kChannels);
            // The run is cut at the last channel: from start 510 at most 2 channels change.
            const int run = std::min(kChannels - start, static_cast<int>(random() % 12 + 1));
            for (int j = start; j < start + run; ++j)
                frame[j] = static_cast<uint8_t>(random());
        }
        writer.WriteFrame(universe, frame.data(), time);
        written.push_back({universe, frame});
        total += time;
    }
    ASSERT_TRUE(writer.Close()) << writer.Error();

    const CuebankFileContent file = ReadCuebank(Path());
    ASSERT_EQ(file.error, "");
    EXPECT_EQ(file.sizeField, file.fileSize);
    EXPECT_EQ(file.totalTime, total);
    ASSERT_EQ(file.records.size(), written.size());
    bool seen[3] = {};
    for (size_t i = 0; i < written.size(); ++i) {
        const int universe = written[i].first;
        EXPECT_EQ(file.records[i].type & 0xFF, universe);
        // Universes are mixed at random, so the full frame is expected at the first record of each
        // universe, not just at the start of the file.
        EXPECT_EQ(file.records[i].type & 0xFF00, seen[universe] ? 0x1100 : 0x1200) << i;
        EXPECT_EQ(file.records[i].levels, written[i].second) << "frame " << i;
        seen[universe] = true;
    }
}

TEST_F(CuebankWriterTest, RepeatBeforeAnyFrameWritesAFullFrameOfZeros)
{
    CuebankWriter writer(1);
    ASSERT_TRUE(writer.Open(Path()));
    // With no frame to repeat, the writer starts from zeros: the first repeat becomes the full
    // frame and the second an empty difference. The frame written next is then a difference too.
    writer.RepeatFrame(0, 30, 2);
    writer.WriteFrame(0, Filled(3).data(), 30);
    ASSERT_TRUE(writer.Close());
    const CuebankFileContent file = ReadCuebank(Path());
    ASSERT_EQ(file.error, "");
    ASSERT_EQ(file.records.size(), 3u);
    EXPECT_EQ(file.records[0].type, 0x1200);
    EXPECT_EQ(file.records[0].levels, Filled(0));
    EXPECT_EQ(file.records[1].data, (Bytes{0, 0, 0, 0}));
    EXPECT_EQ(file.records[2].levels, Filled(3));
    EXPECT_EQ(file.totalTime, 90u);
}

TEST_F(CuebankWriterTest, UniverseCountIsClampedAndOtherUniversesIgnored)
{
    const struct {
        int requested;
        int count;
    } cases[] = {{-5, 1}, {0, 1}, {1, 1}, {2, 2}, {4, 4}, {5, 4}, {1000, 4}};
    for (const auto& c : cases) {
        CuebankWriter writer(c.requested);
        EXPECT_EQ(writer.UniverseCount(), c.count) << c.requested;
        ASSERT_TRUE(writer.Open(Path()));
        // Universes outside 0 to count - 1 must leave no record and no error. The level universe +
        // 10 shows which call a record came from.
        for (int universe = -1; universe <= 5; ++universe)
            writer.WriteFrame(universe, Filled(static_cast<uint8_t>(universe + 10)).data(), 30);
        writer.WriteFrame(0, nullptr, 30);
        // c.count is the first universe past the valid range, so these five repeats must add
        // nothing either.
        writer.RepeatFrame(c.count, 30, 5);
        ASSERT_TRUE(writer.Close());

        const CuebankFileContent file = ReadCuebank(Path());
        ASSERT_EQ(file.error, "");
        ASSERT_EQ(file.records.size(), static_cast<size_t>(c.count)) << c.requested;
        for (int universe = 0; universe < c.count; ++universe) {
            EXPECT_EQ(file.records[universe].type, 0x1200 + universe);
            EXPECT_EQ(file.records[universe].levels, Filled(static_cast<uint8_t>(universe + 10)));
        }
    }
}

TEST_F(CuebankWriterTest, OpeningOverwritesAndStartsAfresh)
{
    CuebankWriter writer(1);
    ASSERT_TRUE(writer.Open(Path()));
    writer.WriteFrame(0, Filled(1).data(), 30);
    // The refused Open must leave the file in progress alone, as the Close after it still
    // succeeds.
    EXPECT_FALSE(writer.Open(m_folder.Path("other"))) << "one file at a time";
    ASSERT_TRUE(writer.Close());
    EXPECT_FALSE(writer.Close()) << "nothing open";

    ASSERT_TRUE(writer.Open(Path()));
    // This is the same frame as in the first file. If the writer kept its state across Open, it
    // would be stored as an empty difference and the total time would be 60, not 30.
    writer.WriteFrame(0, Filled(1).data(), 30);
    ASSERT_TRUE(writer.Close());
    const CuebankFileContent file = ReadCuebank(Path());
    ASSERT_EQ(file.error, "");
    ASSERT_EQ(file.records.size(), 1u);
    EXPECT_EQ(file.records[0].type, 0x1200) << "each file begins with a full frame";
    EXPECT_EQ(file.totalTime, 30u);
}

TEST_F(CuebankWriterTest, DiscardRemovesTheFileAndAnUnclosedWriterLeavesNone)
{
    {
        CuebankWriter writer(1);
        ASSERT_TRUE(writer.Open(Path()));
        writer.WriteFrame(0, Filled(1).data(), 30);
        // Discard also ends the open state, so the Close below has nothing to finish and returns
        // false.
        writer.Discard();
        EXPECT_FALSE(std::filesystem::exists(Path()));
        EXPECT_FALSE(writer.Close());
    }
    {
        // The writer goes out of scope without Close or Discard, so its destructor has to do the
        // cleanup before the check after the block.
        CuebankWriter writer(1);
        ASSERT_TRUE(writer.Open(Path()));
    }
    EXPECT_FALSE(std::filesystem::exists(Path()));
}

TEST_F(CuebankWriterTest, ADeviceIsRefusedAndTheLinkToItKept)
{
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    const std::string link = m_folder.Path("full");
    // The path given to Open is a link, so the device is only found by following it. The link
    // itself must survive the refusal, as the cleanup of a failed export could otherwise delete
    // it.
    std::filesystem::create_symlink("/dev/full", link);
    CuebankWriter writer(1);
    EXPECT_FALSE(writer.Open(link));
    EXPECT_EQ(writer.Error(), "it is a character device, not a file");
    EXPECT_FALSE(writer.Close());
    EXPECT_TRUE(std::filesystem::is_symlink(link));
}

TEST_F(CuebankWriterTest, RecordingLongerThanTheHeaderHoldsFails)
{
    CuebankWriter writer(1);
    ASSERT_TRUE(writer.Open(Path()));
    // The two times add up to 2147483648, one more than a signed 32-bit value can hold. The
    // failure is reported by Close.
    writer.RepeatFrame(0, std::numeric_limits<int32_t>::max(), 1);
    writer.RepeatFrame(0, 1, 1);
    EXPECT_FALSE(writer.Close());
    EXPECT_EQ(writer.Error(), "the recording is too long for a Cuebank file");
}

TEST_F(CuebankWriterTest, MissingFolderFailsToOpen)
{
    CuebankWriter writer(1);
    EXPECT_FALSE(writer.Open(m_folder.Path("missing/show.s01")));
    EXPECT_EQ(writer.Error(), "the folder \"" + m_folder.Path("missing") + "\" does not exist");
    // Writing after a failed Open must do no harm, and Close still returns false because no file
    // is open.
    writer.WriteFrame(0, Filled(1).data(), 30);
    EXPECT_FALSE(writer.Close());
}

}  // namespace
