#ifndef CORVANE_DOCUMENT_OUTCOME_H
#define CORVANE_DOCUMENT_OUTCOME_H

#include <optional>
#include <string>

// What an operation of the show document changed, for the window to show.
enum class ChangeScope {
    None,
    Step,      // one slot of one memory
    Memory,    // every slot of one memory
    Tables,    // the preheat, mask or 16-bit mask table with its flags
    Settings,  // the options
    Rig,       // the patched fixtures only
    Show,      // everything: New, Open, Import, a fixture re-addressed with its levels
};

// A message for the user: shown with one OK button.
struct Message {
    std::string text;     // UTF-8
    std::string caption;
};

// The result of one operation. done tells whether it went through (false when a question was
// answered No or Cancel, a file could not be read or written, or a store was refused); changed
// whether the show is different afterwards. An operation that leaves the show as it was changes
// nothing and adds nothing to the history.
struct Outcome {
    bool done = false;
    bool changed = false;
    ChangeScope scope = ChangeScope::None;
    int memory = -1;   // 0..29 for Step and Memory
    int step = -1;     // 0..99 for Step
    bool fromHistory = false;  // an Undo or a Redo
    std::optional<Message> message;
};

#endif
