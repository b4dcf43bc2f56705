/*
 * Compares pairs of shows and checks the differences CompareShows finds, rendered as text by
 * DifferencesText and as JSON by DifferencesJson. The tests start from an empty or a two-step
 * show, edit a copy in place and compare, with the old show as first argument and the new one as
 * second. Slots and arrays count from 0, while the expected output counts memories, steps,
 * channels and entries from 1, so memories[29] slot 0 is printed as memory 30 step 1.
 */
#include <functional>
#include <memory>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "show_diff.h"

namespace {

std::unique_ptr<ShowData> EmptyShow()
{
    auto show = std::make_unique<ShowData>();
    // ResetShow writes the starting values through ref into show, and the expected old values
    // below depend on them: group entry 3 holds 2, switch delay 32 holds 5.
    ShowRef ref = show->Ref();
    ResetShow(ref);
    return show;
}

// A memory 1 of two steps to change: step 1 with channels 1..30 at 50, step 2 dark.
std::unique_ptr<ShowData> BaseShow()
{
    auto show = EmptyShow();
    uint8_t levels[kChannels] = {};
    for (int c = 0; c < 30; ++c)
        levels[c] = 50;
    show->memories[0].SetStep(0, 2000, 5000, levels);
    uint8_t dark[kChannels] = {};
    show->memories[0].SetStep(1, 0, kTimeStop, dark);
    return show;
}

// Gives channels first to last of one step a new level; memory, step and channels count from 1.
// SetStep replaces a whole step, so the other levels are copied out first and the fade time and
// duration are passed back unchanged. Channels 25 to 35 write levels[24] to levels[34].
void SetLevels(ShowData& show, int memory, int step, int first, int last, uint8_t level)
{
    StepSlots& slots = show.memories[memory - 1];
    uint8_t levels[kChannels];
    std::copy(slots.GetLevels(step - 1), slots.GetLevels(step - 1) + kChannels, levels);
    for (int c = first; c <= last; ++c)
        levels[c - 1] = level;
    slots.SetStep(step - 1, slots.GetFadeTime(step - 1), slots.GetDuration(step - 1), levels);
}

TEST(ShowDiff, EachKindOfChangeInTheShowsOwnTerms)
{
    const struct {
        const char* name;
        std::function<void(ShowData&)> change;
        // The whole output is compared, so a case also fails when its change shows up as an extra
        // line.
        std::string text;
    } cases[] = {
        {"option", [](ShowData& s) { s.settings.fadeTable = 2; }, "option fade_table: 0 → 2\n"},
        {"preheat run", [](ShowData& s) { std::fill(s.preheat + 9, s.preheat + 20, 255); },
         "preheat: channels 10-20: 0 → 255\n"},
        {"mask, one channel", [](ShowData& s) { s.mask[6] = 9; }, "mask: channel 7: 0 → 9\n"},
        {"fine channels are signed", [](ShowData& s) { s.mask16[0] = s.mask16[1] = 0xFF; },
         "mask16: channels 1-2: 0 → -1\n"},
        {"groups", [](ShowData& s) { s.settings.groups[2] = s.settings.groups[3] = 7; },
         "groups: entry 3: 2 → 7\ngroups: entry 4: 3 → 7\n"},
        {"switch delays", [](ShowData& s) { s.settings.switchDelays[31] = 10; },
         "switch_delays: entry 32: 5 → 10\n"},
        {"switch modes by bit", [](ShowData& s) { s.settings.switchModes = 0x6; },
         "switch_modes: entries 2-3: Toggle → Flash\n"},
        {"fade", [](ShowData& s) {
             s.memories[0].SetStep(0, 3500, 5000, s.memories[0].GetLevels(0));
         }, "memory 1 step 1: fade 2.0s → 3.5s\n"},
        {"duration, exact milliseconds where the editor's text rounds", [](ShowData& s) {
             // 75300 ms is 1:15.3, which the text shortens to 1:15, so the milliseconds follow in
             // brackets.
             s.memories[0].SetStep(1, 0, 75300, s.memories[0].GetLevels(1));
         }, "memory 1 step 2: duration STOP → 1:15 (75300 ms)\n"},
        {"levels: a run splits where the old level changes",
         [](ShowData& s) { SetLevels(s, 1, 1, 25, 35, 200); },
         "memory 1 step 1: channels 25-30: 50 → 200\nmemory 1 step 1: channels 31-35: 0 → 200\n"},
        {"step added, with its levels", [](ShowData& s) {
             uint8_t levels[kChannels] = {};
             levels[0] = levels[1] = 255;
             levels[511] = 1;
             s.memories[0].SetStep(2, kTimeOff, 1000, levels);
         }, "memory 1 step 3 added: fade OFF, duration 1.0s\n"
            "memory 1 step 3: channels 1-2: 255\nmemory 1 step 3: channel 512: 1\n"},
        {"step removed", [](ShowData& s) { s.memories[0].ClearStep(1); },
         "memory 1 step 2 removed: fade 0s, duration STOP\n"},
        {"memory emptied", [](ShowData& s) {
             // Step 1 had channels 1 to 30 at 50, yet a removed step is reported by its times
             // alone.
             s.memories[0].ClearStep(0);
             s.memories[0].ClearStep(1);
         }, "memory 1 step 1 removed: fade 2.0s, duration 5.0s\n"
            "memory 1 step 2 removed: fade 0s, duration STOP\n"},
    };
    const auto base = BaseShow();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto changed = BaseShow();
        c.change(*changed);
        EXPECT_EQ(DifferencesText(CompareShows(*base, *changed)), c.text);
    }
}

