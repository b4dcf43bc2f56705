#ifndef CORVANE_TOOLS_SHOW_DIFF_H
#define CORVANE_TOOLS_SHOW_DIFF_H

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "show/rig.h"
#include "show/show_model.h"

// One difference between two shows, in the show's own terms.
struct ShowDifference {
    enum class Kind {
        Option,       // name: an option byte by its JSON name
        Table,        // name: preheat, mask, mask16, groups, switch_delays, switch_modes; first..last
        StepAdded,    // memory, step, fade and duration of the new step
        StepRemoved,  // memory, step, fade and duration of the old step
        Fade,         // memory, step, old and new time
        Duration,     // memory, step, old and new time
        Levels,       // memory, step, first..last; no old value for a step that was added
    };
    Kind kind;
    std::string name;
    int memory = 0;  // 1..30
    int step = 0;    // 1..100
    int first = 0;   // channel or entry, from 1
    int last = 0;
    bool hasOld = true;
    int64_t oldValue = 0;
    int64_t newValue = 0;
};

// The differences from show a to show b, in this order: options by name, the channel tables,
// groups, switch delays and switch modes, then each memory in turn with its steps in slot order.
// A memory that holds only the image's placeholder step counts as one without steps. Consecutive
// channels or entries with the same old and the same new value make one difference.
std::vector<ShowDifference> CompareShows(const ShowData& a, const ShowData& b);

// One line per difference: "option fade_table: 0 → 2", "preheat: channels 10-20: 0 → 255",
// "memory 1 step 2: fade 2.0s → 3.5s", "memory 1 step 2: channels 10-20: 50 → 200". With a rig,
// channels it patches are named beside their numbers: "channel 37 (Spot 2 Pan)", "channels
// 10-20 (Par 1 Red … Par 3 Blue)", an unpatched end of a range as "unpatched".
std::string DifferencesText(const std::vector<ShowDifference>& differences,
                            const Rig* rig = nullptr);

// {"equal": bool, "differences": [...]}, each difference an object with its kind and fields;
// times in milliseconds. With a rig a range of channels it patches has "first_name" and
// "last_name" (empty for an unpatched end).
nlohmann::ordered_json DifferencesJson(const std::vector<ShowDifference>& differences,
                                       const Rig* rig = nullptr);

#endif
