// The fixture library's first use, side by side with the least any reader of the same files
// does: a plain pugixml loop that parses each .qxf and touches its top-level elements (goal: the
// library within 1.5x of it). And a search as the patch dialog runs it on every keystroke, over
// every entry of the installed library (goal: under 5 ms).

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include "files/fixture_library.h"

namespace {

const char kSystemFolder[] = "/usr/share/qlcplus/fixtures";

std::vector<std::string> DefinitionFiles()
{
    std::vector<std::string> files;
    std::error_code error;
    for (std::filesystem::recursive_directory_iterator it(kSystemFolder, error), end;
         !error && it != end; it.increment(error))
        if (it->path().extension() == ".qxf")
            files.push_back(it->path().string());
    std::sort(files.begin(), files.end());
    return files;
}

void BM_PlainPugixmlLoop(benchmark::State& state)
{
    const std::vector<std::string> files = DefinitionFiles();
    if (files.empty()) {
        state.SkipWithError("qlcplus-data is not installed");
        return;
    }
    for (auto _ : state) {
        std::size_t elements = 0;
        for (const std::string& file : files) {
            pugi::xml_document document;
            if (document.load_file(file.c_str()))
                for (const pugi::xml_node& node : document.child("FixtureDefinition").children())
                    elements += node.type() == pugi::node_element;
        }
        benchmark::DoNotOptimize(elements);
    }
    state.counters["files"] = static_cast<double>(files.size());
}
BENCHMARK(BM_PlainPugixmlLoop)->Unit(benchmark::kMillisecond);

void BM_LoadLibrary(benchmark::State& state)
{
    std::size_t definitions = 0;
    for (auto _ : state) {
        auto library = std::make_unique<FixtureLibrary>(std::vector<std::string>{kSystemFolder});
        definitions = library->Definitions().size();
        benchmark::DoNotOptimize(definitions);
        // The library is kept for the program's life; its freeing is not part of the load.
        state.PauseTiming();
        library.reset();
        state.ResumeTiming();
    }
    if (definitions == 0)
        state.SkipWithError("qlcplus-data is not installed");
    state.counters["definitions"] = static_cast<double>(definitions);
}
BENCHMARK(BM_LoadLibrary)->Unit(benchmark::kMillisecond);

// What a search field holds as an operator types "stairville par": each prefix is one keystroke.
void BM_SearchKeystroke(benchmark::State& state)
{
    static const FixtureLibrary library({kSystemFolder});
    if (library.Definitions().empty()) {
        state.SkipWithError("qlcplus-data is not installed");
        return;
    }
    const std::string typed = "stairville par";
    std::size_t at = 1;
    std::size_t matches = 0;
    for (auto _ : state) {
        matches += library.Search(typed.substr(0, at)).size();
        at = at % typed.size() + 1;
    }
    benchmark::DoNotOptimize(matches);
    state.counters["entries"] = static_cast<double>(library.Definitions().size());
}
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMicrosecond);

}  // namespace
