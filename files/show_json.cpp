#include "files/show_json.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "files/json_text.h"
#include "show/device_image.h"
#include "show/device_options.h"

namespace {

// The range a JSON integer must lie in, and what the value is called in a message. Without a
// name the range is that of a 32-bit field and the message says so.
struct Range {
    int64_t min;
    int64_t max;
    const char* name;
};

constexpr Range kLevel{0, 255, "level"};
constexpr Range kFineValue{-128, 127, "fine-channel value"};
constexpr Range kOption{0, 255, "option byte"};
constexpr Range kStepNumber{1, kSlots, "step"};
constexpr Range kMemoryNumber{1, kMemories, "memory"};
constexpr Range kInt32{std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(),
                       nullptr};
constexpr Range kWord32{0, std::numeric_limits<uint32_t>::max(), "switch mode word"};

constexpr size_t kShownValueLength = 40;

// Reads JSON into a show, remembering the first problem with the path of the field it is in.
class ShowReader {
public:
    ShowReader(const ShowRef& show, ShowJsonMode mode) : m_show(show), m_mode(mode) {}

    bool Read(const ShowJson& json);
    // The steps of a step list, or of a bare array of steps, into *steps.
    bool ReadSteps(const ShowJson& json, StepList* steps);
    const std::string& Error() const { return m_error; }

private:
    bool Fail(const std::string& path, const std::string& problem)
    {
        m_error = path.empty() ? problem : path + ": " + problem;
        return false;
    }

    static std::string Shown(const ShowJson& value)
    {
        std::string text = value.dump();
        if (text.size() > kShownValueLength)
            text = text.substr(0, kShownValueLength) + "...";
        return text;
    }

    bool Object(const ShowJson& value, const std::string& path,
                const std::vector<std::string>& fields,
                const std::vector<std::string>& optional = {});
    bool Integer(const ShowJson& value, const std::string& path, const Range& range, int64_t* out);
    bool Time(const ShowJson& value, const std::string& path, int64_t* out);
    bool Array(const ShowJson& value, const std::string& path, size_t count, const char* what);
    bool Table(const ShowJson& value, const std::string& path, const Range& range, uint8_t* out);
    bool Settings(const ShowJson& value, const std::string& path);
    bool Memory(const ShowJson& value, const std::string& path, std::set<int64_t>& seen);
    bool Step(const ShowJson& value, const std::string& path, StepMemory& memory,
              std::set<int64_t>& seen);
    bool StepTimes(const ShowJson& value, const std::string& path, CueStep* step);
    bool StepCount(const ShowJson& steps, const std::string& path);

    const ShowRef& m_show;
    const ShowJsonMode m_mode;
    std::string m_error;
};

std::string Index(const std::string& path, size_t index)
{
    return path + "[" + std::to_string(index) + "]";
}

std::string Member(const std::string& path, const char* name)
{
    return path.empty() ? name : path + "." + name;
}

bool ShowReader::Object(const ShowJson& value, const std::string& path,
                        const std::vector<std::string>& fields,
                        const std::vector<std::string>& optional)
{
    if (!value.is_object())
        return Fail(path.empty() ? "the show" : path,
                    std::string("expected an object, found ") + value.type_name());
    for (const std::string& field : fields)
        if (!value.contains(field))
            return Fail(path, "missing field \"" + field + "\"");
    for (auto it = value.begin(); it != value.end(); ++it)
        if (std::find(fields.begin(), fields.end(), it.key()) == fields.end() &&
            std::find(optional.begin(), optional.end(), it.key()) == optional.end())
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
        if (d < -9223372036854775808.0 || d >= 9223372036854775808.0)
            return false;
        number = static_cast<int64_t>(d);
    } else if (value.is_number_unsigned()) {
        const uint64_t u = value.get<uint64_t>();
        if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
            return false;
        number = static_cast<int64_t>(u);
    } else if (value.is_number_integer()) {
        number = value.get<int64_t>();
    } else {
        return false;
    }
    if (number < range.min || number > range.max)
        return false;
    *out = number;
    return true;
}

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

