/*
 * Compares two shows and renders the differences as text or JSON. CompareShows collects
 * ShowDifference records in a fixed order: options, tables, then the memories step by step.
 * DifferencesText and DifferencesJson read the same records, so all three must agree on what a
 * kind keeps in its fields: for an added or removed step, oldValue and newValue hold its fade and
 * duration, not two states. Memories, steps, channels and table entries are counted from 1, and
 * the JSON writer takes a memory or first of 0 as not applicable.
 */
#include "show_diff.h"

#include "show/device_image.h"
#include "show/device_options.h"
#include "show_rig.h"
#include "show_text.h"

namespace {

using Kind = ShowDifference::Kind;

// Adds one Table or Levels difference for each run of consecutive indexes whose old and new values
// both stay the same and differ from each other. oldValues null: every non-zero new value, as for
// a step that was added.
template <typename Value>
void CompareRuns(std::vector<ShowDifference>& out, const ShowDifference& base,
                 const Value* oldValues, const Value* newValues, int count)
{
    // There is no increment because i jumps to the end of each run. Old values 0 0 0 5 against new
    // 9 9 7 5 give two records: 1..2 with 0 and 9, then 3..3 with 0 and 7; the equal fourth value
    // gives none.
    for (int i = 0; i < count;) {
        // Without old values 0 stands in for them, which is why a zero level of an added step
        // yields no record.
        const int64_t before = oldValues ? static_cast<int64_t>(oldValues[i]) : 0;
        const int64_t after = static_cast<int64_t>(newValues[i]);
        int end = i + 1;
        while (end < count && static_cast<int64_t>(newValues[end]) == after &&
               (oldValues ? static_cast<int64_t>(oldValues[end]) : 0) == before)
            ++end;
        if (before != after) {
            ShowDifference d = base;
            d.first = i + 1;
            // end is the index just past the run, which is also the number of its last member when
            // counting from 1.
            d.last = end;
            // Tells the writers whether oldValue is a real value or only the 0 that stood in for
            // it.
            d.hasOld = oldValues != nullptr;
            d.oldValue = before;
            d.newValue = after;
            out.push_back(d);
        }
        i = end;
    }
}

// Spreads the bits into one byte each so that CompareRuns can join neighbours; bit 0 becomes entry
// 1. With a = 0 and b = 6, bits 1 and 2 differ and give one record for entries 2..3. The shifts
// need kTableEntries to be at most 32.
void CompareBits(std::vector<ShowDifference>& out, uint32_t a, uint32_t b)
{
    uint8_t oldBits[kTableEntries];
    uint8_t newBits[kTableEntries];
    for (int i = 0; i < kTableEntries; ++i) {
        oldBits[i] = static_cast<uint8_t>((a >> i) & 1u);
        newBits[i] = static_cast<uint8_t>((b >> i) & 1u);
    }
    ShowDifference base{Kind::Table, "switch_modes"};
    CompareRuns(out, base, oldBits, newBits, kTableEntries);
}

// Whether a difference is one of channels, which a rig can name.
bool OfChannels(const ShowDifference& d)
{
    return d.kind == Kind::Levels ||
           (d.kind == Kind::Table && (d.name == "preheat" || d.name == "mask" || d.name == "mask16"));
}

// " (Spot 2 Pan)", " (Par 1 Red … Par 3 Blue)" for the channels first..last in rig; empty when
// the rig patches neither end.
std::string RigNames(const Rig* rig, int first, int last)
{
    if (!rig)
        return {};
    const std::string a = ChannelName(*rig, first);
    const std::string b = first == last ? a : ChannelName(*rig, last);
    if (a.empty() && b.empty())
        return {};
    if (first == last)
        return " (" + a + ")";
    // An empty name means that the channel is not patched. At this point at most one end lacks a
    // name, and the word keeps the range readable.
    return " (" + (a.empty() ? "unpatched" : a) + " … " + (b.empty() ? "unpatched" : b) + ")";
}

bool HasSteps(const StepSlots& memory)
{
    return !IsEmptyMemory(memory);
}

void CompareMemory(std::vector<ShowDifference>& out, int m, const StepSlots& a,
                   const StepSlots& b)
{
    // A memory that IsEmptyMemory reports as empty counts as having no steps, whatever IsUsed says
    // of its slots. Two such memories therefore compare equal.
    const bool aSteps = HasSteps(a);
    const bool bSteps = HasSteps(b);
    // Steps are paired by slot number, not by content. A step inserted before others is compared
    // with whatever held that slot, so the later steps can show up as changed too.
    for (int j = 0; j < kSlots; ++j) {
        const bool inA = aSteps && a.IsUsed(j);
        const bool inB = bSteps && b.IsUsed(j);
        ShowDifference base{Kind::Fade, ""};
        base.memory = m + 1;
        base.step = j + 1;
        if (inA && !inB) {
            ShowDifference d = base;
            d.kind = Kind::StepRemoved;
            d.oldValue = a.GetFadeTime(j);
            d.newValue = a.GetDuration(j);
            out.push_back(d);
        } else if (!inA && inB) {
            ShowDifference d = base;
            d.kind = Kind::StepAdded;
            d.oldValue = b.GetFadeTime(j);
            d.newValue = b.GetDuration(j);
            out.push_back(d);
            // The non-zero levels of a new step follow its StepAdded record as runs without an old
            // value. For a removed step no levels are listed.
            base.kind = Kind::Levels;
            CompareRuns<uint8_t>(out, base, nullptr, b.GetLevels(j), kChannels);
        } else if (inA && inB) {
            const struct {
                Kind kind;
                TimeValue before;
                TimeValue after;
            } times[] = {{Kind::Fade, a.GetFadeTime(j), b.GetFadeTime(j)},
                         {Kind::Duration, a.GetDuration(j), b.GetDuration(j)}};
            for (const auto& time : times) {
                if (time.before == time.after)
                    continue;
                ShowDifference d = base;
                d.kind = time.kind;
                d.oldValue = time.before;
                d.newValue = time.after;
                out.push_back(d);
            }
            base.kind = Kind::Levels;
            CompareRuns(out, base, a.GetLevels(j), b.GetLevels(j), kChannels);
        }
    }
}

// The records keep times as int64_t, but they were filled from TimeValue, so casting back loses
// nothing.
std::string Time(int64_t value)
{
    return ShownTime(static_cast<TimeValue>(value));
}

std::string EntryRange(int first, int last)
{
    if (first == last)
        return "entry " + std::to_string(first);
    return "entries " + std::to_string(first) + "-" + std::to_string(last);
}

std::string TableValue(const std::string& table, int64_t value)
{
    if (table == "switch_modes")
        return value ? "Flash" : "Toggle";
    return std::to_string(value);
}

std::string StepName(const ShowDifference& d)
{
    return "memory " + std::to_string(d.memory) + " step " + std::to_string(d.step);
}

// These names are also the "kind" values in the JSON, so changing one changes that output; the
// text output uses those for fade and duration.
const char* KindName(Kind kind)
{
    switch (kind) {
    case Kind::Option: return "option";
    case Kind::Table: return "table";
    case Kind::StepAdded: return "step added";
    case Kind::StepRemoved: return "step removed";
    case Kind::Fade: return "fade";
    case Kind::Duration: return "duration";
    case Kind::Levels: return "levels";
    }
    return "";
}

}  // namespace

