// How long the fine channel dialog with its 512 spin controls takes to open: construction alone,
// construction until its panel has been painted on the screen, and until the rows built in idle
// time are all there. Needs a display (Xvfb).
#include <chrono>

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/scrolwin.h>

#include "dialogs/fine_select_dlg.h"

namespace {

void DestroyAndFlush(wxDialog* dialog)
{
    dialog->Destroy();
    wxTheApp->ProcessIdle();
    wxYield();
}

void FineSelectDlgConstruct(benchmark::State& state)
{
    uint8_t table[kChannels] = {};
    for (auto _ : state) {
        dxFineSelectDlg* dialog = new dxFineSelectDlg(table);
        state.PauseTiming();
        DestroyAndFlush(dialog);
        state.ResumeTiming();
    }
}
BENCHMARK(FineSelectDlgConstruct)->Unit(benchmark::kMillisecond)->Iterations(5);

// Runs the event loop with idle time until done() holds; false after 10 s.
template <class Done>
bool RunUntil(Done done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        wxYield();
        wxTheApp->ProcessIdle();
    }
    return true;
}

void OpenDialog(benchmark::State& state, bool untilComplete)
{
    uint8_t table[kChannels] = {};
    for (auto _ : state) {
        dxFineSelectDlg* dialog = new dxFineSelectDlg(table);
        bool painted = false;
        wxWindow* panel = dialog->FindWindow(dxFineSelectDlg::ID_Panel);
        panel->Bind(wxEVT_PAINT, [&painted](wxPaintEvent& event) {
            painted = true;
            event.Skip();
        });
        dialog->Show();
        const bool done = untilComplete
                              ? RunUntil([&] { return painted && dialog->BuiltChannels() == kChannels; })
                              : RunUntil([&] { return painted; });
        if (!done)
            state.SkipWithError("the dialog was not complete within 10 s");
        state.PauseTiming();
        DestroyAndFlush(dialog);
        state.ResumeTiming();
    }
}

void FineSelectDlgConstructToShown(benchmark::State& state)
{
    OpenDialog(state, false);
}
BENCHMARK(FineSelectDlgConstructToShown)->Unit(benchmark::kMillisecond)->Iterations(5);

void FineSelectDlgConstructToAllRows(benchmark::State& state)
{
    OpenDialog(state, true);
}
BENCHMARK(FineSelectDlgConstructToAllRows)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
