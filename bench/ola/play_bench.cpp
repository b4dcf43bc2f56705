// Measures `corvane-tool play` where it matters, at the receiver: a private olad takes a memory
// of fades on all 512 channels played in real time, and OLA's own client on the universe records
// when each frame arrives. Prints the frames received, the intervals between them (median, 99th
// percentile, largest) and the processor time play took (user and system) as a share of one
// core. The goals: a 99th percentile under 45 ms on an idle machine, under 2 % of a core.
//
// play_bench [SECONDS]   plays SECONDS of fades (120 by default)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "files/settings_file.h"
#include "tests/support/private_olad.h"

namespace {

constexpr unsigned kUniverse = 1;
// Each step fades for its whole duration of 5 s: every frame changes every channel.
constexpr int kStepMs = 5000;

double Percentile(std::vector<double> values, double share)
{
    std::sort(values.begin(), values.end());
    const size_t index = static_cast<size_t>(share * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

double Seconds(const timeval& time)
{
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
}

}  // namespace

int main(int argc, char** argv)
{
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 120;
    const int steps = std::clamp(seconds * 1000 / kStepMs, 1, kSlots);

    testsupport::PrivateOlad olad;
    if (!olad.Ok()) {
        std::fprintf(stderr, "play_bench: cannot start olad: %s\n", olad.Error().c_str());
        return 1;
    }
    testsupport::OlaReceiver receiver(olad.Port(), kUniverse);
    if (!receiver.Ok()) {
        std::fprintf(stderr, "play_bench: %s\n", receiver.Error().c_str());
        return 1;
    }

    auto show = std::make_unique<ShowData>();
    ShowRef ref = show->Ref();
    ResetShow(ref);
    std::mt19937 random(11);
    uint8_t levels[kChannels];
    for (int step = 0; step < steps; ++step) {
        for (uint8_t& level : levels)
            level = static_cast<uint8_t>(random());
        show->memories[0].SetStep(step, kStepMs, kStepMs, levels);
    }
    char folder[] = "/tmp/play_bench_XXXXXX";
    if (!mkdtemp(folder)) {
        std::perror("play_bench: mkdtemp");
        return 1;
    }
    const std::string path = std::string(folder) + "/fades.cvn";
    std::string error;
    if (!SaveShowFile(ref, path, &error, nullptr)) {
        std::fprintf(stderr, "play_bench: %s\n", error.c_str());
        return 1;
    }

    const std::string port = std::to_string(olad.Port());
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        execl(CORVANE_TOOL_BINARY, CORVANE_TOOL_BINARY, "play", path.c_str(), "--memory", "1",
              "--universe", "1", "--ola-port", port.c_str(), "--quiet",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage = {};
    wait4(pid, &status, 0, &usage);
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::filesystem::remove_all(folder);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "play_bench: corvane-tool play failed (status %d)\n", status);
        return 1;
    }
    // The last frames may still be on their way.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));

    const std::vector<testsupport::ReceivedFrame> frames = receiver.Frames();
    if (frames.size() < 2) {
        std::fprintf(stderr, "play_bench: only %zu frames arrived\n", frames.size());
        return 1;
    }
    std::vector<double> intervals;
    for (size_t i = 1; i < frames.size(); ++i)
        intervals.push_back(
            std::chrono::duration<double, std::milli>(frames[i].at - frames[i - 1].at).count());
    const double cpu = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
    std::printf("memory: %d steps of %d ms fades on %d channels, %d frames of 40 ms expected\n",
                steps, kStepMs, kChannels, steps * kStepMs / 40);
    std::printf("frames received: %zu in %.1f s\n", frames.size(), wall);
    std::printf("interval: median %.2f ms, p99 %.2f ms, max %.2f ms\n",
                Percentile(intervals, 0.5), Percentile(intervals, 0.99),
                *std::max_element(intervals.begin(), intervals.end()));
    std::printf("play CPU: %.3f s user+system = %.2f %% of a core\n", cpu, 100.0 * cpu / wall);
    return 0;
}
