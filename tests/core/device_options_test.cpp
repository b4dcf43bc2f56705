/*
 * Holds the stored controller options and their display rules to written answers. The first test
 * walks the real option table and looks for clashes between its rows; the others feed chosen
 * values to a rule and compare what comes back. Settings objects start zeroed and belong to one
 * test or one case, so no value carries over from case to case.
 */
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "show/device_image.h"
#include "show/device_options.h"
#include "show/view_pages.h"

namespace {

// A slip in the table (a field, key or image byte given twice, an offset outside the option
// block or on a table flag) would make two options share one value somewhere.
TEST(OptionTable, EveryOptionHasItsOwnFieldKeyAndImageByte)
{
    DeviceSettings settings{};
    std::set<const uint8_t*> fields;
    std::set<std::string> names;
    std::set<std::string> keys;
    std::set<int> offsets;
    std::vector<std::string> withoutOffset;
    for (const OptionDescription& option : kOptionTable) {
        SCOPED_TRACE(option.name);
        // A set's insert gives false in second when the value is already there, so the second of
        // two clashing rows fails. Fields are compared by their address inside the one settings
        // object, which exposes two rows that use the same member.
        EXPECT_TRUE(fields.insert(&(settings.*option.field)).second);
        EXPECT_TRUE(names.insert(option.name).second);
        EXPECT_TRUE(keys.insert(option.jsonKey).second);
        // Rows without an image byte leave before the offset checks, since they share
        // kNoImageOffset and the second would count as a duplicate.
        if (option.imageOffset == kNoImageOffset) {
            withoutOffset.push_back(option.jsonKey);
            continue;
        }
        EXPECT_TRUE(offsets.insert(option.imageOffset).second);
        EXPECT_GE(option.imageOffset, kOptionOffset);
        EXPECT_LE(option.imageOffset, kOptionOffset + 0x10);
        EXPECT_NE(option.imageOffset, kPreheatFlagOffset);
        EXPECT_NE(option.imageOffset, kMaskFlagOffset);
    }
    // Keys are collected in table order, so a third row without an offset fails here, and so does
    // swapping these two.
    EXPECT_EQ(withoutOffset, (std::vector<std::string>{"mask_present", "mask16_present"}));
}

TEST(OptionRules, PlaybackOptionIsOnOnlyAtOne)
{
    const struct {
        uint8_t value;
        bool on;
    } cases[] = {{0, false}, {1, true}, {2, false}, {255, false}};
    for (const auto& c : cases) {
        DeviceSettings settings{};
        settings.playbackOption = c.value;
        EXPECT_EQ(PlaybackOptionOn(settings), c.on) << int(c.value);
    }
}

TEST(OptionRules, TheMasterEnableKeyIsKeptOnlyByAMasterController)
{
    // Only mode 1 keeps the key, and it keeps 0 and 12 as they are. In every other mode listed the
    // key becomes 0, also for the out-of-range looking -1 and 255.
    const struct {
        int operatingMode;
        uint8_t key;
        bool applies;
        uint8_t kept;
    } cases[] = {
        {1, 5, true, 5},    {1, 0, true, 0},   {1, 12, true, 12}, {0, 5, false, 0},
        {2, 5, false, 0},   {3, 1, false, 0},  {9, 12, false, 0}, {255, 3, false, 0},
        {-1, 3, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("operating mode " + std::to_string(c.operatingMode));
        EXPECT_EQ(MasterKeyApplies(c.operatingMode), c.applies);
        EXPECT_EQ(MasterKeyKept(c.operatingMode, c.key), c.kept);
    }
}

TEST(LevelPercent, RoundsToTheNearestWholePercent)
{
    // The level is a share of 255: 1 is 0.39 percent and gives 0, 2 is 0.78 and gives 1, and 254
    // is 99.6 and already gives 100.
    const struct {
        uint8_t level;
        int percent;
    } cases[] = {{0, 0},    {1, 0},     {2, 1},     {3, 1},    {64, 25},
                 {127, 50}, {128, 50},  {191, 75},  {254, 100}, {255, 100}};
    for (const auto& c : cases)
        EXPECT_EQ(LevelPercent(c.level), c.percent) << "level " << int(c.level);
}

// The pages of every model, with the playback option off, on, and at a value that is not 1.
TEST(ViewModePages, EachModelShowsItsControls)
{
    struct Page {
        size_t position;  // 1-based
        const char* caption;
        int memory;       // 1-based
    };
    // The count covers all pages, while the list names only some of them. Page and memory can
    // differ: for Slide with playback on, page 6 is memory 13 and page 8 is memory 16, as memory
    // 15 has no page there.
    const struct {
        ControllerModel model;
        uint8_t playback;
        size_t count;
        std::vector<Page> pages;
    } cases[] = {
        {ControllerModel::Pad, 0, 12, {{1, "Button 1", 1}, {12, "Button 12", 12}}},
        {ControllerModel::Pad, 2, 12, {{12, "Button 12", 12}}},
        {ControllerModel::Pad, 1, 16,
         {{12, "Button 12", 12}, {13, "Button Up", 13}, {14, "Button Down", 14},
          {15, "Button Out", 15}, {16, "Button Store", 16}}},
        {ControllerModel::Slide, 0, 5, {{1, "Fader 1", 1}, {5, "Fader 5", 5}}},
        {ControllerModel::Slide, 1, 8,
         {{5, "Fader 5", 5}, {6, "Button Up", 13}, {7, "Button Down", 14},
          {8, "Button Store", 16}}},
        {ControllerModel::PadSlide, 0, 9,
         {{6, "Button 6", 6}, {7, "Fader 1", 7}, {9, "Fader 3", 9}}},
        {ControllerModel::PadSlide, 1, 12,
         {{9, "Fader 3", 9}, {10, "Button Up", 13}, {11, "Button Down", 14},
          {12, "Button Store", 16}}},
        {ControllerModel::Rail, 1, 12, {{1, "Contact 1", 1}, {12, "Contact 12", 12}}},
        {ControllerModel::FerroMini, 1, 30,
         {{20, "Button 20", 20}, {21, "Fader 21", 21}, {30, "Fader 30", 30}}},
        {ControllerModel::Orbis, 1, 30, {{1, "Memory 1", 1}, {30, "Memory 30", 30}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("model " + std::to_string(static_cast<int>(c.model)) + ", playback " +
                     std::to_string(c.playback));
        DeviceSettings settings{};
        settings.playbackOption = c.playback;
        const std::vector<ViewPage> pages = ViewModePages(c.model, settings);
        // Stops the test on a wrong count, before the positions below index into the vector.
        ASSERT_EQ(pages.size(), c.count);
        std::set<int> memories;
        for (const ViewPage& page : pages)
            EXPECT_TRUE(memories.insert(page.memory).second) << "memory " << page.memory + 1;
        for (const Page& expected : c.pages) {
            const ViewPage& page = pages[expected.position - 1];
            EXPECT_EQ(page.caption, expected.caption) << "page " << expected.position;
            EXPECT_EQ(page.memory, expected.memory - 1) << "page " << expected.position;
        }
    }
}

}  // namespace
