// Importing a QLC+ workspace whose 30 chasers fill the image's 126 step pages with scenes of 512
// channels, beside 1 000 scenes no chaser uses (about 6 MB of XML): reading it, making the rig
// and memories of it, and the document's one change, alone and as the tool does them in a row
// (goal: the whole import under 50 ms).

#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "document/show_document.h"
#include "files/qlc_import.h"
#include "files/qlc_workspace.h"

namespace {

constexpr int kChasers = kMemories;
constexpr int kUsedScenes = 126;
constexpr int kUnusedScenes = 1000;

// The FixtureVal holds channel,level pairs for fixture 0, channels counted from 0. A level is (7 *
// channel + seed) mod 256: seed 3 gives "0,3,1,10,2,17" and so on, and wraps to 6 at channel 37.
// Scenes whose seeds differ by less than 256 therefore differ on every channel.
std::string Scene(int id, int seed)
{
    std::string text = "  <Function ID=\"" + std::to_string(id) + "\" Type=\"Scene\" Name=\"Scene " +
                       std::to_string(id) +
                       "\">\n   <Speed FadeIn=\"1000\" FadeOut=\"0\" Duration=\"3000\"/>\n"
                       "   <FixtureVal ID=\"0\">";
    for (int c = 0; c < kChannels; ++c)
        text += (c ? "," : "") + std::to_string(c) + "," + std::to_string((c * 7 + seed) % 256);
    return text + "</FixtureVal>\n  </Function>\n";
}

// 30 chasers of 4 or 5 steps, 126 in all, each step its own scene.
std::string FullWorkspace()
{
    // One fixture with ID 0 spans the whole universe; the scenes' FixtureVal elements refer to it
    // by that ID.
    std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE Workspace>\n<Workspace>\n <Engine>\n"
        "  <Fixture><Manufacturer>Generic</Manufacturer><Model>Generic</Model><Mode>Generic</Mode>"
        "<ID>0</ID><Name>Universe</Name><Universe>0</Universe><Address>0</Address>"
        "<Channels>512</Channels></Fixture>\n";
    // The scenes get IDs 1000 to 2125, clear of the chasers' 0 to 29. The steps below use 1000 to
    // 1125 in order, which leaves the last 1000 scenes unused.
    for (int s = 0; s < kUsedScenes + kUnusedScenes; ++s)
        text += Scene(1000 + s, s);
    int scene = 1000;
    for (int c = 0; c < kChasers; ++c) {
        // With the PerStep modes the times on each Step count, not the zeros in the chaser's own
        // Speed.
        text += "  <Function ID=\"" + std::to_string(c) + "\" Type=\"Chaser\" Name=\"Chaser " +
                std::to_string(c + 1) +
                "\">\n   <Speed FadeIn=\"0\" FadeOut=\"0\" Duration=\"0\"/>\n"
                "   <Direction>Forward</Direction>\n   <RunOrder>Loop</RunOrder>\n"
                "   <SpeedModes FadeIn=\"PerStep\" FadeOut=\"PerStep\" Duration=\"PerStep\"/>\n";
        // 126 - 4 * 30 = 6, so the first six chasers take a fifth step: 6 * 5 + 24 * 4 = 126, one
        // for each used scene.
        const int steps = c < kUsedScenes - 4 * kChasers ? 5 : 4;
        for (int k = 0; k < steps; ++k)
            text += "   <Step Number=\"" + std::to_string(k) +
                    "\" FadeIn=\"500\" Hold=\"1500\" FadeOut=\"0\">" + std::to_string(scene++) +
                    "</Step>\n";
        text += "  </Function>\n";
    }
    return text + " </Engine>\n</Workspace>\n";
}

const std::string& Text()
{
    // Built once and shared, so the benchmarks all work on the same bytes.
    static const std::string text = FullWorkspace();
    return text;
}

std::vector<ImportedMemory> Chosen(const QlcImport& import)
{
    std::vector<ImportedMemory> memories;
    for (const QlcMemory& memory : import.memories)
        if (memory.byDefault)
            memories.push_back({static_cast<int>(memories.size()), memory.steps});
    return memories;
}

void BM_ReadWorkspace(benchmark::State& state)
{
    for (auto _ : state) {
        QlcWorkspace workspace;
        std::string problem;
        benchmark::DoNotOptimize(ReadQlcWorkspace(Text().data(), Text().size(), &workspace, &problem));
    }
    state.counters["bytes"] = static_cast<double>(Text().size());
}
BENCHMARK(BM_ReadWorkspace)->Unit(benchmark::kMillisecond);

void BM_MakeRigAndMemories(benchmark::State& state)
{
    QlcWorkspace workspace;
    std::string problem;
    // Read once before the loop, so the XML's cost stays out of this figure.
    ReadQlcWorkspace(Text().data(), Text().size(), &workspace, &problem);
    for (auto _ : state)
        benchmark::DoNotOptimize(ImportQlcWorkspace(workspace, nullptr));
}
BENCHMARK(BM_MakeRigAndMemories)->Unit(benchmark::kMillisecond);

void BM_WholeImport(benchmark::State& state)
{
    int pages = 0;
    for (auto _ : state) {
        QlcWorkspace workspace;
        std::string problem;
        ReadQlcWorkspace(Text().data(), Text().size(), &workspace, &problem);
        const QlcImport import = ImportQlcWorkspace(workspace, nullptr);
        // Each import needs a fresh document, or it would act on the result of the one before;
        // making it is no part of an import and is not timed.
        state.PauseTiming();
        ShowDocument document;
        state.ResumeTiming();
        const Outcome outcome =
            document.ImportMemories("Import", "Import", Chosen(import), &import.rig);
        // A refused import would give a misleadingly short time, so the run ends with an error.
        if (!outcome.done) {
            state.SkipWithError("the import was refused");
            return;
        }
        pages = document.Pages().used;
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_WholeImport)->Unit(benchmark::kMillisecond);

}  // namespace
