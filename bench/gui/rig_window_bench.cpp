// The rig in the window. A keystroke in the patch dialog's search field over the whole installed
// library, from the text to the matches listed, the first one chosen and its modes and channels
// shown and painted (goal: under 5 ms). And the window's start-up with a show whose rig has 100
// fixtures beside the same start-up without a rig (goal: within 1.1x): the window built and
// shown, the show adopted as Open adopts it, and everything it shows painted. Needs a display
// (Xvfb).
#include <cstdlib>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>
#include <wx/app.h>

#include "app/editor_frame.h"
#include "dialogs/patch_fixtures_dlg.h"
#include "files/fixture_library.h"
#include "widgets/fixtures_pane.h"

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

void PatchDialogSearchKeystroke(benchmark::State& state)
{
    const FixtureLibrary& library = InstalledFixtureLibrary();
    if (library.Definitions().empty()) {
        state.SkipWithError("qlcplus-data is not installed");
        return;
    }
    const Rig rig;
    auto* dialog =
        new dxPatchFixturesDlg(nullptr, library.Definitions(), LibraryProblemTexts(library), rig);
    dialog->Show();
    wxYield();
    // Each prefix of what an operator types is one keystroke; the empty text lists everything.
    const std::string typed = "stairville led par";
    size_t at = 0;
    size_t matches = 0;
    for (auto _ : state) {
        dialog->Search(wxString::FromUTF8(typed.substr(0, at)));
        dialog->Update();
        matches += dialog->Matches().size();
        at = (at + 1) % (typed.size() + 1);
    }
    benchmark::DoNotOptimize(matches);
    state.counters["entries"] = static_cast<double>(dialog->Catalogue().size());
    dialog->Destroy();
    wxTheApp->ProcessIdle();
}
BENCHMARK(PatchDialogSearchKeystroke)->Unit(benchmark::kMicrosecond);

// A rig of count fixtures of 5 channels, one after the other.
Rig RigOf(int count)
{
    Rig rig;
    for (int i = 0; i < count; ++i) {
        RigFixture fixture;
        fixture.name = "Par " + std::to_string(i + 1);
        fixture.maker = "Stairville";
        fixture.model = "LED PAR56";
        fixture.mode = "5 Channel";
        fixture.address = 1 + 5 * i;
        for (const char* name : {"Red", "Green", "Blue", "Colour", "Speed"})
            fixture.channels.push_back({name, ChannelKind::Other, -1});
        fixture.channels[0].kind = ChannelKind::Red;
        fixture.channels[1].kind = ChannelKind::Green;
        fixture.channels[2].kind = ChannelKind::Blue;
        rig.fixtures.push_back(fixture);
    }
    return rig;
}

void WindowStartUp(benchmark::State& state)
{
    UseTemporaryStateFolder();
    const Rig rig = RigOf(static_cast<int>(state.range(0)));
    size_t rows = 0;
    for (auto _ : state) {
        auto* frame =
            new dxEditorFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxDefaultSize);
        frame->Show();
        frame->Doc().Adopt(std::make_unique<ShowData>(), "", false, {}, rig);
        frame->Update();
        wxYield();
        rows = static_cast<size_t>(frame->FixturesPane()->GetItemCount());
        state.PauseTiming();
        frame->Destroy();
        wxTheApp->ProcessIdle();
        state.ResumeTiming();
    }
    if (rows != rig.fixtures.size())
        state.SkipWithError("the Fixtures pane does not list the rig");
    state.counters["fixtures"] = static_cast<double>(rig.fixtures.size());
}
BENCHMARK(WindowStartUp)->Arg(0)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace
