#include <gtest/gtest.h>

#include "show/time_value.h"

namespace {

TEST(ParseTimeText, ReadsTypedTimes)
{
    const struct {
        const char* text;
        TimeValue value;
    } cases[] = {
        {"", 0},
        {"STOP", kTimeStop},
        {"OFF", kTimeOff},
        {"stop", kNoTime},
        {"Off", kNoTime},
        {"2.5", 2500},
        {"2.5s", 2500},
        {"1:30", 90000},
        {"1:00s", 60000},
        {"1h02m03", 3723000},
        {"1h2m3", 3723000},
        {"1h02:03", 3723000},
        {"1h00:00", 3600000},
        {"1H2M", 3720000},
        {"2h", 7200000},
        {"5m", 300000},
        {"90", kNoTime},
        {"75:00", kNoTime},
        // Times are kept in tenths: a second digit after the point is refused, zero or not.
        {"1.05", kNoTime},
        {"0.09", kNoTime},
        {"2.50", kNoTime},
        {"1.25", kNoTime},
        {"1:01.50", kNoTime},
        {"1.5.3", kNoTime},
        {"-", kNoTime},
        {"1 s", kNoTime},
        {"1.5h", kNoTime},
        {"1.5m", kNoTime},
        {"1.5:", kNoTime},
        {"2h3h", kNoTime},
        {"1:", 60000},
        {"5.", 5000},
        {".5", 500},
        // A mark needs a digit of its own field right before it, 'h' is only the first mark, 's'
        // only the last character, and a text needs a digit.
        {":30", kNoTime},
        {":5", kNoTime},
        {"m5", kNoTime},
        {"h", kNoTime},
        {":", kNoTime},
        {".", kNoTime},
        {"s", kNoTime},
        {"1h:30", kNoTime},
        {"1hm", kNoTime},
        {"0:30h5m", kNoTime},
        {"5:1h", kNoTime},
        {"1h30:01h", kNoTime},
        {"1h02:03h", kNoTime},
        {"1m2h", kNoTime},
        {"1s5", kNoTime},
        {"1ss", kNoTime},
        // A second minutes mark would replace the minutes the first one set.
        {"1:30:00", kNoTime},
        {"1m30:00", kNoTime},
        {"1:30m", kNoTime},
        {"1m30m", kNoTime},
        {"1:30:", kNoTime},
        {"::", kNoTime},
        {"1h02:03:04", kNoTime},
        {"1h02m03m", kNoTime},
        {"1h02:03m", kNoTime},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseTimeText(c.text), c.value) << "text \"" << c.text << "\"";
}

TEST(ParseTimeText, ReadsBackEveryTextTimeTextWrites)
{
    // TimeText drops tenths from one minute on and everything below 100 ms, so the round trip
    // holds for the time as shown.
    for (TimeValue v = 0; v <= kMaxWordTime; v += (v < 120000 ? 100 : 1000)) {
        const TimeValue shown = v < 60000 ? v / 100 * 100 : v / 1000 * 1000;
        ASSERT_EQ(ParseTimeText(TimeText(v)), shown) << "value " << v << " text " << TimeText(v);
    }
}

TEST(TimeFieldText, ShowsTenthsThatReadBackUnchanged)
{
    const struct {
        TimeValue value;
        const char* text;
    } cases[] = {
        {0, "0s"},          {2500, "2.5s"},          {60000, "1:00"},
        {61500, "1:01.5"},  {61550, "1:01.5"},       {3723000, "1h02:03"},
        {kMaxWordTime, "1h49:13.2"}, {kNoTime, "-"}, {kTimeStop, "STOP"},
        {kTimeOff, "OFF"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TimeFieldText(c.value), c.text) << "value " << c.value;
    for (TimeValue v = 0; v <= kMaxWordTime; v += kMsPerTimeWord)
        ASSERT_EQ(ParseTimeText(TimeFieldText(v)), v) << "text " << TimeFieldText(v);
}

}  // namespace
