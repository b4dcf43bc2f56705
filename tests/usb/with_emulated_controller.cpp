// Runs a command while an emulated Corvane controller sits on an emulated USB bus, so that the
// editor (or any program using libusb) can be tried and tested without hardware:
//
//   with-emulated-controller [--memory FILE] [--animate] COMMAND [ARGUMENT...]
//
// --memory fills the controller's 65536-byte memory from FILE (a settings file is such an
// image). --animate changes all 512 live levels of the controller every 40 ms, as a running
// show would. The command's exit status is passed on.

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/usb/emulated_controller.h"

extern char** environ;

namespace {

volatile sig_atomic_t g_child = 0;

void ForwardSignal(int signal)
{
    if (g_child > 0)
        kill(g_child, signal);
}

int Usage()
{
    std::fprintf(stderr,
                 "usage: with-emulated-controller [--memory FILE] [--animate] COMMAND [ARGUMENT...]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    int first = 1;
    std::string memoryFile;
    bool animate = false;
    while (first < argc) {
        if (first + 1 < argc && std::strcmp(argv[first], "--memory") == 0) {
            memoryFile = argv[first + 1];
            first += 2;
        } else if (std::strcmp(argv[first], "--animate") == 0) {
            animate = true;
            ++first;
        } else {
            break;
        }
    }
    if (first >= argc)
        return Usage();

    EmulatedController controller;
    if (!controller.IsReady()) {
        std::fprintf(stderr, "with-emulated-controller: %s\n", controller.Error().c_str());
        return 1;
    }
    if (!memoryFile.empty()) {
        std::ifstream in(memoryFile, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "with-emulated-controller: cannot read %s\n", memoryFile.c_str());
            return 1;
        }
        controller.SetMemory(std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}));
    }

    // The testbed put its folder into UMOCKDEV_DIR; the child needs the preload library too.
    std::string preload = UMOCKDEV_PRELOAD_LIBRARY;
    if (const char* old = std::getenv("LD_PRELOAD"); old && *old)
        preload += std::string(":") + old;
    setenv("LD_PRELOAD", preload.c_str(), 1);

    std::signal(SIGINT, ForwardSignal);
    std::signal(SIGTERM, ForwardSignal);
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, argv[first], nullptr, nullptr, argv + first, environ);
    if (spawned != 0) {
        std::fprintf(stderr, "with-emulated-controller: %s: %s\n", argv[first],
                     std::strerror(spawned));
        return 127;
    }
    g_child = child;

    int status = 0;
    std::vector<uint8_t> levels(kChannels);
    for (unsigned tick = 0;; ++tick) {
        const pid_t done = waitpid(child, &status, animate ? WNOHANG : 0);
        if (done == child)
            break;
        if (done < 0 && errno != EINTR)
            return 1;
        if (animate) {
            for (int i = 0; i < kChannels; ++i)
                levels[i] = static_cast<uint8_t>(i + tick * 3);
            controller.SetLiveLevels(levels);
            const timespec period{0, 40 * 1000 * 1000};
            nanosleep(&period, nullptr);
        }
    }
    g_child = 0;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