std::vector<ShowDifference> CompareShows(const ShowData& a, const ShowData& b)
{
    std::vector<ShowDifference> out;
    // field is a pointer to a member of the settings, so an option added to kOptionTable is
    // compared without a change here.
    for (const OptionDescription& option : kOptionTable) {
        const uint8_t before = a.settings.*option.field;
        const uint8_t after = b.settings.*option.field;
        if (before != after) {
            ShowDifference d{Kind::Option, option.jsonKey};
            d.oldValue = before;
            d.newValue = after;
            out.push_back(d);
        }
    }
    CompareRuns(out, {Kind::Table, "preheat"}, a.preheat, b.preheat, kChannels);
    CompareRuns(out, {Kind::Table, "mask"}, a.mask, b.mask, kChannels);
    // Viewed as signed bytes so that the reported values are signed: a byte of 0xFF appears as -1,
    // not 255.
    CompareRuns(out, {Kind::Table, "mask16"}, reinterpret_cast<const int8_t*>(a.mask16),
                reinterpret_cast<const int8_t*>(b.mask16), kChannels);
    CompareRuns(out, {Kind::Table, "groups"}, a.settings.groups, b.settings.groups, kTableEntries);
    CompareRuns(out, {Kind::Table, "switch_delays"}, a.settings.switchDelays,
                b.settings.switchDelays, kTableEntries);
    CompareBits(out, a.settings.switchModes, b.settings.switchModes);
    for (int m = 0; m < kMemories; ++m)
        CompareMemory(out, m, a.memories[m], b.memories[m]);
    return out;
}

