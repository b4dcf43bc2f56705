// The document's operations on several steps at once: the clipboard's paste and cut, insert,
// move, Set Times, Copy Memory and a built chase. Each builds the memory's new slots aside and takes them in
// one history entry, so a refusal leaves the show as it was.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "document/show_document.h"
#include "show/device_image.h"

namespace {

Outcome Refusal(std::string text, const char* caption)
{
    Outcome outcome;
    outcome.message = Message{std::move(text), caption};
    return outcome;
}

Outcome NothingChanged()
{
    Outcome outcome;
    outcome.done = true;
    return outcome;
}

bool ValidMemory(int memory)
{
    return memory >= 0 && memory < kMemories;
}

std::string Count(int count, const char* one, const char* many)
{
    return count == 1 ? std::string("1 ") + one : std::to_string(count) + " " + many;
}

// "Paste Step", "Paste 4 Steps".
std::string StepsName(const char* verb, size_t count)
{
    return count == 1 ? std::string(verb) + " Step"
                      : std::string(verb) + " " + std::to_string(count) + " Steps";
}

// The used slots of memory, ascending.
std::vector<int> UsedSlots(const StepSlots& memory)
{
    std::vector<int> used;
    for (int j = 0; j < kSlots; ++j)
        if (memory.IsUsed(j))
            used.push_back(j);
    return used;
}

// The used slots among slots, ascending and each once.
std::vector<int> SelectedSlots(const StepSlots& memory, const std::vector<int>& slots)
{
    std::vector<int> selected;
    for (int slot : slots)
        if (memory.IsUsed(slot))
            selected.push_back(slot);
    std::sort(selected.begin(), selected.end());
    selected.erase(std::unique(selected.begin(), selected.end()), selected.end());
    return selected;
}

// Where steps put before slot before land in memory, and how many fit there: every slot from
// the first one used at or after it must move down with them.
struct PastePlace {
    int first;
    int fit;
};

PastePlace PlaceBefore(const StepSlots& memory, int before)
{
    if (IsEmptyMemory(memory))
        return {0, kSlots};
    int last = kSlots - 1;
    while (!memory.IsUsed(last))
        --last;
    const int first = before < 0 ? last + 1 : before;
    return {first, last >= first ? kSlots - 1 - last : kSlots - first};
}

// memory with count slots opened at first: the steps from there on move down, then the opened
// slots are empty. The caller has checked that they fit.
std::unique_ptr<StepSlots> Opened(const StepSlots& memory, int first, int count)
{
    auto after = std::make_unique<StepSlots>();
    if (IsEmptyMemory(memory))
        return after;
    for (int j = 0; j < kSlots; ++j) {
        if (!memory.IsUsed(j))
            continue;
        const CueStep& step = memory.Slot(j);
        after->SetStep(j < first ? j : j + count, step.fadeTime, step.duration, step.levels);
    }
    return after;
}

// A memory's slots with steps put in, or why they cannot be (after null).
struct PutSteps {
    std::unique_ptr<StepSlots> after;
    std::string problem;
};

// slots with steps put before slot before (-1: after the last step), the steps from there on
// moved down.
PutSteps Pasted(const StepSlots& slots, int before, const StepList& steps)
{
    const PastePlace place = PlaceBefore(slots, before);
    const int count = static_cast<int>(steps.size());
    if (count > place.fit)
        return {nullptr, "The " + Count(count, "step does", "steps do") + " not fit: " +
                             (place.fit == 0 ? std::string("no step fits")
                                             : "only " + Count(place.fit, "step fits", "steps fit")) +
                             " before the memory passes step " + std::to_string(kSlots) + "."};
    auto after = Opened(slots, place.first, count);
    for (int k = 0; k < count; ++k) {
        const CueStep& step = steps[k];
        after->SetStep(place.first + k, step.fadeTime, step.duration, step.levels);
    }
    return {std::move(after), {}};
}

// slots with steps in the slots from first on, replacing what those held.
PutSteps Replaced(const StepSlots& slots, int first, const StepList& steps)
{
    const int count = static_cast<int>(steps.size());
    const int fit = kSlots - first;
    if (count > fit)
        return {nullptr, "The " + Count(count, "step does", "steps do") + " not fit: only " +
                             Count(fit, "step fits", "steps fit") + " from step " +
                             std::to_string(first + 1) + " to step " + std::to_string(kSlots) +
                             "."};
    // A placeholder is no step of the show's own: it goes as soon as the memory has one.
    auto after = IsEmptyMemory(slots) ? std::make_unique<StepSlots>()
                                      : std::make_unique<StepSlots>(slots);
    for (int k = 0; k < count; ++k) {
        const CueStep& step = steps[k];
        after->SetStep(first + k, step.fadeTime, step.duration, step.levels);
    }
    return {std::move(after), {}};
}

// A time an image keeps as it is: 0 up to the longest it holds, or for a duration STOP or OFF.
bool SettableTime(TimeValue time, bool fade)
{
    if (!fade && (time == kTimeStop || time == kTimeOff))
        return true;
    return time >= 0 && time <= kMaxWordTime;
}

// Why change cannot be made to the fade (or the duration); empty when it can.
std::string OneTimeChangeProblem(const TimeChange& change, bool fade)
{
    const char* which = fade ? "fade" : "duration";
    switch (change.how) {
    case TimeChange::How::Keep: break;
    case TimeChange::How::Scale:
        if (change.percent < kShortestScale || change.percent > kLongestScale)
            return std::string("The ") + which + " can be scaled by " +
                   std::to_string(kShortestScale) + " to " + std::to_string(kLongestScale) +
                   " %, not by " + std::to_string(change.percent) + " %.";
        break;
    case TimeChange::How::Set:
        if (!SettableTime(change.time, fade))
            return std::string("The ") + which + " cannot be set to " + TimeText(change.time) +
                   (fade ? ": a fade is a time" : ": a duration is STOP, OFF or a time") +
                   " of at most " + TimeFieldText(kMaxWordTime) + ".";
        break;
    }
    return {};
}

// The steps of memory, a placeholder counting as none.
int StepsOf(const StepSlots& memory)
{
    if (IsEmptyMemory(memory))
        return 0;
    return static_cast<int>(UsedSlots(memory).size());
}

Outcome InsertRefusal()
{
    return Refusal("No step can be inserted: step " + std::to_string(kSlots) +
                       " is in use, and it would move past the last step.",
                   "Insert Step");
}

}  // namespace

