#include <climits>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "files/json_text.h"
#include "files/show_json.h"
#include "sample_show.h"
#include "show/device_image.h"
#include "show/device_options.h"

namespace {

using Image = std::vector<uint8_t>;

Image Encode(ShowData& show)
{
    Image image(kImageSize);
    EXPECT_TRUE(EncodeImage(show.Ref(), image.data()));
    return image;
}

std::unique_ptr<ShowData> Decode(const Image& image)
{
    auto show = std::make_unique<ShowData>();
    ShowRef ref = show->Ref();
    DecodeImage(ref, image.data());
    return show;
}

// What dump prints for an image, read back as build reads it.
std::unique_ptr<ShowData> DumpAndRead(const ShowData& show, std::string* text = nullptr)
{
    const std::string json = FormatJson(ShowToJson(show));
    if (text)
        *text = json;
    auto back = std::make_unique<ShowData>();
    std::string error;
    EXPECT_TRUE(ParseShowJson(json, *back, &error)) << error;
    return back;
}

// An older-layout image (version byte 255) with every place empty.
Image OlderImage()
{
    Image image(kImageSize, 0);
    for (int m = 0; m < 12; ++m)
        for (int j = 0; j < 10; ++j)
            std::memset(&image[m * 256 + j * 8], 0xFF, 4);
    image[0xFFFF] = 255;
    return image;
}

void PutOlderStep(Image& image, int memory, int place, int32_t fade, int32_t duration,
                  uint8_t level)
{
    const int offset = memory * 256 + place * 8;
    std::memcpy(&image[offset], &fade, 4);  // little-endian, as the machines we build for
    std::memcpy(&image[offset + 4], &duration, 4);
    std::memset(&image[0x0C00 + memory * 5120 + place * 512], level, 512);
}

TEST(ShowJson, DumpThenBuildGivesTheSameImage)
{
    const struct {
        const char* what;
        std::function<void(ShowData&)> fill;
    } cases[] = {
        {"empty show", [](ShowData& show) { ShowRef ref = show.Ref(); ResetShow(ref); }},
        {"sample show", FillSampleShow},
        {"126 pages", [](ShowData& show) {
             ShowRef ref = show.Ref();
             ResetShow(ref);
             const uint8_t levels[kChannels] = {1, 2, 3};
             for (int j = 0; j < 97; ++j)
                 show.memories[0].SetStep(j, 100 * j, 6553200 - j, levels);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto show = std::make_unique<ShowData>();
        c.fill(*show);
        const Image written = Encode(*show);
        const auto loaded = Decode(written);
        const auto built = DumpAndRead(*loaded);
        ExpectSameShow(*loaded, *built);
        EXPECT_EQ(Encode(*built), written);
    }
}

TEST(ShowJson, AMemoryKeptAsAPlaceholderDumpsAsOneStepAndBuildsAsAPlaceholder)
{
    auto show = std::make_unique<ShowData>();
    ShowRef ref = show->Ref();
    ResetShow(ref);
    const Image written = Encode(*show);
    const ShowJson json = ShowToJson(*Decode(written));
    for (const ShowJson& memory : json["memories"]) {
        ASSERT_EQ(memory["steps"].size(), 1u);
        const ShowJson& step = memory["steps"][0];
        EXPECT_EQ(step["step"], 1);
        EXPECT_EQ(step["fade"], 0);
        EXPECT_EQ(step["duration"], -1);
        EXPECT_EQ(step["levels"], ShowJson(std::vector<int>(kChannels, 0)));
    }
    ShowData built;
    ASSERT_TRUE(ShowFromJson(json, built, nullptr));
    EXPECT_EQ(Encode(built), written);
}

TEST(ShowJson, DumpOfAnErasedImage)
{
    const ShowJson json = ShowToJson(*Decode(Image(kImageSize, 0xFF)));
    const ShowJson& settings = json["settings"];
    for (int i = 0; i < kOptionBytes; ++i)
        EXPECT_EQ(settings[kOptionTable[i].jsonKey],
                  i < kOlderOptionCount ? 255 : i == kOptionFlashButtonsEnabled ? 1 : 0)
            << kOptionTable[i].jsonKey;
    for (int i = 0; i < kTableEntries; ++i) {
        EXPECT_EQ(settings["groups"][i], i);
        EXPECT_EQ(settings["switch_delays"][i], 5);
    }
    EXPECT_EQ(settings["switch_modes"], 0);
    ASSERT_EQ(json["memories"].size(), 30u);
    for (int m = 0; m < kMemories; ++m) {
        EXPECT_EQ(json["memories"][m]["memory"], m + 1);
        EXPECT_TRUE(json["memories"][m]["steps"].empty()) << "memory " << m + 1;
    }
}

TEST(ShowJson, DumpOfAnAllZeroImageIsTheEmptyShow)
{
    auto empty = std::make_unique<ShowData>();
    ShowRef ref = empty->Ref();
    ResetShow(ref);
    EXPECT_EQ(ShowToJson(*Decode(Image(kImageSize, 0))), ShowToJson(*empty));
    EXPECT_EQ(ShowToJson(*empty)["settings"]["flash_buttons_enabled"], 1);
}

TEST(ShowJson, DumpOfAnOlderLayoutKeepsGapsAndAnyTimeAndBuildTakesItBack)
{
    Image image = OlderImage();
    PutOlderStep(image, 0, 0, 2050, -2, 10);
    PutOlderStep(image, 0, 2, INT32_MAX, INT32_MIN, 20);
    PutOlderStep(image, 11, 9, -3, -1, 30);
    image[0xFF10] = 3;
    const auto loaded = Decode(image);
    const ShowJson json = ShowToJson(*loaded);

    const ShowJson& first = json["memories"][0]["steps"];
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0]["step"], 1);
    EXPECT_EQ(first[0]["fade"], 2050);
    EXPECT_EQ(first[0]["duration"], 6553400) << "the older layout's STOP duration";
    EXPECT_EQ(first[0]["levels"][511], 10);
    EXPECT_EQ(first[1]["step"], 3) << "the gap stays a gap";
    EXPECT_EQ(first[1]["fade"], INT32_MAX);
    EXPECT_EQ(first[1]["duration"], INT32_MIN);
    const ShowJson& last = json["memories"][11]["steps"];
    ASSERT_EQ(last.size(), 1u);
    EXPECT_EQ(last[0]["step"], 10);
    EXPECT_EQ(last[0]["fade"], -3);
    EXPECT_EQ(last[0]["duration"], -1);
    EXPECT_EQ(json["settings"]["merge_mode"], 3);

    // A time that an image of the current layout cannot keep is refused by build; without it the
    // show, the older layout's STOP duration included, comes back.
    std::string error;
    auto built = std::make_unique<ShowData>();
    EXPECT_FALSE(ParseShowJson(FormatJson(json), *built, &error));
    EXPECT_EQ(error, "memories[0].steps[1].fade: time 2147483647 ms is longer than the longest an "
                     "image holds, 6553200 ms (1h49:13.2)");
    loaded->memories[0].ClearStep(2);
    ExpectSameShow(*loaded, *DumpAndRead(*loaded));
}

TEST(ShowJson, EveryValueDumpCanPrintIsAccepted)
{
    auto show = std::make_unique<ShowData>();
    ShowRef ref = show->Ref();
    ResetShow(ref);
    for (int i = 0; i < kOptionBytes; ++i)
        OptionByte(show->settings, i) = 255;
    show->settings.groups[0] = INT32_MIN;
    show->settings.groups[1] = INT32_MAX;
    show->settings.switchDelays[0] = INT32_MIN;
    show->settings.switchDelays[1] = INT32_MAX;
    show->settings.switchModes = UINT32_MAX;
    show->mask16[0] = 0x80;
    show->mask16[1] = 0x7F;
    show->mask16[2] = 0xFF;
    std::memset(show->preheat, 255, kChannels);
    std::memset(show->mask, 255, kChannels);
    uint8_t levels[kChannels];
    std::memset(levels, 255, kChannels);
    // Any time an image keeps (a fade time but none, which would make the slot empty), up to
    // slot 100.
    const TimeValue fades[] = {kMaxWordTime, kOlderStopDuration, kTimeStop, kTimeOff, 0, 7};
    const TimeValue durations[] = {kMaxWordTime, kOlderStopDuration, kNoTime, kTimeStop, kTimeOff,
                                   0};
    for (int j = 0; j < 6; ++j)
        show->memories[29].SetStep(94 + j, fades[j], durations[j], levels);

    std::string text;
    const auto built = DumpAndRead(*show, &text);
    ExpectSameShow(*show, *built);
    EXPECT_NE(text.find("\"mask16\": [\n    -128, 127, -1, 0,"), std::string::npos)
        << "fine-channel values are printed signed, 16 to a line";
}

// A small valid show as JSON; each case below breaks one thing in it.
ShowJson SmallShowJson()
{
    ShowData show;
    ShowRef ref = show.Ref();
    ResetShow(ref);
    const uint8_t levels[kChannels] = {255};
    show.memories[1].SetStep(0, 2000, 5000, levels);
    show.memories[1].SetStep(1, 0, 1000, levels);
    return ShowToJson(show);
}

TEST(ShowJson, BadInputIsRefusedWithTheFieldNamed)
{
    const struct {
        std::function<void(ShowJson&)> breakIt;
        const char* message;
    } cases[] = {
        {[](ShowJson& j) { j = 5; }, "the show: expected an object, found number"},
        {[](ShowJson& j) { j.erase("settings"); }, "missing field \"settings\""},
        {[](ShowJson& j) { j["settings"].erase("fade_table"); },
         "settings: missing field \"fade_table\""},
        {[](ShowJson& j) { j["settings"]["fade_tabel"] = 1; }, "settings.fade_tabel: unknown field"},
        {[](ShowJson& j) { j["settings"]["merge_mode"] = "HTP"; },
         "settings.merge_mode: expected an integer, found string"},
        {[](ShowJson& j) { j["settings"]["merge_mode"] = 1.5; },
         "settings.merge_mode: expected an integer, found 1.5"},
        {[](ShowJson& j) { j["settings"]["store_key"] = 256; },
         "settings.store_key: option byte 256 is outside 0..255"},
        {[](ShowJson& j) { j["settings"]["off_key"] = -1; },
         "settings.off_key: option byte -1 is outside 0..255"},
        {[](ShowJson& j) { j["settings"]["groups"].erase(0); },
         "settings.groups: expected 32 integers, found 31"},
        {[](ShowJson& j) { j["settings"]["groups"][3] = 2147483648LL; },
         "settings.groups[3]: 2147483648 is not a 32-bit integer"},
        {[](ShowJson& j) { j["settings"]["switch_delays"][0] = -2147483649LL; },
         "settings.switch_delays[0]: -2147483649 is not a 32-bit integer"},
        {[](ShowJson& j) { j["settings"]["switch_delays"][1] = 0.5; },
         "settings.switch_delays[1]: 0.5 is not a 32-bit integer"},
        {[](ShowJson& j) { j["settings"]["merge_mode"] = -1; },
         "settings.merge_mode: option byte -1 is outside 0..255"},
        {[](ShowJson& j) { j["settings"]["groups"][31] = -2147483649LL; },
         "settings.groups[31]: -2147483649 is not a 32-bit integer"},
        {[](ShowJson& j) { j["settings"]["groups"][0] = 18446744073709551615ULL; },
         "settings.groups[0]: 18446744073709551615 is not a 32-bit integer"},
        {[](ShowJson& j) { j["settings"]["switch_modes"] = -1; },
         "settings.switch_modes: switch mode word -1 is outside 0..4294967295"},
        {[](ShowJson& j) { j["settings"]["switch_modes"] = 4294967296LL; },
         "settings.switch_modes: switch mode word 4294967296 is outside 0..4294967295"},
        {[](ShowJson& j) { j["preheat"][5] = 256; }, "preheat[5]: level 256 is outside 0..255"},
        {[](ShowJson& j) { j["preheat"][0] = -1; }, "preheat[0]: level -1 is outside 0..255"},
        {[](ShowJson& j) { j["mask"][0] = 18446744073709551615ULL; },
         "mask[0]: level 18446744073709551615 is outside 0..255"},
        {[](ShowJson& j) { j["mask"] = "none"; },
         "mask: expected an array of 512 levels, found string"},
        {[](ShowJson& j) { j["mask16"][0] = 128; },
         "mask16[0]: fine-channel value 128 is outside -128..127"},
        {[](ShowJson& j) { j["mask16"][511] = -129; },
         "mask16[511]: fine-channel value -129 is outside -128..127"},
        {[](ShowJson& j) { j["memories"] = ShowJson::object(); },
         "memories: expected an array of memories, found object"},
        {[](ShowJson& j) { j["memories"][4]["memory"] = 31; },
         "memories[4].memory: memory 31 is outside 1..30"},
        {[](ShowJson& j) { j["memories"][4]["memory"] = 0; },
         "memories[4].memory: memory 0 is outside 1..30"},
        {[](ShowJson& j) { j["memories"][4]["memory"] = -1; },
         "memories[4].memory: memory -1 is outside 1..30"},
        {[](ShowJson& j) { j["memories"][4]["memory"] = 2; },
         "memories[4].memory: memory 2 is listed twice"},
        {[](ShowJson& j) { j["memories"][1]["steps"][1]["step"] = 101; },
         "memories[1].steps[1].step: step 101 is outside 1..100"},
        {[](ShowJson& j) { j["memories"][1]["steps"][0]["step"] = 0; },
         "memories[1].steps[0].step: step 0 is outside 1..100"},
        {[](ShowJson& j) { j["memories"][1]["steps"][0]["step"] = -1; },
         "memories[1].steps[0].step: step -1 is outside 1..100"},
        {[](ShowJson& j) { j["memories"][1]["steps"][1]["step"] = 1; },
         "memories[1].steps[1].step: step 1 is listed twice"},
        {[](ShowJson& j) { j["memories"][1]["steps"][0].erase("duration"); },
         "memories[1].steps[0]: missing field \"duration\""},
        {[](ShowJson& j) { j["memories"][1]["steps"][0]["fade"] = 4294967294LL; },
         "memories[1].steps[0].fade: 4294967294 is not a 32-bit integer"},
        {[](ShowJson& j) { j["memories"][1]["steps"][0]["fade"] = -2147483649LL; },
         "memories[1].steps[0].fade: -2147483649 is not a 32-bit integer"},
        {[](ShowJson& j) { j["memories"][1]["steps"][1]["duration"] = -2147483649LL; },
         "memories[1].steps[1].duration: -2147483649 is not a 32-bit integer"},
        {[](ShowJson& j) { j["memories"][1]["steps"][0]["duration"] = 1e10; },
         "memories[1].steps[0].duration: 10000000000.0 is not a 32-bit integer"},
        {[](ShowJson& j) { j["memories"][1]["steps"][0]["fade"] = -1; },
         "memories[1].steps[0].fade: a step's fade time cannot be -1 (no time)"},
        // Times a save would change: clamped, or read as a special value.
        {[](ShowJson& j) { j["memories"][1]["steps"][0]["fade"] = -4; },
         "memories[1].steps[0].fade: time -4 is not one: a negative time is -1 (none), -2 (STOP) "
         "or -3 (OFF)"},
        {[](ShowJson& j) { j["memories"][1]["steps"][1]["duration"] = INT32_MIN; },
         "memories[1].steps[1].duration: time -2147483648 is not one: a negative time is -1 "
         "(none), -2 (STOP) or -3 (OFF)"},
        {[](ShowJson& j) { j["memories"][1]["steps"][0]["duration"] = 6553201; },
         "memories[1].steps[0].duration: time 6553201 ms is longer than the longest an image "
         "holds, 6553200 ms (1h49:13.2)"},
        {[](ShowJson& j) { j["memories"][1]["steps"][0]["duration"] = 6553450; },
         "memories[1].steps[0].duration: time 6553450 ms is longer than the longest an image "
         "holds, 6553200 ms (1h49:13.2)"},
        {[](ShowJson& j) { j["memories"][1]["steps"][1]["fade"] = 100000000; },
         "memories[1].steps[1].fade: time 100000000 ms is longer than the longest an image "
         "holds, 6553200 ms (1h49:13.2)"},
        {[](ShowJson& j) { j["memories"][1]["steps"][0]["fade"] = 1e19; },
         "memories[1].steps[0].fade: 1e+19 is not a 32-bit integer"},
        {[](ShowJson& j) { j["preheat"][2] = 2.5e2 + 0.5; },
         "preheat[2]: expected an integer, found 250.5"},
        {[](ShowJson& j) { j["memories"][1]["steps"][1]["levels"][511] = 300; },
         "memories[1].steps[1].levels[511]: level 300 is outside 0..255"},
        {[](ShowJson& j) { j["memories"][1]["steps"][1]["levels"][0] = -1; },
         "memories[1].steps[1].levels[0]: level -1 is outside 0..255"},
        {[](ShowJson& j) { j["memories"][1]["steps"][1]["levels"][7] = true; },
         "memories[1].steps[1].levels[7]: expected an integer, found boolean"},
        {[](ShowJson& j) {
             ShowJson& steps = j["memories"][0]["steps"];
             for (int s = 1; s <= 101; ++s)
                 steps.push_back(j["memories"][1]["steps"][0]);
         },
         "memories[0].steps: a memory holds at most 100 steps, found 101"},
    };
    for (const auto& c : cases) {
        ShowJson json = SmallShowJson();
        c.breakIt(json);
        auto show = std::make_unique<ShowData>();
        std::string error;
        EXPECT_FALSE(ShowFromJson(json, *show, &error)) << c.message;
        EXPECT_EQ(error, c.message);
        // Read from text, the library keeps every non-negative integer as unsigned.
        error.clear();
        EXPECT_FALSE(ParseShowJson(FormatJson(json), *show, &error)) << c.message;
        EXPECT_EQ(error, c.message) << "read from text";
    }
}

TEST(ShowJson, TheLowestValueOfEveryRangeIsAccepted)
{
    ShowJson json = SmallShowJson();
    ShowJson& settings = json["settings"];
    for (const OptionDescription& option : kOptionTable)
        settings[option.jsonKey] = 0u;
    settings["groups"][0] = INT32_MIN;
    settings["switch_delays"][0] = INT32_MIN;
    settings["switch_modes"] = 0u;
    json["mask16"][0] = -128;
    ShowJson& step = json["memories"][0]["steps"][0] = json["memories"][1]["steps"][0];
    step["step"] = 1u;
    step["fade"] = kTimeOff;
    step["duration"] = kTimeOff;
    step["levels"][3] = 0u;
    json["memories"][1]["memory"] = 30u;
    json["memories"].erase(29);

    auto show = std::make_unique<ShowData>();
    std::string error;
    ASSERT_TRUE(ParseShowJson(FormatJson(json), *show, &error)) << error;
    for (int i = 0; i < kOptionBytes; ++i)
        EXPECT_EQ(OptionByte(show->settings, i), 0) << kOptionTable[i].jsonKey;
    EXPECT_EQ(show->settings.groups[0], INT32_MIN);
    EXPECT_EQ(show->settings.switchDelays[0], INT32_MIN);
    EXPECT_EQ(show->mask16[0], 0x80);
    EXPECT_EQ(show->memories[0].GetFadeTime(0), kTimeOff);
    EXPECT_EQ(show->memories[0].GetDuration(0), kTimeOff);
    EXPECT_EQ(show->memories[0].GetLevels(0)[0], 255);
    EXPECT_EQ(show->memories[0].GetLevels(0)[3], 0);
    EXPECT_EQ(show->memories[29].GetDuration(1), 1000) << "memory 2's steps, listed as 30";
    EXPECT_EQ(show->memories[1].NextFreeSlot(), 0);
}

TEST(ShowJson, TextThatIsNotJsonSaysWhere)
{
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"{\n  \"settings\": [1, 2,\n",
         "invalid JSON: parse error at line 3, column 1: syntax error while parsing value - "
         "unexpected end of input; expected '[', '{', or a literal"},
        {"1e400", "invalid JSON: number overflow parsing '1e400' at line 1, column 5"},
        {"\n-1E+999 ", "invalid JSON: number overflow parsing '-1E+999' at line 2, column 7"},
        {"{\n  \"preheat\": [0, 1e400, 0]\n}",
         "invalid JSON: number overflow parsing '1e400' at line 2, column 22"},
    };
    for (const auto& c : cases) {
        auto show = std::make_unique<ShowData>();
        show->settings.groups[0] = 7;
        std::string error;
        EXPECT_FALSE(ParseShowJson(c.text, *show, &error)) << c.text;
        EXPECT_EQ(error, c.message);
        EXPECT_EQ(show->settings.groups[0], 0) << "the show is reset";
    }
}

