// Times whole-image transfers and single level exchanges against the emulated controller,
// through libusb and the emulated usbfs node: the figures include the emulation's own cost
// (one socket round trip per usbfs request), not a real bus.

#include <vector>

#include <benchmark/benchmark.h>

#include "device/controller_link.h"
#include "tests/usb/emulated_controller.h"

namespace {

constexpr int kImageSize = EmulatedController::kMemorySize;

// Builds a fresh emulated controller and a connected link for each call, then hands both to body,
// so setup stays outside the timed loop. The controller is declared before the link and therefore
// destroyed after it: its destructor ends the shared libusb context, which requires every device
// to be closed. body is a plain function pointer, so the lambdas passed in can't capture and get
// the state as a parameter.
void WithConnectedLink(benchmark::State& state, void (*body)(benchmark::State&, dxControllerLink&))
{
    EmulatedController controller;
    if (!controller.IsReady()) {
        state.SkipWithError(controller.Error().c_str());
        return;
    }
    dxControllerLink link;
    if (!link.Connect()) {
        state.SkipWithError("no connection to the emulated controller");
        return;
    }
    body(state, link);
}

void BM_WriteMemory(benchmark::State& state)
{
    WithConnectedLink(state, [](benchmark::State& s, dxControllerLink& link) {
        std::vector<uint8_t> image(kImageSize, 0x5A);
        for (auto _ : s) {
            if (!link.WriteMemory(image.data(), kImageSize))
                s.SkipWithError("write failed");
        }
        // One iteration moves the whole image, so ten iterations count as 10 * kImageSize bytes in
        // the reported throughput.
        s.SetBytesProcessed(s.iterations() * kImageSize);
    });
}

void BM_ReadMemory(benchmark::State& state)
{
    WithConnectedLink(state, [](benchmark::State& s, dxControllerLink& link) {
        std::vector<uint8_t> image(kImageSize);
        for (auto _ : s) {
            if (!link.ReadMemory(image.data(), kImageSize))
                s.SkipWithError("read failed");
            benchmark::DoNotOptimize(image.data());
        }
        s.SetBytesProcessed(s.iterations() * kImageSize);
    });
}

void BM_ExchangeDmx(benchmark::State& state)
{
    WithConnectedLink(state, [](benchmark::State& s, dxControllerLink& link) {
        std::vector<uint8_t> levels(kMaxPayload, 100);
        std::vector<uint8_t> live(kMaxPayload);
        for (auto _ : s) {
            // Only a negative count is a failure here; an exchange that returns 0 levels still
            // counts as done.
            if (link.ExchangeDmx(levels.data(), kMaxPayload, live.data()) < 0)
                s.SkipWithError("exchange failed");
        }
    });
}

// Wall-clock time is used because the thread spends much of a transfer waiting for the emulated
// bus, which CPU time would leave out.
BENCHMARK(BM_WriteMemory)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_ReadMemory)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_ExchangeDmx)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
