#ifndef CORVANE_FUZZ_KEPT_STEPS_H
#define CORVANE_FUZZ_KEPT_STEPS_H

// Checks shared by the fuzzers that put a show through the image codec. Each failed check prints
// what differs and aborts, so that libFuzzer keeps the input.

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "show/device_image.h"

inline void Expect(bool holds, const char* fuzzer, const char* what, int memory = -1,
                   int index = -1)
{
    if (holds)
        return;
    std::fprintf(stderr, "%s: %s differs", fuzzer, what);
    if (memory >= 0)
        std::fprintf(stderr, " in memory %d", memory + 1);
    if (index >= 0)
        std::fprintf(stderr, " at %d", index);
    std::fprintf(stderr, "\n");
    std::abort();
}

// After the show first was encoded and the image decoded into second: each memory of second
// holds exactly the steps the encoder keeps of first (times as one image word carries them), and
// a memory of which nothing is kept holds just the placeholder step.
inline void ExpectKeptSteps(const ShowData& first, const ShowData& second, const char* fuzzer)
{
    for (int m = 0; m < kMemories; ++m) {
        const StepSlots& before = first.memories[m];
        const StepSlots& after = second.memories[m];
        const int kept = KeptSteps(before);
        if (kept == 0) {
            Expect(IsPlaceholderMemory(after), fuzzer, "placeholder step", m, 0);
            continue;
        }
        Expect(after.NextFreeSlot() == (kept == kSlots ? -1 : kept), fuzzer, "step count", m);
        for (int j = 0; j < kept; ++j) {
            Expect(WordToTime(TimeToWord(before.GetFadeTime(j))) == after.GetFadeTime(j), fuzzer,
                   "fade time", m, j);
            Expect(WordToTime(TimeToWord(before.GetDuration(j))) == after.GetDuration(j), fuzzer,
                   "duration", m, j);
            Expect(std::memcmp(before.GetLevels(j), after.GetLevels(j), kChannels) == 0, fuzzer,
                   "levels", m, j);
        }
    }
}

#endif
