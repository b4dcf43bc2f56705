/*
 * Checks three table functions on full 512-byte tables: MarkFineChannels through short lists of
 * assignments before and after, StorePreheat and StoreMask through their return value and the
 * bytes they leave. Offsets are written as signed numbers but stored as bytes, so -128 is held as
 * 128.
 */
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "show/channel_tables.h"

namespace {

constexpr uint8_t kMarker = static_cast<uint8_t>(kFineChannelMarker);

struct Assignment {
    int channel;  // 1-based
    int offset;
};

struct MarkCase {
    const char* name;
    std::vector<Assignment> input;
    std::vector<Assignment> expected;  // every byte not listed must be 0
};

TEST(MarkFineChannels, MarksPartnersInsideTheUniverseOnly)
{
    // An offset leads from a channel to its partner, which is set to -128: 200 with -127 marks 73.
    // In the chain, 1 marks 2 first, so 2's own offset is gone and 3 stays 0. In the backwards
    // pair, 2 marks 3 before 3 can mark 2.
    const MarkCase cases[] = {
        {"last channel points past 512", {{512, 1}}, {{512, 1}}},
        {"last channel points back", {{512, -1}}, {{512, -1}, {511, -128}}},
        {"largest offset", {{1, 127}}, {{1, 127}, {128, -128}}},
        {"largest negative offset", {{200, -127}}, {{200, -127}, {73, -128}}},
        {"a stored marker marks nothing", {{5, -128}}, {{5, -128}}},
        {"chain: a marked partner loses its own offset", {{1, 1}, {2, 1}},
         {{1, 1}, {2, -128}}},
        {"backwards pair keeps the later channel", {{3, -1}, {2, 1}}, {{3, -128}, {2, 1}}},
    };
    for (const MarkCase& c : cases) {
        SCOPED_TRACE(c.name);
        uint8_t table[kChannels] = {};
        for (const Assignment& a : c.input)
            table[a.channel - 1] = static_cast<uint8_t>(a.offset);
        uint8_t expected[kChannels] = {};
        for (const Assignment& a : c.expected)
            expected[a.channel - 1] = static_cast<uint8_t>(a.offset);
        MarkFineChannels(table);
        // Comparing all 512 bytes also catches a marker on a wrong channel.
        for (int i = 0; i < kChannels; ++i)
            EXPECT_EQ(table[i], expected[i]) << "channel " << i + 1;
    }
}

TEST(StorePreheat, AcceptsAnAllZeroEditorAndRefusesAllFull)
{
    uint8_t preheat[kChannels];
    // Starting from 9 proves that the zeros come from the store.
    std::memset(preheat, 9, sizeof preheat);
    const std::vector<uint8_t> dark(kChannels, 0);
    EXPECT_TRUE(StorePreheat(dark.data(), preheat));
    EXPECT_EQ(preheat[0], 0);
    EXPECT_EQ(preheat[511], 0);

    const std::vector<uint8_t> full(kChannels, 255);
    EXPECT_FALSE(StorePreheat(full.data(), preheat));
    EXPECT_EQ(preheat[511], 0) << "a refused store keeps the old table";
}

TEST(StoreMask, ThresholdAtLastChannel)
{
    DeviceSettings settings{};
    uint8_t mask[kChannels] = {};
    std::vector<uint8_t> levels(kChannels, kMaskThreshold);
    EXPECT_FALSE(StoreMask(levels.data(), mask, settings));
    // Levels equal to the threshold are not enough; one step above it on channel 512 alone makes
    // the store succeed, and the levels are copied as they are.
    levels[511] = kMaskThreshold + 1;
    EXPECT_TRUE(StoreMask(levels.data(), mask, settings));
    EXPECT_EQ(settings.maskPresent, 1);
    EXPECT_EQ(mask[0], kMaskThreshold);
    EXPECT_EQ(mask[511], kMaskThreshold + 1);
}

}  // namespace
