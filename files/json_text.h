#ifndef CORVANE_FILES_JSON_TEXT_H
#define CORVANE_FILES_JSON_TEXT_H

#include <string>

#include <nlohmann/json.hpp>

// JSON text with one field per line and long arrays of numbers wrapped, 16 values to a line, so
// that a change of one level changes one line of a diff. Ends with a newline.
std::string FormatJson(const nlohmann::ordered_json& json);

#endif
