/*
 * Converts a show to and from the controller's 64 KiB memory image, and tells beforehand what the
 * conversion would lose. Decoding resets the show and then branches on the version byte; the older
 * layout is only read, while encoding writes the current one. KeptSteps is the shared rule for
 * which steps survive, so page counting, packing, left-out steps and changed times all build on
 * it. Encoding places the special tables on the topmost pages first, packs the steps below them,
 * and writes the button tables, options and version byte only once the steps have fitted.
 */
#include "show/device_image.h"
#include "show/channel_tables.h"
#include "show/device_options.h"
#include "show/little_endian.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr uint8_t kTableFlagSet = 1;
// EncodeImage fills the whole image with this value first, so a table flag it does not write
// differs from kTableFlagSet and reads back as table absent.
constexpr uint8_t kErasedByte = 0xFF;
// The two time words of a placeholder page. IsPlaceholderStep compares against these same words
// after WordToTime, so the writing and the recognising of a placeholder must keep sharing them.
constexpr uint16_t kPlaceholderFadeWord = 0x0000;
constexpr uint16_t kPlaceholderDurationWord = 0xFFFF;

const uint8_t* Page(const uint8_t* image, int page)
{
    return image + page * kPageSize;
}

uint8_t* Page(uint8_t* image, int page)
{
    return image + page * kPageSize;
}

// Runs over kChannels bytes, which equals one page, so it serves both the show's tables and pages
// of the image.
bool AnyByte(const uint8_t* bytes, bool (*test)(uint8_t))
{
    return std::any_of(bytes, bytes + kChannels, test);
}

bool AnyNonZero(const uint8_t* bytes)
{
    return AnyByte(bytes, [](uint8_t b) { return b != 0; });
}

// True when slot holds exactly the step that a placeholder page reads back as.
bool IsPlaceholderStep(const StepMemory& memory, int slot)
{
    const uint8_t* levels = memory.GetLevels(slot);
    // The pointer is tested first because AnyNonZero reads kChannels bytes behind it.
    return levels && memory.GetFadeTime(slot) == WordToTime(kPlaceholderFadeWord) &&
           memory.GetDuration(slot) == WordToTime(kPlaceholderDurationWord) && !AnyNonZero(levels);
}

const char* Come(const std::vector<int>& slots)
{
    return slots.size() == 1 ? " comes" : " come";
}

void DecodeMemories(ShowRef& show, const uint8_t* image)
{
    for (int m = 0; m < kMemories; ++m) {
        const int first = image[kMemoryTableOffset + 2 * m];
        const int count = image[kMemoryTableOffset + 2 * m + 1];
        // A count of 126 or more is taken as no memory at all rather than cut down, which also
        // covers the erased value 255.
        if (count == 0 || count >= kStepPages)
            continue;
        // Slots from 100 on do not exist, and pages past the last step page hold the tables that
        // follow them, so both end the memory.
        const int steps = std::min({count, kSlots, kStepPages - first});
        // With first 120 and count 10, steps is 6 and pages 120 to 125 are read. With first at 126
        // or above, steps is zero or negative and the loop does not run.
        for (int j = 0; j < steps; ++j) {
            const int page = first + j;
            const uint8_t* times = image + kTimeTableOffset + page * kTimeEntrySize;
            show.memories[m]->SetStep(j, WordToTime(LoadLE16(times)), WordToTime(LoadLE16(times + 2)),
                                      Page(image, page));
        }
    }
}

void DecodeSpecialTables(ShowRef& show, const uint8_t* image)
{
    DeviceSettings& settings = *show.settings;

    // A page still fully erased is ignored even when its flag is set; the show then keeps the
    // preheat table that ResetShow gave it.
    const uint8_t* preheat = Page(image, kPreheatPage);
    if (image[kPreheatFlagOffset] == kTableFlagSet &&
        AnyByte(preheat, [](uint8_t b) { return b != kErasedByte; }))
        std::memcpy(show.preheat, preheat, kChannels);

    // Without the flag, the mask and maskPresent stay as ResetShow left them. With it the page
    // content has the last word, so a mask that lights no channel is cleared and counts as not
    // present.
    if (image[kMaskFlagOffset] == kTableFlagSet) {
        const uint8_t* mask = Page(image, kMaskPage);
        if (MaskLightsAnyChannel(mask)) {
            std::memcpy(show.mask, mask, kChannels);
            settings.maskPresent = 1;
        } else {
            std::memset(show.mask, 0, kChannels);
            settings.maskPresent = 0;
        }
    }

    const uint8_t* mask16 = Page(image, kMask16Page);
    if (image[kMask16FlagOffset] == kTableFlagSet && AnyNonZero(mask16)) {
        std::memcpy(show.mask16, mask16, kChannels);
        settings.mask16Present = 1;
    }
}

