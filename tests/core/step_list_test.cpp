/*
 * Checks that steps written as JSON by StepListText or ShowJsonText come back unchanged through
 * ParseStepList, and that text it cannot accept is refused with a message naming the fault. Small
 * builders make steps and JSON fragments from a few values, and table rows join these into whole
 * texts. Accepted texts are compared step by step with an expected list; refused ones are checked
 * for a part of the message and for an emptied result list.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "files/show_json.h"
#include "sample_show.h"

namespace {

// The levels run upward from seed * 17 and wrap at 256 through the cast, so different seeds give
// different patterns and a channel shifted by one shows up. With seed 2, channel 0 holds 34 and
// channel 222 holds 0.
CueStep MakeStep(TimeValue fade, TimeValue duration, int seed)
{
    CueStep step;
    step.fadeTime = fade;
    step.duration = duration;
    for (int c = 0; c < kChannels; ++c)
        step.levels[c] = static_cast<uint8_t>(seed * 17 + c);
    return step;
}

bool SameStep(const CueStep& a, const CueStep& b)
{
    return a.fadeTime == b.fadeTime && a.duration == b.duration &&
           std::equal(a.levels, a.levels + kChannels, b.levels);
}

// The size check must be an ASSERT: it leaves this helper before the loop could index past the end
// of the shorter list. It does not end the calling test, which goes on with its next check.
void ExpectSteps(const StepList& got, const StepList& expected, const std::string& what)
{
    ASSERT_EQ(got.size(), expected.size()) << what;
    for (size_t j = 0; j < got.size(); ++j)
        EXPECT_TRUE(SameStep(got[j], expected[j])) << what << ": step " << j;
}

// The levels of one step as JSON text: 512 copies of level.
std::string Levels(const std::string& level = "0")
{
    std::string text = "[";
    for (int c = 0; c < kChannels; ++c)
        text += (c ? "," : "") + level;
    return text + "]";
}

// The arguments go into the text as they are, without quoting or checking, so a test can put a
// string where a number belongs or pass too few levels. An empty number leaves the "step" field
// out.
std::string StepText(const std::string& fade, const std::string& duration,
                     const std::string& levels, const std::string& number = "")
{
    return "{" + (number.empty() ? "" : "\"step\": " + number + ", ") + "\"fade\": " + fade +
           ", \"duration\": " + duration + ", \"levels\": " + levels + "}";
}

TEST(StepList, WhatCopyWritesReadsBackInOrderWithEveryTime)
{
    // Besides plain times the list holds three special durations, and 6553200 as a long fade that
    // must pass; the refusal test below uses 6553500 as one that is too long.
    const StepList steps = {MakeStep(0, 100, 1), MakeStep(2000, kTimeStop, 2),
                            MakeStep(6553200, kTimeOff, 3), MakeStep(100, kNoTime, 4)};
    const std::string text = StepListText(steps);
    // Searching backwards from position 0 can match only at the start, so this checks the prefix.
    EXPECT_EQ(text.rfind("{\n  \"steps\": [", 0), 0u) << text.substr(0, 40);
    StepList read;
    std::string error;
    ASSERT_TRUE(ParseStepList(text, 0, &read, &error)) << error;
    ExpectSteps(read, steps, "the copied text");
}

TEST(StepList, TheFormsAPasteTakes)
{
    const std::string a = StepText("0", "1000", Levels("7"));
    const std::string b = StepText("500", "-2", Levels("255"));
    const std::string numberedB = StepText("500", "-2", Levels("255"), "9");
    const std::string numberedA = StepText("0", "1000", Levels("7"), "2");
    CueStep stepA = MakeStep(0, 1000, 0);
    std::fill(stepA.levels, stepA.levels + kChannels, 7);
    CueStep stepB = MakeStep(500, kTimeStop, 0);
    std::fill(stepB.levels, stepB.levels + kChannels, 255);

    const struct {
        const char* what;
        std::string text;
        StepList expected;
    } cases[] = {
        {"a step list without numbers", "{\"steps\": [" + a + "," + b + "]}", {stepA, stepB}},
        {"numbers out of order are ignored", "{\"steps\": [" + numberedB + "," + numberedA + "]}",
         {stepB, stepA}},
        {"a bare list", "[" + b + "," + a + "]", {stepB, stepA}},
        {"an empty list", "{\"steps\": []}", {}},
    };
    for (const auto& c : cases) {
        StepList read;
        std::string error;
        EXPECT_TRUE(ParseStepList(c.text, 0, &read, &error)) << c.what << ": " << error;
        ExpectSteps(read, c.expected, c.what);
    }
}

TEST(StepList, AWholeDumpGivesTheUsedSlotsOfTheCurrentMemory)
{
    auto show = std::make_unique<ShowData>();
    FillSampleShow(*show);
    // A gap in memory 5: slots 0 and 3 used; the steps come in slot order without the gap.
    StepSlots& gapped = show->memories[4];
    for (int j = 0; j < kSlots; ++j)
        gapped.ClearStep(j);
    const CueStep first = MakeStep(100, 200, 5);
    const CueStep fourth = MakeStep(300, 400, 6);
    gapped.SetStep(0, first.fadeTime, first.duration, first.levels);
    gapped.SetStep(3, fourth.fadeTime, fourth.duration, fourth.levels);
    const std::string text = ShowJsonText(show->Ref());

    StepList read;
    std::string error;
    ASSERT_TRUE(ParseStepList(text, 4, &read, &error)) << error;
    ExpectSteps(read, {first, fourth}, "memory 5");

    // read still holds the two steps of memory 5 here, so the size check also shows that parsing
    // replaces the old contents. The memory argument counts from 0.
    ASSERT_TRUE(ParseStepList(text, 29, &read, &error)) << error;
    StepList memory30;
    for (int j = 0; j < kSlots; ++j)
        if (show->memories[29].IsUsed(j))
            memory30.push_back(show->memories[29].Slot(j));
    // The expected list comes from the show itself, so this count keeps the comparison from
    // passing on an empty or shortened list.
    ASSERT_EQ(memory30.size(), 40u);
    ExpectSteps(read, memory30, "memory 30");
}

TEST(StepList, BadTextIsRefusedWithTheFaultNamed)
{
    const std::string good = StepText("0", "1000", Levels());
    std::string badLevels = Levels();
    // After the opening bracket each level takes two characters, "0,", so level 7 stands at 1 + 7
    // * 2 = 15. This holds only while Levels() writes one-digit values.
    badLevels.replace(1 + 7 * 2, 1, "300");
    std::string hundredOne = "{\"steps\": [";
    for (int j = 0; j < 101; ++j)
        hundredOne += (j ? "," : "") + good;
    hundredOne += "]}";
    // The empty objects lack the fields of a step, yet the row expects the message about the
    // count, so the count has to be checked before the steps are read.
    std::string tenThousand = "[";
    for (int j = 0; j < 10000; ++j)
        tenThousand += j ? ",{}" : "{}";
    tenThousand += "]";
    auto show = std::make_unique<ShowData>();
    FillSampleShow(*show);
    std::string badDump = ShowJsonText(show->Ref());
    // 12 is the exact length of the text searched for. If the sample show had no fade of 100, find
    // would give npos and replace would throw.
    badDump.replace(badDump.find("\"fade\": 100,"), 12, "\"fade\": -9,");

    const struct {
        const char* what;
        std::string text;
        int memory;
        const char* error;
    } cases[] = {
        {"garbage", "Cue 1 at full", 0, "invalid JSON"},
        {"truncated", "{\"steps\": [" + good, 0, "invalid JSON"},
        {"a number", "42", 0, "expected a list of steps or a show, found number"},
        {"steps not a list", "{\"steps\": 5}", 0, "steps: expected an array of steps, found number"},
        {"another field", "{\"steps\": [], \"memory\": 1}", 0, "memory: unknown field"},
        {"101 steps", hundredOne, 0, "steps: a memory holds at most 100 steps, found 101"},
        {"10 000 steps", tenThousand, 0, "the steps: a memory holds at most 100 steps, found 10000"},
        {"a level too high", "[" + good + "," + StepText("0", "1", badLevels) + "]", 0,
         "[1].levels[7]: level 300 is outside 0..255"},
        {"levels missing one", "[" + StepText("0", "1", "[1,2]") + "]", 0,
         "[0].levels: expected 512 levels, found 2"},
        {"a field missing", "{\"steps\": [{\"fade\": 0, \"duration\": 0}]}", 0,
         "steps[0]: missing field \"levels\""},
        {"a field unknown", "[" + good.substr(0, good.size() - 1) + ", \"name\": 1}]", 0,
         "[0].name: unknown field"},
        {"no fade", "[" + StepText("-1", "0", Levels()) + "]", 0,
         "[0].fade: a step's fade time cannot be -1"},
        {"a negative time", "[" + StepText("0", "-7", Levels()) + "]", 0,
         "[0].duration: time -7 is not one"},
        {"a time too long", "[" + StepText("6553500", "0", Levels()) + "]", 0,
         "[0].fade: time 6553500 ms is longer than the longest"},
        {"a time as text", "[" + StepText("\"2s\"", "0", Levels()) + "]", 0,
         "[0].fade: expected an integer, found string"},
        {"a dump with a bad time", badDump, 0, "fade: time -9 is not one"},
        {"an object that is no show", "{\"levels\": []}", 0, "missing field \"settings\""},
        {"a huge text", std::string(kMaxStepListText + 1, ' '), 0,
         "more than the 67108864 a list of steps may have"},
        {"a memory that is none", "[]", 30, "memory 31 is not one of 1..30"},
    };
    for (const auto& c : cases) {
        // Starting with one step in the list proves that a refusal empties it rather than leaving
        // it as it was.
        StepList read = {MakeStep(0, 0, 0)};
        std::string error;
        EXPECT_FALSE(ParseStepList(c.text, c.memory, &read, &error)) << c.what;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
        EXPECT_TRUE(read.empty()) << c.what;
    }
}

}  // namespace