// In the strict mode a time that a save would change is refused, as the store step dialog
// refuses it: the image would clamp it or read it as a special value.
bool ShowReader::Time(const ShowJson& value, const std::string& path, int64_t* out)
{
    if (!Integer(value, path, kInt32, out))
        return false;
    const TimeValue time = static_cast<TimeValue>(*out);
    if (m_mode == ShowJsonMode::Lenient || ImageKeepsTime(time))
        return true;
    if (time < 0)
        return Fail(path, "time " + std::to_string(time) +
                              " is not one: a negative time is -1 (none), -2 (STOP) or -3 (OFF)");
    return Fail(path, "time " + std::to_string(time) + " ms is longer than the longest an image " +
                          "holds, " + std::to_string(kMaxWordTime) + " ms (" +
                          TimeFieldText(kMaxWordTime) + ")");
}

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
    if (!Array(value, path, kChannels, range.min < 0 ? "values" : "levels"))
        return false;
    for (size_t c = 0; c < kChannels; ++c) {
        int64_t number = 0;
        // The path of a value is made only for a message, as tables are long.
        if (!Fits(value[c], range, &number) && !Integer(value[c], Index(path, c), range, &number))
            return false;
        // Negative fine-channel values are the same bytes read as signed.
        out[c] = static_cast<uint8_t>(number);
    }
    return true;
}

