#include <chrono>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "document/show_document.h"
#include "show/device_image.h"

namespace {

constexpr int kOperations = 10000;

// Every memory with all 100 steps used, distinct levels on each.
std::unique_ptr<ShowData> FullShow()
{
    auto show = std::make_unique<ShowData>();
    ShowRef ref = show->Ref();
    ResetShow(ref);
    uint8_t levels[kChannels];
    for (int m = 0; m < kMemories; ++m)
        for (int s = 0; s < kSlots; ++s) {
            for (int c = 0; c < kChannels; ++c)
                levels[c] = static_cast<uint8_t>(m + s + c);
            show->memories[m].SetStep(s, 1000 + s, 5000 + m, levels);
        }
    return show;
}

// 10 000 step operations spread over the show (records, adds over deleted steps, deletes), then
// every one undone and redone. Reports the time of one undo and one redo and the history's
// bytes: its peak and the bytes of one step entry.
void BM_UndoRedoOfStepOperations(benchmark::State& state)
{
    struct YesToAll : ShowQuestions {
        Answer Ask(const Question&) override { return Answer::Yes; }
        std::string ChooseSavePath(const std::string&) override { return {}; }
    } yes;
    uint8_t levels[kChannels];
    double undoSeconds = 0;
    double redoSeconds = 0;
    size_t peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ShowDocument document;
        document.Adopt(FullShow(), {}, false);
        for (int i = 0; i < kOperations; ++i) {
            const int memory = i % kMemories;
            const int step = (i * 7) % kSlots;
            for (int c = 0; c < kChannels; ++c)
                levels[c] = static_cast<uint8_t>(i + c);
            switch (i % 3) {
            case 0: document.RecordStep(memory, step, 100, 2000, levels); break;
            case 1: document.DeleteStep(memory, step, yes); break;
            default: document.AddStep(memory, step, 300, 4000, levels); break;
            }
        }
        peak = document.History().PeakBytes();
        const size_t entries = document.History().Size();
        state.ResumeTiming();

        auto start = std::chrono::steady_clock::now();
        while (document.CanUndo())
            document.Undo();
        auto middle = std::chrono::steady_clock::now();
        while (document.CanRedo())
            document.Redo();
        auto end = std::chrono::steady_clock::now();
        undoSeconds += std::chrono::duration<double>(middle - start).count() / entries;
        redoSeconds += std::chrono::duration<double>(end - middle).count() / entries;
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["undo_us"] = undoSeconds / runs * 1e6;
    state.counters["redo_us"] = redoSeconds / runs * 1e6;
    state.counters["history_peak_bytes"] = static_cast<double>(peak);
    state.counters["step_entry_bytes"] = static_cast<double>(sizeof(HistoryEntry));
}
// A fixed count: the setup runs with the timer paused, so a faster undo would otherwise make the
// library ask for ever more iterations, each paying the whole setup.
BENCHMARK(BM_UndoRedoOfStepOperations)->Unit(benchmark::kMillisecond)->Iterations(5);

// The largest entries: an Import keeps the whole show; undo and redo swap it back in.
void BM_UndoRedoOfImport(benchmark::State& state)
{
    ShowDocument document;
    document.Adopt(FullShow(), {}, false);
    std::vector<uint8_t> image(kImageSize, 0xFF);
    document.Import(image.data());
    for (auto _ : state) {
        document.Undo();
        document.Redo();
    }
    state.counters["entry_bytes"] = static_cast<double>(document.History().Bytes());
}
BENCHMARK(BM_UndoRedoOfImport)->Unit(benchmark::kMicrosecond);

}  // namespace
