/*
 * Checks the text form of a show that is meant to be read and compared line by line. A show is
 * reset and given two steps in its first memory, then turned into text whose start, middle and end
 * are compared with literal lines. The wording of times and channel ranges is checked apart from
 * that, on the helpers that give it.
 */
#include <algorithm>
#include <memory>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "show_text.h"

namespace {

std::unique_ptr<ShowData> EmptyShow()
{
    auto show = std::make_unique<ShowData>();
    ShowRef ref = show->Ref();
    ResetShow(ref);
    return show;
}

// Memory 1 of two steps: step 1 with channels 1..30 at 50, step 2 dark.
std::unique_ptr<ShowData> BaseShow()
{
    auto show = EmptyShow();
    uint8_t levels[kChannels] = {};
    // Thirty equal neighbours come out as the single range 1-30:50 in the step's line.
    for (int c = 0; c < 30; ++c)
        levels[c] = 50;
    show->memories[0].SetStep(0, 2000, 5000, levels);
    uint8_t dark[kChannels] = {};
    show->memories[0].SetStep(1, 0, kTimeStop, dark);
    return show;
}

TEST(ShowText, TimesAsTheEditorShowsThemExactWhereItRounds)
{
    const struct {
        TimeValue time;
        const char* text;
    } cases[] = {
        {0, "0s"}, {2500, "2.5s"}, {2550, "2.5s (2550 ms)"}, {75000, "1:15"},
        {75300, "1:15 (75300 ms)"}, {3723000, "1h02:03"}, {kTimeStop, "STOP"},
        {kTimeOff, "OFF"}, {kNoTime, "-"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShownTime(c.time), c.text) << c.time;
    EXPECT_EQ(ChannelRange(7, 7), "channel 7");
    EXPECT_EQ(ChannelRange(10, 20), "channels 10-20");
}

TEST(ShowText, OneLinePerOptionTableAndStep)
{
    auto show = BaseShow();
    // The last channel, index 511, is listed as 512, and its byte is shown signed: 0xFE is 254 -
    // 256 = -2.
    show->mask16[511] = 0xFE;
    show->settings.switchModes = 1;
    const std::string text = ShowToText(*show);
    EXPECT_THAT(text, testing::StartsWith("option merge_mode 0\noption store_disable 0\n"));
    EXPECT_THAT(text, testing::HasSubstr(
                          "\noption flash_buttons_enabled 1\noption mask16_present 0\n"
                          "groups 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 "
                          "24 25 26 27 28 29 30 31\n"
                          "switch_delays 5 5 5 5 5 5 5 5 5 5 5 5 5 5 5 5 5 5 5 5 5 5 5 5 5 5 5 "
                          "5 5 5 5 5\n"
                          "switch_modes 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 "
                          "0 0 0 0 0\n"
                          "preheat none\nmask none\nmask16 512:-2\n"
                          "memory 1 step 1 fade 2.0s duration 5.0s levels 1-30:50\n"
                          "memory 1 step 2 fade 0s duration STOP levels none\n"
                          "memory 2 no steps\n"));
    EXPECT_THAT(text, testing::EndsWith("memory 30 no steps\n"));
    // One line for each option byte, six tables (groups, switch_delays, switch_modes, preheat,
    // mask, mask16), two steps of memory 1, and 29 lines for memories 2 to 30.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), kOptionBytes + 6 + 2 + 29);
}

}  // namespace
