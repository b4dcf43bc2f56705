/*
 * Checks what PlanChase tells the user about a chase before it is built: the items, the steps, the
 * pages needed, and the reason when it cannot go in. The helpers make a show with some steps
 * filled, a source (the channels or fixtures chosen and the base look) and a form with values as
 * typed. A plan only describes, so the first test then hands the planned steps to
 * ShowDocument::BuildChase and compares the outcome with the plan. The other tests compare the
 * steps with the generator's, use fixtures as items, and check the text of channel lists.
 */
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "document/chase_plan.h"
#include "document/show_document.h"
#include "tests/support/rig_builders.h"
#include "tests/support/show_builders.h"

namespace {

using testsupport::FilledLevels;
using testsupport::RigFixtureOf;

// Memory index 2 (memory 3) with steps in slots first..last, each at level 10.
std::function<void(ShowData&)> StepsIn(int memory, int first, int last)
{
    // The captures are copies, since the function runs after StepsIn has returned. Slots count
    // from 0, so first 0 and last 2 fill what the texts call steps 1 to 3.
    return [=](ShowData& show) {
        const auto levels = FilledLevels(10);
        for (int j = first; j <= last; ++j)
            show.memories[memory].SetStep(j, 0, 1000, levels.data());
    };
}

ChaseSource Channels(const std::vector<int>& oneBased)
{
    // The cases list channels as the user sees them, from 1, while the source holds them from 0:
    // channel 9 becomes index 8.
    ChaseSource source;
    for (int c : oneBased)
        source.channels.push_back(c - 1);
    source.base.fill(0);
    source.base[511] = 44;  // channel 512, no item's
    return source;
}

ChaseForm Form(ChasePattern pattern, int memory = 2, int firstStep = 1, bool replace = false)
{
    // The memory is an index from 0 but the first step counts from 1, as typed: memory 2 with step
    // 2 appears in the texts as step 2 of memory 3.
    ChaseForm form;
    form.pattern = pattern;
    form.memory = memory;
    form.firstStep = firstStep;
    form.replace = replace;
    return form;
}

ChaseForm With(ChaseForm form, const std::function<void(ChaseForm&)>& change)
{
    // The form is taken by value, so a row of the table can change one field of a temporary form
    // in place.
    change(form);
    return form;
}

// What the dialog shows, for each kind of setting; empty texts are not checked.
TEST(ChasePlan, WhatTheSettingsGiveAndWhatIsRefused)
{
    const auto none = [](ShowData&) {};
    // The page counts follow from one page per step and at least one per memory. An empty show
    // uses 30 of the 126, so 96 are left, and four steps into an empty memory reuse its page and
    // need 3 more. A memory with 3 steps makes it 32 used and 94 left, and four inserted steps
    // need 4 more. With 96 steps in memory 1 the show uses 96 + 29 = 125, so 1 is left and a chase
    // of 3 steps, which needs 2, is refused.
    const struct {
        const char* what;
        std::function<void(ShowData&)> prepare;
        ChaseSource source;
        // An empty memory takes the chase from step 1 whatever step was typed, as in the first
        // row, where 5 is typed.
        ChaseForm form;
        const char* items;
        int steps;  // the steps built; 0 when none are
        const char* stepsText;
        const char* pagesText;
        // Compared even when empty: an empty text means the plan must have nothing against the
        // settings.
        const char* problem;
    } cases[] = {
        {"a chase into an empty memory", none, Channels({2, 3, 4, 9}),
         Form(ChasePattern::Chase, 2, 5), "4 channels: 2-4,9", 4,
         "4 steps, inserted into memory 3 as steps 1 to 4",
         "Needs 3 more step pages; 96 of 126 are left.", ""},
        {"inserted before a step", StepsIn(2, 0, 2), Channels({2, 3, 4}),
         Form(ChasePattern::Bounce, 2, 2), "3 channels: 2-4", 4,
         "4 steps, inserted into memory 3 as steps 2 to 5",
         "Needs 4 more step pages; 94 of 126 are left.", ""},
        {"replacing steps", StepsIn(2, 0, 5), Channels({2, 3}),
         Form(ChasePattern::Alternate, 2, 3, true), "2 channels: 2-3", 2,
         "2 steps, replacing steps 3 to 4 of memory 3",
         "Needs no more step pages; 91 of 126 are left.", ""},
        {"a rainbow over lights", none, Channels({4, 5, 6, 10, 11, 12}),
         With(Form(ChasePattern::Rainbow), [](ChaseForm& f) { f.steps = 6; }),
         "2 lights (red, green, blue): 4-6,10-12", 6, "6 steps, inserted into memory 3 as steps 1 to 6",
         "Needs 5 more step pages; 96 of 126 are left.", ""},
        {"a rainbow over no whole number of lights", none, Channels({1, 2, 3, 4}),
         With(Form(ChasePattern::Rainbow), [](ChaseForm& f) { f.steps = 4; }), "4 channels: 1-4",
         0, "", "",
         "A rainbow takes the channels as red, green and blue of one light each: 4 channels are "
         "no whole number of lights."},
        {"no channel selected", none, Channels({}), Form(ChasePattern::Chase), "0 channels", 0,
         "", "", "No channel is selected in the Editor: select the channels of the chase first."},
        {"a bounce of one", none, Channels({7}), Form(ChasePattern::Bounce), "1 channel: 7", 0,
         "", "", "A bounce needs at least two items."},
        {"a fade that is no time", none, Channels({7}),
         With(Form(ChasePattern::Chase), [](ChaseForm& f) { f.fade = "1.05"; }), "1 channel: 7",
         0, "", "", "The fade is no time: type one such as 2.5 or 1:30."},
        {"a duration too long", none, Channels({7}),
         With(Form(ChasePattern::Chase), [](ChaseForm& f) { f.duration = "2h"; }),
         "1 channel: 7", 0, "", "",
         "The duration is longer than the controller can hold: at most 1h49:13.2."},
        {"a duration of STOP", none, Channels({7}),
         With(Form(ChasePattern::Chase), [](ChaseForm& f) { f.duration = "STOP"; }),
         "1 channel: 7", 1, "", "", ""},
        {"a seed that is no number", none, Channels({1, 2}),
         With(Form(ChasePattern::Random), [](ChaseForm& f) {
             // The count is set so that the seed is the only thing under test. A chase draws no
             // random numbers, so in the next row even the seed x is accepted.
             f.steps = 2;
             f.seed = "-3";
         }),
         "2 channels: 1-2", 0, "", "", "The seed is a whole number from 0 to 4294967295."},
        {"the seed of a pattern without one", none, Channels({1, 2}),
         With(Form(ChasePattern::Chase), [](ChaseForm& f) { f.seed = "x"; }), "2 channels: 1-2",
         2, "", "", ""},
        {"a count of none", none, Channels({1, 2}),
         With(Form(ChasePattern::Wave), [](ChaseForm& f) { f.steps = 0; }), "2 channels: 1-2",
         0, "", "", "The number of steps is 1 to 100."},
        {"after the memory's last step", StepsIn(2, 0, 2), Channels({1, 2}),
         Form(ChasePattern::Chase, 2, 6), "2 channels: 1-2", 2, "", "",
         "Step 4 of memory 3 is empty, and a show file leaves out the steps after it: the first "
         "step of the chase can be 1 to 4 here."},
        {"right after the last step", StepsIn(2, 0, 2), Channels({1, 2}),
         Form(ChasePattern::Chase, 2, 4, true), "2 channels: 1-2", 2,
         "2 steps, replacing steps 4 to 5 of memory 3", "", ""},
        {"past step 100", StepsIn(2, 0, 97), Channels({1, 2, 3}),
         Form(ChasePattern::Chase, 2, 1), "3 channels: 1-3", 3, "", "",
         "The 3 steps do not fit: only 2 steps fit before the memory passes step 100."},
        {"past the image's pages", StepsIn(0, 0, 95), Channels({1, 2, 3}),
         Form(ChasePattern::Chase, 2, 1), "3 channels: 1-3", 3, "",
         "Needs 2 more step pages; 1 of 126 is left.",
         "The show would no longer fit the controller: this needs 2 more step pages, and 1 is "
         "left of the 126."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh document for each row, so no steps, pages or undo name are left from the row
        // before.
        ShowDocument document;
        auto show = NewEmptyShow();
        c.prepare(*show);
        document.Adopt(std::move(show), "", false);
        // A copy, not a reference: a reference would follow a change made by the plan and the
        // comparison below could not show it.
        const ShowData before = document.Show();

        const ChasePlan plan = PlanChase(document, c.source, c.form);
        EXPECT_EQ(plan.itemsText, c.items);
        EXPECT_EQ(plan.problem, c.problem);
        EXPECT_EQ(plan.chase.steps.size(), size_t(c.steps));
        // The preview depends on the steps alone, so a chase that is built but does not fit at the
        // place chosen can still be shown along with its problem.
        EXPECT_EQ(plan.CanPreview(), c.steps > 0);
        if (*c.stepsText) {
            EXPECT_EQ(plan.stepsText, c.stepsText);
        }
        if (*c.pagesText) {
            EXPECT_EQ(plan.pagesText, c.pagesText);
        }
        EXPECT_TRUE(SameShow(document.Show(), before)) << "a plan changes nothing";
        // Without steps there is nothing to place or compare, so the row ends here.
        if (!plan.chase.built)
            continue;
        // The channels that are no item's keep the Editor's levels.
        for (const CueStep& step : plan.chase.steps)
            EXPECT_EQ(step.levels[511], 44);
        // OK does what the plan says: the operation refuses as the plan does, or the steps go in.
        if (plan.placed) {
            // The operation gets plan.first and not the step typed, because the plan may have
            // moved it, as it does for an empty memory.
            const Outcome outcome =
                document.BuildChase(c.form.memory, plan.first, c.form.replace, plan.chase.steps);
            // Plan and operation must agree both ways: a plan that promises what the operation
            // refuses would mislead the user, and so would the reverse.
            EXPECT_EQ(outcome.done, plan.problem.empty());
            if (outcome.done) {
                EXPECT_EQ(document.Pages().used, plan.pagesAfter.used);
                EXPECT_EQ(document.UndoName(), std::string("Build Chase"));
            } else {
                // The text is read through the optional, so the test has to stop if it is empty.
                ASSERT_TRUE(outcome.message.has_value());
                EXPECT_EQ(outcome.message->text, plan.problem);
            }
        }
    }
}

// The generator's own steps come through: the levels of the pattern for the seed typed, the
// times typed, over the Editor's look.
TEST(ChasePlan, TheStepsAreTheGeneratorsForTheSeedAndTimesTyped)
{
    ShowDocument document;
    // Channels 5 to 9 are indexes 4 to 8, the range of the loop below that makes the expected
    // items.
    ChaseSource source = Channels({5, 6, 7, 8, 9});
    source.base[100] = 77;
    ChaseForm form = Form(ChasePattern::Random);
    form.steps = 4;
    form.seed = "7";
    form.on = 200;
    form.off = 20;
    // Times are typed as text and come out in milliseconds: 1.5 gives 1500, and 1:30 is 90
    // seconds, which gives 90000.
    form.fade = "1.5";
    form.duration = "1:30";
    const ChasePlan plan = PlanChase(document, source, form);
    ASSERT_TRUE(plan.problem.empty()) << plan.problem;

    // The same request put to the generator directly, with numbers in place of typed text, so that
    // a difference can only come from the way the plan reads the form and the source.
    ChaseParameters p;
    for (int c = 4; c < 9; ++c)
        p.items.push_back({{c}, false});
    p.pattern = ChasePattern::Random;
    p.steps = 4;
    p.seed = 7;
    p.on = 200;
    p.off = 20;
    p.base = source.base;
    p.fade = 1500;
    p.duration = 90000;
    const ChaseSteps expected = BuildChase(p);
    // The sizes must match before the planned steps are read by index.
    ASSERT_EQ(plan.chase.steps.size(), expected.steps.size());
    for (size_t k = 0; k < expected.steps.size(); ++k) {
        EXPECT_EQ(plan.chase.steps[k].fadeTime, 1500);
        EXPECT_EQ(plan.chase.steps[k].duration, 90000);
        // All channels are compared, so a level changed outside the items shows too.
        EXPECT_TRUE(std::equal(expected.steps[k].levels, expected.steps[k].levels + kChannels,
                               plan.chase.steps[k].levels))
            << "step " << k + 1;
        EXPECT_EQ(plan.chase.steps[k].levels[100], 77);
    }
    EXPECT_TRUE(plan.takesSeed);
    EXPECT_TRUE(plan.takesCount);
    // The length of a build follows from its items, so the form has no count to ask for.
    EXPECT_FALSE(PlanChase(document, source, Form(ChasePattern::Build)).takesCount);
}

// Fixtures chosen in the Fixtures pane are the items, one each: a chase turns each one's dimmer
// (or, without one, its colour channels together) on in turn; a rainbow colours each one by Set
// Colour's rule (white taking the least of red, green and blue); a fixture without what the
// pattern needs is named and left out; none left is refused.
TEST(ChasePlan, FixturesChosenInThePaneAreOneItemEach)
{
    using K = ChannelKind;
    // No single channel is chosen, so the items can come only from the fixtures.
    ChaseSource source = Channels({});
    // Addresses count from 1, so Par 1 has levels 0 to 2, Wash 1 levels 10 to 14 and Hazer level
    // 20.
    source.rig.fixtures = {
        RigFixtureOf("Par 1", 1, {{"Red", K::Red, -1}, {"Green", K::Green, -1}, {"Blue", K::Blue, -1}}),
        RigFixtureOf("Wash 1", 11, {{"Dimmer", K::Dimmer, -1}, {"Red", K::Red, -1},
                                    {"Green", K::Green, -1}, {"Blue", K::Blue, -1},
                                    {"White", K::White, -1}}),
        RigFixtureOf("Hazer", 21, {{"Fan", K::Other, -1}}),
    };
    // These are positions in rig.fixtures, not addresses.
    source.fixtures = {0, 1, 2};
    ShowDocument document;

    const ChasePlan chase = PlanChase(document, source, Form(ChasePattern::Chase));
    ASSERT_TRUE(chase.problem.empty()) << chase.problem;
    EXPECT_EQ(chase.itemFixtures, (std::vector<int>{0, 1}));
    EXPECT_EQ(chase.itemsText, "2 fixtures: Par 1, Wash 1; fixture \"Hazer\" is left out: it has "
                               "no dimmer or colour channels");
    ASSERT_EQ(chase.chase.steps.size(), 2u);
    // Par 1 has no dimmer, so its three colours go up together; Wash 1 has one, so only index 10
    // moves and its red at index 11 stays 0.
    const uint8_t* first = chase.chase.steps[0].levels;
    const uint8_t* second = chase.chase.steps[1].levels;
    EXPECT_EQ((std::vector<int>{first[0], first[1], first[2], first[10]}),
              (std::vector<int>{255, 255, 255, 0}));
    EXPECT_EQ((std::vector<int>{second[0], second[1], second[2], second[10], second[11]}),
              (std::vector<int>{0, 0, 0, 255, 0}));

    ChaseForm rainbow = Form(ChasePattern::Rainbow);
    // One step is enough, since the two items lie 360 / 2 = 180 degrees apart within it.
    rainbow.steps = 1;
    const ChasePlan colours = PlanChase(document, source, rainbow);
    ASSERT_TRUE(colours.problem.empty()) << colours.problem;
    ASSERT_EQ(colours.chase.steps.size(), 1u);
    const uint8_t* look = colours.chase.steps[0].levels;
    // Hue 0 for the first item, 180 (cyan) for the second: the wash's white takes the least.
    EXPECT_EQ((std::vector<int>{look[0], look[1], look[2]}), (std::vector<int>{255, 0, 0}));
    // Cyan is 0 255 255, whose least is 0, so white gets 0 and nothing is taken from green and
    // blue. The dimmer is 0 in the base and comes out at 255, as the colour would stay dark
    // without it.
    EXPECT_EQ((std::vector<int>{look[10], look[11], look[12], look[13], look[14]}),
              (std::vector<int>{255, 0, 255, 255, 0}));

    // With Hazer left out no item remains, and an empty chase is refused.
    source.fixtures = {2};
    EXPECT_FALSE(PlanChase(document, source, Form(ChasePattern::Chase)).problem.empty());
}

TEST(ChasePlan, ChannelListsAreRunsOfChannels)
{
    // Indexes count from 0 and the text from 1. Two neighbours are enough for a run: 6 and 7 give
    // 7-8, while 4 stands alone as 5.
    EXPECT_EQ(ChannelListText({}), "");
    EXPECT_EQ(ChannelListText({0}), "1");
    EXPECT_EQ(ChannelListText({0, 1, 2, 4, 6, 7, 511}), "1-3,5,7-8,512");
}

}  // namespace