bool ShowReader::Settings(const ShowJson& value, const std::string& path)
{
    std::vector<std::string> fields;
    for (const OptionDescription& option : kOptionTable)
        fields.push_back(option.jsonKey);
    fields.insert(fields.end(), {"groups", "switch_delays", "switch_modes"});
    if (!Object(value, path, fields))
        return false;

    DeviceSettings& settings = *m_show.settings;
    for (const OptionDescription& option : kOptionTable) {
        int64_t number = 0;
        if (!Integer(value[option.jsonKey], Member(path, option.jsonKey), kOption, &number))
            return false;
        settings.*option.field = static_cast<uint8_t>(number);
    }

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

bool ShowReader::Step(const ShowJson& value, const std::string& path, StepMemory& memory,
                      std::set<int64_t>& seen)
{
    if (!Object(value, path, {"step", "fade", "duration", "levels"}))
        return false;
    int64_t number = 0;
    if (!Integer(value["step"], Member(path, "step"), kStepNumber, &number))
        return false;
    if (!seen.insert(number).second)
        return Fail(Member(path, "step"), "step " + std::to_string(number) + " is listed twice");
    CueStep step;
    if (!StepTimes(value, path, &step))
        return false;
    memory.SetStep(static_cast<int>(number - 1), step.fadeTime, step.duration, step.levels);
    return true;
}

// The fade, duration and levels of a step object whose fields were checked.
bool ShowReader::StepTimes(const ShowJson& value, const std::string& path, CueStep* step)
{
    int64_t fade = 0;
    int64_t duration = 0;
    if (!Time(value["fade"], Member(path, "fade"), &fade) ||
        !Time(value["duration"], Member(path, "duration"), &duration) ||
        !Table(value["levels"], Member(path, "levels"), kLevel, step->levels))
        return false;
    // A slot whose fade time is none is an empty slot: the step would silently vanish.
    if (fade == kNoTime)
        return Fail(Member(path, "fade"), "a step's fade time cannot be -1 (no time)");
    step->fadeTime = static_cast<TimeValue>(fade);
    step->duration = static_cast<TimeValue>(duration);
    return true;
}

// An array of at most kSlots steps, checked before any step is read.
bool ShowReader::StepCount(const ShowJson& steps, const std::string& path)
{
    if (!steps.is_array())
        return Fail(path, std::string("expected an array of steps, found ") + steps.type_name());
    if (steps.size() > kSlots)
        return Fail(path, "a memory holds at most " + std::to_string(kSlots) + " steps, found " +
                              std::to_string(steps.size()));
    return true;
}

bool ShowReader::ReadSteps(const ShowJson& json, StepList* steps)
{
    // A bare array's steps are named by their index alone: "[3].levels[7]".
    std::string path;
    const ShowJson* list = &json;
    if (json.is_object()) {
        if (!Object(json, "", {"steps"}))
            return false;
        path = "steps";
        list = &json["steps"];
    }
    if (!StepCount(*list, path.empty() ? "the steps" : path))
        return false;
    steps->resize(list->size());
    for (size_t j = 0; j < list->size(); ++j) {
        const std::string stepPath = Index(path, j);
        const ShowJson& value = (*list)[j];
        if (!Object(value, stepPath, {"fade", "duration", "levels"}, {"step"}) ||
            !StepTimes(value, stepPath, &(*steps)[j]))
            return false;
    }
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
    if (!StepCount(steps, stepsPath))
        return false;
    StepMemory& memory = *m_show.memories[number - 1];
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
    if (!Settings(json["settings"], "settings") ||
        !Table(json["preheat"], "preheat", kLevel, m_show.preheat) ||
        !Table(json["mask"], "mask", kLevel, m_show.mask) ||
        !Table(json["mask16"], "mask16", kFineValue, m_show.mask16))
        return false;

    const ShowJson& memories = json["memories"];
    if (!memories.is_array())
        return Fail("memories", std::string("expected an array of memories, found ") +
                                    memories.type_name());
    std::set<int64_t> seen;
    for (size_t m = 0; m < memories.size(); ++m)
        if (!Memory(memories[m], Index("memories", m), seen))
            return false;
    return true;
}

// " at line L, column C" for a position in text, counted as the library counts for its syntax
// errors.
std::string PlaceOf(const std::string& text, size_t position)
{
    const size_t end = std::min(position, text.size());
    const size_t line = 1 + static_cast<size_t>(std::count(text.begin(), text.begin() + end, '\n'));
    const size_t lineStart = line == 1 ? 0 : text.rfind('\n', end - 1) + 1;
    return " at line " + std::to_string(line) + ", column " + std::to_string(end - lineStart);
}

// Builds the value of a JSON text from the library's events in one pass. It refuses nesting
// deeper than kMaxShowJsonDepth at once, and notes the first field given twice in one object,
// which the library would read as its last value without a word; after that it only follows
// the text to its end, so that text which is not JSON is still told as such. Each open object
// keeps the names of its fields in an ordered set until it closes (a hash set could be made to
// collide), fields are appended without the object's own linear search, and the path of a
// field is made only for the message: memory stays linear in the text and work within a
// logarithm of it.
class ShowJsonBuilder : public nlohmann::json_sax<ShowJson> {
public:
    bool null() override { return Value(nullptr); }
    bool boolean(bool value) override { return Value(value); }
    bool number_integer(number_integer_t value) override { return Value(value); }
    bool number_unsigned(number_unsigned_t value) override { return Value(value); }
    bool number_float(number_float_t value, const string_t&) override { return Value(value); }
    bool string(string_t& value) override { return Value(std::move(value)); }
    bool binary(binary_t& value) override { return Value(ShowJson::binary(std::move(value))); }
    bool start_object(std::size_t) override { return Open(ShowJson::object()); }
    bool start_array(std::size_t) override { return Open(ShowJson::array()); }
    bool end_object() override { return Close(); }
    bool end_array() override { return Close(); }
    bool key(string_t& name) override
    {
        if (!m_twice.empty())
            return true;
        Level& level = m_levels.back();
        if (!level.keys.insert(name).second) {
            const std::string path = PathOf(m_levels.size());
            m_twice = (path.empty() ? std::string() : path + ": ") + "the field \"" + name +
                      "\" is given twice";
            return true;
        }
        level.pendingKey = std::move(name);
        return true;
    }
    bool parse_error(std::size_t position, const std::string&,
                     const ShowJson::exception& error) override
    {
        // A syntax error names its place itself; a number too large for a double does not.
        m_problem = "invalid JSON: " + WithoutId(error.what());
        if (error.id != 101)
            m_problem += PlaceOf(*m_text, position);
        return false;
    }

    explicit ShowJsonBuilder(const std::string& text) : m_text(&text) {}

    // The value read, once the text has been read without a problem.
    ShowJson& Result() { return m_root; }
    // Why the text is no JSON show; empty when it parsed.
    const std::string& Problem() const { return m_problem.empty() ? m_twice : m_problem; }

private:
    // An open object or array: where it is, and for an object the fields it has so far and the
    // name of the one whose value comes next.
    struct Level {
        ShowJson* value;
        std::string name;  // its field name in the object that holds it
        size_t index;      // its index in the array that holds it
        std::set<std::string> keys;
        std::string pendingKey;
    };

    // The library's message starts with its own exception id in brackets; the rest is for
    // people.
    static std::string WithoutId(const std::string& what)
    {
        const size_t start = what.find("] ");
        return start == std::string::npos ? what : what.substr(start + 2);
    }

    // The path of the depth-th open level, "memories[1].steps[0]"; empty for the outermost.
    std::string PathOf(size_t depth) const
    {
        std::string path;
        for (size_t i = 1; i < depth; ++i)
            path = m_levels[i - 1].value->is_object()
                       ? Member(path, m_levels[i].name.c_str())
                       : Index(path, m_levels[i].index);
        return path;
    }

    // Puts value where the text has it and returns where it now lies; null once only the end of
    // the text is sought.
    ShowJson* Place(ShowJson&& value)
    {
        if (!m_twice.empty())
            return nullptr;
        if (m_levels.empty()) {
            m_root = std::move(value);
            return &m_root;
        }
        Level& level = m_levels.back();
        if (level.value->is_array()) {
            ShowJson::array_t& array = level.value->get_ref<ShowJson::array_t&>();
            array.push_back(std::move(value));
            return &array.back();
        }
        // The field is new to the object (key() checked), so it is appended without the map's
        // search for an equal name, which would make a large object quadratic.
        ShowJson::object_t::Container& fields = level.value->get_ref<ShowJson::object_t&>();
        fields.emplace_back(level.pendingKey, std::move(value));
        return &fields.back().second;
    }

    bool Value(ShowJson&& value)
    {
        Place(std::move(value));
        return true;
    }

    bool Open(ShowJson&& empty)
    {
        if (m_depth == kMaxShowJsonDepth) {
            m_problem = "invalid JSON: arrays and objects are nested more than " +
                        std::to_string(kMaxShowJsonDepth) + " deep";
            return false;
        }
        ++m_depth;
        if (!m_twice.empty())
            return true;
        std::string name;
        size_t index = 0;
        if (!m_levels.empty()) {
            const Level& parent = m_levels.back();
            if (parent.value->is_object())
                name = parent.pendingKey;
            else
                index = parent.value->size();
        }
        ShowJson* value = Place(std::move(empty));
        m_levels.push_back(Level{value, std::move(name), index, {}, {}});
        return true;
    }

    bool Close()
    {
        --m_depth;
        if (m_twice.empty())
            m_levels.pop_back();
        return true;
    }

    const std::string* m_text;
    ShowJson m_root;
    std::vector<Level> m_levels;
    size_t m_depth = 0;
    std::string m_problem;
    std::string m_twice;
};

ShowJson Levels(const uint8_t* levels)
{
    return ShowJson(std::vector<int>(levels, levels + kChannels));
}

}  // namespace

