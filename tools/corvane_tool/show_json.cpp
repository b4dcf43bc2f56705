/*
 * Writes a show as JSON and reads it back with strict checks. Text is parsed into a document,
 * scanned a second time as events to find repeated fields, and only then handed to ShowReader,
 * which walks the document from the top and stores values as it goes. The reader's helpers return
 * false at the first problem, and that false passes up through their callers while m_error keeps
 * the message and its path. The target show is reset before reading, because steps and memories
 * missing from the JSON are never written to.
 */
#include "show_json.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <vector>

#include "show/device_image.h"

// The position of a name is its option index, and both writing and reading go by it. Moving a name
// would attach the values in existing JSON files to another option byte.
const char* const kOptionNames[kOptionBytes] = {
    "merge_mode",        "store_disable",         "startup_memory",
    "operation_mode",    "fade_table",            "operating_mode",
    "spare_option",      "intensity_master_mode", "playback_option",
    "mask_present",      "master_enable_key",     "off_key",
    "up_key",            "down_key",              "store_key",
    "flash_buttons_enabled", "mask16_present",
};

namespace {

// The range a JSON integer must lie in, and what the value is called in a message. Without a
// name the range is that of a 32-bit field and the message says so.
struct Range {
    int64_t min;
    int64_t max;
    const char* name;
};

constexpr Range kLevel{0, 255, "level"};
// This is the range of a signed byte, since the mask16 table stores such values in uint8_t
// elements.
constexpr Range kFineValue{-128, 127, "fine-channel value"};
constexpr Range kOption{0, 255, "option byte"};
constexpr Range kStepNumber{1, kSlots, "step"};
constexpr Range kMemoryNumber{1, kMemories, "memory"};
// Having no name also changes how Integer words a fraction: 1.5 is then "not a 32-bit integer"
// instead of "expected an integer".
constexpr Range kInt32{std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(),
                       nullptr};
// Switch modes are an unsigned word, so the upper end is 4294967295 and negative numbers are
// refused, unlike the other 32-bit fields.
constexpr Range kWord32{0, std::numeric_limits<uint32_t>::max(), "switch mode word"};

constexpr size_t kShownValueLength = 40;

// Reads JSON into a show, remembering the first problem with the path of the field it is in.
class ShowReader {
public:
    // The reader keeps a reference and writes straight into the show, so the show must outlive it
    // and must already be reset.
    explicit ShowReader(ShowData& show) : m_show(show) {}

    bool Read(const ShowJson& json);
    const std::string& Error() const { return m_error; }

private:
    // Returns false so that a check can store its message and leave in one statement. Problems of
    // the top-level object have an empty path and get no prefix.
    bool Fail(const std::string& path, const std::string& problem)
    {
        m_error = path.empty() ? problem : path + ": " + problem;
        return false;
    }

    // Used for numbers only, whose text can be long when the file gives many digits. A text of 60
    // characters is cut to 40 and "..." is added.
    static std::string Shown(const ShowJson& value)
    {
        std::string text = value.dump();
        if (text.size() > kShownValueLength)
            text = text.substr(0, kShownValueLength) + "...";
        return text;
    }

    bool Object(const ShowJson& value, const std::string& path,
                const std::vector<std::string>& fields);
    bool Integer(const ShowJson& value, const std::string& path, const Range& range, int64_t* out);
    bool Time(const ShowJson& value, const std::string& path, int64_t* out);
    bool Array(const ShowJson& value, const std::string& path, size_t count, const char* what);
    bool Table(const ShowJson& value, const std::string& path, const Range& range, uint8_t* out);
    bool Settings(const ShowJson& value, const std::string& path);
    bool Memory(const ShowJson& value, const std::string& path, std::set<int64_t>& seen);
    bool Step(const ShowJson& value, const std::string& path, StepSlots& memory,
              std::set<int64_t>& seen);

