#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "document/recovery.h"
#include "files/show_json.h"

namespace {

// Every memory with all 100 steps used, distinct levels on each: the largest copy there is.
std::unique_ptr<ShowData> FullShow()
{
    auto show = std::make_unique<ShowData>();
    ShowRef ref = show->Ref();
    ResetShow(ref);
    uint8_t levels[kChannels];
    for (int m = 0; m < kMemories; ++m)
        for (int s = 0; s < kSlots; ++s) {
            for (int c = 0; c < kChannels; ++c)
                levels[c] = static_cast<uint8_t>(155 + (m + s + c) % 100);
            show->memories[m].SetStep(s, 1000 + s, 5000 + m, levels);
        }
    return show;
}

// A recovery folder of the benchmark's own below the temporary directory.
std::string BenchFolder()
{
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp && tmp[0] == '/' ? tmp : "/tmp") + "/corvane-recovery-bench";
}

// What the window's thread pays when a copy is due: the tick's snapshot and the start of the
// writer. The writes themselves are waited for outside the measured time.
void BM_TickOnTheWindowsThread(benchmark::State& state)
{
    const auto show = FullShow();
    RecoveryStore store(BenchFolder());
    const auto t0 = RecoverySchedule::Clock::time_point{};
    uint64_t revision = 1;
    for (auto _ : state) {
        const auto done = store.Tick(*show, Rig{}, "/bench.cvn", ++revision, true,
                                     t0 + revision * RecoverySchedule::kInterval);
        benchmark::DoNotOptimize(done);
        state.PauseTiming();
        store.Finish();
        state.ResumeTiming();
    }
    store.Remove();
}
BENCHMARK(BM_TickOnTheWindowsThread)->Unit(benchmark::kMillisecond);

// The snapshot alone: the copy of the whole show the writer works on.
void BM_Snapshot(benchmark::State& state)
{
    const auto show = FullShow();
    for (auto _ : state) {
        auto copy = std::make_unique<ShowData>(*show);
        benchmark::DoNotOptimize(copy.get());
    }
}
BENCHMARK(BM_Snapshot)->Unit(benchmark::kMillisecond);

// What the writer's thread does for one copy of the full show: the JSON text and the safe
// writes of the copy and its info, flushed to disk.
void BM_WriteOnTheWritersThread(benchmark::State& state)
{
    const auto show = FullShow();
    RecoveryStore store(BenchFolder());
    time_t savedAt = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(store.Write(show->Ref(), "/bench.cvn", ++savedAt));
    state.counters["json_bytes"] = static_cast<double>(ShowToJson(show->Ref()).dump().size());
    store.Remove();
}
BENCHMARK(BM_WriteOnTheWritersThread)->Unit(benchmark::kMillisecond);

}  // namespace