std::string TimeChangeProblem(const TimeChange& fade, const TimeChange& duration)
{
    std::string problem = OneTimeChangeProblem(fade, true);
    return problem.empty() ? OneTimeChangeProblem(duration, false) : problem;
}

TimeValue ApplyTimeChange(TimeValue time, const TimeChange& change)
{
    switch (change.how) {
    case TimeChange::How::Keep: break;
    case TimeChange::How::Set: return change.time;
    case TimeChange::How::Scale: {
        if (time < 0 || time == kOlderStopDuration)
            return time;
        const int64_t scaled = int64_t{time} * change.percent;
        const int64_t rounded = (scaled + 50 * kMsPerTimeWord) / (100 * kMsPerTimeWord);
        return static_cast<TimeValue>(std::min<int64_t>(rounded * kMsPerTimeWord, kMaxWordTime));
    }
    }
    return time;
}

bool NoLongerFits(const ImagePages& now, const ImagePages& then)
{
    return then.used > then.limit && then.used > now.used;
}

std::string NoLongerFitsText(const ImagePages& now, const ImagePages& then)
{
    const int left = std::max(0, now.limit - now.used);
    const std::string leftWords = left == 1 ? std::string("1 is") : std::to_string(left) + " are";
    return "The show would no longer fit the controller: this needs " +
           Count(then.used - now.used, "more step page", "more step pages") + ", and " +
           leftWords + " left of the " + std::to_string(now.limit) + ".";
}

ImagePages ShowDocument::Pages() const
{
    return CountImagePages(ReadRef());
}

std::string ShowDocument::PagesProblem(int memory, StepSlots& after, ImagePages* then) const
{
    // The one count the encoder makes, of the show as it would be.
    ShowRef changed = ReadRef();
    changed.memories[memory] = &after;
    const ImagePages now = Pages();
    *then = CountImagePages(changed);
    return NoLongerFits(now, *then) ? NoLongerFitsText(now, *then) : std::string();
}

