#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include "files/cuebank_export.h"
#include "files/cuebank_frame_builder.h"
#include "files/cuebank_writer.h"

namespace {

using Clock = std::chrono::steady_clock;

// A folder beside the working directory, so the files land on the build's filesystem.
class BenchFolder {
public:
    BenchFolder()
    {
        char pattern[] = "cuebank_bench_XXXXXX";
        if (mkdtemp(pattern))
            m_path = std::filesystem::absolute(pattern).string();
    }
    ~BenchFolder()
    {
        std::error_code ignored;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ignored);
    }
    bool Ok() const { return !m_path.empty(); }
    std::string File(const char* name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

void FillSteps(StepSlots& memory, int steps, TimeValue fade, TimeValue duration)
{
    std::mt19937 random(7);
    uint8_t levels[kChannels];
    for (int step = 0; step < steps; ++step) {
        for (uint8_t& level : levels)
            level = static_cast<uint8_t>(random());
        memory.SetStep(step, fade, duration, levels);
    }
}

// Renders and writes frames of memory one by one, starting again whenever it ends.
void FramesOf(benchmark::State& state, const StepMemory& memory)
{
    BenchFolder folder;
    CuebankWriter writer(1);
    if (!folder.Ok() || !writer.Open(folder.File("frames.s01"))) {
        state.SkipWithError("cannot create the output file");
        return;
    }
    CuebankFrameBuilder builder;
    builder.Start(&memory);
    uint8_t frame[kChannels];
    for (auto _ : state) {
        if (!builder.NextFrame(kCuebankFrameMs, frame)) {
            builder.Start(&memory);
            builder.NextFrame(kCuebankFrameMs, frame);
        }
        writer.WriteFrame(0, frame, kCuebankFrameMs);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["MB_written"] = static_cast<double>(writer.FileSize()) / 1e6;
    if (!writer.Close())
        state.SkipWithError(writer.Error().utf8_str());
}

void BM_HeldStepFrame(benchmark::State& state)
{
    StepSlots memory;
    FillSteps(memory, 1, 0, std::numeric_limits<TimeValue>::max());
    FramesOf(state, memory);
}
BENCHMARK(BM_HeldStepFrame);

// Every frame of a 3 s fade between random levels changes nearly all 512 channels.
void BM_FullFadeFrame(benchmark::State& state)
{
    StepSlots memory;
    FillSteps(memory, kSlots, 3000, 3000);
    FramesOf(state, memory);
}
BENCHMARK(BM_FullFadeFrame);

bool WriteRaw(const std::string& path, uint64_t size)
{
    static const std::vector<uint8_t> chunk(1 << 20, 0x5A);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    bool ok = true;
    while (ok && size > 0) {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(size, chunk.size()));
        ok = ::write(fd, chunk.data(), n) == static_cast<ssize_t>(n);
        size -= n;
    }
    return ::close(fd) == 0 && ok;
}

double Seconds(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// 100 steps, each a 20 s fade and 10 minutes long: two million frames. The export is timed
// against writing the same number of bytes to the same folder in 1 MiB writes.
void BM_WholeExport(benchmark::State& state)
{
    StepSlots memory;
    FillSteps(memory, kSlots, 20000, 600000);
    BenchFolder folder;
    if (!folder.Ok()) {
        state.SkipWithError("cannot create the folder");
        return;
    }
    const std::string exportPath = folder.File("export.s01");
    const std::string rawPath = folder.File("raw.bin");
    double exportTime = 0;
    double rawTime = 0;
    uint64_t bytes = 0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        wxString error;
        if (!ExportCuebank(memory, exportPath, &error)) {
            state.SkipWithError(error.utf8_str());
            return;
        }
        const double seconds = Seconds(start);
        state.SetIterationTime(seconds);
        exportTime += seconds;
        bytes = std::filesystem::file_size(exportPath);

        start = Clock::now();
        if (!WriteRaw(rawPath, bytes)) {
            state.SkipWithError("raw write failed");
            return;
        }
        rawTime += Seconds(start);
        std::filesystem::remove(exportPath);
        std::filesystem::remove(rawPath);
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
    state.counters["frames"] = 2000000;
    state.counters["export_ms"] = exportTime / runs * 1e3;
    state.counters["raw_write_ms"] = rawTime / runs * 1e3;
    state.counters["ratio"] = exportTime / rawTime;
}
BENCHMARK(BM_WholeExport)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