TEST(ShowDiff, OrderIsOptionsTablesThenMemoriesAndEqualShowsHaveNone)
{
    const auto a = BaseShow();
    EXPECT_TRUE(CompareShows(*a, *BaseShow()).empty());

    auto b = BaseShow();
    // These edits run in a different order from the expected lines, so the output order has to
    // come from CompareShows.
    SetLevels(*b, 1, 1, 1, 1, 51);
    // Slot 1 of memory 1 is the dark step, so the new step in memory 30 brings no channel lines.
    b->memories[29].SetStep(0, 0, 100, b->memories[0].GetLevels(1));
    b->settings.groups[0] = 5;
    b->preheat[0] = 1;
    b->settings.offKey = 3;
    EXPECT_EQ(DifferencesText(CompareShows(*a, *b)),
              "option off_key: 0 → 3\n"
              "preheat: channel 1: 0 → 1\n"
              "groups: entry 1: 0 → 5\n"
              "memory 1 step 1: channel 1: 50 → 51\n"
              "memory 30 step 1 added: fade 0s, duration 0.1s\n");
}

TEST(ShowDiff, APlaceholderStepIsNoStep)
{
    auto placeholder = EmptyShow();
    const uint8_t dark[kChannels] = {};
    // A fade of 0 fills the slot, but without a duration the step counts as absent. Going from it
    // to a real step therefore reads as added, not as a changed duration.
    placeholder->memories[4].SetStep(0, 0, kNoTime, dark);
    auto withStep = EmptyShow();
    withStep->memories[4].SetStep(0, 0, 1000, dark);

    EXPECT_TRUE(CompareShows(*EmptyShow(), *placeholder).empty());
    EXPECT_EQ(DifferencesText(CompareShows(*placeholder, *withStep)),
              "memory 5 step 1 added: fade 0s, duration 1.0s\n");
}

TEST(ShowDiff, JsonListsTheSameDifferences)
{
    auto b = BaseShow();
    b->settings.fadeTable = 1;
    SetLevels(*b, 1, 1, 10, 20, 200);
    b->memories[0].SetStep(0, 3500, 5000, b->memories[0].GetLevels(0));
    uint8_t levels[kChannels] = {};
    levels[3] = 9;
    b->memories[1].SetStep(0, 0, kTimeStop, levels);
    b->memories[0].ClearStep(1);

    // Times stay in milliseconds or as special codes, -2 being STOP, and a run has first and last
    // even for a single channel. An added step has no earlier levels, hence the null.
    const nlohmann::ordered_json expected = nlohmann::ordered_json::parse(R"({
      "equal": false,
      "differences": [
        {"kind": "option", "option": "fade_table", "old": 0, "new": 1},
        {"kind": "fade", "memory": 1, "step": 1, "old": 2000, "new": 3500},
        {"kind": "levels", "memory": 1, "step": 1, "first": 10, "last": 20, "old": 50, "new": 200},
        {"kind": "step removed", "memory": 1, "step": 2, "fade": 0, "duration": -2},
        {"kind": "step added", "memory": 2, "step": 1, "fade": 0, "duration": -2},
        {"kind": "levels", "memory": 2, "step": 1, "first": 4, "last": 4, "old": null, "new": 9}
      ]})");
    EXPECT_EQ(DifferencesJson(CompareShows(*BaseShow(), *b)), expected);
    EXPECT_EQ(DifferencesJson({}), nlohmann::ordered_json::parse(R"({"equal": true, "differences": []})"));
}

}  // namespace