// Whole numbers written with a fraction or an exponent are the integers they stand for; a field
// given twice in one object, which would keep only its last value, is refused with its path.
TEST(ShowJson, WholeNumbersInAnyFormAndNoFieldTwice)
{
    std::string text = FormatJson(SmallShowJson());
    text.replace(text.find("\"fade\": 2000"), 12, "\"fade\": 2e3");
    text.replace(text.find("\"duration\": 5000"), 16, "\"duration\": 5000.0");
    text.replace(text.find("\"fade_table\": 0"), 15, "\"fade_table\": 1E0");
    auto show = std::make_unique<ShowData>();
    std::string error;
    ASSERT_TRUE(ParseShowJson(text, *show, &error)) << error;
    EXPECT_EQ(show->memories[1].GetFadeTime(0), 2000);
    EXPECT_EQ(show->memories[1].GetDuration(0), 5000);
    EXPECT_EQ(show->settings.fadeTable, 1);

    const struct {
        std::string from;
        std::string to;
        const char* message;
    } cases[] = {
        {"\"fade\": 2e3", "\"fade\": 2e3, \"fade\": 0", "memories[1].steps[0]: the field \"fade\" is given twice"},
        {"\"fade_table\": 1E0", "\"fade_table\": 1, \"fade_table\": 1",
         "settings: the field \"fade_table\" is given twice"},
        {"{\n  \"settings\"", "{\n  \"mask\": [], \"settings\"", "the field \"mask\" is given twice"},
    };
    for (const auto& c : cases) {
        std::string twice = text;
        twice.replace(twice.find(c.from), c.from.size(), c.to);
        EXPECT_FALSE(ParseShowJson(twice, *show, &error)) << c.message;
        EXPECT_EQ(error, c.message);
    }
}

