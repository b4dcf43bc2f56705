#include <random>
#include <string>

#include <benchmark/benchmark.h>

#include "show_plot.h"

namespace {

// A memory of 100 steps, each fading for 10 minutes and holding 5 more, on the first `channels`
// channels with random levels: every channel changes in every step, the plot's worst case.
void FillLongFades(StepSlots& memory, int channels)
{
    std::mt19937 random(12);
    uint8_t levels[kChannels] = {};
    for (int j = 0; j < kSlots; ++j) {
        for (int c = 0; c < channels; ++c)
            levels[c] = static_cast<uint8_t>(random());
        memory.SetStep(j, 600000, 900000, levels);
    }
}

// The time to draw the memory and the size of the SVG it gives ("svg_bytes").
void BM_PlotLongFades(benchmark::State& state)
{
    StepSlots memory;
    FillLongFades(memory, static_cast<int>(state.range(0)));
    std::string svg;
    for (auto _ : state) {
        svg = PlotMemory(memory, "bench");
        benchmark::DoNotOptimize(svg.data());
    }
    state.counters["svg_bytes"] = static_cast<double>(svg.size());
}
BENCHMARK(BM_PlotLongFades)->Arg(48)->Arg(kChannels)->Unit(benchmark::kMillisecond);

}  // namespace
