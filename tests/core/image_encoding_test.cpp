/*
 * Checks what EncodeShow reports when a show cannot go into an image unchanged: too many step
 * pages, steps behind a gap, or times the image has to alter. Two tests build their shows in
 * memory; the other lays out older image bytes and decodes them first, because that layout can
 * carry finer and longer times. Messages are compared as whole text, so a new wording, order or
 * time format in the encoder has to be matched here.
 */
#include "files/image_encoding.h"

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "show/little_endian.h"
#include "tests/support/show_builders.h"

namespace {

using testsupport::EmptyShow;

// An image in the older layout (times in milliseconds) holding the given steps of memory 1;
// every other place is erased, which that layout reads as empty.
struct OlderStep {
    // Counted from 0, while the messages count steps from 1: slot 4 is reported as step 5.
    int slot;
    int32_t fade;
    int32_t duration;
};

std::vector<uint8_t> OlderImage(const std::vector<OlderStep>& steps)
{
    std::vector<uint8_t> image(kImageSize, 0xFF);
    image[kVersionOffset] = kImageVersionOlder;
    for (const OlderStep& step : steps) {
        // The times of memory 1 start at the beginning of the image, so the slot alone gives the
        // place. The slot is not checked and must lie within the memory.
        uint8_t* times = image.data() + step.slot * kOlderTimePlaceStride;
        // The fade comes first and the duration four bytes after it. The cast keeps the bit
        // pattern if a time is negative.
        StoreLE32(times, static_cast<uint32_t>(step.fade));
        StoreLE32(times + 4, static_cast<uint32_t>(step.duration));
        // The step's levels have to be zeroed, or the 0xFF fill would stay in them.
        std::memset(image.data() + kOlderLevelsOffset + step.slot * kPageSize, 0, kPageSize);
    }
    return image;
}

// Fills memory m with count steps of 1 s.
void FillSteps(ShowData& show, int m, int count)
{
    // Levels and fades stay 0 because these tests depend only on how many steps there are.
    const uint8_t levels[kChannels] = {};
    for (int j = 0; j < count; ++j)
        show.memories[m].SetStep(j, 0, 1000, levels);
}

TEST(ImageEncoding, TheTooBigMessageSaysWhatWasNotDoneThePagesAndTheFullestMemories)
{
    struct Case {
        const char* what;
        int steps[4];  // of memories 1..4
        bool preheat, mask, mask16;
        ImagePurpose purpose;
        const char* message;
    };
    // The need is one page per step plus one per memory without steps. In the first case 100 + 30
    // steps leave 28 of 30 memories empty, so 130 + 28 = 158. The limit is 126 without tables, 124
    // with preheat and mask, and 123 with the 16-bit table, either alone or beside the other two.
    // In the second case memories 1, 3 and 4 tie at 20 steps, and memory 4 goes unnamed because
    // the list stops at three.
    const Case cases[] = {
        {"a save without tables", {100, 30, 0, 0}, false, false, false, ImagePurpose::Save,
         "Total Maximum number of steps is 126\n"
         "The show was not saved.\n"
         "It needs 158 step pages, one for each step and one for each memory without steps; "
         "the image holds 126.\n"
         "The memories with the most steps: memory 1 with 100, memory 2 with 30."},
        {"an export with two tables; three of four memories named, equals in memory order",
         {20, 100, 20, 20}, true, true, false, ImagePurpose::Export,
         "Total Maximum number of steps is 124\n"
         "The show was not exported to the controller.\n"
         "It needs 186 step pages, one for each step and one for each memory without steps; "
         "the image holds 124 with the preheat and mask tables in use.\n"
         "The memories with the most steps: memory 2 with 100, memory 1 with 20, memory 3 with "
         "20."},
        {"the 16-bit table alone lowers the limit to its own page", {97, 0, 0, 0}, false, false,
         true, ImagePurpose::Write,
         "Total Maximum number of steps is 123\n"
         "The show file was not written.\n"
         "It needs 126 step pages, one for each step and one for each memory without steps; "
         "the image holds 123 with the 16-bit mask table in use.\n"
         "The memories with the most steps: memory 1 with 97."},
        {"all three tables", {100, 0, 0, 0}, true, true, true,
         ImagePurpose::Write,
         "Total Maximum number of steps is 123\n"
         "The show file was not written.\n"
         "It needs 129 step pages, one for each step and one for each memory without steps; "
         "the image holds 123 with the preheat, mask and 16-bit mask tables in use.\n"
         "The memories with the most steps: memory 1 with 100."},
        {"an image only to describe", {100, 100, 0, 0}, false, false, false, ImagePurpose::Check,
         "Total Maximum number of steps is 126"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh show for each case keeps tables and steps of the previous one from counting.
        auto show = EmptyShow();
        for (int m = 0; m < 4; ++m)
            FillSteps(*show, m, c.steps[m]);
        // A single non-zero entry brings the preheat table into use, and likewise the 16-bit
        // table; the mask table is switched by its setting.
        show->preheat[3] = c.preheat ? 40 : 0;
        show->settings.maskPresent = c.mask ? 1 : 0;
        show->mask16[0] = c.mask16 ? 1 : 0;
        const EncodedShow encoded = EncodeShow(show->Ref(), c.purpose);
        EXPECT_FALSE(encoded.fits);
        EXPECT_EQ(encoded.tooBig, c.message);
    }

    // One page less than the limit fits and has no message.
    auto fits = EmptyShow();
    // 97 + 29 = 126 pages, which is exactly the limit when no table is in use.
    FillSteps(*fits, 0, 97);  // 97 steps and 29 placeholder pages
    const EncodedShow encoded = EncodeShow(fits->Ref(), ImagePurpose::Save);
    EXPECT_TRUE(encoded.fits);
    EXPECT_TRUE(encoded.tooBig.empty());
    std::vector<uint8_t> image(kImageSize);
    ASSERT_TRUE(EncodeImage(fits->Ref(), image.data()));
    EXPECT_EQ(encoded.image, image) << "the image is the encoder's own";
}

TEST(ImageEncoding, TimesOfAnOlderFileThatTheImageChangesAreNamed)
{
    // Slot 2 holds the older layout's STOP (kept as STOP); slot 4 comes after the gap at slot 3
    // and is left out, so its time is not one that changes.
    const std::vector<uint8_t> older = OlderImage({{0, 2000, 7200000},
                                                   {1, 1234, 5000},
                                                   {2, 0, kTimeStop},
                                                   {4, 1, 1}});
    auto show = EmptyShow();
    // The reference works on the show itself: decoding fills the show through it, and the later
    // edits to show->memories are seen when it is encoded again.
    ShowRef ref = show->Ref();
    ASSERT_TRUE(DecodeImage(ref, older.data()));

    const std::vector<ChangedTime> changed = FindChangedTimes(ref);
    // Step 1's duration of 2 h is cut to the longest time, and step 2's fade drops from 1234 to
    // 1200 ms. The 2000 and 5000 beside them are whole tenths of a second and stay.
    ASSERT_EQ(changed.size(), 2u);
    EXPECT_EQ(changed[0].written, kMaxWordTime);
    EXPECT_EQ(changed[1].written, 1200);
    EXPECT_EQ(DescribeChangedTimes(changed),
              "Memory 1: step 1's duration 2h00:00 becomes 1h49:13.2; step 2's fade 1.234s "
              "becomes 1.2s.");

    // With steps left out as well, one question names both; alone, the times have their own
    // caption. Only Save and Export ask.
    EncodedShow encoded = EncodeShow(ref, ImagePurpose::Save);
    EXPECT_TRUE(encoded.fits);
    EXPECT_EQ(encoded.lossCaption, "Steps Left Out");
    EXPECT_EQ(encoded.lossQuestion,
              "These steps would be left out:\n\n"
              "Memory 1: step 5 comes after step 4, which is empty.\n\n"
              "These times would change:\n\n"
              "Memory 1: step 1's duration 2h00:00 becomes 1h49:13.2; step 2's fade 1.234s "
              "becomes 1.2s.\n\n"
              "Save anyway?");

    // Removing the step behind the gap leaves only changed times to ask about.
    show->memories[0].ClearStep(4);
    // 61050 ms lies halfway between two tenths and goes down to 61000, which adds a third change;
    // the duration of 1000 stays as it is.
    show->memories[2].SetStep(0, 61050, 1000, show->memories[0].GetLevels(0));
    encoded = EncodeShow(ref, ImagePurpose::Export);
    EXPECT_EQ(encoded.lossCaption, "Times Changed");
    EXPECT_EQ(encoded.lossQuestion,
              "These times would change:\n\n"
              "Memory 1: step 1's duration 2h00:00 becomes 1h49:13.2; step 2's fade 1.234s "
              "becomes 1.2s.\n"
              "Memory 3: step 1's fade 1:01.050 becomes 1:01.\n\n"
              "Export anyway?");
    // The three changes are still listed for these purposes, two in memory 1 and one in memory 3,
    // but no question is made from them.
    for (const ImagePurpose silent :
         {ImagePurpose::Write, ImagePurpose::Check}) {
        encoded = EncodeShow(ref, silent);
        EXPECT_EQ(encoded.changedTimes.size(), 3u);
        EXPECT_TRUE(encoded.lossQuestion.empty());
        EXPECT_TRUE(encoded.lossCaption.empty());
    }
}

TEST(ImageEncoding, TimesTheImageHoldsAsTheyAreAskNothing)
{
    auto show = EmptyShow();
    const uint8_t levels[kChannels] = {};
    const TimeValue kept[] = {0, 100, 2500, kMaxWordTime, kTimeStop, kTimeOff, kOlderStopDuration};
    // Slots are filled without a gap, so no step is left out and an empty question depends on the
    // times alone.
    int slot = 0;
    // Each value is tried as a duration. It also serves as the fade when it lies between 0 and
    // kMaxWordTime; otherwise the fade is 0.
    for (const TimeValue time : kept)
        show->memories[0].SetStep(slot++, time < 0 || time > kMaxWordTime ? 0 : time, time,
                                  levels);
    const EncodedShow encoded = EncodeShow(show->Ref(), ImagePurpose::Save);
    EXPECT_TRUE(encoded.changedTimes.empty()) << DescribeChangedTimes(encoded.changedTimes);
    EXPECT_TRUE(encoded.lossQuestion.empty());
}

}  // namespace