TEST(ShowJson, MemoriesLeftOutAreEmpty)
{
    ShowJson json = SmallShowJson();
    json["memories"] = ShowJson::array({json["memories"][1]});
    ShowData show;
    ASSERT_TRUE(ShowFromJson(json, show, nullptr));
    EXPECT_EQ(show.memories[1].GetFadeTime(0), 2000);
    EXPECT_EQ(show.memories[1].GetDuration(1), 1000);
    for (int m = 0; m < kMemories; ++m)
        EXPECT_EQ(show.memories[m].NextFreeSlot(), m == 1 ? 2 : 0) << "memory " << m + 1;
}

// The strict mode takes what a show file keeps; the lenient one every time and slot a document
// holds. Either mode reads back what the writer wrote of a show it accepts, slot for slot.
TEST(ShowJson, TheTwoModesAndTheirRoundTrip)
{
    const uint8_t levels[kChannels] = {9, 8, 7};
    const struct {
        const char* what;
        TimeValue fade;
        TimeValue duration;
        const char* strictError;  // null: the strict mode takes it too
    } cases[] = {
        {"a 2-hour duration from an older file", 0, 7200000,
         "memories[4].steps[1].duration: time 7200000 ms is longer than the longest an image "
         "holds, 6553200 ms (1h49:13.2)"},
        {"a fade of 1 234 ms", 1234, 5000, nullptr},
        {"the longest time an image holds", kMaxWordTime, kMaxWordTime, nullptr},
        {"the largest 32-bit time", INT32_MAX, 100,
         "memories[4].steps[1].fade: time 2147483647 ms is longer than the longest an image "
         "holds, 6553200 ms (1h49:13.2)"},
        {"a negative time that is no special value", 100, -4,
         "memories[4].steps[1].duration: time -4 is not one: a negative time is -1 (none), -2 "
         "(STOP) or -3 (OFF)"},
        {"the smallest 32-bit time", INT32_MIN, INT32_MIN,
         "memories[4].steps[1].fade: time -2147483648 is not one: a negative time is -1 (none), "
         "-2 (STOP) or -3 (OFF)"},
        {"special values", kTimeStop, kTimeOff, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A gap before slot 2 and a step after a step without a duration, which an image would
        // leave out, stay in both modes.
        auto show = NewEmptyShow();
        show->memories[4].SetStep(0, 100, kNoTime, levels);
        show->memories[4].SetStep(2, c.fade, c.duration, levels);
        show->memories[4].SetStep(99, 0, 0, nullptr);
        const std::string text = ShowJsonText(show->Ref());

        auto lenient = std::make_unique<ShowData>();
        std::string error;
        ASSERT_TRUE(ParseShowJson(text, *lenient, &error, ShowJsonMode::Lenient)) << error;
        EXPECT_TRUE(SameShow(*show, *lenient));
        EXPECT_EQ(ShowJsonText(lenient->Ref()), text);

        auto strict = std::make_unique<ShowData>();
        error.clear();
        const bool taken = ParseShowJson(text, *strict, &error, ShowJsonMode::Strict);
        if (c.strictError) {
            EXPECT_FALSE(taken);
            EXPECT_EQ(error, c.strictError);
        } else {
            ASSERT_TRUE(taken) << error;
            EXPECT_TRUE(SameShow(*show, *strict));
        }
    }
}

// What no document holds is refused in the lenient mode too, with the strict mode's words.
TEST(ShowJson, TheLenientModeStillRefusesWhatNoDocumentHolds)
{
    const struct {
        std::function<void(ShowJson&)> breakIt;
        const char* message;
    } cases[] = {
        {[](ShowJson& j) { j["memories"][1]["steps"][0]["fade"] = -1; },
         "memories[1].steps[0].fade: a step's fade time cannot be -1 (no time)"},
        {[](ShowJson& j) { j["memories"][1]["steps"][0]["duration"] = 2147483648LL; },
         "memories[1].steps[0].duration: 2147483648 is not a 32-bit integer"},
        {[](ShowJson& j) { j["memories"][1]["steps"][1]["step"] = 101; },
         "memories[1].steps[1].step: step 101 is outside 1..100"},
        {[](ShowJson& j) { j["settings"]["merge_mode"] = 256; },
         "settings.merge_mode: option byte 256 is outside 0..255"},
    };
    for (const auto& c : cases) {
        ShowJson json = SmallShowJson();
        c.breakIt(json);
        auto show = std::make_unique<ShowData>();
        std::string error;
        EXPECT_FALSE(ParseShowJson(FormatJson(json), *show, &error, ShowJsonMode::Lenient));
        EXPECT_EQ(error, c.message);
    }
}

std::string Nested(const std::string& open, const std::string& inner, const std::string& close,
                   size_t depth)
{
    std::string text;
    text.reserve(depth * (open.size() + close.size()) + inner.size());
    for (size_t i = 0; i < depth; ++i)
        text += open;
    text += inner;
    for (size_t i = 0; i < depth; ++i)
        text += close;
    return text;
}

TEST(ShowJson, NestingFarBeyondAShowIsRefused)
{
    const std::string tooDeep = "invalid JSON: arrays and objects are nested more than 64 deep";
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {Nested("[", "", "]", kMaxShowJsonDepth), "the show: expected an object, found array"},
        {Nested("[", "", "]", kMaxShowJsonDepth + 1), tooDeep},
        {Nested("{\"a\": ", "1", "}", kMaxShowJsonDepth), "missing field \"settings\""},
        {Nested("{\"a\": ", "1", "}", kMaxShowJsonDepth + 1), tooDeep},
        // Refused before the end of the text is sought, as the depth alone decides.
        {Nested("[", "", "", kMaxShowJsonDepth + 1), tooDeep},
    };
    for (const auto& c : cases) {
        auto show = std::make_unique<ShowData>();
        std::string error;
        EXPECT_FALSE(ParseShowJson(c.text, *show, &error)) << c.message;
        EXPECT_EQ(error, c.message);
    }
}