void DecodeCurrent(ShowRef& show, const uint8_t* image)
{
    DeviceSettings& settings = *show.settings;
    // Mask present and 16-bit mask present have no byte of their own: the table flags decide.
    for (const OptionDescription& option : kOptionTable)
        if (option.imageOffset != kNoImageOffset)
            settings.*option.field = image[option.imageOffset];

    DecodeMemories(show, image);

    for (int i = 0; i < kTableEntries; ++i) {
        const int32_t group = static_cast<int32_t>(LoadLE32(image + kGroupTableOffset + 4 * i));
        settings.groups[i] = GroupOfEntry(group, i);
        settings.switchDelays[i] = SwitchDelayOrDefault(image[kSwitchDelayOffset + i]);
    }
    settings.switchModes = LoadLE32(image + kSwitchModeOffset);

    DecodeSpecialTables(show, image);
}

void DecodeOlder(ShowRef& show, const uint8_t* image)
{
    for (int i = 0; i < kOlderOptionCount; ++i)
        OptionByte(*show.settings, i) = image[kOlderOptionOffset + i];

    // Each memory has 256 bytes for times, of which its 10 places use 80, and 5120 bytes of
    // levels. The last place (m 11, j 9) has its times at 2888 and its levels from 0xFA00 up to
    // 0xFC00.
    for (int m = 0; m < kOlderMemories; ++m) {
        for (int j = 0; j < kOlderPlaces; ++j) {
            const uint8_t* times =
                image + m * kOlderTimeMemoryStride + j * kOlderTimePlaceStride;
            const TimeValue fadeTime = static_cast<TimeValue>(LoadLE32(times));
            // An unused place leaves its slot empty and later places keep their own slot numbers,
            // so a gap in the image stays a gap in the memory, where KeptSteps will stop.
            if (fadeTime == kNoTime)
                continue;
            TimeValue duration = static_cast<TimeValue>(LoadLE32(times + 4));
            // The show holds this separate value instead of kTimeStop, and FindChangedTimes and
            // ImageKeepsTime both make an exception for it by name.
            if (duration == kTimeStop)
                duration = kOlderStopDuration;
            const uint8_t* levels =
                image + kOlderLevelsOffset + m * kOlderLevelsMemoryStride + j * kPageSize;
            show.memories[m]->SetStep(j, fadeTime, duration, levels);
        }
    }
}

void WriteStepPage(uint8_t* image, int page, uint16_t fadeWord, uint16_t durationWord,
                   const uint8_t* levels)
{
    // The 126 entries of 4 bytes end at 0xFDF8, just short of the memory table at 0xFE00.
    uint8_t* times = image + kTimeTableOffset + page * kTimeEntrySize;
    StoreLE16(times, fadeWord);
    StoreLE16(times + 2, durationWord);
    if (levels)
        std::memcpy(Page(image, page), levels, kChannels);
    else
        std::memset(Page(image, page), 0, kChannels);
}

// Packs the kept steps of every memory into consecutive pages below pageLimit. False when they
// need more pages; nothing at or above pageLimit is written.
bool EncodeMemories(const ShowRef& show, uint8_t* image, int pageLimit)
{
    int page = 0;
    for (int m = 0; m < kMemories; ++m) {
        const StepMemory& memory = *show.memories[m];
        // The start page is recorded before packing. If memory 0 keeps 3 steps and memory 1 none,
        // their entries are (0, 3) and (3, 1), and memory 2 starts at page 4.
        image[kMemoryTableOffset + 2 * m] = static_cast<uint8_t>(page);
        const int kept = KeptSteps(memory);
        for (int j = 0; j < kept; ++j) {
            // Tested before each write because EncodeImage has already put the special tables in
            // use at and above this page.
            if (page >= pageLimit)
                return false;
            WriteStepPage(image, page++, TimeToWord(memory.GetFadeTime(j)),
                          TimeToWord(memory.GetDuration(j)), memory.GetLevels(j));
        }
        if (kept == 0) {
            if (page >= pageLimit)
                return false;
            WriteStepPage(image, page++, kPlaceholderFadeWord, kPlaceholderDurationWord, nullptr);
        }
        image[kMemoryTableOffset + 2 * m + 1] = static_cast<uint8_t>(kept == 0 ? 1 : kept);
    }
    return true;
}

void WriteSpecialTable(uint8_t* image, const uint8_t* table, int page, int flagOffset)
{
    std::memcpy(Page(image, page), table, kChannels);
    image[flagOffset] = kTableFlagSet;
}

}  // namespace