    ShowData& m_show;
    std::string m_error;
};

// Counts from 0, so the third memory in the list is "memories[2]" in a message, whatever its
// "memory" field says.
std::string Index(const std::string& path, size_t index)
{
    return path + "[" + std::to_string(index) + "]";
}

std::string Member(const std::string& path, const char* name)
{
    return path.empty() ? name : path + "." + name;
}

// Requires exactly the listed fields, in any order. Callers must pass this check before they use
// value[name], because indexing a const object with a key it lacks is undefined. Missing fields
// are looked for first, so a step with "fades" in place of "fade" is reported as missing "fade"
// and not as having an unknown field.
bool ShowReader::Object(const ShowJson& value, const std::string& path,
                        const std::vector<std::string>& fields)
{
    if (!value.is_object())
        return Fail(path.empty() ? "the show" : path,
                    std::string("expected an object, found ") + value.type_name());
    for (const std::string& field : fields)
        if (!value.contains(field))
            return Fail(path, "missing field \"" + field + "\"");
    for (auto it = value.begin(); it != value.end(); ++it)
        if (std::find(fields.begin(), fields.end(), it.key()) == fields.end())
            return Fail(Member(path, it.key().c_str()), "unknown field");
    return true;
}

// Whether value is a number written with a fraction or an exponent whose value is whole ("1e3",
// "1000.0"), which stands for an integer as well as the digits would.
bool IsWholeFloat(const ShowJson& value)
{
    if (!value.is_number_float())
        return false;
    const double d = value.get<double>();
    // Infinity equals its own trunc, so the isfinite test is what keeps it from passing as whole.
    return std::isfinite(d) && d == std::trunc(d);
}

// True when value is an integer in range, stored in *out.
bool Fits(const ShowJson& value, const Range& range, int64_t* out)
{
    int64_t number = 0;
    // The library keeps every non-negative integer it reads from text as unsigned, so both kinds
    // are checked against both ends of the range.
    if (IsWholeFloat(value)) {
        // Within the range of int64_t, which every range here lies in; 2^63 itself is not.
        const double d = value.get<double>();
        // The bounds are -2^63 and 2^63, both exact as doubles. The test has to come before the
        // cast, since casting a double that int64_t cannot hold is undefined.
        if (d < -9223372036854775808.0 || d >= 9223372036854775808.0)
            return false;
        number = static_cast<int64_t>(d);
    } else if (value.is_number_unsigned()) {
        const uint64_t u = value.get<uint64_t>();
        // Without this test 18446744073709551615 would turn into -1 in the cast and pass the
        // ranges that allow negative numbers.
        if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
            return false;
        number = static_cast<int64_t>(u);
    } else if (value.is_number_integer()) {
        number = value.get<int64_t>();
    } else {
        return false;
    }
    // On failure *out keeps its old value, as it is written only after both ends are checked.
    if (number < range.min || number > range.max)
        return false;
    *out = number;
    return true;
}

// Fits decides, and the rest only picks the message. For a level, "a" gives "expected an integer,
// found string", 1.5 gives "expected an integer, found 1.5", and 300 gives "level 300 is outside
// 0..255". A whole float such as 300.0 counts as an integer here and gets the range message too.
bool ShowReader::Integer(const ShowJson& value, const std::string& path, const Range& range,
                         int64_t* out)
{
    if (Fits(value, range, out))
        return true;
    const bool integer = value.is_number_integer() || IsWholeFloat(value);
    if (!integer && !(value.is_number() && !range.name))
        return Fail(path, std::string("expected an integer, found ") +
                              (value.is_number() ? Shown(value) : value.type_name()));
    if (!range.name)
        return Fail(path, Shown(value) + " is not a 32-bit integer");
    return Fail(path, std::string(range.name) + " " + Shown(value) + " is outside " +
                          std::to_string(range.min) + ".." + std::to_string(range.max));
}

// A time that a save would change is refused, as the store step dialog refuses it: the image
// would clamp it or read it as a special value.
bool ShowReader::Time(const ShowJson& value, const std::string& path, int64_t* out)
{
    if (!Integer(value, path, kInt32, out))
        return false;
    // The cast loses nothing, because Integer has already held the number to 32 bits.
    const TimeValue time = static_cast<TimeValue>(*out);
    if (ImageKeepsTime(time))
        return true;
    // Accepted negative times have returned above, so a negative one here has no meaning. What is
    // left after this is a time that is too long.
    if (time < 0)
        return Fail(path, "time " + std::to_string(time) +
                              " is not one: a negative time is -1 (none), -2 (STOP) or -3 (OFF)");
    return Fail(path, "time " + std::to_string(time) + " ms is longer than the longest an image " +
                          "holds, " + std::to_string(kMaxWordTime) + " ms (" +
                          TimeFieldText(kMaxWordTime) + ")");
}

// The count must match exactly, so a short table is refused and not filled up with zeros. The
// element types are left for the caller to check.
bool ShowReader::Array(const ShowJson& value, const std::string& path, size_t count,
                       const char* what)
{
    if (!value.is_array())
        return Fail(path, "expected an array of " + std::to_string(count) + " " + what +
                              ", found " + value.type_name());
    if (value.size() != count)
        return Fail(path, "expected " + std::to_string(count) + " " + what + ", found " +
                              std::to_string(value.size()));
    return true;
}

bool ShowReader::Table(const ShowJson& value, const std::string& path, const Range& range,
                       uint8_t* out)
{
    // A negative lower end marks the signed fine-channel table, whose entries are called values
    // instead of levels.
    if (!Array(value, path, kChannels, range.min < 0 ? "values" : "levels"))
        return false;
    for (size_t c = 0; c < kChannels; ++c) {
        // Integer repeats the check that Fits has just failed, this time to store the message. The
        // index path is built only in that case.
        int64_t number = 0;
        // The path of a value is made only for a message, as tables are long.
        if (!Fits(value[c], range, &number) && !Integer(value[c], Index(path, c), range, &number))
            return false;
        // Negative fine-channel values are the same bytes read as signed.
        out[c] = static_cast<uint8_t>(number);
    }
    return true;
}

// Stores each setting as soon as it is checked, so a failure halfway leaves the earlier ones in
// the show.
bool ShowReader::Settings(const ShowJson& value, const std::string& path)
{
    // The required fields are the option names plus the three tables, so an option added to
    // kOptionNames becomes mandatory in the JSON as well.
    std::vector<std::string> fields(kOptionNames, kOptionNames + kOptionBytes);
    fields.insert(fields.end(), {"groups", "switch_delays", "switch_modes"});
    if (!Object(value, path, fields))
        return false;

    DeviceSettings& settings = m_show.settings;
    for (int i = 0; i < kOptionBytes; ++i) {
        int64_t number = 0;
        if (!Integer(value[kOptionNames[i]], Member(path, kOptionNames[i]), kOption, &number))
            return false;
        // OptionByte gives a reference to the byte, so the assignment goes straight into the
        // settings.
        OptionByte(settings, i) = static_cast<uint8_t>(number);
    }

    // Both tables have kTableEntries 32-bit entries, so one loop reads them through a pointer to
    // the first entry.
    const struct {
        const char* name;
        int32_t* entries;
    } tables[] = {{"groups", settings.groups}, {"switch_delays", settings.switchDelays}};
    for (const auto& table : tables) {
        const std::string tablePath = Member(path, table.name);
        const ShowJson& entries = value[table.name];
        if (!Array(entries, tablePath, kTableEntries, "integers"))
            return false;
        for (size_t i = 0; i < kTableEntries; ++i) {
            int64_t number = 0;
            if (!Integer(entries[i], Index(tablePath, i), kInt32, &number))
                return false;
            table.entries[i] = static_cast<int32_t>(number);
        }
    }

    int64_t modes = 0;
    if (!Integer(value["switch_modes"], Member(path, "switch_modes"), kWord32, &modes))
        return false;
    settings.switchModes = static_cast<uint32_t>(modes);
    return true;
}

bool ShowReader::Step(const ShowJson& value, const std::string& path, StepSlots& memory,
                      std::set<int64_t>& seen)
{
    if (!Object(value, path, {"step", "fade", "duration", "levels"}))
        return false;
    int64_t number = 0;
    int64_t fade = 0;
    int64_t duration = 0;
    // Levels are collected here first, and the slot is set only when the whole step has passed its
    // checks. A bad step therefore leaves its slot untouched.
    uint8_t levels[kChannels];
    if (!Integer(value["step"], Member(path, "step"), kStepNumber, &number))
        return false;
    // insert reports false in its second member when the number is already in the set. The set
    // belongs to one memory, so step 3 may occur in two memories but not twice in one.
    if (!seen.insert(number).second)
        return Fail(Member(path, "step"), "step " + std::to_string(number) + " is listed twice");
    if (!Time(value["fade"], Member(path, "fade"), &fade) ||
        !Time(value["duration"], Member(path, "duration"), &duration) ||
        !Table(value["levels"], Member(path, "levels"), kLevel, levels))
        return false;
    // A slot whose fade time is none is an empty slot: the step would silently vanish.
    if (fade == kNoTime)
        return Fail(Member(path, "fade"), "a step's fade time cannot be -1 (no time)");
    // Step numbers run from 1 and slots from 0, so step 1 goes into slot 0. The steps may be
    // listed in any order, and gaps between them stay empty slots.
    memory.SetStep(static_cast<int>(number - 1), static_cast<TimeValue>(fade),
                   static_cast<TimeValue>(duration), levels);
    return true;
}

bool ShowReader::Memory(const ShowJson& value, const std::string& path, std::set<int64_t>& seen)
{
    if (!Object(value, path, {"memory", "steps"}))
        return false;
    int64_t number = 0;
    if (!Integer(value["memory"], Member(path, "memory"), kMemoryNumber, &number))
        return false;
    if (!seen.insert(number).second)
        return Fail(Member(path, "memory"),
                    "memory " + std::to_string(number) + " is listed twice");
    const std::string stepsPath = Member(path, "steps");
    const ShowJson& steps = value["steps"];
    if (!steps.is_array())
        return Fail(stepsPath, std::string("expected an array of steps, found ") +
                                   steps.type_name());
    // More entries than slots would have to repeat a number or leave the range. Checking the count
    // first gives one clear message instead of an error at some later step.
    if (steps.size() > kSlots)
        return Fail(stepsPath, "a memory holds at most " + std::to_string(kSlots) +
                                   " steps, found " + std::to_string(steps.size()));
    // The range check on the number makes this index valid: memory 1 is element 0. An empty steps
    // list leaves the memory as the reset made it.
    StepSlots& memory = m_show.memories[number - 1];
    std::set<int64_t> seenSteps;
    for (size_t j = 0; j < steps.size(); ++j)
        if (!Step(steps[j], Index(stepsPath, j), memory, seenSteps))
            return false;
    return true;
}

bool ShowReader::Read(const ShowJson& json)
{
    if (!Object(json, "", {"settings", "preheat", "mask", "mask16", "memories"}))
        return false;
    // The order of these calls decides which problem is reported when there are several, as the
    // first failure ends the reading.
    if (!Settings(json["settings"], "settings") ||
        !Table(json["preheat"], "preheat", kLevel, m_show.preheat) ||
        !Table(json["mask"], "mask", kLevel, m_show.mask) ||
        !Table(json["mask16"], "mask16", kFineValue, m_show.mask16))
        return false;

    const ShowJson& memories = json["memories"];
    if (!memories.is_array())
        return Fail("memories", std::string("expected an array of memories, found ") +
                                    memories.type_name());
    // Memory numbers seen so far, shared by all entries of the list, so that a second entry cannot
    // add steps to a memory already read.
    std::set<int64_t> seen;
    for (size_t m = 0; m < memories.size(); ++m)
        if (!Memory(memories[m], Index("memories", m), seen))
            return false;
    return true;
}

// Reads text only to learn where the library stops reading it.
class ErrorLocator : public nlohmann::json_sax<ShowJson> {
public:
    // Returning true tells the parser to go on. The values themselves do not matter here, only the
    // place passed to parse_error.
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t position, const std::string&,
                     const ShowJson::exception&) override
    {
        m_position = position;
        // False ends the parse and makes sax_parse return false, so no exception is thrown from
        // this second pass.
        return false;
    }