// Writes one line for each record, in the order given. rig may be null; channel ranges then stand
// without names.
std::string DifferencesText(const std::vector<ShowDifference>& differences, const Rig* rig)
{
    std::string out;
    for (const ShowDifference& d : differences) {
        switch (d.kind) {
        case Kind::Option:
            out += "option " + d.name + ": " + std::to_string(d.oldValue) + " → " +
                   std::to_string(d.newValue);
            break;
        case Kind::Table: {
            // These names must match those CompareShows gives its tables and those in OfChannels.
            // Other tables are numbered by entry, as in "groups: entries 3-5: 0 → 2".
            const bool channels = d.name == "preheat" || d.name == "mask" || d.name == "mask16";
            out += d.name + ": " +
                   (channels ? ChannelRange(d.first, d.last) + RigNames(rig, d.first, d.last)
                             : EntryRange(d.first, d.last)) +
                   ": " + TableValue(d.name, d.oldValue) + " → " + TableValue(d.name, d.newValue);
            break;
        }
        case Kind::StepAdded:
        case Kind::StepRemoved:
            out += StepName(d) + (d.kind == Kind::StepAdded ? " added" : " removed") +
                   ": fade " + Time(d.oldValue) + ", duration " + Time(d.newValue);
            break;
        case Kind::Fade:
        case Kind::Duration:
            out += StepName(d) + ": " + KindName(d.kind) + " " + Time(d.oldValue) + " → " +
                   Time(d.newValue);
            break;
        case Kind::Levels:
            out += StepName(d) + ": " + ChannelRange(d.first, d.last) +
                   RigNames(rig, d.first, d.last) + ": ";
            // Levels of an added step have no earlier value, so only the new one is printed,
            // without an arrow.
            if (d.hasOld)
                out += std::to_string(d.oldValue) + " → ";
            out += std::to_string(d.newValue);
            break;
        }
        out += '\n';
    }
    return out;
}

nlohmann::ordered_json DifferencesJson(const std::vector<ShowDifference>& differences,
                                       const Rig* rig)
{
    nlohmann::ordered_json json;
    json["equal"] = differences.empty();
    // ordered_json keeps its members in a vector, so adding another key to json could move this
    // array and leave the reference dangling. Further top-level keys belong before this line.
    nlohmann::ordered_json& list = json["differences"] = nlohmann::ordered_json::array();
    for (const ShowDifference& d : differences) {
        nlohmann::ordered_json item;
        item["kind"] = KindName(d.kind);
        if (!d.name.empty())
            item[d.kind == Kind::Option ? "option" : "table"] = d.name;
        if (d.memory != 0) {
            item["memory"] = d.memory;
            item["step"] = d.step;
        }
        // These two kinds get named keys instead of "old" and "new", with the times as raw numbers
        // rather than the text form.
        if (d.kind == Kind::StepAdded || d.kind == Kind::StepRemoved) {
            item["fade"] = d.oldValue;
            item["duration"] = d.newValue;
        } else {
            if (d.first != 0) {
                item["first"] = d.first;
                item["last"] = d.last;
                // RigNames returns text only when there is a rig, so this test also guards the
                // dereferences below. If just one end is patched, the other name is written as an
                // empty string.
                if (OfChannels(d) && !RigNames(rig, d.first, d.last).empty()) {
                    item["first_name"] = ChannelName(*rig, d.first);
                    item["last_name"] = ChannelName(*rig, d.last);
                }
            }
            // null sets the levels of an added step apart from a real old value of 0.
            item["old"] = d.hasOld ? nlohmann::ordered_json(d.oldValue) : nullptr;
            item["new"] = d.newValue;
        }
        list.push_back(std::move(item));
    }
    return json;
}
