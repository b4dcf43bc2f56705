/*
 * Fills a show with fixed patterns and compares two shows field by field. FillSampleShow resets
 * the show it is given and derives the values from the loop indices, so two calls give equal shows
 * and a test can compare a loaded show with a freshly filled one. ExpectSameShow reports
 * differences through gtest, so it has to run inside a test.
 */
#ifndef CORVANE_TESTS_CORE_SAMPLE_SHOW_H
#define CORVANE_TESTS_CORE_SAMPLE_SHOW_H

#include <cstring>

#include <gtest/gtest.h>

#include "show/show_model.h"

// A show that uses every field the image keeps and survives an image unchanged: steps without
// gaps in every memory (one of them long), times the image holds exactly, every special table in
// use, groups and delays the decoder takes as they are.
inline void FillSampleShow(ShowData& show)
{
    ShowRef ref = show.Ref();
    ResetShow(ref);
    for (int i = 0; i < kOptionBytes; ++i)
        OptionByte(show.settings, i) = static_cast<uint8_t>(0x20 + i);
    // Set after the loop, so both flags are 1 whatever the pattern wrote.
    show.settings.maskPresent = 1;
    show.settings.mask16Present = 1;
    for (int i = 0; i < kTableEntries; ++i) {
        show.settings.groups[i] = (i * 7) % kTableEntries;
        // The remainder keeps delays within 0 to 100: i = 8 gives 104 % 101 = 3.
        show.settings.switchDelays[i] = (i * 13) % 101;
    }
    show.settings.groups[3] = -4;
    show.settings.switchModes = 0xA5A5F00Fu;
    for (int c = 0; c < kChannels; ++c) {
        show.preheat[c] = static_cast<uint8_t>(c % 3 == 0 ? c : 0);
        show.mask[c] = static_cast<uint8_t>(c % 2 == 0 ? 255 : c);
        show.mask16[c] = static_cast<uint8_t>(c % 5 == 1 ? 1 : 0);
    }

    const TimeValue times[] = {0, 100, 2000, 59900, 754300, 6553200, kTimeStop, kTimeOff};
    constexpr int kTimes = sizeof times / sizeof times[0];
    uint8_t levels[kChannels];
    for (int m = 0; m < kMemories; ++m) {
        // Memory 29 is the long one with 40 steps; the others get 1 to 4, so memory 6 gets 1 + 6 %
        // 4 = 3.
        const int steps = m == 29 ? 40 : 1 + m % 4;
        for (int j = 0; j < steps; ++j) {
            for (int c = 0; c < kChannels; ++c)
                levels[c] = static_cast<uint8_t>(m * 31 + j * 7 + c);
            // Fade time and duration walk the table at different paces: memory 2, step 1 takes
            // times[3] = 59900 and times[5] = 6553200.
            show.memories[m].SetStep(j, times[(m + j) % kTimes], times[(m + 2 * j + 1) % kTimes],
                                     levels);
        }
    }
}

// Every field of the two shows, slot by slot.
inline void ExpectSameShow(const ShowData& expected, const ShowData& actual)
{
    for (int i = 0; i < kOptionBytes; ++i)
        EXPECT_EQ(OptionByte(actual.settings, i), OptionByte(expected.settings, i)) << "option " << i;
    for (int i = 0; i < kTableEntries; ++i) {
        EXPECT_EQ(actual.settings.groups[i], expected.settings.groups[i]) << "group " << i;
        EXPECT_EQ(actual.settings.switchDelays[i], expected.settings.switchDelays[i]) << "delay " << i;
    }
    EXPECT_EQ(actual.settings.switchModes, expected.settings.switchModes);
    EXPECT_EQ(std::memcmp(actual.preheat, expected.preheat, kChannels), 0) << "preheat table";
    EXPECT_EQ(std::memcmp(actual.mask, expected.mask, kChannels), 0) << "mask table";
    EXPECT_EQ(std::memcmp(actual.mask16, expected.mask16, kChannels), 0) << "16-bit mask table";
    for (int m = 0; m < kMemories; ++m) {
        for (int j = 0; j < kSlots; ++j) {
            const StepSlots& want = expected.memories[m];
            const StepSlots& got = actual.memories[m];
            // ASSERT leaves this function at the first slot that differs, but the calling test
            // goes on.
            ASSERT_EQ(got.GetFadeTime(j), want.GetFadeTime(j)) << "memory " << m << " slot " << j;
            ASSERT_EQ(got.GetDuration(j), want.GetDuration(j)) << "memory " << m << " slot " << j;
            // Levels count only in slots the expected show uses; the times above are compared in
            // unused slots too.
            if (want.IsUsed(j)) {
                ASSERT_EQ(std::memcmp(got.GetLevels(j), want.GetLevels(j), kChannels), 0)
                    << "memory " << m << " slot " << j;
            }
        }
    }
}

#endif
