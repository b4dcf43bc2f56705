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
        {"1.05", 1500},
        {"1.25", kNoTime},
        {"-", kNoTime},
        {"1 s", kNoTime},
        {"1.5h", kNoTime},
        {"1.5m", kNoTime},
        {"1.5:", kNoTime},
        {"2h3h", kNoTime},
        {":30", 30000},
        {"1:", 60000},
        {"1h:30", 3630000},
        {"0:30h5m", 108300000},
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

}  // namespace