    std::size_t Position() const { return m_position; }

private:
    std::size_t m_position = std::string::npos;
};

// " at line L, column C" for the place where parsing text stops, counted as the library counts
// for its syntax errors; empty when text parses.
std::string PlaceOfError(const std::string& text)
{
    ErrorLocator locator;
    if (ShowJson::sax_parse(text, &locator) || locator.Position() == std::string::npos)
        return "";
    // The reported position can lie past the end of the text when the parser stopped there, so it
    // is held to the size before it is used as an iterator offset.
    const size_t end = std::min(locator.Position(), text.size());
    const size_t line = 1 + static_cast<size_t>(std::count(text.begin(), text.begin() + end, '\n'));
    // On the first line there is no newline to search for, and end - 1 would wrap around if end
    // were 0. With a newline at offset 1 and end at 5, the line is 2, its start is 2 and the
    // column is 3.
    const size_t lineStart = line == 1 ? 0 : text.rfind('\n', end - 1) + 1;
    return " at line " + std::to_string(line) + ", column " + std::to_string(end - lineStart);
}

// Finds a field given twice in one object, which the library would read as its last value
// without a word. Reads the text as events, keeping the path of each open object or array.
class DuplicateFieldFinder : public nlohmann::json_sax<ShowJson> {
public:
    bool null() override { return Value(); }
    bool boolean(bool) override { return Value(); }
    bool number_integer(number_integer_t) override { return Value(); }
    bool number_unsigned(number_unsigned_t) override { return Value(); }
    bool number_float(number_float_t, const string_t&) override { return Value(); }
    bool string(string_t&) override { return Value(); }
    bool binary(binary_t&) override { return Value(); }
    bool start_object(std::size_t) override { return Open(true); }
    bool start_array(std::size_t) override { return Open(false); }
    bool end_object() override { return Close(); }
    bool end_array() override { return Close(); }
    bool key(string_t& name) override
    {
        // Keys are reported only inside an open object, so there is a level on the stack and it is
        // that object's.
        Level& level = m_levels.back();
        if (!level.keys.insert(name).second) {
            m_problem = (level.path.empty() ? std::string() : level.path + ": ") + "the field \"" +
                        name + "\" is given twice";
            return false;
        }
        // Remembered so that an object or array given as this field's value can form its path when
        // it opens.
        level.pendingKey = name;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const ShowJson::exception&) override
    {
        return false;
    }

