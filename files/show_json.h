#ifndef CORVANE_FILES_SHOW_JSON_H
#define CORVANE_FILES_SHOW_JSON_H

#include <cstddef>
#include <string>

#include <nlohmann/json.hpp>

#include "show/show_model.h"

// A show as JSON keeps its fields in the order they are written, so dumps diff cleanly.
using ShowJson = nlohmann::ordered_json;

// The deepest nesting of arrays and objects a JSON show may have. A show is six containers deep
// (the show, its memories, a memory, its steps, a step, its levels); anything far deeper is no
// show, and refusing it early keeps the work and memory of a read in proportion to the text.
constexpr size_t kMaxShowJsonDepth = 64;

// Which times and steps a JSON show may hold.
enum class ShowJsonMode {
    // What a show file keeps: a time that an image would change (a negative time other than
    // none, STOP and OFF, or one past the longest an image holds but for the older layout's STOP)
    // is refused, as the store step dialog refuses it.
    Strict,
    // Everything a document can hold: any 32-bit time, so that a show opened from an older-layout
    // file keeps times such as 7 200 000 ms or 1 234 ms. For the copies the editor writes for
    // itself, which never pass through an image.
    Lenient,
};

// The show as JSON: the settings (the option bytes under the keys of kOptionTable), the three special tables (the 16-bit mask table as signed
// values) and all 30 memories, each listing its used slots in slot order with times in ms. Gaps
// and steps after a step without duration are listed as they are.
ShowJson ShowToJson(const ShowRef& show);
ShowJson ShowToJson(const ShowData& show);

// The text of ShowToJson, one field per line, long arrays wrapped (see files/json_text.h).
std::string ShowJsonText(const ShowRef& show);

// Fills show from JSON of the form ShowToJson writes. Every value is checked before it is used:
// on the first missing, unknown or mistyped field or value out of range the result is false and
// *error says which field and why ("memories[2].steps[0].levels[7]: level 300 is outside
// 0..255"). Memories left out of the list are empty. The show is reset first either way.
bool ShowFromJson(const ShowJson& json, const ShowRef& show, std::string* error,
                  ShowJsonMode mode = ShowJsonMode::Strict);
bool ShowFromJson(const ShowJson& json, ShowData& show, std::string* error,
                  ShowJsonMode mode = ShowJsonMode::Strict);

// Parses text once and fills show as ShowFromJson does. Text that is not JSON gives false and
// *error says where it stopped being JSON; so does a field given twice in one object (which
// would otherwise keep only its last value) and nesting deeper than kMaxShowJsonDepth.
bool ParseShowJson(const std::string& text, const ShowRef& show, std::string* error,
                   ShowJsonMode mode = ShowJsonMode::Strict);
bool ParseShowJson(const std::string& text, ShowData& show, std::string* error,
                   ShowJsonMode mode = ShowJsonMode::Strict);

// Parses text once into *json with the checks of ParseShowJson (text that is not JSON, a field
// given twice in one object, nesting deeper than kMaxShowJsonDepth), for the other files kept as
// JSON. On a fault the result is false and *error says what and where.
bool ParseJsonText(const std::string& text, ShowJson* json, std::string* error);

// The longest text ParseStepList reads, as the tool's reading of a JSON show: a whole dump of a
// full show is far shorter.
constexpr size_t kMaxStepListText = size_t{64} << 20;

// {"steps": [{"step": 1, "fade": ..., "duration": ..., "levels": [...]}, ...]}: the steps of a
// JSON show's memory, numbered from 1 in their order.
ShowJson StepListToJson(const StepList& steps);
// The text of StepListToJson as FormatJson writes it.
std::string StepListText(const StepList& steps);

// Reads the steps of a clipboard text: that step list, a bare array of its steps, or a whole show
// as ParseShowJson reads it, of which the used slots of memory (0..29) are taken in slot order.
// A step's "step" is optional and its value ignored: the steps keep their order. The text, the
// JSON and every step are checked as for a show in mode, at most kSlots steps and
// kMaxStepListText bytes; on any fault the result is false, *steps is empty and *error says what
// and where ("steps[3].levels[7]: level 300 is outside 0..255").
bool ParseStepList(const std::string& text, int memory, StepList* steps, std::string* error,
                   ShowJsonMode mode = ShowJsonMode::Strict);

#endif