// Extends last from i while the next slot is exactly one higher, then continues behind that run.
// Slots 1, 2, 3, 6 give "2–4" and "7"; a run of two is also written as a range.
std::string StepNumbers(const std::vector<int>& slots)
{
    std::string text = slots.size() == 1 ? "step " : "steps ";
    for (size_t i = 0; i < slots.size();) {
        size_t last = i;
        while (last + 1 < slots.size() && slots[last + 1] == slots[last] + 1)
            ++last;
        if (i > 0)
            text += ", ";
        text += std::to_string(slots[i] + 1);
        if (last > i)
            text += "\u2013" + std::to_string(slots[last] + 1);
        i = last + 1;
    }
    return text;
}

int KeptSteps(const StepMemory& memory)
{
    int kept = 0;
    // The bound is tested first, so slot kSlots is never asked for. The result is also the index
    // of the slot that ended the run.
    while (kept < kSlots && memory.GetFadeTime(kept) != kNoTime &&
           memory.GetDuration(kept) != kNoTime)
        ++kept;
    return kept;
}

bool IsPlaceholderMemory(const StepMemory& memory)
{
    if (!IsPlaceholderStep(memory, 0))
        return false;
    for (int j = 1; j < kSlots; ++j)
        if (memory.GetFadeTime(j) != kNoTime)
            return false;
    return true;
}

// The first used slot settles the answer: the memory is empty only if that slot belongs to a lone
// placeholder step.
bool IsEmptyMemory(const StepMemory& memory)
{
    for (int j = 0; j < kSlots; ++j)
        if (memory.GetFadeTime(j) != kNoTime)
            return IsPlaceholderMemory(memory);
    return true;
}

LeftOutSteps FindLeftOutSteps(const StepMemory& memory)
{
    LeftOutSteps lost;
    const int kept = KeptSteps(memory);
    if (kept == kSlots)
        return lost;
    // With slots 0 to 2 complete, slot 3 without a duration and slot 4 used, endSlot is 3,
    // endSlotLeftOut is true and later holds 4.
    lost.endSlot = kept;
    lost.endSlotIsEmpty = memory.GetFadeTime(kept) == kNoTime;
    // A memory without kept steps gets the placeholder page, which reads back as exactly this
    // step; any other step without a duration is written as nothing.
    lost.endSlotLeftOut = !lost.endSlotIsEmpty && !(kept == 0 && IsPlaceholderStep(memory, 0));
    for (int j = kept + 1; j < kSlots; ++j)
        if (memory.GetFadeTime(j) != kNoTime)
            lost.later.push_back(j);
    return lost;
}

std::vector<LeftOutSteps> FindLeftOutSteps(const ShowRef& show)
{
    std::vector<LeftOutSteps> list;
    for (int m = 0; m < kMemories; ++m) {
        LeftOutSteps lost = FindLeftOutSteps(*show.memories[m]);
        if (lost.endSlotLeftOut || !lost.later.empty()) {
            lost.memory = m;
            list.push_back(std::move(lost));
        }
    }
    return list;
}

std::string DescribeLeftOutSteps(const std::vector<LeftOutSteps>& list)
{
    std::string text;
    for (const LeftOutSteps& lost : list) {
        if (!text.empty())
            text += '\n';
        const std::string end = "step " + std::to_string(lost.endSlot + 1);
        text += "Memory " + std::to_string(lost.memory + 1) + ": ";
        if (lost.endSlotLeftOut) {
            text += end + " has no duration";
            if (!lost.later.empty())
                text += ", and " + StepNumbers(lost.later) + Come(lost.later) + " after it";
        } else {
            // For a list built from a show, this branch means the end slot is either empty or the
            // placeholder step, so only the later steps are lost.
            text += StepNumbers(lost.later) + Come(lost.later) + " after " + end +
                    (lost.endSlotIsEmpty ? ", which is empty" : ", which has no duration");
        }
        text += '.';
    }
    return text;
}

ImagePages CountImagePages(const ShowRef& show)
{
    ImagePages pages{0, kStepPages, false, false, false};
    pages.preheat = AnyNonZero(show.preheat);
    // Mask present decides alone; a mask of all zeros still takes its page.
    pages.mask = show.settings->maskPresent != 0;
    // The table's content decides, whatever its flag in the settings says.
    pages.mask16 = AnyNonZero(show.mask16);
    // Each table takes the page just below the one before, so the lowest in use sets the limit.
    if (pages.preheat)
        pages.limit = kPreheatPage;
    // The later assignment wins on purpose: with only the 16-bit mask in use the limit is 123, and
    // pages 124 and 125 stay unused.
    if (pages.mask)
        pages.limit = kMaskPage;
    if (pages.mask16)
        pages.limit = kMask16Page;
    // The minimum of one matches the placeholder page EncodeMemories writes, so a show of 30 empty
    // memories already uses 30 pages.
    for (const StepMemory* memory : show.memories)
        pages.used += std::max(1, KeptSteps(*memory));
    return pages;
}