    // "PATH: the field \"NAME\" is given twice"; empty when no field is.
    const std::string& Problem() const { return m_problem; }

private:
    // One open object or array. Objects use keys and pendingKey, arrays use index, and path is
    // fixed when the level opens.
    struct Level {
        bool object;
        std::string path;
        std::set<std::string> keys;
        std::string pendingKey;
        size_t index = 0;
    };

    // The path of the value about to open, taken from the innermost open level. The top-level
    // value has no parent and gets an empty path.
    std::string ChildPath() const
    {
        if (m_levels.empty())
            return std::string();
        const Level& parent = m_levels.back();
        return parent.object ? Member(parent.path, parent.pendingKey.c_str())
                             : Index(parent.path, parent.index);
    }
    bool Open(bool object)
    {
        // The path has to be made before the push, while the parent is still the last level.
        Level level{object, ChildPath(), {}, {}, 0};
        m_levels.push_back(std::move(level));
        return true;
    }
    bool Close()
    {
        // Popping first makes the parent the last level, so that the finished object or array
        // counts as one value of it. In a list, the object after two closed ones then gets index
        // 2.
        m_levels.pop_back();
        return Value();
    }
    bool Value()
    {
        // Only arrays count their values; in an object the next key takes the place of the index.
        if (!m_levels.empty() && !m_levels.back().object)
            ++m_levels.back().index;
        return true;
    }

