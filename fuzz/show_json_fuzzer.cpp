// Reads any bytes as a JSON show the way `corvane-tool build` does. When the show is accepted it
// is encoded, the image decoded and the show encoded again; aborts when the two images differ
// beyond what the decoder deliberately does not take back, when a decoded memory holds other
// steps than the encoder keeps, when the show's own dump is not read back as the same show, when
// an accepted show holds a time that an image would change, or when the text gives a field twice
// in one object and is accepted all the same. The lenient mode must accept whatever the strict
// one does, and read back its own dump of every show it accepts. The same bytes are read as a
// clipboard's list of steps: a refusal has a message and no steps, an accepted list holds at most
// 100 steps with times an image keeps and reads back from its own text, and a show accepted as a
// show gives the used slots of the memory asked for.

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "files/json_text.h"
#include "files/show_json.h"
#include "fuzz/kept_steps.h"
#include "show/device_image.h"

namespace {

constexpr char kFuzzer[] = "show_json_fuzzer";
constexpr uint8_t kErased = 0xFF;

bool AllBytes(const uint8_t* bytes, uint8_t value)
{
    for (int c = 0; c < kChannels; ++c)
        if (bytes[c] != value)
            return false;
    return true;
}

bool AnyAbove(const uint8_t* bytes, uint8_t value)
{
    for (int c = 0; c < kChannels; ++c)
        if (bytes[c] > value)
            return true;
    return false;
}

// The decoder reads three things differently from how they were written: a preheat table of
// only erased bytes is no table, a mask without a byte above 191 is no mask, and a group entry
// of -1 is the entry's own index. Those places are compared with what the decoder makes of them;
// every other byte of the two images must be the same.
void ExpectSameImages(const ShowData& show, std::vector<uint8_t> first,
                      const std::vector<uint8_t>& second)
{
    auto erasePage = [&](int page, int flagOffset) {
        Expect(second[flagOffset] == kErased, kFuzzer, "table flag", -1, flagOffset);
        std::memset(&first[page * kPageSize], kErased, kPageSize);
        first[flagOffset] = kErased;
    };
    if (first[kPreheatFlagOffset] != kErased && AllBytes(show.preheat, kErased))
        erasePage(kPreheatPage, kPreheatFlagOffset);
    if (first[kMaskFlagOffset] != kErased && !AnyAbove(show.mask, 191))
        erasePage(kMaskPage, kMaskFlagOffset);
    for (int i = 0; i < kTableEntries; ++i) {
        if (show.settings.groups[i] != -1)
            continue;
        for (int b = 0; b < 4; ++b)
            first[kGroupTableOffset + 4 * i + b] = static_cast<uint8_t>(i >> (8 * b));
    }
    for (int i = 0; i < kImageSize; ++i)
        Expect(first[i] == second[i], kFuzzer, "second image", -1, i);
}

// Whether the JSON text gives a key twice in one object, told apart from the reader's own check:
// the library's parse with a callback sees every key of every object in turn.
bool GivesAFieldTwice(const std::string& text)
{
    std::vector<std::set<std::string>> open;
    bool twice = false;
    ShowJson::parser_callback_t note = [&](int, ShowJson::parse_event_t event, ShowJson& value) {
        if (event == ShowJson::parse_event_t::object_start)
            open.emplace_back();
        else if (event == ShowJson::parse_event_t::object_end)
            open.pop_back();
        else if (event == ShowJson::parse_event_t::key && !open.empty())
            twice = twice || !open.back().insert(value.get<std::string>()).second;
        return true;
    };
    try {
        static_cast<void>(ShowJson::parse(text, note));
    } catch (const ShowJson::exception&) {
        return false;
    }
    return twice;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Shows are large, so each is made once; the reader and the decoder reset them on every run.
    static ShowData* const first = new ShowData;
    static ShowData* const second = new ShowData;
    static ShowData* const reread = new ShowData;
    static std::vector<uint8_t> encoded(kImageSize);
    static std::vector<uint8_t> reencoded(kImageSize);

    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const bool lenient = ParseShowJson(text, *first, &error, ShowJsonMode::Lenient);
    if (lenient) {
        const ShowJson json = ShowToJson(*first);
        Expect(ParseShowJson(FormatJson(json), *reread, &error, ShowJsonMode::Lenient), kFuzzer,
               "lenient reading of its own dump");
        Expect(ShowToJson(*reread) == json, kFuzzer, "show read leniently from its own dump");
    }
    const int memory = static_cast<int>(size % kMemories);
    StepList steps;
    std::string stepsError;
    if (ParseStepList(text, memory, &steps, &stepsError)) {
        Expect(steps.size() <= kSlots, kFuzzer, "step count of a step list");
        for (const CueStep& step : steps)
            Expect(step.fadeTime != kNoTime && ImageKeepsTime(step.fadeTime) &&
                       ImageKeepsTime(step.duration),
                   kFuzzer, "time of a step list", memory);
        StepList again;
        Expect(ParseStepList(StepListText(steps), 0, &again, &stepsError) &&
                   StepListToJson(again) == StepListToJson(steps),
               kFuzzer, "step list read back from its own text");
    } else {
        Expect(steps.empty() && !stepsError.empty(), kFuzzer, "refusal of a step list");
    }

    if (!ParseShowJson(text, *first, &error)) {
        Expect(!error.empty(), kFuzzer, "refusal without a message");
        return 0;
    }
    {
        StepList used;
        for (int j = 0; j < kSlots; ++j)
            if (first->memories[memory].IsUsed(j))
                used.push_back(first->memories[memory].Slot(j));
        Expect(StepListToJson(steps) == StepListToJson(used), kFuzzer,
               "step list of a show's memory", memory);
    }
    Expect(lenient, kFuzzer, "strict acceptance of a show the lenient mode refuses");
    Expect(!GivesAFieldTwice(text), kFuzzer, "acceptance of a field given twice");
    for (int m = 0; m < kMemories; ++m) {
        for (int j = 0; j < kSlots; ++j) {
            if (!first->memories[m].IsUsed(j))
                continue;
            Expect(ImageKeepsTime(first->memories[m].GetFadeTime(j)) &&
                       ImageKeepsTime(first->memories[m].GetDuration(j)),
                   kFuzzer, "accepted time", m, j);
        }
    }

    // What dump prints for the accepted show is read back as the same show.
    const ShowJson json = ShowToJson(*first);
    Expect(ParseShowJson(FormatJson(json), *reread, &error), kFuzzer, "reading of its own dump");
    Expect(ShowToJson(*reread) == json, kFuzzer, "show read from its own dump");

    ShowRef firstRef = first->Ref();
    const ImagePages pages = CountImagePages(firstRef);
    int pageLimit = 0;
    if (!EncodeImage(firstRef, encoded.data(), &pageLimit)) {
        Expect(pageLimit == pages.limit && pages.used > pageLimit, kFuzzer, "refused show");
        return 0;
    }
    Expect(pageLimit == 0 && pages.used <= pages.limit, kFuzzer, "accepted show");

    ShowRef secondRef = second->Ref();
    Expect(DecodeImage(secondRef, encoded.data()), kFuzzer, "decode result");
    ExpectKeptSteps(*first, *second, kFuzzer);
    Expect(EncodeImage(secondRef, reencoded.data()), kFuzzer, "encode result");
    ExpectSameImages(*first, encoded, reencoded);
    return 0;
}
