#ifndef CORVANE_TOOLS_SHOW_JSON_H
#define CORVANE_TOOLS_SHOW_JSON_H

#include <string>

#include <nlohmann/json.hpp>

#include "show/show_model.h"

// A show as JSON keeps its fields in the order they are written, so dumps diff cleanly.
using ShowJson = nlohmann::ordered_json;

// The names of the option bytes in JSON, by option index 0..16.
extern const char* const kOptionNames[kOptionBytes];

// The show as JSON: the settings, the three special tables (the 16-bit mask table as signed
// values) and all 30 memories, each listing its used slots in slot order with times in ms.
ShowJson ShowToJson(const ShowData& show);

// Fills show from JSON of the form ShowToJson writes. Every value is checked before it is used:
// on the first missing, unknown or mistyped field or value out of range the result is false and
// *error says which field and why ("memories[2].steps[0].levels[7]: level 300 is outside
// 0..255"). Memories left out of the list are empty. The show is reset first either way.
bool ShowFromJson(const ShowJson& json, ShowData& show, std::string* error);

// Parses text and fills show as ShowFromJson does; text that is not JSON gives false and *error
// says where it stopped being JSON.
bool ParseShowJson(const std::string& text, ShowData& show, std::string* error);

#endif