    std::vector<Level> m_levels;
    std::string m_problem;
};

// The library's message starts with its own exception id in brackets; the rest is for people.
std::string WithoutId(const std::string& what)
{
    const size_t start = what.find("] ");
    return start == std::string::npos ? what : what.substr(start + 2);
}

ShowJson Levels(const uint8_t* levels)
{
    return ShowJson(std::vector<int>(levels, levels + kChannels));
}

}  // namespace

ShowJson ShowToJson(const ShowData& show)
{
    ShowJson json;
    // ordered_json keeps its fields in a vector, so adding a field to json can move the others and
    // leave this reference dangling. The settings are therefore finished before "preheat" is
    // added.
    ShowJson& settings = json["settings"];
    for (int i = 0; i < kOptionBytes; ++i)
        settings[kOptionNames[i]] = OptionByte(show.settings, i);
    settings["groups"] = show.settings.groups;
    settings["switch_delays"] = show.settings.switchDelays;
    settings["switch_modes"] = show.settings.switchModes;

    json["preheat"] = Levels(show.preheat);
    json["mask"] = Levels(show.mask);
    std::vector<int> fine(kChannels);
    // The bytes are read as signed, so 255 is written as -1, which the reader stores as 255 again.
    for (int c = 0; c < kChannels; ++c)
        fine[c] = static_cast<int8_t>(show.mask16[c]);
    json["mask16"] = fine;

    // This is the last field added to json, so the reference stays valid. An explicit array is
    // needed because a default value is null, which the reader refuses when a list has no entries.
    ShowJson& memories = json["memories"] = ShowJson::array();
    for (int m = 0; m < kMemories; ++m) {
        const StepSlots& slots = show.memories[m];
        ShowJson steps = ShowJson::array();
        for (int j = 0; j < kSlots; ++j) {
            // Empty slots are left out and the number keeps the position: with slots 0 and 4 in
            // use, the list holds steps 1 and 5.
            if (!slots.IsUsed(j))
                continue;
            ShowJson step;
            step["step"] = j + 1;
            step["fade"] = slots.GetFadeTime(j);
            step["duration"] = slots.GetDuration(j);
            step["levels"] = Levels(slots.GetLevels(j));
            steps.push_back(std::move(step));
        }
        ShowJson memory;
        memory["memory"] = m + 1;
        memory["steps"] = std::move(steps);
        memories.push_back(std::move(memory));
    }
    return json;
}