Outcome ShowDocument::ReplaceMemory(std::string name, const char* caption, int memory,
                                    std::unique_ptr<StepSlots> after, bool addsSteps)
{
    StepSlots& slots = m_show->memories[memory];
    if (SameSlots(slots, *after))
        return NothingChanged();
    if (addsSteps) {
        ImagePages then;
        std::string problem = PagesProblem(memory, *after, &then);
        if (!problem.empty())
            return Refusal(std::move(problem), caption);
    }
    std::swap(slots, *after);
    return Commit(std::move(name), ChangeScope::Memory, memory, -1, std::move(after));
}

int ShowDocument::StepCount(int memory) const
{
    return ValidMemory(memory) ? StepsOf(Memory(memory)) : 0;
}

StepList ShowDocument::CopySteps(int memory, const std::vector<int>& slots) const
{
    StepList steps;
    if (!ValidMemory(memory))
        return steps;
    for (int slot : SelectedSlots(Memory(memory), slots))
        steps.push_back(Memory(memory).Slot(slot));
    return steps;
}

Outcome ShowDocument::PasteSteps(int memory, int before, const StepList& steps)
{
    if (!ValidMemory(memory) || before >= kSlots || steps.empty())
        return {};
    PutSteps put = Pasted(Memory(memory), before, steps);
    if (!put.after)
        return Refusal(std::move(put.problem), "Paste Steps");
    return ReplaceMemory(StepsName("Paste", steps.size()), "Paste Steps", memory,
                         std::move(put.after), true);
}

Outcome ShowDocument::ReplaceSteps(int memory, int first, const StepList& steps)
{
    if (!ValidMemory(memory) || first < 0 || first >= kSlots || steps.empty())
        return {};
    PutSteps put = Replaced(Memory(memory), first, steps);
    if (!put.after)
        return Refusal(std::move(put.problem), "Replace Steps");
    return ReplaceMemory(StepsName("Replace", steps.size()), "Replace Steps", memory,
                         std::move(put.after), true);
}

StepsFit ShowDocument::FitSteps(int memory, int first, bool replace, const StepList& steps) const
{
    StepsFit fit;
    fit.before = Pages();
    fit.after = fit.before;
    if (!ValidMemory(memory) || first < 0 || first >= kSlots || steps.empty()) {
        fit.problem = "There are no steps to put in.";
        return fit;
    }
    PutSteps put = replace ? Replaced(Memory(memory), first, steps)
                           : Pasted(Memory(memory), first, steps);
    if (!put.after) {
        fit.problem = std::move(put.problem);
        return fit;
    }
    fit.problem = PagesProblem(memory, *put.after, &fit.after);
    return fit;
}

Outcome ShowDocument::BuildChase(int memory, int first, bool replace, const StepList& steps)
{
    if (!ValidMemory(memory) || first < 0 || first >= kSlots || steps.empty())
        return {};
    PutSteps put = replace ? Replaced(Memory(memory), first, steps)
                           : Pasted(Memory(memory), first, steps);
    if (!put.after)
        return Refusal(std::move(put.problem), "Build Chase");
    return ReplaceMemory("Build Chase", "Build Chase", memory, std::move(put.after), true);
}

Outcome ShowDocument::CutSteps(int memory, const std::vector<int>& slots, StepList* cut)
{
    cut->clear();
    if (!ValidMemory(memory))
        return {};
    *cut = CopySteps(memory, slots);
    if (cut->empty())
        return {};
    auto after = std::make_unique<StepSlots>(Memory(memory));
    for (int slot : slots)
        after->ClearStep(slot);
    return ReplaceMemory(StepsName("Cut", cut->size()), "Cut Steps", memory, std::move(after),
                         false);
}

Outcome ShowDocument::InsertStep(int memory, int before, TimeValue fadeTime, TimeValue duration,
                                 const uint8_t* levels)
{
    if (!ValidMemory(memory) || before < 0 || before >= kSlots || fadeTime == kNoTime)
        return {};
    const StepSlots& slots = Memory(memory);
    const PastePlace place = PlaceBefore(slots, before);
    if (place.fit == 0)
        return InsertRefusal();
    auto after = Opened(slots, place.first, 1);
    after->SetStep(place.first, fadeTime, duration, levels);
    return ReplaceMemory("Insert Step", "Insert Step", memory, std::move(after), true);
}

