/*
 * Checks DecodeImage and EncodeImage, which turn a 65536-byte device image into a show and back,
 * along with the functions that count pages and report lost steps and changed times. Decoding
 * tests build an image byte by byte, decode it into the fixture's show and look at the fields;
 * encoding tests fill the show and look at the bytes. Later tests go both ways and compare the two
 * ends. The last byte of an image selects its layout: 2 for the current one, 255 for the older
 * one. Tests that fill the show by hand reset it first, since steps from an earlier case would
 * take up pages.
 */
#include <algorithm>
#include <cstring>
#include <memory>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "sample_show.h"
#include "show/device_image.h"
#include "show/device_options.h"
#include "tests/support/show_builders.h"

namespace {

// Images are built and read with the format's literal offsets, not the codec's constants, so a
// wrong constant in the codec fails here.
using Image = std::vector<uint8_t>;

// The default fill of 0xFF matches erased storage, where a memory entry reads as page 255 with
// count 255 and so gives no steps. A test therefore sets just the places it is about.
Image MakeImage(uint8_t version, uint8_t fill = 0xFF)
{
    Image image(65536, fill);
    image[0xFFFF] = version;
    return image;
}

// Stores the low byte first: 0x1234 at offset 10 puts 0x34 at 10 and 0x12 at 11.
void Put16(Image& image, int offset, uint16_t value)
{
    image[offset] = static_cast<uint8_t>(value);
    image[offset + 1] = static_cast<uint8_t>(value >> 8);
}

// Low byte first as in Put16. Negative values are passed in cast to unsigned, so -1 is stored as
// four bytes of 0xFF, the same as an erased entry.
void Put32(Image& image, int offset, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        image[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

uint16_t Get16(const Image& image, int offset)
{
    return static_cast<uint16_t>(image[offset] | image[offset + 1] << 8);
}

// Goes from the highest byte down, so that the byte at offset ends up in the lowest eight bits,
// the reverse of Put32.
uint32_t Get32(const Image& image, int offset)
{
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | image[offset + i];
    return value;
}

// A current-layout step page: its time table entry and its 512 levels.
void PutPage(Image& image, int page, uint16_t fadeWord, uint16_t durationWord, uint8_t level)
{
    Put16(image, 0xFC00 + page * 4, fadeWord);
    Put16(image, 0xFC02 + page * 4, durationWord);
    std::memset(&image[page * 512], level, 512);
}

// The memory table has two bytes per memory, the first page and then the number of pages. A
// memory's steps lie on consecutive pages, so this pair is enough to find them.
void PutMemory(Image& image, int memory, int firstPage, int count)
{
    image[0xFE00 + 2 * memory] = static_cast<uint8_t>(firstPage);
    image[0xFE01 + 2 * memory] = static_cast<uint8_t>(count);
}

// An older-layout step place: fade time and duration in ms, and its levels.
void PutOlderStep(Image& image, int memory, int place, int32_t fadeTime, int32_t duration,
                  uint8_t level)
{
    // The older layout has a fixed place for each step instead of shared pages. A memory's times
    // start at memory * 256, and its levels take 5120 bytes, ten steps of 512. Memory 11, place 9
    // therefore ends at 0x0C00 + 11 * 5120 + 10 * 512 = 0xFC00.
    Put32(image, memory * 256 + place * 8, static_cast<uint32_t>(fadeTime));
    Put32(image, memory * 256 + place * 8 + 4, static_cast<uint32_t>(duration));
    std::memset(&image[0x0C00 + memory * 5120 + place * 512], level, 512);
}

using testsupport::AllBytes;

// The range is half open: to is the first offset not looked at, so neighbouring areas can be
// checked with the same boundary value.
bool AllBytes(const Image& image, int from, int to, uint8_t value)
{
    return AllBytes(&image[from], to - from, value);
}

// Counts used slots wherever they are, gaps included, so a step decoded into an unexpected slot
// still shows in the total.
int UsedSlots(const StepSlots& memory)
{
    int used = 0;
    for (int j = 0; j < kSlots; ++j)
        used += memory.IsUsed(j);
    return used;
}

// Where each option byte of the show lives in the current layout.
const struct {
    // 0xFF08, 0xFF0A and 0xFF11 are absent because they hold the flags of the preheat, mask and
    // 16-bit mask tables, which follow rules of their own.
    int offset;
    int option;
} kOptionPlaces[] = {
    {0xFF00, kOptionMergeMode},           {0xFF01, kOptionStoreDisable},
    {0xFF02, kOptionStartupMemory},       {0xFF03, kOptionFadeTable},
    {0xFF04, kOptionOperationMode},       {0xFF05, kOptionOperatingMode},
    {0xFF06, kOptionSpareOption},         {0xFF07, kOptionIntensityMasterMode},
    {0xFF09, kOptionPlaybackOption},      {0xFF0B, kOptionMasterEnableKey},
    {0xFF0C, kOptionOffKey},              {0xFF0D, kOptionFlashButtonsEnabled},
    {0xFF0E, kOptionUpKey},               {0xFF0F, kOptionDownKey},
    {0xFF10, kOptionStoreKey},
};

// What a special table holds after decoding: zeros, the bytes of its page, or the bytes it had
// before the decode.
enum class Table { Zero, Copied, Kept };

// One combination of flag byte and page content, with the result it must give. The poked byte
// makes a page that differs from its fill in a single place, which shows that one byte decides
// whether the table counts.
struct TableCase {
    uint8_t flag;
    uint8_t fill;  // every byte of the page
    int poked;     // one byte set to pokedValue, or -1
    uint8_t pokedValue;
    Table table;
    // The expected present flag. It is not compared for a table without such a flag, so its value
    // there has no effect.
    uint8_t present;
};

// Holds one show and the ShowRef through which the codec reaches it. GoogleTest makes a new
// fixture for each test, but cases looped over within a test share the show, so what one case
// leaves behind is there for the next unless a reset or decode clears it.
class ImageTest : public testing::Test {
protected:
    bool Decode(const Image& image) { return DecodeImage(m_ref, image.data()); }

    bool Encode(Image& image, int* pageLimit = nullptr)
    {
        // The buffer starts as zeros, so a 0xFF that a test finds later was written by the encoder
        // and is not left over from the buffer.
        image.assign(65536, 0);
        return EncodeImage(m_ref, image.data(), pageLimit);
    }

    // Memory 0 takes pages - 29 steps, the other 29 memories one placeholder page each.
    void UsePages(int pages)
    {
        uint8_t levels[kChannels];
        // The largest request is 127 pages, which makes 98 steps and still fits the 100 slots of
        // one memory. The other memories must be empty for the total to come out right, so callers
        // reset the show first.
        for (int j = 0; j < pages - (kMemories - 1); ++j) {
            std::memset(levels, j, kChannels);
            m_show.memories[0].SetStep(j, 1000, 2000, levels);
        }
    }

    // Runs the cases against one special table: its flag byte, its page, where the show keeps
    // the table and its present flag (if it has one).
    void CheckSpecialTable(int flagOffset, int page, const uint8_t* table,
                           const uint8_t* presentFlag, const std::vector<TableCase>& cases)
    {
        for (const TableCase& c : cases) {
            SCOPED_TRACE(testing::Message() << "flag " << int(c.flag) << " fill " << int(c.fill)
                                            << " poked " << c.poked);
            // The mask gets this pattern whichever table is under test. 0x33 is neither 0 nor a
            // fill used in the cases, so a kept table can't be mistaken for a cleared or copied
            // one.
            std::memset(m_show.mask, 0x33, kChannels);  // bytes a reset keeps
            Image image = MakeImage(2);
            image[flagOffset] = c.flag;
            std::memset(&image[page * 512], c.fill, 512);
            if (c.poked >= 0)
                image[page * 512 + c.poked] = c.pokedValue;
            // A failed ASSERT leaves just this helper, not the test that called it; the remaining
            // cases of the table are then skipped.
            ASSERT_TRUE(Decode(image));
            switch (c.table) {
            case Table::Zero: EXPECT_TRUE(AllBytes(table, kChannels, 0)); break;
            case Table::Kept: EXPECT_TRUE(AllBytes(table, kChannels, 0x33)); break;
            case Table::Copied: EXPECT_EQ(std::memcmp(table, &image[page * 512], 512), 0); break;
            }
            if (presentFlag) {
                EXPECT_EQ(*presentFlag, c.present);
            }
        }
    }

    ShowData m_show;
    // Made from m_show, so it has to be declared after it: members are initialised in the order of
    // their declaration.
    ShowRef m_ref = m_show.Ref();
};

// A null image gives false, yet the show is still reset. The sample content is filled in first so
// that the reset has something to clear.
TEST_F(ImageTest, NullImageOnlyResets)
{
    FillSampleShow(m_show);

    EXPECT_FALSE(DecodeImage(m_ref, nullptr));

    EXPECT_EQ(UsedSlots(m_show.memories[0]), 0);
    EXPECT_EQ(m_show.settings.mergeMode, 0);
    // A reset is not the same as zeroing everything: the flash buttons come out enabled.
    EXPECT_EQ(m_show.settings.flashButtonsEnabled, 1);
}

// A version byte that names neither layout is not reported as a failure. The caller gets true and
// a show in its reset state, unlike with a null image.
TEST_F(ImageTest, UnknownVersionsGiveAResetShowAndTrue)
{
    for (uint8_t version : {0, 1, 3, 254}) {
        FillSampleShow(m_show);
        // A fill that would decode as steps and options under either known layout.
        EXPECT_TRUE(DecodeImage(m_ref, MakeImage(version, version == 0 ? 0 : 1).data()))
            << "version " << int(version);
        EXPECT_EQ(UsedSlots(m_show.memories[0]), 0);
        EXPECT_EQ(m_show.settings.mergeMode, 0);
        // The reset value of a group is its own index. Groups read from the image under the
        // current layout would give 0 or 0x01010101 here, depending on the fill.
        EXPECT_EQ(m_show.settings.groups[7], 7);
    }
}

// The version byte of an erased image is 0xFF, which selects the older layout. The times of its
// places all read as -1, which stands for no step.
TEST_F(ImageTest, AnErasedImageReadsAsTheOlderLayoutWithNoSteps)
{
    ASSERT_TRUE(Decode(MakeImage(0xFF)));
    for (const StepSlots& memory : m_show.memories)
        EXPECT_EQ(UsedSlots(memory), 0);
    // The options the older layout stores come back as the erased 255. Those it doesn't have keep
    // their reset values, which are 0 apart from the flash buttons.
    for (int i = 0; i < kOptionBytes; ++i)
        EXPECT_EQ(OptionByte(m_show.settings, i),
                  i < kOlderOptionCount ? 255 : i == kOptionFlashButtonsEnabled ? 1 : 0)
            << kOptionTable[i].name;
    // The older layout gives no groups or delays either, so these are the reset values: a group's
    // own index and a delay of 5.
    for (int i = 0; i < kTableEntries; ++i) {
        EXPECT_EQ(m_show.settings.groups[i], i);
        EXPECT_EQ(m_show.settings.switchDelays[i], 5);
    }
}

TEST_F(ImageTest, OptionBytesAreReadFromTheirPlaces)
{
    // Each byte gets a value of its own, from 0x40 at 0xFF00 to 0x51 at 0xFF11, so two options
    // read from each other's places would be noticed.
    Image image = MakeImage(2);
    for (int offset = 0xFF00; offset <= 0xFF11; ++offset)
        image[offset] = static_cast<uint8_t>(offset - 0xFF00 + 0x40);
    ASSERT_TRUE(Decode(image));
    for (const auto& place : kOptionPlaces)
        EXPECT_EQ(OptionByte(m_show.settings, place.option), place.offset - 0xFF00 + 0x40)
            << "option " << place.option;
    // Not flags of 1, so neither table is in use.
    EXPECT_EQ(m_show.settings.maskPresent, 0);
    EXPECT_EQ(m_show.settings.mask16Present, 0);
}

TEST_F(ImageTest, MemoryCountsAndPagesBeyondTheStepArea)
{
    // Three limits work together. A count above 125 gives no steps at all, a smaller count is cut
    // to the 100 slots, and pages past 125 are dropped. So first 100 with count 30 gives pages 100
    // to 125, which is 26 steps.
    const struct {
        int first;
        int count;
        int steps;
    } cases[] = {
        {0, 0, 0},     {0, 1, 1},     {5, 100, 100}, {0, 125, 100}, {0, 126, 0},  {0, 255, 0},
        {120, 10, 6},  {125, 125, 1}, {126, 1, 0},   {255, 1, 0},   {100, 30, 26},
    };
    Image image = MakeImage(2);
    // Each page carries its own number in its fade, its duration and its levels, so a step read
    // from a neighbouring page fails on each of the three.
    for (int page = 0; page < 126; ++page)
        PutPage(image, page, static_cast<uint16_t>(page), static_cast<uint16_t>(page + 1000),
                static_cast<uint8_t>(page));
    // Entries 126 and 127 are not used; a decoder that read pages past 125 would find steps here.
    for (int entry : {126, 127})
        Put32(image, 0xFC00 + entry * 4, 0x00010001u);
    // The cases decode into the same show, and some that expect no steps follow one that gave 100,
    // so a decode must also clear the steps that were there before.
    for (const auto& c : cases) {
        PutMemory(image, 3, c.first, c.count);
        ASSERT_TRUE(Decode(image));
        const StepSlots& memory = m_show.memories[3];
        EXPECT_EQ(UsedSlots(memory), c.steps) << "first " << c.first << " count " << c.count;
        for (int j = 0; j < c.steps; ++j) {
            const int page = c.first + j;
            // A time word counts tenths of a second: page 120 has fade word 120, which reads as
            // 12000 ms, and duration word 1120, which reads as 112000 ms.
            ASSERT_EQ(memory.GetFadeTime(j), page * 100) << "page " << page;
            ASSERT_EQ(memory.GetDuration(j), (page + 1000) * 100) << "page " << page;
            ASSERT_TRUE(AllBytes(memory.GetLevels(j), kChannels, static_cast<uint8_t>(page)));
        }
        // The neighbours still have erased entries of 255 and 255. Steps appearing there would
        // mean that the memory table was read at a shifted place.
        EXPECT_EQ(UsedSlots(m_show.memories[2]) + UsedSlots(m_show.memories[4]), 0);
    }
}

TEST_F(ImageTest, TimeWordsReadAsTimes)
{
    // 0xFFFC is the longest plain time, 65532 * 100 = 6553200 ms. The three words above it are
    // markers and must not be multiplied.
    const struct {
        uint16_t word;
        TimeValue time;
    } cases[] = {
        {0x0000, 0},     {0x0014, 2000},       {0xFFFC, 6553200},
        {0xFFFD, kTimeOff}, {0xFFFE, kTimeStop}, {0xFFFF, kNoTime},
    };
    // Each word is stored both as the fade and as the duration of its own step, since both fields
    // have to read the markers alike.
    Image image = MakeImage(2);
    int page = 0;
    for (const auto& c : cases)
        PutPage(image, page++, c.word, c.word, 0);
    PutMemory(image, 0, 0, page);
    ASSERT_TRUE(Decode(image));
    for (int j = 0; j < page; ++j) {
        EXPECT_EQ(m_show.memories[0].GetFadeTime(j), cases[j].time) << "word " << cases[j].word;
        EXPECT_EQ(m_show.memories[0].GetDuration(j), cases[j].time) << "word " << cases[j].word;
    }
    EXPECT_EQ(TimeText(m_show.memories[0].GetDuration(4)), "STOP");
}

TEST_F(ImageTest, GroupAndDelayCorrections)
{
    Image image = MakeImage(2);
    // Index plus one differs from the reset value of the group at that index, so an entry the
    // decoder failed to read can't pass for one it copied.
    for (int i = 0; i < 32; ++i) {
        Put32(image, 0xFE40 + 4 * i, static_cast<uint32_t>(i + 1));
        image[0xFEC0 + i] = static_cast<uint8_t>(i + 1);
    }
    // Just -1, the erased value, is replaced by the entry's own index. Other negative numbers,
    // down to INT32_MIN, are kept as stored.
    const struct {
        int index;
        int32_t stored;
        int32_t group;
    } groups[] = {{7, -1, 7}, {0, -1, 0}, {3, -5, -5}, {4, 100, 100}, {31, INT32_MIN, INT32_MIN}};
    for (const auto& g : groups)
        Put32(image, 0xFE40 + 4 * g.index, static_cast<uint32_t>(g.stored));
    // 100 is the highest delay taken as it is. 101 and the erased 255 both become the default of 5
    // and are not cut to 100.
    const struct {
        int index;
        uint8_t stored;
        int32_t delay;
    } delays[] = {{0, 0, 0}, {1, 100, 100}, {2, 101, 5}, {3, 255, 5}, {4, 1, 1}};
    for (const auto& d : delays)
        image[0xFEC0 + d.index] = d.stored;
    // Sets the highest and the lowest bit, so a swapped byte order or a lost top byte would change
    // the value.
    Put32(image, 0xFEE0, 0x80000001u);

    ASSERT_TRUE(Decode(image));
    for (const auto& g : groups)
        EXPECT_EQ(m_show.settings.groups[g.index], g.group) << "group " << g.index;
    for (const auto& d : delays)
        EXPECT_EQ(m_show.settings.switchDelays[d.index], d.delay) << "delay " << d.index;
    EXPECT_EQ(m_show.settings.groups[10], 11);
    EXPECT_EQ(m_show.settings.switchDelays[10], 11);
    EXPECT_EQ(m_show.settings.switchModes, 0x80000001u);
}

TEST_F(ImageTest, PreheatTableNeedsItsFlagAndAByteOtherThanErased)
{
    // The preheat table uses page 125 and has no present flag, hence the nullptr. When the flag
    // isn't 1, or the page is entirely 0xFF, the table is zeroed whatever it held before.
    CheckSpecialTable(0xFF08, 125, m_show.preheat, nullptr,
                      {
                          {1, 0xFF, -1, 0, Table::Zero, 0},
                          {1, 0xFF, 100, 0x00, Table::Copied, 0},
                          {1, 0x10, -1, 0, Table::Copied, 0},
                          {0xFF, 0x10, -1, 0, Table::Zero, 0},
                          {2, 0x10, -1, 0, Table::Zero, 0},
                      });
}

TEST_F(ImageTest, MaskTableNeedsItsFlagAndAByteAbove191)
{
    // The mask is the one table that keeps its old bytes when its flag isn't 1. With the flag set
    // but no byte above 191 it is zeroed instead, and in both situations it counts as not present.
    CheckSpecialTable(0xFF0A, 124, m_show.mask, &m_show.settings.maskPresent,
                      {
                          {1, 191, -1, 0, Table::Zero, 0},
                          {1, 191, 511, 192, Table::Copied, 1},
                          {1, 0, 0, 255, Table::Copied, 1},
                          {0xFF, 255, -1, 0, Table::Kept, 0},
                          {0, 255, -1, 0, Table::Kept, 0},
                      });
}

TEST_F(ImageTest, SixteenBitMaskTableNeedsItsFlagAndANonZeroByte)
{
    // Unlike the mask, this table is zeroed when its flag isn't 1. One non-zero byte anywhere on
    // page 123 is enough for it to be copied and marked present.
    CheckSpecialTable(0xFF11, 123, m_show.mask16, &m_show.settings.mask16Present,
                      {
                          {1, 0, -1, 0, Table::Zero, 0},
                          {1, 0, 17, 1, Table::Copied, 1},
                          {0xFF, 7, -1, 0, Table::Zero, 0},
                      });
}

TEST_F(ImageTest, OlderLayoutStepsOptionsAndGaps)
{
    Image image = MakeImage(255);
    // The older layout keeps five options at 0xFF10 to 0xFF14. Consecutive values from 10 up show
    // which place each one was read from.
    for (int i = 0; i < 5; ++i)
        image[0xFF10 + i] = static_cast<uint8_t>(10 + i);
    image[0xFF00] = 77;  // a current-layout option place, ignored here
    PutOlderStep(image, 0, 0, 2000, 5000, 1);
    PutOlderStep(image, 0, 2, 150, kTimeStop, 2);  // place 1 stays -1: a gap
    PutOlderStep(image, 11, 9, kTimeOff, 0, 3);
    PutOlderStep(image, 5, 3, 0, kNoTime, 4);

    ASSERT_TRUE(Decode(image));
    const StepSlots& first = m_show.memories[0];
    // Place 1 stays an empty slot, and the step at place 2 keeps its slot number. Steps of the
    // older layout are not moved together.
    EXPECT_EQ(UsedSlots(first), 2);
    EXPECT_EQ(first.GetFadeTime(0), 2000);
    EXPECT_EQ(first.GetDuration(0), 5000);
    EXPECT_FALSE(first.IsUsed(1));
    EXPECT_EQ(first.GetFadeTime(2), 150);
    // A STOP duration from the older layout becomes an ordinary long time, 6553400 ms, and is
    // shown as one. Just the 0xFFFE word of the current layout gives a duration that reads as
    // STOP.
    EXPECT_EQ(first.GetDuration(2), 6553400);
    EXPECT_EQ(TimeText(first.GetDuration(2)), "1h49:13");
    EXPECT_TRUE(AllBytes(first.GetLevels(2), kChannels, 2));
    // Place 9 of memory 11 is the last one of the older layout. Its OFF fade is kept, in contrast
    // to the STOP duration above.
    EXPECT_EQ(m_show.memories[11].GetFadeTime(9), kTimeOff);
    EXPECT_TRUE(AllBytes(m_show.memories[11].GetLevels(9), kChannels, 3));
    EXPECT_EQ(m_show.memories[5].GetDuration(3), kNoTime);

    const DeviceSettings& s = m_show.settings;
    EXPECT_EQ(s.mergeMode, 10);
    EXPECT_EQ(s.storeDisable, 11);
    EXPECT_EQ(s.startupMemory, 12);
    // The fourth and fifth places are the operation mode and then the fade table, the opposite
    // order to 0xFF03 and 0xFF04 in the current layout.
    EXPECT_EQ(s.operationMode, 13);
    EXPECT_EQ(s.fadeTable, 14);
    EXPECT_EQ(s.flashButtonsEnabled, 1);
    EXPECT_EQ(s.groups[9], 9);
    EXPECT_EQ(s.switchDelays[9], 5);
}

TEST_F(ImageTest, AnEmptyShowEncodesToThirtyPlaceholderPages)
{
    ResetShow(m_ref);
    Image image;
    // Starts at -1 so that the test can tell a limit the encoder set to 0 from one it never wrote.
    // 0 means that the page limit was not exceeded.
    int limit = -1;
    ASSERT_TRUE(Encode(image, &limit));
    EXPECT_EQ(limit, 0);
    // An empty memory still takes a page: fade word 0, duration word 0xFFFF and levels of 0. With
    // one page each, memory m starts at page m.
    for (int m = 0; m < 30; ++m) {
        EXPECT_EQ(image[0xFE00 + 2 * m], m);
        EXPECT_EQ(image[0xFE01 + 2 * m], 1);
        EXPECT_EQ(Get16(image, 0xFC00 + 4 * m), 0x0000);
        EXPECT_EQ(Get16(image, 0xFC02 + 4 * m), 0xFFFF);
    }
    EXPECT_TRUE(AllBytes(image, 0, 30 * 512, 0));
    // Areas without content must look erased: the free pages, the unused time entries and the gaps
    // between the tables. 0xFE3C, for example, follows the 30 two-byte memory entries that start
    // at 0xFE00.
    EXPECT_TRUE(AllBytes(image, 30 * 512, 0xFC00, 0xFF));
    EXPECT_TRUE(AllBytes(image, 0xFC00 + 30 * 4, 0xFE00, 0xFF));
    EXPECT_TRUE(AllBytes(image, 0xFE3C, 0xFE40, 0xFF));
    EXPECT_TRUE(AllBytes(image, 0xFEE4, 0xFF00, 0xFF));
    EXPECT_TRUE(AllBytes(image, 0xFF12, 0xFFFF, 0xFF));
    for (int flag : {0xFF08, 0xFF0A, 0xFF11})
        EXPECT_EQ(image[flag], 0xFF) << std::hex << flag;
    EXPECT_EQ(image[0xFFFF], 2);
    EXPECT_EQ(Get32(image, 0xFE40 + 4 * 9), 9u);
    EXPECT_EQ(image[0xFEC0 + 9], 5);
}

TEST_F(ImageTest, ExportedStepsEndAtTheFirstGapOrMissingDuration)
{
    // The kept run starts at slot 0 and ends before the first slot that is empty or has no
    // duration. With slots 0, 1 and 5 it is two steps long; with slot 1 alone it is empty and a
    // placeholder page is written.
    const struct {
        std::vector<std::pair<int, TimeValue>> slots;  // slot and its duration; fade 1000
        int pages;
        bool placeholder;
    } cases[] = {
        {{{0, 500}, {1, 500}, {5, 500}}, 2, false},
        {{{0, kNoTime}}, 1, true},
        {{{0, 500}, {1, kNoTime}, {2, 500}}, 1, false},
        {{{1, 500}}, 1, true},
        {{{0, kTimeStop}, {1, kTimeOff}}, 2, false},
    };
    uint8_t levels[kChannels];
    std::memset(levels, 0x77, kChannels);
    for (const auto& c : cases) {
        ResetShow(m_ref);
        for (const auto& [slot, duration] : c.slots)
            m_show.memories[4].SetStep(slot, 1000, duration, levels);
        EXPECT_EQ(KeptSteps(m_show.memories[4]), c.placeholder ? 0 : c.pages);
        // The other 29 memories are empty and take one page each, so any further pages belong to
        // memory 4.
        EXPECT_EQ(CountImagePages(m_ref).used, 29 + c.pages);
        Image image;
        ASSERT_TRUE(Encode(image));
        EXPECT_EQ(image[0xFE08], 4);
        EXPECT_EQ(image[0xFE09], c.pages);
        EXPECT_EQ(image[0xFE0A], 4 + c.pages) << "memory 5 starts after memory 4's pages";
        EXPECT_EQ(Get16(image, 0xFC00 + 4 * 4), c.placeholder ? 0 : 10);
        EXPECT_TRUE(AllBytes(&image[4 * 512], 512, c.placeholder ? 0 : 0x77));
    }
}

TEST_F(ImageTest, PageLimitsOfTheSpecialTables)
{
    // The tables take fixed pages at the end of the step area: 125 for preheat, 124 for the mask,
    // 123 for the 16-bit mask. The limit is the lowest page taken, not 126 less the number of
    // tables, so preheat with the 16-bit mask gives 123 although page 124 is free.
    const struct {
        bool preheat, mask, mask16;
        int limit;
    } cases[] = {
        {false, false, false, 126}, {true, false, false, 125}, {false, true, false, 124},
        {false, false, true, 123},  {true, true, false, 124},  {true, false, true, 123},
    };
    for (const auto& c : cases) {
        // Tries both sides of the limit: a show that takes exactly the allowed pages has to fit,
        // and one page more has to fail.
        for (int pages : {c.limit, c.limit + 1}) {
            SCOPED_TRACE(testing::Message() << "limit " << c.limit << " pages " << pages);
            // This also has to clear the 16-bit mask, which is not cleared below: the fifth case
            // expects it unused after the fourth has set it.
            ResetShow(m_ref);
            std::memset(m_show.preheat, 0, kChannels);
            if (c.preheat)
                m_show.preheat[511] = 1;
            // The mask's content is not looked at: an all-zero mask still takes its page.
            std::memset(m_show.mask, 0, kChannels);
            m_show.settings.maskPresent = c.mask;
            if (c.mask16)
                m_show.mask16[0] = 1;
            UsePages(pages);

            const ImagePages counted = CountImagePages(m_ref);
            EXPECT_EQ(counted.used, pages);
            EXPECT_EQ(counted.limit, c.limit);
            EXPECT_EQ(counted.preheat, c.preheat);
            EXPECT_EQ(counted.mask, c.mask);
            EXPECT_EQ(counted.mask16, c.mask16);

            Image image;
            int limit = -1;
            const bool fits = Encode(image, &limit);
            // On failure the limit comes back through the pointer, and the message for the user is
            // made from it.
            if (pages > c.limit) {
                EXPECT_FALSE(fits);
                EXPECT_EQ(limit, c.limit);
                EXPECT_EQ(TooManyStepsMessage(limit),
                          "Total Maximum number of steps is " + std::to_string(c.limit));
                continue;
            }
            ASSERT_TRUE(fits);
            EXPECT_EQ(limit, 0);
            // With a limit of 126, memory 0 has 97 steps on pages 0 to 96, and the other memories
            // follow up to page 125.
            EXPECT_EQ(image[0xFE01], pages - 29);
            EXPECT_EQ(image[0xFE00 + 2 * 29], pages - 1) << "the last memory takes the last page";
            EXPECT_EQ(image[0xFF08], c.preheat ? 1 : 0xFF);
            EXPECT_EQ(image[0xFF0A], c.mask ? 1 : 0xFF);
            EXPECT_EQ(image[0xFF11], c.mask16 ? 1 : 0xFF);
            if (c.preheat) {
                EXPECT_EQ(std::memcmp(&image[125 * 512], m_show.preheat, 512), 0);
            }
            // The zeros show that the page was really written, since an unused page would hold
            // 0xFF.
            if (c.mask) {
                EXPECT_TRUE(AllBytes(image, 124 * 512, 125 * 512, 0));
            }
            if (c.mask16) {
                EXPECT_EQ(std::memcmp(&image[123 * 512], m_show.mask16, 512), 0);
            }
        }
    }
}

TEST_F(ImageTest, OptionsAndTablesAreWrittenToTheirPlaces)
{
    ResetShow(m_ref);
    for (int i = 0; i < kOptionBytes; ++i)
        OptionByte(m_show.settings, i) = static_cast<uint8_t>(0x40 + i);
    m_show.settings.maskPresent = 0;
    m_show.settings.mask16Present = 0;
    std::memset(m_show.mask, 200, kChannels);  // not in use without mask present
    m_show.mask16[300] = 2;                    // in use whatever 16-bit mask present says
    // The encoder writes a delay outside 0 to 100 as 100, negative ones included. The decoder
    // treats its input differently: there a stored 101 becomes 5.
    const struct {
        int index;
        int32_t delay;
        uint8_t written;
    } delays[] = {{0, 150, 100}, {1, -1, 100}, {2, 99, 99}, {3, 100, 100}, {4, 0, 0}};
    for (const auto& d : delays)
        m_show.settings.switchDelays[d.index] = d.delay;
    // A group is written without correction, so -1 goes out as 0xFFFFFFFF. It is the decoder that
    // turns this value into the entry's index.
    m_show.settings.groups[5] = -1;
    m_show.settings.groups[6] = 1000;
    m_show.settings.switchModes = 0x12345678u;

    Image image;
    ASSERT_TRUE(Encode(image));
    for (const auto& place : kOptionPlaces)
        EXPECT_EQ(image[place.offset], 0x40 + place.option) << std::hex << place.offset;
    EXPECT_EQ(image[0xFF08], 0xFF);
    EXPECT_EQ(image[0xFF0A], 0xFF);
    // Levels of 200 would pass the decoder's test for a mask, but the encoder goes by maskPresent
    // alone and leaves the page erased.
    EXPECT_TRUE(AllBytes(image, 124 * 512, 125 * 512, 0xFF));
    EXPECT_EQ(image[0xFF11], 1);
    EXPECT_EQ(image[123 * 512 + 300], 2);
    for (const auto& d : delays)
        EXPECT_EQ(image[0xFEC0 + d.index], d.written) << "delay " << d.delay;
    EXPECT_EQ(Get32(image, 0xFE40 + 4 * 5), 0xFFFFFFFFu);
    EXPECT_EQ(Get32(image, 0xFE40 + 4 * 6), 1000u);
    EXPECT_EQ(Get32(image, 0xFEE0), 0x12345678u);
}

// Times are cut down to whole tenths of a second, not rounded: 2050 ms becomes 20 and 99 ms
// becomes 0. STOP and OFF are written as their marker words.
TEST_F(ImageTest, TimesAreWrittenAsWords)
{
    ResetShow(m_ref);
    uint8_t levels[kChannels] = {};
    m_show.memories[0].SetStep(0, 2050, kTimeStop, levels);
    m_show.memories[0].SetStep(1, kTimeOff, 99, levels);
    Image image;
    ASSERT_TRUE(Encode(image));
    EXPECT_EQ(Get16(image, 0xFC00), 20);
    EXPECT_EQ(Get16(image, 0xFC02), 0xFFFE);
    EXPECT_EQ(Get16(image, 0xFC04), 0xFFFD);
    EXPECT_EQ(Get16(image, 0xFC06), 0);
}

TEST_F(ImageTest, EncodingANullImageFails)
{
    // The limit must end up as 0 here, so that a caller can tell a missing buffer from too many
    // steps, where the limit is above 0.
    int limit = -1;
    EXPECT_FALSE(EncodeImage(m_ref, nullptr, &limit));
    EXPECT_EQ(limit, 0);
}

TEST_F(ImageTest, DecodingAnEncodedShowGivesItBack)
{
    FillSampleShow(m_show);
    Image image;
    ASSERT_TRUE(Encode(image));

    // Decodes into a second show, so the original stays untouched for the comparison.
    auto back = std::make_unique<ShowData>();
    ShowRef backRef = back->Ref();
    ASSERT_TRUE(DecodeImage(backRef, image.data()));
    ExpectSameShow(m_show, *back);

    // Encoding the decoded show again must give the same bytes, so repeated loading and saving
    // doesn't change an image.
    Image again(65536, 0);
    ASSERT_TRUE(EncodeImage(backRef, again.data()));
    EXPECT_EQ(again, image);
}

TEST_F(ImageTest, AnEmptyMemoryComesBackAsOnePlaceholderStep)
{
    ResetShow(m_ref);
    Image image;
    ASSERT_TRUE(Encode(image));
    ASSERT_TRUE(Decode(image));
    // The round trip is not exact for an empty memory: slot 0 is now in use, with no duration, and
    // its levels are zeros. Code that asks whether a memory is empty has to accept this form as
    // well.
    for (const StepSlots& memory : m_show.memories) {
        EXPECT_EQ(UsedSlots(memory), 1);
        EXPECT_EQ(TimeText(memory.GetFadeTime(0)), "0s");
        EXPECT_EQ(TimeText(memory.GetDuration(0)), "-");
        EXPECT_TRUE(AllBytes(memory.GetLevels(0), kChannels, 0));
    }
    Image again;
    ASSERT_TRUE(Encode(again));
    EXPECT_EQ(again, image) << "a placeholder encodes as a placeholder";
}

TEST_F(ImageTest, OnlyThePlaceholderStepAloneIsAPlaceholderMemory)
{
    uint8_t zero[kChannels] = {};
    uint8_t lit[kChannels] = {};
    // Lights just the last channel, so a check that stopped before the end of the levels would
    // take this step for the placeholder.
    lit[511] = 1;
    // Each case after the first two changes one property of the placeholder or adds a step. The
    // two expectations differ for a memory without steps, which is empty but holds no placeholder.
    const struct {
        const char* what;
        std::vector<std::tuple<int, TimeValue, TimeValue, const uint8_t*>> steps;
        bool placeholder;
        bool empty;
    } cases[] = {
        {"the placeholder", {{0, 0, kNoTime, zero}}, true, true},
        {"no step", {}, false, true},
        {"a level", {{0, 0, kNoTime, lit}}, false, false},
        {"a fade time", {{0, 100, kNoTime, zero}}, false, false},
        {"a duration", {{0, 0, 0, zero}}, false, false},
        {"in slot 1", {{1, 0, kNoTime, zero}}, false, false},
        {"a later step", {{0, 0, kNoTime, zero}, {7, 0, 100, zero}}, false, false},
        {"only slot 99", {{99, 0, 100, zero}}, false, false},
    };
    for (const auto& c : cases) {
        StepSlots memory;
        for (const auto& [slot, fade, duration, levels] : c.steps)
            memory.SetStep(slot, fade, duration, levels);
        EXPECT_EQ(IsPlaceholderMemory(memory), c.placeholder) << c.what;
        EXPECT_EQ(IsEmptyMemory(memory), c.empty) << c.what;
    }
}

}  // namespace

// Each case is one memory (memory 5 of the show); the expected text is what the user is told,
// empty when the image keeps every step. The image is also written and read back, so the rule
// and the encoder must agree on every step: kept steps come back as they were, lost ones do not.
TEST_F(ImageTest, LeftOutStepsAreTheOnesTheImageDoesNotGiveBack)
{
    uint8_t zero[kChannels] = {};
    uint8_t lit[kChannels];
    std::memset(lit, 0x40, kChannels);
    using Step = std::tuple<int, TimeValue, TimeValue, const uint8_t*>;  // slot, fade, duration
    const struct {
        const char* what;
        std::vector<Step> steps;
        const char* told;
    } cases[] = {
        {"clean", {{0, 1000, 500, lit}, {1, 0, kTimeStop, lit}, {2, 0, kTimeOff, zero}}, ""},
        {"no steps", {}, ""},
        {"gap", {{0, 0, 500, lit}, {1, 0, 500, lit}, {4, 0, 500, lit}, {5, 0, 500, lit},
                 {7, 0, 500, lit}},
         "Memory 5: steps 5\u20136, 8 come after step 3, which is empty."},
        {"deleted middle step", {{0, 0, 500, lit}, {1, 0, 500, lit}, {3, 0, 500, lit}},
         "Memory 5: step 4 comes after step 3, which is empty."},
        {"first slot empty", {{1, 0, 500, lit}},
         "Memory 5: step 2 comes after step 1, which is empty."},
        {"step without duration", {{0, 0, 500, lit}, {1, 0, kNoTime, lit}, {2, 0, 500, lit},
                                   {3, 0, 500, lit}},
         "Memory 5: step 2 has no duration, and steps 3\u20134 come after it."},
        {"last step without duration", {{0, 0, 500, lit}, {1, 300, kNoTime, zero}},
         "Memory 5: step 2 has no duration."},
        {"placeholder alone", {{0, 0, kNoTime, zero}}, ""},
        {"placeholder with levels", {{0, 0, kNoTime, lit}}, "Memory 5: step 1 has no duration."},
        {"placeholder with a fade", {{0, 100, kNoTime, zero}}, "Memory 5: step 1 has no duration."},
        {"placeholder and an added step", {{0, 0, kNoTime, zero}, {1, 2000, 5000, lit}},
         "Memory 5: step 2 comes after step 1, which has no duration."},
        {"placeholder and steps after a gap", {{0, 0, kNoTime, zero}, {9, 0, 500, lit},
                                               {99, 0, 500, lit}},
         "Memory 5: steps 10, 100 come after step 1, which has no duration."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResetShow(m_ref);
        // Index 4 is memory 5 in the text, and slots are likewise counted from 1 there: slots 4, 5
        // and 7 are told as steps 5–6, 8.
        StepSlots& memory = m_show.memories[4];
        for (const auto& [slot, fade, duration, levels] : c.steps)
            memory.SetStep(slot, fade, duration, levels);
        const std::vector<LeftOutSteps> list = FindLeftOutSteps(m_ref);
        EXPECT_EQ(DescribeLeftOutSteps(list), c.told);

        // Collects the slots reported as lost. The end slot is where the kept run stops, and it
        // counts just when it held a step that is lost; an empty slot or a lone placeholder there
        // loses nothing. The steps in later are lost in either case.
        std::vector<int> lost;
        for (const LeftOutSteps& memoryLost : list) {
            EXPECT_EQ(memoryLost.memory, 4);
            if (memoryLost.endSlotLeftOut)
                lost.push_back(memoryLost.endSlot);
            lost.insert(lost.end(), memoryLost.later.begin(), memoryLost.later.end());
        }
        Image image;
        ASSERT_TRUE(Encode(image));
        auto back = std::make_unique<ShowData>();
        ShowRef backRef = back->Ref();
        ASSERT_TRUE(DecodeImage(backRef, image.data()));
        const StepSlots& read = back->memories[4];
        for (const auto& [slot, fade, duration, levels] : c.steps) {
            // The levels have to be compared too. A step with fade 0, no duration and lit levels
            // comes back as the placeholder, with equal times but levels of 0.
            const bool same = read.GetFadeTime(slot) == fade &&
                              read.GetDuration(slot) == duration &&
                              std::memcmp(read.GetLevels(slot), levels, kChannels) == 0;
            const bool told = std::find(lost.begin(), lost.end(), slot) != lost.end();
            // Exactly one of the two must hold. A step that is lost without being told fails here,
            // and so does one that is told as lost but comes back unchanged.
            EXPECT_NE(same, told) << "slot " << slot;
        }
    }
}

// Memory 30 fills all 100 slots: nothing follows its kept run.
// The times of kept steps that the image writes otherwise, each with what it reads back as;
// times it keeps, and the steps it leaves out, are not listed.
TEST_F(ImageTest, ChangedTimesAreTheKeptStepsTimesTheImageRewrites)
{
    ResetShow(m_ref);
    m_show.memories[0].SetStep(0, 1999, 1200, nullptr);
    m_show.memories[0].SetStep(1, kTimeStop, 7200000, nullptr);
    m_show.memories[0].SetStep(2, 0, kNoTime, nullptr);
    m_show.memories[0].SetStep(3, 1999, 1999, nullptr);  // left out: after a step without duration
    // OFF as a fade and kOlderStopDuration as a duration are both expected to survive the image,
    // so this step has no entry in the list below.
    m_show.memories[4].SetStep(0, kTimeOff, kOlderStopDuration, nullptr);
    m_show.memories[4].SetStep(1, 6553299, 1, nullptr);
    m_show.memories[4].SetStep(3, 50, 50, nullptr);  // left out: after a gap
    // The list is ordered by memory, then by slot, with the fade before the duration. Times too
    // long for a word come back as kMaxWordTime, and 1 ms is cut to 0.
    const struct {
        int memory;
        int slot;
        bool fade;
        TimeValue time;
        TimeValue written;
    } expected[] = {
        {0, 0, true, 1999, 1900},
        {0, 1, false, 7200000, kMaxWordTime},
        {4, 1, true, 6553299, kMaxWordTime},
        {4, 1, false, 1, 0},
    };
    const std::vector<ChangedTime> changed = FindChangedTimes(m_ref);
    // Stops the test when the sizes differ, because the loop below uses the indexes of one list
    // for the other.
    ASSERT_EQ(changed.size(), std::size(expected));
    for (size_t i = 0; i < changed.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(changed[i].memory, expected[i].memory);
        EXPECT_EQ(changed[i].slot, expected[i].slot);
        EXPECT_EQ(changed[i].fade, expected[i].fade);
        EXPECT_EQ(changed[i].time, expected[i].time);
        EXPECT_EQ(changed[i].written, expected[i].written);
    }
}

TEST_F(ImageTest, LeftOutStepsAreListedByMemory)
{
    uint8_t lit[kChannels];
    std::memset(lit, 9, kChannels);
    ResetShow(m_ref);
    // This memory is kept whole and must not appear in the text, which names just the memories
    // that lose steps.
    m_show.memories[0].SetStep(0, 0, 100, lit);
    m_show.memories[2].SetStep(2, 0, 100, lit);
    m_show.memories[11].SetStep(0, 0, kNoTime, lit);
    // Here the kept run ends because the slots do. There is no slot after it to report, and
    // looking for one would go past slot 99.
    for (int j = 0; j < kSlots; ++j)
        m_show.memories[29].SetStep(j, 0, 100, lit);
    // Each memory gets a line of its own, with a line break between them but none after the last.
    EXPECT_EQ(DescribeLeftOutSteps(FindLeftOutSteps(m_ref)),
              "Memory 3: step 3 comes after step 1, which is empty.\n"
              "Memory 12: step 1 has no duration.");
}