// After a failure the show still holds what was read before the problem, so its contents are of
// use only when the result is true. A null error is allowed and drops the message.
bool ShowFromJson(const ShowJson& json, ShowData& show, std::string* error)
{
    ShowRef ref = show.Ref();
    ResetShow(ref);
    ShowReader reader(show);
    if (reader.Read(json))
        return true;
    if (error)
        *error = reader.Error();
    return false;
}

bool ParseShowJson(const std::string& text, ShowData& show, std::string* error)
{
    std::string problem;
    try {
        // This parse comes first and throws on bad syntax, so the finder below runs only on text
        // known to be valid and its own parse_error is not needed for a message.
        const ShowJson json = ShowJson::parse(text);
        DuplicateFieldFinder finder;
        ShowJson::sax_parse(text, &finder);
        if (finder.Problem().empty())
            return ShowFromJson(json, show, error);
        problem = finder.Problem();
    } catch (const ShowJson::parse_error& e) {
        problem = "invalid JSON: " + WithoutId(e.what());
    } catch (const ShowJson::exception& e) {
        // A number too large for a double ends the parse with an exception that names no place.
        problem = "invalid JSON: " + WithoutId(e.what()) + PlaceOfError(text);
    }
    // Reached only when ShowFromJson was not called, so the reset it would have made is done here.
    ShowRef ref = show.Ref();
    ResetShow(ref);
    if (error)
        *error = problem;
    return false;
}