ShowJson ShowToJson(const ShowRef& show)
{
    ShowJson json;
    ShowJson& settings = json["settings"];
    for (const OptionDescription& option : kOptionTable)
        settings[option.jsonKey] = (*show.settings).*option.field;
    settings["groups"] = show.settings->groups;
    settings["switch_delays"] = show.settings->switchDelays;
    settings["switch_modes"] = show.settings->switchModes;

    json["preheat"] = Levels(show.preheat);
    json["mask"] = Levels(show.mask);
    std::vector<int> fine(kChannels);
    for (int c = 0; c < kChannels; ++c)
        fine[c] = static_cast<int8_t>(show.mask16[c]);
    json["mask16"] = fine;

    ShowJson& memories = json["memories"] = ShowJson::array();
    for (int m = 0; m < kMemories; ++m) {
        const StepMemory& slots = *show.memories[m];
        ShowJson steps = ShowJson::array();
        for (int j = 0; j < kSlots; ++j) {
            const uint8_t* levels = slots.GetLevels(j);
            if (!levels)
                continue;
            ShowJson step;
            step["step"] = j + 1;
            step["fade"] = slots.GetFadeTime(j);
            step["duration"] = slots.GetDuration(j);
            step["levels"] = Levels(levels);
            steps.push_back(std::move(step));
        }
        ShowJson memory;
        memory["memory"] = m + 1;
        memory["steps"] = std::move(steps);
        memories.push_back(std::move(memory));
    }
    return json;
}

