// How long Undo and Redo of a step take in the main window (one iteration is an Undo and a Redo), from the command to the cue list
// shown again with the step selected: the document's exchange, the change listener, a memory's
// 90 rows listed again and the selection shown by every list. Needs a display (Xvfb).
#include <cstdlib>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <wx/app.h>

#include "app/command_ids.h"
#include "app/editor_frame.h"
#include "widgets/cue_list.h"

namespace {

// The recovery copies of the window measured go to a folder of their own, never the user's.
void UseTemporaryStateFolder()
{
    static std::string folder = [] {
        std::string pattern = "/tmp/corvane-bench-XXXXXX";
        const char* made = mkdtemp(pattern.data());
        return std::string(made ? made : "/tmp");
    }();
    setenv("XDG_STATE_HOME", folder.c_str(), 1);
    setenv("XDG_CACHE_HOME", folder.c_str(), 1);
}

void Command(dxEditorFrame* frame, int id)
{
    wxCommandEvent event(wxEVT_MENU, id);
    frame->ProcessWindowEvent(event);
}

// 90 steps: with the other memories' placeholder pages the show still fits the image, so the
// recovery copy is written as it would be.
constexpr int kSteps = 90;

void WindowUndoRedoOfAStepInALongMemory(benchmark::State& state)
{
    UseTemporaryStateFolder();
    auto* frame = new dxEditorFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxDefaultSize);
    frame->Show();
    std::vector<uint8_t> levels(kChannels, 40);
    auto show = std::make_unique<ShowData>();
    for (int step = 0; step < kSteps; ++step)
        show->memories[0].SetStep(step, 1000, 2000, levels.data());
    frame->Doc().Adopt(std::move(show), "", false);
    levels[0] = 41;
    frame->Doc().RecordStep(0, 50, 1000, 2000, levels.data());
    wxYield();

    for (auto _ : state) {
        Command(frame, ID_Undo);
        Command(frame, ID_Redo);
    }
    if (frame->CueList(0)->GetItemCount() != kSteps || frame->CueList(0)->SelectedStep() != 50)
        state.SkipWithError("Undo and Redo did not show the memory with the step selected");
    frame->Destroy();
    wxTheApp->ProcessIdle();
}
BENCHMARK(WindowUndoRedoOfAStepInALongMemory)->Unit(benchmark::kMicrosecond);

}  // namespace
