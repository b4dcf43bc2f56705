#ifndef CORVANE_SHOW_DEVICE_IMAGE_H
#define CORVANE_SHOW_DEVICE_IMAGE_H

#include <cstdint>
#include <string>
#include <vector>

#include "show/show_model.h"

// The controller's memory image. Only the decoder and encoder below read or write its layout;
// everything else handles it as kImageSize opaque bytes. Multi-byte fields are little-endian.
constexpr int kImageSize = 65536;

// Current layout (version byte kImageVersionCurrent): 126 step pages of 512 levels, then the time
// table, the memory table, the button tables and the option bytes.
constexpr int kPageSize = 512;
constexpr int kStepPages = 126;
constexpr int kTimeTableOffset = 0xFC00;     // entry p: fade word, duration word of page p
constexpr int kTimeEntrySize = 4;
constexpr int kMemoryTableOffset = 0xFE00;   // memory m: first step page, step count
constexpr int kGroupTableOffset = 0xFE40;    // 32 signed 32-bit entries
constexpr int kSwitchDelayOffset = 0xFEC0;   // 32 bytes, 100 ms steps
constexpr int kSwitchModeOffset = 0xFEE0;    // 32-bit word
constexpr int kOptionOffset = 0xFF00;        // option bytes, see kOptionTable (device_options)
constexpr int kPreheatFlagOffset = 0xFF08;
constexpr int kMaskFlagOffset = 0xFF0A;
constexpr int kMask16FlagOffset = 0xFF11;
constexpr int kVersionOffset = 0xFFFF;

// The special tables take the highest step pages when they are in use.
constexpr int kPreheatPage = 125;
constexpr int kMaskPage = 124;
constexpr int kMask16Page = 123;

constexpr uint8_t kImageVersionCurrent = 2;
constexpr uint8_t kImageVersionOlder = 255;

// Older layout (version byte kImageVersionOlder): 12 memories of 10 step places, times in
// milliseconds as signed 32-bit values.
constexpr int kOlderMemories = 12;
constexpr int kOlderPlaces = 10;
constexpr int kOlderTimeMemoryStride = 256;
constexpr int kOlderTimePlaceStride = 8;
constexpr int kOlderLevelsOffset = 0x0C00;
constexpr int kOlderLevelsMemoryStride = 5120;
constexpr int kOlderOptionOffset = 0xFF10;   // option bytes 0..4 in the show's order
constexpr int kOlderOptionCount = 5;
// The older layout's STOP duration, read as the longest time it can stand for.
constexpr TimeValue kOlderStopDuration = 6553400;

static_assert(kPageSize == kChannels, "a step page holds the levels of one step");
static_assert(kStepPages * kPageSize == kTimeTableOffset, "the time table follows the pages");

// Resets the show, then fills it from the
// kImageSize bytes at image: the current layout, the older layout, or for any other version byte
// nothing more. Returns false only for a null image, which leaves the show reset. Never reads
// outside the image; a memory whose pages run past the last step page keeps the steps up to it.
bool DecodeImage(ShowRef& show, const uint8_t* image);

// How many steps of memory the image keeps: the slots from 0 up to the first empty slot or the
// first duration of kNoTime, at most kSlots.
int KeptSteps(const StepMemory& memory);

// True when memory holds just the placeholder step the image keeps for a memory without steps,
// as the decoder reads it back: slot 0 with fade time 0, duration kNoTime and all levels 0.
bool IsPlaceholderMemory(const StepMemory& memory);

// True when memory holds no step worth playing or keeping: every slot empty, or only the
// placeholder step of IsPlaceholderMemory. The one definition of "an empty memory".
bool IsEmptyMemory(const StepMemory& memory);

// The steps of one memory that its image leaves out although the memory holds them. The kept
// run of steps ends at endSlot: an empty slot, or a step without a duration.
struct LeftOutSteps {
    int memory = 0;              // 0..29
    int endSlot = 0;
    bool endSlotIsEmpty = false;
    bool endSlotLeftOut = false; // the step at endSlot is lost itself; the placeholder is not
    std::vector<int> later;      // the used slots after endSlot, ascending
};

// The steps of memory that the image would not give back: a step without a duration and every
// used slot after it or after an empty slot. The placeholder step in slot 0 is written back as it
// is, so it is never lost. Nothing is left out when the result has no later slots and
// endSlotLeftOut is false; memory is then left 0.
LeftOutSteps FindLeftOutSteps(const StepMemory& memory);

// Every memory of the show whose image would leave out steps, in memory order.
std::vector<LeftOutSteps> FindLeftOutSteps(const ShowRef& show);

// "step 4" or "steps 2–4, 7, 9–10" for ascending slots, as the user numbers them (UTF-8).
std::string StepNumbers(const std::vector<int>& slots);

// One line per memory, each a sentence that names the step numbers and why they are lost, for
// example "Memory 3: steps 2–4 come after step 1, which has no duration." Lines are joined by
// '\n'; the text is UTF-8.
std::string DescribeLeftOutSteps(const std::vector<LeftOutSteps>& list);

// The step pages a show takes in the image and the most it may take.
struct ImagePages {
    int used;     // one page per kept step, one placeholder page per memory without kept steps
    int limit;    // kStepPages, lowered by each special table that takes a page
    bool preheat; // the special tables the image carries: preheat has a non-zero byte,
    bool mask;    // mask present is set,
    bool mask16;  // the 16-bit mask table has a non-zero byte
};
ImagePages CountImagePages(const ShowRef& show);

// "Pages 47 of 126", or "Pages 131 of 126: will not fit" when more are used than the limit.
std::string ImagePagesText(const ImagePages& pages);

// Writes the show into the kImageSize bytes at image in the current layout. Each memory's steps
// from slot 0 up to the first empty slot or a duration of kNoTime go into consecutive pages; a
// memory with none gets one placeholder page. Returns false for a null image or a show that needs
// more pages than the special tables in use leave free; *pageLimit then holds that limit (126,
// 125, 124 or 123), and 0 in every other case. On false the image content is undefined.
bool EncodeImage(const ShowRef& show, uint8_t* image, int* pageLimit = nullptr);

// What the user is told when a show does not fit: the largest number of pages that fit.
std::string TooManyStepsMessage(int pageLimit);

// A time of a step that an image keeps which the image writes as another time: rounded down to
// its 100 ms, or clamped to the longest it holds.
struct ChangedTime {
    int memory;         // 0..29
    int slot;           // 0..99
    bool fade;          // the fade time, else the duration
    TimeValue time;     // as the show holds it
    TimeValue written;  // as an image reads back
};

// Every time of the kept steps of show that an image would change, in memory, slot and field
// order (fade before duration). The older layout's STOP duration is not listed: the image writes
// it as the STOP it stands for.
std::vector<ChangedTime> FindChangedTimes(const ShowRef& show);

// Whether an image keeps the time as it is, to its 100 ms: none, STOP, OFF, 0 up to kMaxWordTime,
// and kOlderStopDuration (an older image's STOP, which a save must keep). Any other time would be
// changed by a save: clamped, or taken for a special value.
bool ImageKeepsTime(TimeValue time);

#endif