// The address space this process maps now, in bytes; 0 when /proc does not say.
size_t MappedBytes()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        unsigned long kb = 0;
        if (std::sscanf(line.c_str(), "VmSize: %lu kB", &kb) == 1)
            return static_cast<size_t>(kb) * 1024;
    }
    return 0;
}

// Ten megabytes of nesting are refused in a child whose address space may grow by no more than
// 256 MiB: a reader that kept a value or a path per level would run out of memory there and
// end the child.
TEST(ShowJson, TenMegabytesOfNestingAreRefusedInBoundedMemory)
{
    constexpr size_t kTextBytes = size_t{10} << 20;
    constexpr rlim_t kGrowth = rlim_t{256} << 20;
    const std::string texts[] = {
        Nested("[", "", "]", kTextBytes / 2),
        Nested("{\"a\":", "0", "}", kTextBytes / 6),
        Nested("[{\"a\":", "0", "}]", kTextBytes / 8),
    };
    const size_t mapped = MappedBytes();
    ASSERT_GT(mapped, 0u);
    for (const std::string& text : texts) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const rlimit limit{mapped + kGrowth, mapped + kGrowth};
            if (setrlimit(RLIMIT_AS, &limit) != 0)
                _exit(3);
            auto show = std::make_unique<ShowData>();
            std::string error;
            const bool read = ParseShowJson(text, *show, &error);
            _exit(!read && error.find("nested more than 64 deep") != std::string::npos ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status)) << "the child ended by signal " << WTERMSIG(status)
                                       << " for " << text.substr(0, 12);
        EXPECT_EQ(WEXITSTATUS(status), 0) << text.substr(0, 12);
    }
}

}  // namespace