ShowJson ShowToJson(const ShowData& show)
{
    return ShowToJson(const_cast<ShowData&>(show).Ref());
}

std::string ShowJsonText(const ShowRef& show)
{
    return FormatJson(ShowToJson(show));
}

bool ShowFromJson(const ShowJson& json, const ShowRef& show, std::string* error,
                  ShowJsonMode mode)
{
    ShowRef ref = show;
    ResetShow(ref);
    ShowReader reader(show, mode);
    if (reader.Read(json))
        return true;
    if (error)
        *error = reader.Error();
    return false;
}

bool ShowFromJson(const ShowJson& json, ShowData& show, std::string* error, ShowJsonMode mode)
{
    return ShowFromJson(json, show.Ref(), error, mode);
}

ShowJson StepListToJson(const StepList& steps)
{
    ShowJson list = ShowJson::array();
    for (size_t j = 0; j < steps.size(); ++j) {
        ShowJson step;
        step["step"] = j + 1;
        step["fade"] = steps[j].fadeTime;
        step["duration"] = steps[j].duration;
        step["levels"] = Levels(steps[j].levels);
        list.push_back(std::move(step));
    }
    ShowJson json;
    json["steps"] = std::move(list);
    return json;
}

std::string StepListText(const StepList& steps)
{
    return FormatJson(StepListToJson(steps));
}

bool ParseStepList(const std::string& text, int memory, StepList* steps, std::string* error,
                   ShowJsonMode mode)
{
    steps->clear();
    std::string problem;
    if (memory < 0 || memory >= kMemories) {
        problem = "memory " + std::to_string(memory + 1) + " is not one of 1.." +
                  std::to_string(kMemories);
    } else if (text.size() > kMaxStepListText) {
        problem = "the text is " + std::to_string(text.size()) + " bytes long, more than the " +
                  std::to_string(kMaxStepListText) + " a list of steps may have";
    } else {
        ShowJsonBuilder builder(text);
        ShowJson::sax_parse(text, &builder);
        problem = builder.Problem();
        const ShowJson& json = builder.Result();
        if (problem.empty() && json.is_object() && !json.contains("steps")) {
            // Anything else is read as a whole show, which says what it lacks.
            auto show = std::make_unique<ShowData>();
            if (ShowFromJson(json, *show, &problem, mode)) {
                const StepSlots& slots = show->memories[memory];
                for (int j = 0; j < kSlots; ++j)
                    if (slots.IsUsed(j))
                        steps->push_back(slots.Slot(j));
                return true;
            }
        } else if (problem.empty() && !json.is_object() && !json.is_array()) {
            problem = std::string("expected a list of steps or a show, found ") +
                      json.type_name();
        } else if (problem.empty()) {
            // Steps are read into the list, never into a show.
            const ShowRef none{};
            ShowReader reader(none, mode);
            if (reader.ReadSteps(json, steps))
                return true;
            problem = reader.Error();
        }
    }
    steps->clear();
    if (error)
        *error = problem;
    return false;
}

bool ParseShowJson(const std::string& text, const ShowRef& show, std::string* error,
                   ShowJsonMode mode)
{
    ShowJsonBuilder builder(text);
    ShowJson::sax_parse(text, &builder);
    if (builder.Problem().empty())
        return ShowFromJson(builder.Result(), show, error, mode);
    ShowRef ref = show;
    ResetShow(ref);
    if (error)
        *error = builder.Problem();
    return false;
}

bool ParseJsonText(const std::string& text, ShowJson* json, std::string* error)
{
    ShowJsonBuilder builder(text);
    ShowJson::sax_parse(text, &builder);
    if (!builder.Problem().empty()) {
        if (error)
            *error = builder.Problem();
        return false;
    }
    *json = std::move(builder.Result());
    return true;
}

bool ParseShowJson(const std::string& text, ShowData& show, std::string* error, ShowJsonMode mode)
{
    return ParseShowJson(text, show.Ref(), error, mode);
}
