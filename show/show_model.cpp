/*
 * Holds the show's data operations: slot storage for steps, resetting to the empty state and
 * comparing two shows. StepSlots marks an empty slot through its fade time, and its other methods
 * rely on that mark. ShowData owns the storage, while the ShowRef it hands out only points into
 * it, so that ResetShow can work on any StepMemory. The constructor of ShowData just zeroes the
 * options and tables; ResetShow must follow to get a proper empty show, as NewEmptyShow does.
 */
#include "show/show_model.h"

#include <cstring>
#include <utility>

#include "show/device_options.h"

uint8_t& OptionByte(DeviceSettings& settings, int index)
{
    // The table holds pointers to members, so index must be within 0..16; nothing checks it here.
    return settings.*kOptionTable[index].field;
}

uint8_t OptionByte(const DeviceSettings& settings, int index)
{
    return settings.*kOptionTable[index].field;
}

int LevelPercent(uint8_t level)
{
    // Adding 128, about half of 255, before the division rounds to the nearest: 128 gives 12928 /
    // 255 = 50, and 255 gives 100.
    return (level * 100 + 128) / 255;
}

int32_t SwitchDelayOrDefault(int32_t delay)
{
    // 100 stays 100, while 101 and -1 both become 5.
    return delay >= 0 && delay <= kLongestSwitchDelay ? delay : kDefaultSwitchDelay;
}

int32_t GroupOfEntry(int32_t group, int index)
{
    return group == kOwnGroup ? index : group;
}

StepSlots::StepSlots()
{
    // Four 0xFF bytes read as -1, which is kNoTime, so this one fill makes every slot empty.
    std::memset(m_slots, 0xFF, sizeof m_slots);
}

void StepSlots::SetStep(int index, TimeValue fadeTime, TimeValue duration, const uint8_t* levels)
{
    if (!InRange(index))
        return;
    // The fade time decides whether the slot counts as used: passing kNoTime leaves it empty
    // whatever the levels are. Null levels store a step with all channels at 0.
    CueStep& step = m_slots[index];
    step.fadeTime = fadeTime;
    step.duration = duration;
    if (levels)
        std::memcpy(step.levels, levels, kChannels);
    else
        std::memset(step.levels, 0, kChannels);
}

void StepSlots::ClearStep(int index)
{
    if (InRange(index))
        std::memset(&m_slots[index], 0xFF, sizeof(CueStep));
}

TimeValue StepSlots::GetFadeTime(int index) const
{
    // No IsUsed check is needed, because an empty slot's fade time already is kNoTime.
    return InRange(index) ? m_slots[index].fadeTime : kNoTime;
}

TimeValue StepSlots::GetDuration(int index) const
{
    return IsUsed(index) ? m_slots[index].duration : kNoTime;
}

const uint8_t* StepSlots::GetLevels(int index) const
{
    return IsUsed(index) ? m_slots[index].levels : nullptr;
}

void StepSlots::ExchangeSlot(int index, CueStep& step)
{
    if (InRange(index))
        std::swap(m_slots[index], step);
}

bool StepSlots::IsUsed(int index) const
{
    return InRange(index) && m_slots[index].fadeTime != kNoTime;
}

int StepSlots::NextFreeSlot() const
{
    if (IsUsed(kSlots - 1))
        return -1;
    // Searches from the top, so gaps are not offered: with slots 0 and 5 used the result is 6.
    for (int i = kSlots - 2; i >= 0; --i)
        if (IsUsed(i))
            return i + 1;
    return 0;
}

ShowData::ShowData()
{
    std::memset(&settings, 0, sizeof settings);
    std::memset(preheat, 0, sizeof preheat);
    std::memset(mask, 0, sizeof mask);
    std::memset(mask16, 0, sizeof mask16);
}

ShowRef ShowData::Ref()
{
    // The pointers stay valid only as long as this ShowData lives.
    ShowRef ref{&settings, preheat, mask, mask16, {}};
    for (int m = 0; m < kMemories; ++m)
        ref.memories[m] = &memories[m];
    return ref;
}

void ResetShow(ShowRef& show)
{
    DeviceSettings& settings = *show.settings;
    std::memset(&settings, 0, sizeof settings);
    for (int i = 0; i < kOptionBytes; ++i)
        OptionByte(settings, i) = kOptionTable[i].emptyValue;

    for (StepMemory* memory : show.memories)
        for (int slot = 0; slot < kSlots; ++slot)
            memory->ClearStep(slot);

    for (int i = 0; i < kTableEntries; ++i) {
        settings.groups[i] = i;
        settings.switchDelays[i] = kDefaultSwitchDelay;
    }

    std::memset(show.preheat, 0, kChannels);
    std::memset(show.mask16, 0, kChannels);
}

std::unique_ptr<ShowData> NewEmptyShow()
{
    auto show = std::make_unique<ShowData>();
    ShowRef ref = show->Ref();
    ResetShow(ref);
    return show;
}

bool SameSettings(const DeviceSettings& a, const DeviceSettings& b)
{
    // Compares field by field because the 17 bytes are followed by 4-byte integers, and the
    // padding between may differ in equal settings.
    for (int i = 0; i < kOptionBytes; ++i)
        if (OptionByte(a, i) != OptionByte(b, i))
            return false;
    return std::memcmp(a.groups, b.groups, sizeof a.groups) == 0 &&
           std::memcmp(a.switchDelays, b.switchDelays, sizeof a.switchDelays) == 0 &&
           a.switchModes == b.switchModes;
}

bool SameSlots(const StepSlots& a, const StepSlots& b)
{
    // The bytes of empty slots count too, so two empty slots with different leftover levels are
    // not the same.
    for (int i = 0; i < kSlots; ++i)
        if (std::memcmp(&a.Slot(i), &b.Slot(i), sizeof(CueStep)) != 0)
            return false;
    return true;
}

bool SameShow(const ShowData& a, const ShowData& b)
{
    if (!SameSettings(a.settings, b.settings) ||
        std::memcmp(a.preheat, b.preheat, kChannels) != 0 ||
        std::memcmp(a.mask, b.mask, kChannels) != 0 ||
        std::memcmp(a.mask16, b.mask16, kChannels) != 0)
        return false;
    for (int m = 0; m < kMemories; ++m)
        if (!SameSlots(a.memories[m], b.memories[m]))
            return false;
    return true;
}
