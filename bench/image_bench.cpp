/*
 * Times encoding and decoding of the device image for a show that uses every step page. Both
 * benchmarks prepare their data before the timed loop, so only the conversion itself is measured.
 */
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "show/device_image.h"

namespace {

// A show that fills every step page: 30 memories sharing the 126 pages, distinct levels on each.
std::unique_ptr<ShowData> FullShow()
{
    auto show = std::make_unique<ShowData>();
    ShowRef ref = show->Ref();
    ResetShow(ref);
    uint8_t levels[kChannels];
    int page = 0;
    for (int m = 0; m < kMemories; ++m) {
        // Shares out the remainder: 126 pages over 30 memories give 4 each with 6 left, so the
        // first 6 memories get 5 steps and the other 24 get 4, again 126.
        const int steps = kStepPages / kMemories + (m < kStepPages % kMemories ? 1 : 0);
        for (int j = 0; j < steps; ++j, ++page) {
            for (int c = 0; c < kChannels; ++c)
                levels[c] = static_cast<uint8_t>(page + c);
            show->memories[m].SetStep(j, 2000 + 100 * j, 5000, levels);
        }
    }
    return show;
}

void BM_EncodeImage(benchmark::State& state)
{
    auto show = FullShow();
    const ShowRef ref = show->Ref();
    std::vector<uint8_t> image(kImageSize);
    for (auto _ : state) {
        const bool encoded = EncodeImage(ref, image.data());
        // Keeps the compiler from dropping work whose result is not used.
        benchmark::DoNotOptimize(encoded);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kImageSize);
}
BENCHMARK(BM_EncodeImage);

void BM_DecodeImage(benchmark::State& state)
{
    auto source = FullShow();
    std::vector<uint8_t> image(kImageSize);
    // Decoding needs a valid image, so the benchmark stops if none could be made.
    if (!EncodeImage(source->Ref(), image.data())) {
        state.SkipWithError("the full show does not fit");
        return;
    }
    auto show = std::make_unique<ShowData>();
    ShowRef ref = show->Ref();
    for (auto _ : state) {
        const bool decoded = DecodeImage(ref, image.data());
        benchmark::DoNotOptimize(decoded);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kImageSize);
}
BENCHMARK(BM_DecodeImage);

}  // namespace
