/*
 * Measures the JSON form of a show in both directions, and how fast the reader turns down text
 * that is no show. The writer and the lenient reader work on the same full show, built before
 * timing starts. The two refusal cases build their text first and hand it to one shared loop,
 * which reports an error if the reader accepts it.
 */
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "files/show_json.h"

namespace {

// Every memory with all 100 steps used, distinct levels and times such as an older-layout file
// holds: the largest JSON show there is (about 7 MB).
std::unique_ptr<ShowData> FullShow()
{
    auto show = NewEmptyShow();
    uint8_t levels[kChannels];
    for (int m = 0; m < kMemories; ++m)
        for (int s = 0; s < kSlots; ++s) {
            for (int c = 0; c < kChannels; ++c)
                levels[c] = static_cast<uint8_t>(m + s + c);
            show->memories[m].SetStep(s, 1234 + s, 7200000 + m, levels);
        }
    return show;
}

void BM_WriteFullShow(benchmark::State& state)
{
    auto show = FullShow();
    size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = ShowJsonText(show->Ref());
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_WriteFullShow)->Unit(benchmark::kMillisecond);

void BM_ReadFullShowLeniently(benchmark::State& state)
{
    // The temporary show lives until this statement ends, long enough for the text to be made from
    // it.
    const std::string text = ShowJsonText(FullShow()->Ref());
    auto show = std::make_unique<ShowData>();
    for (auto _ : state) {
        std::string error;
        if (!ParseShowJson(text, *show, &error, ShowJsonMode::Lenient))
            state.SkipWithError(error.c_str());
    }
}
BENCHMARK(BM_ReadFullShowLeniently)->Unit(benchmark::kMillisecond);

// Inputs that are no show, each 10 MB: the reader must refuse them in time linear in the text.
void Refuse(benchmark::State& state, const std::string& text)
{
    auto show = std::make_unique<ShowData>();
    for (auto _ : state) {
        std::string error;
        if (ParseShowJson(text, *show, &error))
            state.SkipWithError("accepted");
    }
    state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
}

void BM_RefuseTenMegabytesOfNesting(benchmark::State& state)
{
    // The brackets balance, so a missing one cannot be the reason for the refusal.
    Refuse(state, std::string(size_t{5} << 20, '[') + std::string(size_t{5} << 20, ']'));
}
BENCHMARK(BM_RefuseTenMegabytesOfNesting)->Unit(benchmark::kMillisecond);

void BM_RefuseAnObjectOfAMillionFields(benchmark::State& state)
{
    std::string text = "{";
    // Keys are distinct and an entry takes its digits plus five characters, so about 963 000
    // fields reach the size.
    for (int i = 0; text.size() < (size_t{10} << 20); ++i)
        text += (i ? ",\"" : "\"") + std::to_string(i) + "\":0";
    text += "}";
    Refuse(state, text);
}
BENCHMARK(BM_RefuseAnObjectOfAMillionFields)->Unit(benchmark::kMillisecond);

}  // namespace
