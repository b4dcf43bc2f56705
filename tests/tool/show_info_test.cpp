/*
 * Hands whole show images to DescribeShowImage and looks for lines in the text it returns. Images
 * of the current layout come from a ShowData passed through Encode; those of the older layout, or
 * with an unknown version, are filled byte by byte, with the version in the last byte at 0xFFFF.
 * Many expected pieces include their line end, so that extra text after a value fails the test.
 */
#include <climits>
#include <cstring>
#include <memory>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "show/device_image.h"
#include "show_info.h"
#include "tests/support/show_builders.h"

namespace {

using testing::HasSubstr;
using testing::Not;
using Image = std::vector<uint8_t>;

// Returns the image even when encoding fails, since EXPECT_TRUE does not stop the caller; the test
// then goes on with whatever bytes the buffer holds.
Image Encode(ShowData& show)
{
    Image image(kImageSize);
    EXPECT_TRUE(EncodeImage(show.Ref(), image.data()));
    return image;
}

using testsupport::EmptyShow;

TEST(ShowInfo, CurrentLayoutMemoriesOptionsTablesAndPages)
{
    auto show = EmptyShow();
    const uint8_t levels[kChannels] = {};
    show->memories[0].SetStep(0, 2000, 5000, levels);
    // Running time counts whole frames of 30 ms: 5000 ms takes 5010 and 754300 ms takes 754320,
    // together 759330 ms, shown as 12:39.
    show->memories[0].SetStep(1, 0, 754300, levels);
    show->memories[6].SetStep(0, 0, kTimeStop, levels);
    show->memories[6].SetStep(1, 0, 1000, levels);
    show->memories[6].SetStep(2, 0, kTimeOff, levels);
    show->settings.fadeTable = 3;
    show->settings.switchModes = 5;
    show->preheat[0] = 1;
    // One entry in the last place is enough for the table to count as used.
    show->mask16[511] = 1;

    const std::string info = DescribeShowImage(Encode(*show).data());
    EXPECT_THAT(info, HasSubstr("Layout: current (version byte 2)\n"));
    EXPECT_THAT(info, HasSubstr("  memory 1: 2 steps, running time 12:39\n"));
    EXPECT_THAT(info, HasSubstr("  memory 7: 3 steps, running time 0.0s to the wait at step 1 "
                                "(STOP), then 1.0s; also waits at step 3 (OFF)\n"));
    EXPECT_THAT(info, HasSubstr("  28 memories without steps (one placeholder page each)\n"));
    EXPECT_THAT(info, Not(HasSubstr("memory 2:")));
    EXPECT_THAT(info, HasSubstr("  fade_table: 3\n"));
    EXPECT_THAT(info, HasSubstr("  flash_buttons_enabled: 1\n"));
    EXPECT_THAT(info, HasSubstr("  switch_modes: 5\n"));
    EXPECT_THAT(info, HasSubstr("Special tables: preheat mask16\n"));
    // The 2 and 3 steps and the 28 placeholders make 33 pages.
    EXPECT_THAT(info, HasSubstr("Pages: 33 of 123\n"));
}

TEST(ShowInfo, OlderLayoutThatNoLongerFitsAndStepsAnImageWouldLose)
{
    Image image(kImageSize, 0);
    image[0xFFFF] = 255;
    const int32_t fade = 1000;
    const int32_t durations[] = {2000, -1};
    for (int m = 0; m < 12; ++m) {
        for (int j = 0; j < 10; ++j) {
            // Memory 2 has a step without duration in its fourth place.
            const int32_t duration = m == 1 && j == 3 ? durations[1] : durations[0];
            // A step takes 8 bytes, its fade before its duration, and each memory starts 256 bytes
            // after the one before it.
            std::memcpy(&image[m * 256 + j * 8], &fade, 4);
            std::memcpy(&image[m * 256 + j * 8 + 4], &duration, 4);
        }
    }
    const std::string info = DescribeShowImage(image.data());
    EXPECT_THAT(info, HasSubstr("Layout: older (version byte 255), 12 memories of 10 steps\n"));
    // Each step of 2 s takes 67 frames of 30 ms: 2010 ms.
    EXPECT_THAT(info, HasSubstr("  memory 1: 10 steps, running time 20.1s\n"));
    // Three steps of 2010 ms come first, then the 1000 ms fade of step 4, which still runs before
    // the wait; the total passes 7.0 s.
    EXPECT_THAT(info, HasSubstr("  memory 2: 3 steps, running time 7.0s to the wait at step 4 (no "
                                "duration)\n"));
    EXPECT_THAT(info, HasSubstr("Steps left out of an image:\n"
                                "  Memory 2: step 4 has no duration, and steps 5\u201310 come after "
                                "it.\n"));
    EXPECT_THAT(info, HasSubstr("  18 memories without steps"));
    EXPECT_THAT(info, HasSubstr("Special tables: none\n"));
    // Eleven memories of 10 steps, the 3 steps kept of memory 2 and 18 placeholders: 110 + 3 + 18
    // = 131.
    EXPECT_THAT(info, HasSubstr("Pages: 131 of 126 (too many: saving refuses it with \"Total "
                                "Maximum number of steps is 126\")\n"));
}

// Without a layout nothing in the bytes can be read: the description says so and stops, where
// it would otherwise describe the empty show the decoder leaves.
TEST(ShowInfo, AnUnknownVersionByteIsSaidPlainlyAndNothingElseDescribed)
{
    for (int version : {0, 1, 3, 254}) {
        Image image(kImageSize, 0xFF);
        image[0xFFFF] = static_cast<uint8_t>(version);
        const std::string info = DescribeShowImage(image.data());
        EXPECT_EQ(info, "Layout: unknown (version byte " + std::to_string(version) +
                            " is neither 2 nor 255): not a show file, the editor refuses to open "
                            "it\nWithout a known layout its memories, options, tables and pages "
                            "cannot be read.\n");
    }
}

TEST(ShowInfo, RunningTimesPastTheLongestTimeAreShownInMilliseconds)
{
    // The 0xFF fill gives the slots after step 2 a fade and duration of -1, so the memory ends
    // there. INT32_MAX ms takes 71582789 frames, or 2147483670 ms; two such steps pass what 32
    // bits hold, so the sum needs a wider type.
    Image image(kImageSize, 0xFF);
    image[0xFFFF] = 255;
    for (int j = 0; j < 2; ++j) {
        const int32_t fade = 0;
        const int32_t duration = INT32_MAX;
        std::memcpy(&image[j * 8], &fade, 4);
        std::memcpy(&image[j * 8 + 4], &duration, 4);
    }
    EXPECT_THAT(DescribeShowImage(image.data()),
                HasSubstr("  memory 1: 2 steps, running time 4294967340 ms\n"));
}

}  // namespace
