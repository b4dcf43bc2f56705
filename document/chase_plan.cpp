/*
 * Turns a selection and the raw fields of a form into a plan: the items, the steps built from
 * them, the place they take in a memory and the pages they cost. PlanChase works in stages, each
 * relying on the one before: items, field checks, build, placement. The first refusal ends the
 * work and becomes plan.problem, while whatever earlier stages filled in stays in the plan, so the
 * items can still be shown or the built steps played. The document is only asked, not changed.
 */
#include "document/chase_plan.h"

#include <algorithm>
#include <optional>

#include "document/show_document.h"
#include "show/decimal_number.h"
#include "show/device_image.h"
#include "show/fixture_chase.h"
#include "show/time_value.h"

const char kNoChaseChannels[] =
    "No channel is selected in the Editor: select the channels of the chase first.";

namespace {

std::string Count(int count, const char* one, const char* many)
{
    return count == 1 ? std::string("1 ") + one : std::to_string(count) + " " + many;
}

bool TakesCount(ChasePattern pattern)
{
    // For the other patterns PlanChase neither checks form.steps nor passes it on.
    return pattern == ChasePattern::Random || pattern == ChasePattern::Wave ||
           pattern == ChasePattern::Rainbow;
}

// Why text is no time the chase can give its steps; empty when it is one. A fade is an
// ordinary time, a duration may also be STOP or OFF.
std::string TimeProblem(TimeValue time, const char* field, bool duration)
{
    // Negative values pass for a duration only, which is how STOP and OFF get through; kNoTime is
    // refused for both fields.
    if (time == kNoTime || (!duration && time < 0))
        return std::string("The ") + field + " is no time: type one such as 2.5 or 1:30" +
               (duration ? ", or choose STOP or OFF." : ".");
    if (time > kMaxWordTime)
        return std::string("The ") + field + " is longer than the controller can hold: at most " +
               TimeFieldText(kMaxWordTime) + ".";
    return {};
}

// The items the channels make for the pattern: each channel one item, or for Rainbow each
// three channels in turn one light's red, green and blue. *problem says why they make none.
std::vector<ChaseItem> ChannelItems(const std::vector<int>& channels, ChasePattern pattern,
                                    std::string* problem)
{
    std::vector<ChaseItem> items;
    if (channels.empty()) {
        *problem = kNoChaseChannels;
        return items;
    }
    if (pattern != ChasePattern::Rainbow) {
        for (int channel : channels)
            items.push_back({{channel}, false});
        return items;
    }
    if (channels.size() % 3 != 0) {
        *problem = "A rainbow takes the channels as red, green and blue of one light each: " +
                   Count(static_cast<int>(channels.size()), "channel is", "channels are") +
                   " no whole number of lights.";
        return items;
    }
    // Twelve channels give four items, the first from indexes 0, 1 and 2. The check for a multiple
    // of three keeps i + 2 inside the list.
    for (size_t i = 0; i < channels.size(); i += 3)
        items.push_back({{channels[i], channels[i + 1], channels[i + 2]}, true});
    return items;
}

}  // namespace

std::string ChannelListText(const std::vector<int>& channels)
{
    std::string text;
    // Each pass takes one run of consecutive channels. For 0, 1, 2 and 14, j stops at index 2 and
    // gives "1-3", then i goes on from index 3 and the text ends as "1-3,15". A repeated channel
    // breaks the run and is listed again.
    for (size_t i = 0; i < channels.size();) {
        size_t j = i;
        while (j + 1 < channels.size() && channels[j + 1] == channels[j] + 1)
            ++j;
        if (!text.empty())
            text += ',';
        text += std::to_string(channels[i] + 1);
        if (j > i)
            text += '-' + std::to_string(channels[j] + 1);
        i = j + 1;
    }
    return text;
}