std::string ImagePagesText(const ImagePages& pages)
{
    std::string text = "Pages " + std::to_string(pages.used) + " of " + std::to_string(pages.limit);
    // Using exactly the limit still fits, in agreement with EncodeMemories, which fails only when
    // it needs one page more.
    if (pages.used > pages.limit)
        text += ": will not fit";
    return text;
}

bool DecodeImage(ShowRef& show, const uint8_t* image)
{
    // The reset comes before every check, so a null image or an unknown version byte leaves an
    // empty show and not the previous one.
    ResetShow(show);
    if (!image)
        return false;
    switch (image[kVersionOffset]) {
    case kImageVersionCurrent: DecodeCurrent(show, image); break;
    case kImageVersionOlder: DecodeOlder(show, image); break;
    default: break;
    }
    return true;
}

bool EncodeImage(const ShowRef& show, uint8_t* image, int* pageLimit)
{
    if (pageLimit)
        *pageLimit = 0;
    if (!image)
        return false;

    std::memset(image, kErasedByte, kImageSize);
    const DeviceSettings& settings = *show.settings;

    const ImagePages pages = CountImagePages(show);
    if (pages.preheat)
        WriteSpecialTable(image, show.preheat, kPreheatPage, kPreheatFlagOffset);
    if (pages.mask)
        WriteSpecialTable(image, show.mask, kMaskPage, kMaskFlagOffset);
    if (pages.mask16)
        WriteSpecialTable(image, show.mask16, kMask16Page, kMask16FlagOffset);

    // The limit is reported only on this path, which lets a caller tell a show that is too big
    // from a null image, where it stays 0.
    if (!EncodeMemories(show, image, pages.limit)) {
        if (pageLimit)
            *pageLimit = pages.limit;
        return false;
    }

    for (int i = 0; i < kTableEntries; ++i) {
        StoreLE32(image + kGroupTableOffset + 4 * i, static_cast<uint32_t>(settings.groups[i]));
        // Compared as unsigned, so negative delays are written as the longest delay too.
        const uint32_t delay = static_cast<uint32_t>(settings.switchDelays[i]);
        image[kSwitchDelayOffset + i] =
            static_cast<uint8_t>(std::min<uint32_t>(delay, kLongestSwitchDelay));
    }
    StoreLE32(image + kSwitchModeOffset, settings.switchModes);

    // The two options skipped here are carried by the flags that WriteSpecialTable has set above.
    for (const OptionDescription& option : kOptionTable)
        if (option.imageOffset != kNoImageOffset)
            image[option.imageOffset] = settings.*option.field;

    // Until this store the byte holds the erased value 0xFF, which is also the version of the
    // older layout, so an image abandoned earlier must not be decoded.
    image[kVersionOffset] = kImageVersionCurrent;
    return true;
}

// The limit counts pages, so the placeholder pages of empty memories use it up as well.
std::string TooManyStepsMessage(int pageLimit)
{
    return "Total Maximum number of steps is " + std::to_string(pageLimit);
}

std::vector<ChangedTime> FindChangedTimes(const ShowRef& show)
{
    std::vector<ChangedTime> list;
    for (int m = 0; m < kMemories; ++m) {
        const StepMemory& memory = *show.memories[m];
        const int kept = KeptSteps(memory);
        for (int j = 0; j < kept; ++j) {
            for (const bool fade : {true, false}) {
                const TimeValue time = fade ? memory.GetFadeTime(j) : memory.GetDuration(j);
                // Sends the time through the same two conversions that the encoder and decoder
                // use, so the list follows any change in them.
                const TimeValue written = WordToTime(TimeToWord(time));
                // The older layout's STOP duration is written as the STOP it stands for.
                if (written != time && time != kOlderStopDuration)
                    list.push_back({m, j, fade, time, written});
            }
        }
    }
    return list;
}

// Tests ranges and special values only. A time within range that is not a multiple of 100 ms
// passes here, although FindChangedTimes may list it as rounded.
bool ImageKeepsTime(TimeValue time)
{
    return time == kNoTime || time == kTimeStop || time == kTimeOff ||
           (time >= 0 && time <= kMaxWordTime) || time == kOlderStopDuration;
}
