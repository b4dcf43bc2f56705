/*
 * Checks millisecond time values as display text and as the 16-bit words of 100 ms each that stand
 * for them. Negative values and the words 0xFFFD to 0xFFFF have special meanings, so many cases
 * sit on the edges where an ordinary duration could be taken for one.
 */
#include <gtest/gtest.h>

#include "show/time_value.h"

namespace {

struct TextCase {
    TimeValue value;
    const char* text;
};

TEST(TimeText, ShowsEachRangeInItsForm)
{
    // Text is cut off, not rounded: 59999 ms stays 59.9s and 6553400 ms drops its 400 ms. Exactly
    // 0 has its own form, unlike 99 ms.
    const TextCase cases[] = {
        {0, "0s"},          {-1, "-"},           {-2, "STOP"},        {-3, "OFF"},
        {99, "0.0s"},       {500, "0.5s"},       {2000, "2.0s"},      {2050, "2.0s"},
        {59999, "59.9s"},   {60000, "1:00"},     {754300, "12:34"},   {3599999, "59:59"},
        {3600000, "1h00:00"}, {3723000, "1h02:03"}, {6553200, "1h49:13"}, {6553400, "1h49:13"},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(TimeText(c.value), c.text) << "value " << c.value;
}

TEST(TimeText, ElapsedTimesBeyondATimeValueShowTheLongest)
{
    EXPECT_EQ(ElapsedTimeText(0), "0s");
    EXPECT_EQ(ElapsedTimeText(754300), "12:34");
    EXPECT_EQ(ElapsedTimeText(uint64_t{1} << 31), TimeText(INT32_MAX)) << "one past the longest";
    EXPECT_EQ(ElapsedTimeText(UINT64_MAX), TimeText(INT32_MAX)) << "never negative";
}

TEST(TimeWords, WordToTimeKeepsSpecialWords)
{
    EXPECT_EQ(WordToTime(0), 0);
    EXPECT_EQ(WordToTime(20), 2000);
    EXPECT_EQ(WordToTime(0xFFFC), 6553200);
    EXPECT_EQ(WordToTime(0xFFFD), kTimeOff);
    EXPECT_EQ(WordToTime(0xFFFE), kTimeStop);
    EXPECT_EQ(WordToTime(0xFFFF), kNoTime);
}

TEST(TimeWords, TimeToWordRoundsDownAndNeverWrapsIntoSpecialWords)
{
    const struct {
        TimeValue value;
        uint16_t word;
    } cases[] = {
        {0, 0},
        {99, 0},
        {150, 1},
        {2050, 20},
        {kTimeStop, 0xFFFE},
        {kTimeOff, 0xFFFD},
        {6553200, 0xFFFC},
        {6553299, 0xFFFC},
        {6553300, 0xFFFC},  // would be 0xFFFD (OFF)
        {6553400, 0xFFFE},  // an older layout's STOP duration stays STOP
        {6553500, 0xFFFC},  // would be 0xFFFF (no time)
        {6553600, 0xFFFC},  // would wrap to 0
        {100000000, 0xFFFC},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TimeToWord(c.value), c.word) << "value " << c.value;
}

TEST(TimeWords, EveryWordTimeSurvivesTheRoundTrip)
{
    // The counter is wider than a word because a uint16_t would wrap after 0xFFFF and never end
    // the loop. 0xFFFF is the one word that does not come back: no time is written as the longest
    // ordinary duration, 0xFFFC.
    for (uint32_t w = 0; w <= 0xFFFF; ++w)
        ASSERT_EQ(TimeToWord(WordToTime(static_cast<uint16_t>(w))), w == 0xFFFF ? 0xFFFC : w)
            << "word " << w;
}

}  // namespace
