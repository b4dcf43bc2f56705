#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include "files/cuebank_export.h"
#include "show/memory_player.h"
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

// Steps with random levels on the first usedChannels channels and 0 on the rest.
void FillSteps(StepSlots& memory, int steps, TimeValue fade, TimeValue duration,
               int usedChannels = kChannels)
{
    std::mt19937 random(7);
    uint8_t levels[kChannels] = {};
    for (int step = 0; step < steps; ++step) {
        for (int i = 0; i < usedChannels; ++i)
            levels[i] = static_cast<uint8_t>(random());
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
    MemoryPlayer player;
    player.Start(&memory);
    uint8_t frame[kChannels];
    for (auto _ : state) {
        if (!player.NextFrame(kCuebankFrameMs, frame)) {
            player.Start(&memory);
            player.NextFrame(kCuebankFrameMs, frame);
        }
        writer.WriteFrame(0, frame, kCuebankFrameMs);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["MB_written"] = static_cast<double>(writer.FileSize()) / 1e6;
    if (!writer.Close())
        state.SkipWithError(writer.Error().c_str());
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
    // The export flushes its file to disk before it renames it over the old one; so does the
    // copy it is measured against.
    ok = ok && ::fsync(fd) == 0;
    return ::close(fd) == 0 && ok;
}

// Wall-clock and processor time (user and system, so the kernel's copying counts) together:
// the processor time is steadier on a machine shared with other work.
struct Stopwatch {
    Clock::time_point wall = Clock::now();
    double cpu = CpuSeconds();

    static double CpuSeconds()
    {
        timespec now;
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
    }
    double WallSeconds() const
    {
        return std::chrono::duration<double>(Clock::now() - wall).count();
    }
    double CpuElapsed() const { return CpuSeconds() - cpu; }
};

// 100 steps, each a 20 s fade and 10 minutes long: two million frames. The argument is the
// number of channels in use: all 512 with random levels is the hardest case for the encoder.
// The export is timed against writing the same number of bytes to the same folder in 1 MiB writes,
// flushed to disk as the export's file is.
void BM_WholeExport(benchmark::State& state)
{
    constexpr TimeValue kFade = 20000;
    constexpr TimeValue kDuration = 600000;
    StepSlots memory;
    FillSteps(memory, kSlots, kFade, kDuration, static_cast<int>(state.range(0)));
    BenchFolder folder;
    if (!folder.Ok()) {
        state.SkipWithError("cannot create the folder");
        return;
    }
    const std::string exportPath = folder.File("export.s01");
    const std::string rawPath = folder.File("raw.bin");
    double exportWall = 0, exportCpu = 0, rawWall = 0, rawCpu = 0;
    uint64_t bytes = 0;
    for (auto _ : state) {
        const Stopwatch exportWatch;
        std::string error;
        if (!ExportCuebank(memory, exportPath, &error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        const double seconds = exportWatch.WallSeconds();
        state.SetIterationTime(seconds);
        exportWall += seconds;
        exportCpu += exportWatch.CpuElapsed();
        bytes = std::filesystem::file_size(exportPath);

        const Stopwatch rawWatch;
        if (!WriteRaw(rawPath, bytes)) {
            state.SkipWithError("raw write failed");
            return;
        }
        rawWall += rawWatch.WallSeconds();
        rawCpu += rawWatch.CpuElapsed();
        std::filesystem::remove(exportPath);
        std::filesystem::remove(rawPath);
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
    state.counters["frames"] = static_cast<double>(kSlots) * (kDuration / kCuebankFrameMs);
    state.counters["export_ms"] = exportWall / runs * 1e3;
    state.counters["raw_write_ms"] = rawWall / runs * 1e3;
    state.counters["ratio"] = exportWall / rawWall;
    state.counters["export_cpu_ms"] = exportCpu / runs * 1e3;
    state.counters["raw_write_cpu_ms"] = rawCpu / runs * 1e3;
    state.counters["cpu_ratio"] = exportCpu / rawCpu;
}
BENCHMARK(BM_WholeExport)
    ->Arg(kChannels)
    ->Arg(96)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

}  // namespace