ChasePlan PlanChase(const ShowDocument& document, const ChaseSource& source,
                    const ChaseForm& form)
{
    ChasePlan plan;
    // Set before any check, so that a refused plan still tells which fields count for the pattern.
    plan.takesCount = TakesCount(form.pattern);
    plan.takesSeed = form.pattern == ChasePattern::Random;

    std::string problem;
    const std::string list = ChannelListText(source.channels);
    if (!source.fixtures.empty()) {
        // Each fixture one item: its intensity, or for a rainbow its colour channels.
        std::vector<std::string> leftOut;
        FixtureChaseItems(source.rig, source.fixtures, form.pattern == ChasePattern::Rainbow,
                          &plan.items, &plan.itemFixtures, &leftOut);
        std::string names;
        for (const int index : plan.itemFixtures)
            names += (names.empty() ? "" : ", ") +
                     source.rig.fixtures[static_cast<size_t>(index)].name;
        plan.itemsText = Count(static_cast<int>(plan.items.size()), "fixture", "fixtures") +
                         (names.empty() ? std::string() : ": " + names);
        for (const std::string& line : leftOut)
            plan.itemsText += "; " + line;
        if (plan.items.empty())
            problem = "None of the fixtures selected in the Fixtures pane has what this pattern "
                      "needs.";
    } else {
        plan.items = ChannelItems(source.channels, form.pattern, &problem);
        // A rainbow whose channels make no whole lights falls through to the plain count: seven
        // channels read "7 channels: 1-7", and problem says why they make no lights.
        if (form.pattern == ChasePattern::Rainbow && problem.empty())
            plan.itemsText = Count(static_cast<int>(plan.items.size()), "light", "lights") +
                             " (red, green, blue): " + list;
        else
            plan.itemsText =
                Count(static_cast<int>(source.channels.size()), "channel", "channels") +
                (list.empty() ? std::string() : ": " + list);
    }

    const TimeValue fade = ParseTimeText(form.fade);
    const TimeValue duration = ParseTimeText(form.duration);
    // Kept optional here, because a seed that does not parse is refused further down only for a
    // pattern that uses it.
    const std::optional<uint64_t> seed = ParseDecimal(form.seed, 0, UINT32_MAX);
    if (problem.empty())
        problem = TimeProblem(fade, "fade", false);
    if (problem.empty())
        problem = TimeProblem(duration, "duration", true);
    if (problem.empty() && (form.on < 0 || form.on > 255 || form.off < 0 || form.off > 255))
        problem = "The on and off levels are 0 to 255.";
    if (problem.empty() && plan.takesSeed && !seed)
        problem = "The seed is a whole number from 0 to " + std::to_string(UINT32_MAX) + ".";
    if (problem.empty() && plan.takesCount && (form.steps < 1 || form.steps > kSlots))
        problem = "The number of steps is 1 to " + std::to_string(kSlots) + ".";
    // Must hold before the placement below, which looks up the memory by this number and takes
    // firstStep - 1 as a slot index.
    if (problem.empty() && (form.memory < 0 || form.memory >= kMemories ||
                            form.firstStep < 1 || form.firstStep > kSlots))
        problem = "There is no such memory or step.";
    if (!problem.empty()) {
        plan.problem = problem;
        return plan;
    }

    ChaseParameters parameters;
    parameters.items = plan.items;
    parameters.pattern = form.pattern;
    // The casts of the levels below lose nothing, since both were checked to lie in 0 to 255.
    parameters.steps = plan.takesCount ? form.steps : 0;
    parameters.on = static_cast<uint8_t>(form.on);
    parameters.off = static_cast<uint8_t>(form.off);
    parameters.base = source.base;
    parameters.fade = fade;
    parameters.duration = duration;
    // The fallback of 1 is reached only by patterns without a seed; Random was refused above when
    // its text did not parse.
    parameters.seed = seed ? static_cast<uint32_t>(*seed) : 1;
    plan.chase = BuildChase(parameters);
    if (!plan.chase.built) {
        plan.problem = plan.chase.error;
        return plan;
    }
    // itemFixtures is filled only when the items came from fixtures, so a rainbow over plain
    // channels skips this. It has to follow the build, as it works on the finished steps.
    if (form.pattern == ChasePattern::Rainbow && !plan.itemFixtures.empty())
        ColourChaseFixtures(source.rig, plan.itemFixtures, plan.items, &plan.chase.steps);

    const StepSlots& slots = document.Memory(form.memory);
    const bool empty = IsEmptyMemory(slots);
    // Steps inserted into a memory without steps are its first, wherever they were put.
    const int first = empty && !form.replace ? 0 : form.firstStep - 1;
    plan.first = first;
    const int count = static_cast<int>(plan.chase.steps.size());
    const std::string memoryName = "memory " + std::to_string(form.memory + 1);
    // With first 4 and 12 steps in memory index 2 the text reads "12 steps, inserted into memory 3
    // as steps 5 to 16".
    const std::string range = count == 1 ? "step " + std::to_string(first + 1)
                                         : "steps " + std::to_string(first + 1) + " to " +
                                               std::to_string(first + count);
    plan.stepsText = Count(count, "step", "steps") +
                     (form.replace ? ", replacing " + range + " of " + memoryName
                                   : ", inserted into " + memoryName + " as " + range);

    // A show file keeps a memory's steps up to its first empty slot: a chase that started
    // after it would be left out of the file.
    const int kept = empty ? 0 : KeptSteps(slots);
    // Equality passes: with 5 kept steps, first 5 is step 6, directly behind them. When replacing
    // in an empty memory kept is 0, so only step 1 is accepted. The return leaves placed false and
    // the page counts at their defaults, but the chase can still be previewed.
    if (first > kept) {
        plan.problem = "Step " + std::to_string(kept + 1) + " of " + memoryName +
                       " is empty, and a show file leaves out the steps after it: the first step "
                       "of the chase can be 1 to " +
                       std::to_string(kept + 1) + " here.";
        return plan;
    }

    const StepsFit fit = document.FitSteps(form.memory, first, form.replace, plan.chase.steps);
    plan.placed = true;
    plan.pagesBefore = fit.before;
    plan.pagesAfter = fit.after;
    // Zero or negative when the replaced steps took as many pages or more; the text then says "no
    // more step pages".
    const int needed = fit.after.used - fit.before.used;
    // Counts the pages free before the chase goes in: with a limit of 126 and 32 used, 94 are
    // left. The floor of 0 covers a show already over its limit.
    const int left = std::max(0, fit.before.limit - fit.before.used);
    // A refusal with an unchanged page count leaves pagesText empty, so the plan does not say that
    // no more pages are needed beside a problem.
    if (fit.problem.empty() || fit.after.used != fit.before.used)
        plan.pagesText = "Needs " +
                         (needed <= 0 ? std::string("no more step pages")
                                      : Count(needed, "more step page", "more step pages")) +
                         "; " + std::to_string(left) + " of " +
                         std::to_string(fit.before.limit) + (left == 1 ? " is" : " are") +
                         " left.";
    plan.problem = fit.problem;
    return plan;
}
