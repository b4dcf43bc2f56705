#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "show_plot.h"
#include "svg_document.h"
#include "tests/support/temp_folder.h"

namespace {

using testing::HasSubstr;

struct Level {
    int channel;  // from 1
    uint8_t level;
};

void SetStep(StepSlots& memory, int step, TimeValue fade, TimeValue duration,
             std::initializer_list<Level> levels)
{
    uint8_t values[kChannels] = {};
    for (const Level& l : levels)
        values[l.channel - 1] = l.level;
    memory.SetStep(step - 1, fade, duration, values);
}

XmlElement Plot(const StepMemory& memory, std::string* text = nullptr)
{
    const std::string svg = PlotMemory(memory, "show.cvn, memory 1");
    XmlElement root;
    std::string error;
    EXPECT_TRUE(ParseXml(svg, &root, &error)) << error;
    if (text)
        *text = svg;
    return root;
}

// What a row draws over its level-0 background: "hold 255 [x0 x1]" or "fade 0-200 [x0 x1]", in
// the order drawn, x as fractions of the gap between the first two step lines' positions so that
// expectations read in the memory's own times.
struct Cell {
    std::string kind;
    std::string colours;  // one colour for a hold, "from to" for a fade
    double x0;
    double x1;
};

std::vector<Cell> Cells(const XmlElement& root, int channel)
{
    std::vector<Cell> cells;
    const XmlElement* row = root.ById("channel-" + std::to_string(channel));
    if (!row)
        return cells;
    for (const XmlElement* rect : row->All("rect")) {
        const std::string kind = rect->Attribute("class");
        if (kind == "row")
            continue;
        std::string colours = rect->Attribute("fill");
        if (kind == "fade") {
            const std::string url = colours;
            const XmlElement* gradient = root.ById(url.substr(5, url.size() - 6));
            EXPECT_NE(gradient, nullptr) << url;
            if (!gradient)
                continue;
            const auto stops = gradient->All("stop");
            EXPECT_EQ(stops.size(), 2u);
            colours = stops.front()->Attribute("stop-color") + " " +
                      stops.back()->Attribute("stop-color");
        }
        const double x = rect->Number("x");
        cells.push_back({kind, colours, x, x + rect->Number("width")});
    }
    return cells;
}

std::vector<double> Xs(const XmlElement& root, const std::string& element,
                       const std::string& cls, const char* attribute)
{
    std::vector<double> xs;
    for (const XmlElement* e : root.All(element, cls))
        xs.push_back(e->Number(attribute));
    return xs;
}

std::vector<std::string> Texts(const XmlElement& root, const std::string& cls)
{
    std::vector<std::string> texts;
    for (const XmlElement* e : root.All("text", cls))
        texts.push_back(e->text);
    return texts;
}

std::vector<int> Channels(const XmlElement& root)
{
    std::vector<int> channels;
    for (const XmlElement* g : root.All("g", "channel"))
        channels.push_back(std::atoi(g->Attribute("id").substr(8).c_str()));
    return channels;
}

std::string Fade(int from, int to)
{
    return LevelColour(from) + " " + LevelColour(to);
}

void ExpectCells(const std::vector<Cell>& actual, const std::vector<Cell>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("cell " + std::to_string(i));
        EXPECT_EQ(actual[i].kind, expected[i].kind);
        EXPECT_EQ(actual[i].colours, expected[i].colours);
        EXPECT_NEAR(actual[i].x0, expected[i].x0, 0.2);
        EXPECT_NEAR(actual[i].x1, expected[i].x1, 0.2);
    }
}

TEST(ShowPlot, LevelColoursRunFromDarkToAmber)
{
    EXPECT_EQ(LevelColour(0), "#242424");
    EXPECT_EQ(LevelColour(255), "#ffc040");
    EXPECT_EQ(LevelColour(-5), LevelColour(0));
    EXPECT_NE(LevelColour(127), LevelColour(128));
}

