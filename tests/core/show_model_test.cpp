#include <cstring>

#include <gtest/gtest.h>

#include "show/device_options.h"
#include "show/show_model.h"
#include "tests/support/show_builders.h"

namespace {

using testsupport::FilledLevels;

TEST(StepSlots, FreshSlotsAreEmpty)
{
    StepSlots slots;
    EXPECT_EQ(slots.GetFadeTime(0), kNoTime);
    EXPECT_EQ(slots.GetDuration(0), kNoTime);
    EXPECT_EQ(slots.GetLevels(0), nullptr);
    EXPECT_EQ(slots.NextFreeSlot(), 0);
}

TEST(StepSlots, StoresCopiesAndClears)
{
    StepSlots slots;
    auto levels = FilledLevels(42);
    slots.SetStep(4, 2000, 5000, levels.data());
    levels[0] = 7;  // the slot keeps its own copy
    EXPECT_EQ(slots.GetFadeTime(4), 2000);
    EXPECT_EQ(slots.GetDuration(4), 5000);
    ASSERT_NE(slots.GetLevels(4), nullptr);
    EXPECT_EQ(slots.GetLevels(4)[0], 42);

    slots.ClearStep(4);
    EXPECT_EQ(slots.GetFadeTime(4), kNoTime);
    EXPECT_EQ(slots.GetDuration(4), kNoTime);
    EXPECT_EQ(slots.GetLevels(4), nullptr);
}

TEST(StepSlots, RefusesIndexesOutsideTheSlots)
{
    StepSlots slots;
    auto levels = FilledLevels(1);
    // -1 and 100 sit just outside the usable range 0 to 99; the far values catch a check that
    // covers only the near edge. Calls with such an index must leave the object unchanged, hence
    // the final check that slot 0 is still next.
    for (int index : {-1, 100, 1000, -100000}) {
        slots.SetStep(index, 1, 1, levels.data());
        slots.ClearStep(index);
        EXPECT_EQ(slots.GetFadeTime(index), kNoTime);
        EXPECT_EQ(slots.GetDuration(index), kNoTime);
        EXPECT_EQ(slots.GetLevels(index), nullptr);
    }
    EXPECT_EQ(slots.NextFreeSlot(), 0);
}

TEST(StepSlots, NextFreeSlotIsPastTheHighestUsedSlot)
{
    StepSlots slots;
    auto levels = FilledLevels(0);
    // Slots 2 to 4 stay free, yet the answer is 5 + 1 = 6: gaps are not offered.
    for (int index : {0, 1, 5})
        slots.SetStep(index, 0, 0, levels.data());
    EXPECT_EQ(slots.NextFreeSlot(), 6);
    slots.SetStep(98, 0, 0, levels.data());
    EXPECT_EQ(slots.NextFreeSlot(), 99);
    slots.SetStep(99, 0, 0, levels.data());
    slots.ClearStep(0);
    // Slot 0 has just been emptied, but slot 99 is in use and nothing follows it, so the result is
    // -1.
    EXPECT_EQ(slots.NextFreeSlot(), -1);
}

TEST(StepSlots, AStepStoredWithNoFadeTimeReadsAsEmpty)
{
    StepSlots slots;
    auto levels = FilledLevels(3);
    // The fade time decides whether a slot is empty: with kNoTime there, even a real duration and
    // real levels read back as absent.
    slots.SetStep(2, kNoTime, 5000, levels.data());
    EXPECT_EQ(slots.GetFadeTime(2), kNoTime);
    EXPECT_EQ(slots.GetDuration(2), kNoTime);
    EXPECT_EQ(slots.GetLevels(2), nullptr);
}

TEST(ResetShow, BringsTheShowToItsEmptyState)
{
    ShowData show;
    std::memset(&show.settings, 0x5A, sizeof show.settings);
    std::memset(show.preheat, 9, kChannels);
    std::memset(show.mask, 200, kChannels);
    std::memset(show.mask16, 1, kChannels);
    auto levels = FilledLevels(5);
    show.memories[29].SetStep(99, 1, 2, levels.data());

    ShowRef ref = show.Ref();
    ResetShow(ref);

    for (int i = 0; i < kOptionBytes; ++i)
        EXPECT_EQ(OptionByte(show.settings, i), i == kOptionFlashButtonsEnabled ? 1 : 0)
            << kOptionTable[i].name;
    EXPECT_EQ(show.settings.flashButtonsEnabled, 1);
    for (int i = 0; i < kTableEntries; ++i) {
        EXPECT_EQ(show.settings.groups[i], i);
        EXPECT_EQ(show.settings.switchDelays[i], 5);
    }
    EXPECT_EQ(show.settings.switchModes, 0u);
    for (int c = 0; c < kChannels; ++c) {
        EXPECT_EQ(show.preheat[c], 0);
        EXPECT_EQ(show.mask16[c], 0);
        EXPECT_EQ(show.mask[c], 200) << "the mask bytes are kept";
    }
    for (const StepSlots& memory : show.memories)
        EXPECT_EQ(memory.NextFreeSlot(), 0);
}

TEST(DeviceSettings, OptionBytesFollowTheControllerOrder)
{
    DeviceSettings settings{};
    OptionByte(settings, kOptionMergeMode) = 1;
    OptionByte(settings, kOptionPlaybackOption) = 2;
    OptionByte(settings, kOptionMaskPresent) = 3;
    OptionByte(settings, kOptionFlashButtonsEnabled) = 4;
    OptionByte(settings, kOptionMask16Present) = 5;
    EXPECT_EQ(settings.mergeMode, 1);
    EXPECT_EQ(settings.playbackOption, 2);
    EXPECT_EQ(settings.maskPresent, 3);
    EXPECT_EQ(settings.flashButtonsEnabled, 4);
    EXPECT_EQ(settings.mask16Present, 5);
}

}  // namespace
