// The QLC+ workspace export of the largest show an image holds: 126 steps of 512 changing
// channels over the 30 memories. Goal: the whole export under 50 ms.

#include <filesystem>
#include <random>
#include <string>

#include <unistd.h>

#include <benchmark/benchmark.h>

#include "files/qlc_export.h"
#include "show/device_image.h"

namespace {

// 126 steps with random levels (none 0) on every channel: four in each memory, six more in
// memory 1; the fades and durations vary, with some waits.
std::unique_ptr<ShowData> FullShow()
{
    auto show = NewEmptyShow();
    std::mt19937 random(7);
    uint8_t levels[kChannels];
    int steps = 0;
    for (int m = 0; m < kMemories; ++m) {
        const int count = m == 0 ? 10 : 4;
        for (int s = 0; s < count; ++s, ++steps) {
            for (uint8_t& level : levels)
                level = static_cast<uint8_t>(1 + random() % 255);
            const TimeValue duration = s == 3 ? kTimeOff : 1000 + 100 * (steps % 40);
            show->memories[m].SetStep(s, 100 * (steps % 30), duration, levels);
        }
    }
    return show;
}

// 32 fixtures of 16 channels over the whole universe.
Rig FullRig()
{
    Rig rig;
    for (int f = 0; f < 32; ++f) {
        RigFixture fixture;
        fixture.name = "Fixture " + std::to_string(f + 1);
        fixture.maker = "Maker";
        fixture.model = "Model";
        fixture.mode = "16 Channel";
        fixture.address = 1 + 16 * f;
        fixture.channels.assign(16, RigChannel{"Dimmer", ChannelKind::Dimmer, -1});
        rig.fixtures.push_back(fixture);
    }
    return rig;
}

void CheckFull(benchmark::State& state, ShowData& show)
{
    if (CountImagePages(show.Ref()).used != kStepPages)
        state.SkipWithError("the show does not fill the image's pages");
}

// state.range(0): 0 without a rig (512 one-channel dimmers), 1 with 32 fixtures of 16 channels.
void BM_WorkspaceText(benchmark::State& state)
{
    const auto show = FullShow();
    CheckFull(state, *show);
    const Rig rig = state.range(0) ? FullRig() : Rig();
    const ShowRef ref = show->Ref();
    size_t bytes = 0;
    for (auto _ : state) {
        const QlcExport exported = QlcWorkspaceOf(ref, rig);
        bytes = exported.text.size();
        benchmark::DoNotOptimize(exported.text.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_WorkspaceText)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The same written to a file beside the working folder through the safe writer, flushed to disk.
void BM_ExportToFile(benchmark::State& state)
{
    const auto show = FullShow();
    CheckFull(state, *show);
    const Rig rig = state.range(0) ? FullRig() : Rig();
    const ShowRef ref = show->Ref();
    char folder[] = "qlc_export_bench_XXXXXX";
    if (!mkdtemp(folder)) {
        state.SkipWithError("no folder for the file");
        return;
    }
    const std::string path = std::string(folder) + "/show.qxw";
    for (auto _ : state) {
        std::string error;
        if (!ExportQlcWorkspace(ref, rig, path, &error)) {
            state.SkipWithError(error.c_str());
            break;
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}
BENCHMARK(BM_ExportToFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