// Step 1 holds channel 1 at 255 and channel 2 at 128 for 4 s; step 2 fades in 2 s to channel 1
// at 0, channel 2 unchanged and channel 5 at 200, then waits on STOP. Times are the player's at
// 30 ms: 134 frames of hold (4020 ms), 67 of fade (2010 ms) and the frame that reaches the wait.
TEST(ShowPlot, TwoStepsWithAFadeAndAStop)
{
    StepSlots memory;
    SetStep(memory, 1, 0, 4000, {{1, 255}, {2, 128}});
    SetStep(memory, 2, 2000, kTimeStop, {{2, 128}, {5, 200}});
    std::string svg;
    const XmlElement root = Plot(memory, &svg);
    EXPECT_EQ(root.name, "svg");

    EXPECT_EQ(Channels(root), (std::vector<int>{1, 2, 5}));
    EXPECT_THAT(Texts(root, "summary"),
                testing::ElementsAre("2 steps, running time 6.0s, 1 wait (not counted in the "
                                     "time); 509 channels stay at 0 and are not shown"));
    EXPECT_THAT(Texts(root, "step-label"),
                testing::ElementsAre("Step 1 · fade 0s · duration 4.0s",
                                     "Step 2 · fade 2.0s · duration STOP"));
    EXPECT_THAT(Texts(root, "wait-label"), testing::ElementsAre("STOP"));

    const std::vector<double> steps = Xs(root, "line", "step", "x1");
    ASSERT_EQ(steps.size(), 2u);
    const std::vector<double> waits = Xs(root, "rect", "wait", "x");
    ASSERT_EQ(waits.size(), 1u);
    const double start = steps[0];
    const double wait = waits[0];
    const double band = root.All("rect", "wait")[0]->Number("width");
    EXPECT_GT(band, 0);
    // Running time in ms to x, the wait being at 6060 ms.
    auto at = [start, wait](double ms) { return start + ms * (wait - start) / 6060; };
    EXPECT_NEAR(steps[1], at(4020), 0.2);

    {
        SCOPED_TRACE("channel 1");
        ExpectCells(Cells(root, 1), {{"hold", LevelColour(255), start, at(4020)},
                                     {"fade", Fade(255, 0), at(4020), at(6030)}});
    }
    {
        SCOPED_TRACE("channel 2: one rectangle through both steps and the wait");
        ExpectCells(Cells(root, 2), {{"hold", LevelColour(128), start, wait + band}});
    }
    {
        SCOPED_TRACE("channel 5");
        ExpectCells(Cells(root, 5), {{"fade", Fade(0, 200), at(4020), at(6030)},
                                     {"hold", LevelColour(200), at(6030), wait + band}});
    }

    // The axis counts running time: 0s at the first step, 6.0s just before the wait.
    const std::vector<std::string> ticks = Texts(root, "tick-label");
    const std::vector<double> tickXs = Xs(root, "text", "tick-label", "x");
    ASSERT_GE(ticks.size(), 3u);
    EXPECT_EQ(ticks.front(), "0s");
    EXPECT_NEAR(tickXs.front(), start, 0.11);
    EXPECT_EQ(ticks.back(), "6.0s");
    EXPECT_NEAR(tickXs.back(), at(6000), 0.11);

    // rsvg-convert (librsvg2-bin, a test package) renders it.
    testsupport::TempFolder folder;
    ASSERT_TRUE(folder.Ok());
    const std::string in = folder.Path("plot.svg");
    const std::string out = folder.Path("plot.png");
    std::ofstream(in) << svg;
    const std::string command =
        "rsvg-convert '" + in + "' -o '" + out + "' 2>'" + folder.Path("err") + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << "rsvg-convert fails (is librsvg2-bin there?)";
    std::ifstream png(out, std::ios::binary);
    char magic[4] = {};
    png.read(magic, 4);
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
}