Outcome ShowDocument::CanInsertStep(int memory) const
{
    if (!ValidMemory(memory))
        return {};
    // A memory whose last slot is used has no room before any slot, nor after its last step.
    if (PlaceBefore(Memory(memory), -1).fit == 0)
        return InsertRefusal();
    return NothingChanged();
}

StepProposal ShowDocument::ProposeInsertStep(int memory, int before) const
{
    if (!ValidMemory(memory) || !CanInsertStep(memory).done)
        return {};
    StepProposal proposal = ProposeAddStep(memory);
    // Before a row of a memory that holds only the placeholder, the new step takes its place.
    if (before >= 0 && before < kSlots)
        proposal.index = IsEmptyMemory(Memory(memory)) ? 0 : before;
    return proposal;
}

Outcome ShowDocument::MoveSteps(int memory, const std::vector<int>& slots, int direction,
                                std::vector<int>* moved)
{
    moved->clear();
    if (!ValidMemory(memory) || (direction != -1 && direction != 1))
        return {};
    const StepSlots& current = Memory(memory);
    *moved = SelectedSlots(current, slots);
    const std::vector<int> used = UsedSlots(current);
    if (moved->empty())
        return {};
    const int n = static_cast<int>(used.size());
    // The used slots in the order the steps are passed: each selected step changes places with
    // the unselected step before it, so a block of selected steps moves as one.
    std::vector<char> selected(n);
    for (int i = 0; i < n; ++i)
        selected[i] = std::binary_search(moved->begin(), moved->end(), used[i]);
    const int end = direction < 0 ? 0 : n - 1;
    if (selected[end])
        return NothingChanged();
    std::vector<int> order(n);
    for (int i = 0; i < n; ++i)
        order[i] = i;
    for (int k = 1; k < n; ++k) {
        const int i = direction < 0 ? k : n - 1 - k;
        const int neighbour = i + direction;
        if (selected[i] && !selected[neighbour]) {
            std::swap(order[i], order[neighbour]);
            std::swap(selected[i], selected[neighbour]);
        }
    }
    auto after = std::make_unique<StepSlots>();
    moved->clear();
    for (int i = 0; i < n; ++i) {
        const CueStep& step = current.Slot(used[order[i]]);
        after->SetStep(used[i], step.fadeTime, step.duration, step.levels);
        if (selected[i])
            moved->push_back(used[i]);
    }
    return ReplaceMemory("Move Steps", "Move Steps", memory, std::move(after), false);
}

Outcome ShowDocument::SetTimes(int memory, const std::vector<int>& slots, const TimeChange& fade,
                               const TimeChange& duration)
{
    if (!ValidMemory(memory))
        return {};
    const std::string problem = TimeChangeProblem(fade, duration);
    if (!problem.empty())
        return Refusal(problem, "Set Times");
    auto after = std::make_unique<StepSlots>(Memory(memory));
    for (int slot : SelectedSlots(*after, slots)) {
        const CueStep step = after->Slot(slot);
        after->SetStep(slot, ApplyTimeChange(step.fadeTime, fade), ApplyTimeChange(step.duration, duration),
                       step.levels);
    }
    return ReplaceMemory("Set Times", "Set Times", memory, std::move(after), false);
}

Outcome ShowDocument::CopyMemory(int from, int to)
{
    if (!ValidMemory(from) || !ValidMemory(to) || from == to)
        return {};
    return ReplaceMemory("Copy Memory", "Copy Memory", to,
                         std::make_unique<StepSlots>(Memory(from)), true);
}

Outcome ShowDocument::CopyMemory(int from, int to, ShowQuestions& questions)
{
    if (!ValidMemory(from) || !ValidMemory(to) || from == to)
        return {};
    const int replaced = StepsOf(Memory(to));
    if (replaced > 0) {
        const int copied = StepsOf(Memory(from));
        Question question{Question::Kind::ReplaceMemory, "Replace Memory",
                          "Memory " + std::to_string(to + 1) + " holds " +
                              Count(replaced, "step", "steps") + ". Replace " +
                              (replaced == 1 ? "it" : "them") + " with " +
                              (copied == 0 ? std::string("the empty memory ")
                                           : "the " + Count(copied, "step", "steps") +
                                                 " of memory ") +
                              std::to_string(from + 1) + "?"};
        question.noDefault = true;
        if (questions.Ask(question) != Answer::Yes)
            return {};
    }
    return CopyMemory(from, to);
}
