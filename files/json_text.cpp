/*
 * Prints a JSON value as indented text through one recursive function, Write, which appends to a
 * single string. Scalars go out as they are, empty containers as a bare pair of brackets, arrays
 * of nothing but scalars in rows, and other containers with one member or element per line. Object
 * members keep the order in which the ordered_json holds them.
 */
#include "files/json_text.h"

#include <algorithm>
#include <charconv>

namespace {

constexpr int kIndent = 2;
// Also the longest array that stays on the line of its key.
constexpr size_t kValuesPerLine = 16;

using Json = nlohmann::ordered_json;

bool IsScalar(const Json& value)
{
    return !value.is_object() && !value.is_array();
}

void Write(std::string& out, const Json& value, int indent);

// Appends a scalar as dump() writes it; integers, nearly every value of a show, without the
// temporary text dump() makes of each.
void WriteScalar(std::string& out, const Json& value)
{
    // Room enough: the longest 64-bit integer takes 20 characters, sign included.
    char digits[24];
    std::to_chars_result end{};
    // Tested first because is_number_integer is true for unsigned values too, and reading one
    // above the int64_t range as signed would change it.
    if (value.is_number_unsigned())
        end = std::to_chars(digits, digits + sizeof digits, value.get<uint64_t>());
    else if (value.is_number_integer())
        end = std::to_chars(digits, digits + sizeof digits, value.get<int64_t>());
    else {
        // Strings, floats, booleans and null; dump quotes and escapes strings, and throws on text
        // that is not valid UTF-8.
        out += value.dump();
        return;
    }
    out.append(digits, end.ptr);
}

void NewLine(std::string& out, int indent)
{
    out += '\n';
    out.append(static_cast<size_t>(indent), ' ');
}

void WriteScalars(std::string& out, const Json& array, int indent)
{
    if (array.size() <= kValuesPerLine) {
        out += '[';
        for (size_t i = 0; i < array.size(); ++i) {
            if (i > 0)
                out += ", ";
            WriteScalar(out, array[i]);
        }
        out += ']';
        return;
    }
    out += '[';
    for (size_t i = 0; i < array.size(); ++i) {
        // The comma goes out before the line break, so no line ends in a space: with 17 values, i
        // = 16 ends the first row and the last value stands alone on the second.
        if (i % kValuesPerLine == 0) {
            if (i > 0)
                out += ',';
            NewLine(out, indent + kIndent);
        } else {
            out += ", ";
        }
        WriteScalar(out, array[i]);
    }
    NewLine(out, indent);
    out += ']';
}

void Write(std::string& out, const Json& value, int indent)
{
    if (IsScalar(value)) {
        WriteScalar(out, value);
    } else if (value.empty()) {
        out += value.is_object() ? "{}" : "[]";
    } else if (value.is_array() && std::all_of(value.begin(), value.end(), IsScalar)) {
        WriteScalars(out, value, indent);
    } else {
        const bool object = value.is_object();
        out += object ? '{' : '[';
        bool first = true;
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (!first)
                out += ',';
            first = false;
            NewLine(out, indent + kIndent);
            if (object) {
                // Wrapping the key in a JSON string lets dump add its quotes and escapes.
                out += Json(it.key()).dump();
                out += ": ";
            }
            Write(out, it.value(), indent + kIndent);
        }
        NewLine(out, indent);
        out += object ? '}' : ']';
    }
}

}  // namespace

std::string FormatJson(const nlohmann::ordered_json& json)
{
    std::string out;
    Write(out, json, 0);
    out += '\n';
    return out;
}