// The levels follow the player's frames at 30 ms: a STOP fade before a duration holds the levels
// before it; a fade cut short by its duration reaches only part of the way, its last frame
// mixing (126 * new + 130 * old) / 256 at 1980 of 4000 ms, and the next step starts from the
// full levels; a fade as long as its duration is cut in its last frame too (k = 253 at 990 of
// 1000 ms); a step of no time shows its levels in one frame.
TEST(ShowPlot, LevelsFollowThePlayersFrames)
{
    StepSlots memory;
    SetStep(memory, 1, 0, 1000, {{1, 100}});
    SetStep(memory, 2, kTimeStop, 3000, {{1, 250}, {2, 255}});
    SetStep(memory, 3, 4000, 2000, {{3, 255}});
    SetStep(memory, 4, 1000, 1000, {{4, 90}});
    SetStep(memory, 5, 0, 0, {{4, 90}, {6, 70}});
    SetStep(memory, 6, 1000, 2000, {{4, 90}});
    const XmlElement root = Plot(memory);

    const std::vector<double> x = Xs(root, "line", "step", "x1");
    ASSERT_EQ(x.size(), 6u);
    // Step starts at 0, 1020, 4020, 6030, 7050 and 7080 ms.
    const double ms = (x[1] - x[0]) / 1020;
    auto at = [&x, ms](double t) { return x[0] + t * ms; };
    const double starts[] = {0, 1020, 4020, 6030, 7050, 7080};
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(x[i], at(starts[i]), 0.2) << "step " << i + 1;
    EXPECT_THAT(Channels(root), testing::ElementsAre(1, 2, 3, 4, 6));
    const struct {
        int channel;
        std::vector<Cell> cells;
    } cases[] = {
        {1, {{"hold", LevelColour(100), x[0], x[2]}, {"fade", Fade(250, 126), x[2], x[3]}}},
        {2, {{"fade", Fade(255, 129), x[2], x[3]}}},
        {3, {{"fade", Fade(0, 125), x[2], x[3]}, {"fade", Fade(255, 2), x[3], x[4]}}},
        {4, {{"fade", Fade(0, 88), x[3], x[4]}, {"hold", LevelColour(90), x[4], at(9090)}}},
        {6, {{"hold", LevelColour(70), x[4], x[5]}, {"fade", Fade(70, 0), x[5], at(8100)}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("channel " + std::to_string(c.channel));
        ExpectCells(Cells(root, c.channel), c.cells);
    }
}

TEST(ShowPlot, GoesOnAfterEachWaitUpToAStepWithoutDuration)
{
    StepSlots memory;
    SetStep(memory, 1, kTimeOff, kTimeOff, {{1, 10}});
    SetStep(memory, 2, 1000, 1000, {{1, 20}});
    SetStep(memory, 3, 0, kNoTime, {{1, 30}});
    SetStep(memory, 4, 0, 1000, {{1, 40}});
    const XmlElement root = Plot(memory);
    EXPECT_THAT(Texts(root, "wait-label"), testing::ElementsAre("OFF", "no duration"));
    const std::vector<double> steps = Xs(root, "line", "step", "x1");
    EXPECT_EQ(steps.size(), 3u) << "step 4 is not played";

    // Step 1 shows its levels in one frame and waits; step 2 fades for 34 frames, cut at
    // k = 253; step 3 shows its levels in one frame and waits.
    const std::vector<double> waits = Xs(root, "rect", "wait", "x");
    ASSERT_EQ(waits.size(), 2u);
    const double band = root.All("rect", "wait")[0]->Number("width");
    const double frame = (waits[0] - steps[0]);
    ExpectCells(Cells(root, 1), {{"hold", LevelColour(10), steps[0], waits[0] + band},
                                 {"fade", Fade(10, 19), waits[0] + band, waits[1] - frame},
                                 {"hold", LevelColour(30), waits[1] - frame, waits[1] + band}});
    EXPECT_NEAR(waits[1] - frame - (waits[0] + band), 34 * frame, 1.5);
}

TEST(ShowPlot, AMemoryWithNothingToPlayIsDrawnEmpty)
{
    StepSlots empty;
    StepSlots placeholder;
    SetStep(placeholder, 1, 0, kNoTime, {});
    StepSlots afterGap;
    SetStep(afterGap, 2, 0, 1000, {{1, 255}});
    const struct {
        const StepSlots* memory;
        const char* summary;
    } cases[] = {
        {&empty, "an empty memory"},
        {&placeholder, "an empty memory"},
        {&afterGap, "no step plays: step 1 is empty"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.summary);
        const XmlElement root = Plot(*c.memory);
        EXPECT_TRUE(Channels(root).empty());
        EXPECT_TRUE(Xs(root, "line", "step", "x1").empty());
        EXPECT_TRUE(Xs(root, "rect", "wait", "x").empty());
        EXPECT_THAT(Texts(root, "summary"),
                    testing::ElementsAre(std::string(c.summary) +
                                         "; 512 channels stay at 0 and are not shown"));
    }

    StepSlots dark;
    SetStep(dark, 1, 0, 1000, {});
    const XmlElement root = Plot(dark);
    EXPECT_TRUE(Channels(root).empty());
    EXPECT_THAT(Texts(root, "summary")[0], HasSubstr("512 channels stay at 0"));
}

// Text in the picture is well-formed XML whatever its bytes: markup is escaped, bytes that are
// not UTF-8 and characters XML cannot hold become U+FFFD, one for each broken sequence.
TEST(ShowPlot, TitleIsValidEscapedXml)
{
    StepSlots memory;
    SetStep(memory, 1, 0, 1000, {{1, 1}});
    const std::string r = "\uFFFD";
    const struct {
        std::string title;
        std::string shown;
    } cases[] = {
        {"<a & \"b\">", "<a & \"b\">"},
        {"caf\xc3\xa9 \xe2\x86\x92 \xf0\x9f\x8e\xad", "caf\xc3\xa9 \xe2\x86\x92 \xf0\x9f\x8e\xad"},
        {"a\xff" "b", "a" + r + "b"},
        {"\xc3", r},                          // cut short at the end
        {"\xe2\x86x", r + "x"},              // cut short before another character
        {"\xc0\xaf", r + r},                 // an overlong '/'
        {"\xed\xa0\x80", r + r + r},         // a UTF-16 surrogate
        {"\xf4\x90\x80\x80", r + r + r + r}, // above U+10FFFF
        {"\x80", r},                          // a continuation byte alone
        {"tab\tand\x01\x1b", "tab\tand" + r + r},
        {"\xef\xbf\xbf", r},                 // U+FFFF, no character
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        const std::string svg = PlotMemory(memory, c.title);
        XmlElement root;
        std::string error;
        ASSERT_TRUE(ParseXml(svg, &root, &error)) << error;
        EXPECT_THAT(Texts(root, "title"), testing::ElementsAre(c.shown));
    }
}

// A hundred long fades on every channel: one shape per channel and step at most, and the
// gradients are shared by all fades between the same two levels.
TEST(ShowPlot, LongFadesTakeOneShapePerChannelAndStep)
{
    StepSlots memory;
    uint8_t levels[kChannels];
    for (int j = 0; j < kSlots; ++j) {
        for (int c = 0; c < kChannels; ++c)
            levels[c] = static_cast<uint8_t>((j + c) % 2 == 0 ? 255 : 0);
        memory.SetStep(j, 600000, 900000, levels);
    }
    const std::string svg = PlotMemory(memory, "long");
    auto count = [&svg](const std::string& what) {
        size_t n = 0;
        for (size_t at = svg.find(what); at != std::string::npos; at = svg.find(what, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count("<g class=\"channel\""), static_cast<size_t>(kChannels));
    // Each step: a fade and a hold per channel, except the first step's channels that stay at 0;
    // holds at 0 are left to the row's background.
    EXPECT_EQ(count("class=\"fade\""), static_cast<size_t>(kSlots * kChannels - kChannels / 2));
    EXPECT_EQ(count("class=\"hold\""), static_cast<size_t>(kSlots * kChannels / 2));
    EXPECT_EQ(count("<linearGradient"), 2u);
}

}  // namespace
