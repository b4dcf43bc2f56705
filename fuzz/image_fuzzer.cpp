// Decodes any 65536 bytes as a device image, encodes the show, decodes that image again and
// aborts when the second show differs from the first in anything the encoder keeps.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "show/device_image.h"

namespace {

// Aborts with what differs: a table entry (index), or a memory and slot of it.
void Expect(bool holds, const char* what, int memory = -1, int index = -1)
{
    if (holds)
        return;
    std::fprintf(stderr, "image_fuzzer: %s differs", what);
    if (memory >= 0)
        std::fprintf(stderr, " in memory %d", memory);
    if (index >= 0)
        std::fprintf(stderr, " at %d", index);
    std::fprintf(stderr, "\n");
    std::abort();
}

// The steps the encoder takes from a memory: from slot 0 up to the first empty slot or the first
// step without a duration.
int ExportedSteps(const StepSlots& memory)
{
    int count = 0;
    while (count < kSlots && memory.GetFadeTime(count) != kNoTime &&
           memory.GetDuration(count) != kNoTime)
        ++count;
    return count;
}

void ExpectSameSettings(const ShowData& first, const ShowData& second)
{
    for (int i = 0; i < kOptionBytes; ++i)
        Expect(OptionByte(first.settings, i) == OptionByte(second.settings, i), "option byte", -1, i);
    for (int i = 0; i < kTableEntries; ++i) {
        Expect(first.settings.groups[i] == second.settings.groups[i], "group", -1, i);
        Expect(first.settings.switchDelays[i] == second.settings.switchDelays[i], "delay", -1, i);
    }
    Expect(first.settings.switchModes == second.settings.switchModes, "switch mode word");
    Expect(std::memcmp(first.preheat, second.preheat, kChannels) == 0, "preheat table");
    Expect(std::memcmp(first.mask16, second.mask16, kChannels) == 0, "16-bit mask table");
    // Without mask present the mask is not written, and a decode leaves the bytes it had.
    if (first.settings.maskPresent)
        Expect(std::memcmp(first.mask, second.mask, kChannels) == 0, "mask table");
}

void ExpectSameSteps(const ShowData& first, const ShowData& second)
{
    static const uint8_t kDark[kChannels] = {};
    for (int m = 0; m < kMemories; ++m) {
        const StepSlots& before = first.memories[m];
        const StepSlots& after = second.memories[m];
        const int count = ExportedSteps(before);
        if (count == 0) {
            Expect(after.GetFadeTime(0) == 0 && after.GetDuration(0) == kNoTime &&
                       std::memcmp(after.GetLevels(0), kDark, kChannels) == 0,
                   "placeholder step", m, 0);
            Expect(after.NextFreeSlot() == 1, "step count", m);
            continue;
        }
        Expect(after.NextFreeSlot() == (count == kSlots ? -1 : count), "step count", m);
        for (int j = 0; j < count; ++j) {
            // Times go through one word each way; times the word cannot hold come back clamped.
            Expect(TimeToWord(before.GetFadeTime(j)) == TimeToWord(after.GetFadeTime(j)),
                   "fade time", m, j);
            Expect(TimeToWord(before.GetDuration(j)) == TimeToWord(after.GetDuration(j)),
                   "duration", m, j);
            Expect(std::memcmp(before.GetLevels(j), after.GetLevels(j), kChannels) == 0, "levels",
                   m, j);
        }
    }
}

int PagesNeeded(const ShowData& show)
{
    int pages = 0;
    for (const StepSlots& memory : show.memories)
        pages += std::max(ExportedSteps(memory), 1);
    return pages;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Shows are large, so each is made once; the decoder resets them on every run.
    static ShowData* const first = new ShowData;
    static ShowData* const second = new ShowData;
    static std::vector<uint8_t> image(kImageSize);
    static std::vector<uint8_t> encoded(kImageSize);
    static std::vector<uint8_t> reencoded(kImageSize);

    // Shorter inputs are padded as an erased controller would be.
    std::fill(image.begin(), image.end(), 0xFF);
    std::memcpy(image.data(), data, std::min<size_t>(size, kImageSize));

    ShowRef firstRef = first->Ref();
    Expect(DecodeImage(firstRef, image.data()), "decode result");
    int pageLimit = 0;
    if (!EncodeImage(firstRef, encoded.data(), &pageLimit)) {
        Expect(pageLimit >= kMask16Page && pageLimit <= kStepPages, "page limit");
        Expect(PagesNeeded(*first) > pageLimit, "refused show");
        return 0;
    }
    Expect(pageLimit == 0 && PagesNeeded(*first) <= kStepPages, "accepted show");

    ShowRef secondRef = second->Ref();
    Expect(DecodeImage(secondRef, encoded.data()), "decode result");
    ExpectSameSettings(*first, *second);
    ExpectSameSteps(*first, *second);

    Expect(EncodeImage(secondRef, reencoded.data()), "encode result");
    Expect(encoded == reencoded, "second image");
    return 0;
}
