#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "document/show_document.h"
#include "files/show_json.h"
#include "show/chase_pattern.h"
#include "show/device_image.h"

namespace {

// The most steps one memory of an otherwise empty show can take: the image's 126 pages less a
// placeholder page for each of the 29 other memories.
constexpr int kMostSteps = kStepPages - (kMemories - 1);

// count steps with distinct levels and times, as a copy of a full memory gives them.
StepList Steps(int count)
{
    StepList steps(count);
    for (int j = 0; j < count; ++j) {
        steps[j].fadeTime = 100 * (j % 50);
        steps[j].duration = 1000 + 100 * j;
        for (int c = 0; c < kChannels; ++c)
            steps[j].levels[c] = static_cast<uint8_t>(j * 7 + c * 13);
    }
    return steps;
}

// Pasting the most steps a memory of an empty show takes; the undo that brings it back between
// two pastes is not timed.
void BM_PasteMostSteps(benchmark::State& state)
{
    ShowDocument document;
    const StepList steps = Steps(kMostSteps);
    for (auto _ : state) {
        if (!document.PasteSteps(3, -1, steps).changed) {
            state.SkipWithError("the paste changed nothing");
            break;
        }
        state.PauseTiming();
        document.Undo();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PasteMostSteps);

// Pasting 100 steps, which the image's pages refuse in a show of 30 memories: the steps are
// placed and the show's pages counted before the refusal.
void BM_PasteHundredStepsRefused(benchmark::State& state)
{
    ShowDocument document;
    const StepList steps = Steps(kSlots);
    for (auto _ : state) {
        const Outcome pasted = document.PasteSteps(3, -1, steps);
        if (pasted.done || !pasted.message) {
            state.SkipWithError("the paste was not refused");
            break;
        }
    }
}
BENCHMARK(BM_PasteHundredStepsRefused);

// The undo of the paste of the most steps; the redo between two undos is not timed.
void BM_UndoPasteOfMostSteps(benchmark::State& state)
{
    ShowDocument document;
    document.PasteSteps(3, -1, Steps(kMostSteps));
    for (auto _ : state) {
        if (!document.Undo().changed) {
            state.SkipWithError("the undo changed nothing");
            break;
        }
        state.PauseTiming();
        document.Redo();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_UndoPasteOfMostSteps);

// A 100-step chase over 512 items of one channel each, for the patterns that compute most.
void BM_BuildChaseOver512Channels(benchmark::State& state)
{
    ChaseParameters p;
    p.pattern = static_cast<ChasePattern>(state.range(0));
    p.steps = kSlots;
    for (int c = 0; c < kChannels; ++c)
        p.items.push_back({{c}, false});
    state.SetLabel(ChasePatternName(p.pattern));
    for (auto _ : state) {
        ChaseSteps built = BuildChase(p);
        if (!built.built || built.steps.size() != kSlots) {
            state.SkipWithError(built.error.c_str());
            break;
        }
        benchmark::DoNotOptimize(built.steps.data());
    }
}
BENCHMARK(BM_BuildChaseOver512Channels)
    ->Arg(static_cast<int>(ChasePattern::Random))
    ->Arg(static_cast<int>(ChasePattern::Wave));

// A rainbow of 100 steps over 170 RGB items, 510 channels.
void BM_BuildRainbowOver510Channels(benchmark::State& state)
{
    ChaseParameters p;
    p.pattern = ChasePattern::Rainbow;
    p.steps = kSlots;
    for (int i = 0; i < kChannels / 3; ++i)
        p.items.push_back({{3 * i, 3 * i + 1, 3 * i + 2}, true});
    for (auto _ : state) {
        ChaseSteps built = BuildChase(p);
        if (!built.built) {
            state.SkipWithError(built.error.c_str());
            break;
        }
        benchmark::DoNotOptimize(built.steps.data());
    }
}
BENCHMARK(BM_BuildRainbowOver510Channels);

// Reading the clipboard's text of 100 steps as Copy writes it.
void BM_ReadClipboardOfHundredSteps(benchmark::State& state)
{
    const std::string text = StepListText(Steps(kSlots));
    state.SetLabel(std::to_string(text.size()) + " bytes");
    for (auto _ : state) {
        StepList steps;
        std::string error;
        if (!ParseStepList(text, 0, &steps, &error) || steps.size() != kSlots) {
            state.SkipWithError(error.c_str());
            break;
        }
        benchmark::DoNotOptimize(steps.data());
    }
}
BENCHMARK(BM_ReadClipboardOfHundredSteps)->Unit(benchmark::kMillisecond);

}  // namespace
