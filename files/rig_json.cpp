/*
 * Converts a Rig to JSON and back in three settings: a bare fixtures array, a rig file wrapped in
 * a format and version, and a rig carried inside a JSON show. Reading in all three goes through
 * RigFromJson, whose RigReader descends from the list to fixtures to channels and then has
 * RigProblem judge the rig as a whole. The first failure ends the descent, and its text travels
 * back up as the error. Channel references are 1-based in JSON and 0-based in memory, so both
 * directions shift them by one. A failed read leaves the rig empty, never half filled.
 */
#include "files/rig_json.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include <cerrno>

#include <sys/stat.h>

#include "files/input_file.h"
#include "files/json_text.h"
#include "files/safe_file.h"

namespace {

// RigFileText writes this and ParseRigFile demands it, so changing it makes rig files already
// saved unreadable.
constexpr char kRigFormat[] = "corvane-rig";

// The index in a path is 0-based: "fixtures[1]" is the second fixture, although address and
// fine_of values count from 1.
std::string Index(const std::string& path, size_t index)
{
    return path + "[" + std::to_string(index) + "]";
}

// Reads fixtures from JSON, remembering the first problem with the path of the field it is in.
class RigReader {
public:
    bool Read(const ShowJson& json, Rig* rig)
    {
        if (!json.is_array())
            return Fail("fixtures", std::string("expected an array, found ") + json.type_name());
        // A fixture needs at least one channel, so a longer list could not fit in the universe
        // without overlaps. Checking here refuses it before any fixture is built.
        if (json.size() > static_cast<size_t>(kRigChannels))
            return Fail("fixtures", std::to_string(json.size()) + " fixtures, more than the " +
                                        std::to_string(kRigChannels) + " channels of a universe");
        for (size_t i = 0; i < json.size(); ++i) {
            RigFixture fixture;
            if (!Fixture(json[i], Index("fixtures", i), &fixture))
                return false;
            rig->fixtures.push_back(std::move(fixture));
        }
        // RigProblem runs once every field has passed its own check, since faults between
        // fixtures, such as overlaps, show only in the full list. Its text becomes the error
        // unchanged, with no path put before it.
        const std::string problem = RigProblem(*rig);
        if (!problem.empty()) {
            m_error = problem;
            return false;
        }
        return true;
    }

    const std::string& Error() const { return m_error; }

private:
    // The result is always false, so a check can record its problem and leave in one return
    // statement. Callers stop at once on false, which is why m_error holds the first problem and
    // is not overwritten.
    bool Fail(const std::string& path, const std::string& problem)
    {
        m_error = path + ": " + problem;
        return false;
    }

    // Checks the set of keys, not their values. It must pass before a caller uses value["name"],
    // because operator[] on a const object requires the key to exist. Missing fields are looked
    // for before unknown ones, so a misspelt required field is reported as missing; a key in
    // neither list is refused.
    bool Object(const ShowJson& value, const std::string& path,
                const std::vector<const char*>& fields, const std::vector<const char*>& optional)
    {
        if (!value.is_object())
            return Fail(path, std::string("expected an object, found ") + value.type_name());
        for (const char* field : fields)
            if (!value.contains(field))
                return Fail(path, std::string("missing field \"") + field + "\"");
        for (auto it = value.begin(); it != value.end(); ++it) {
            const auto known = [&](const char* field) { return it.key() == field; };
            if (std::none_of(fields.begin(), fields.end(), known) &&
                std::none_of(optional.begin(), optional.end(), known))
                return Fail(path + "." + it.key(), "unknown field");
        }
        return true;
    }

    bool Text(const ShowJson& value, const std::string& path, std::string* out)
    {
        if (!value.is_string())
            return Fail(path, std::string("expected a string, found ") + value.type_name());
        *out = value.get<std::string>();
        return true;
    }

    // Accepts min..max inclusive; max must not be negative and both bounds must fit an int, as the
    // result is narrowed to one. An unsigned value is compared with max while still unsigned:
    // 18446744073709551615 against 1..512 fails there, before the cast to int64_t that would turn
    // it into -1.
    bool Integer(const ShowJson& value, const std::string& path, int64_t min, int64_t max,
                 int* out)
    {
        // A number with a fraction part is refused even when it is whole: 1.0 is not an integer
        // here. The message shows the number itself, and the type name for anything that is not a
        // number.
        if (!value.is_number_integer())
            return Fail(path, std::string("expected an integer, found ") +
                                  (value.is_number() ? value.dump() : value.type_name()));
        // Integers read from text that are not negative are kept unsigned.
        const bool fits = value.is_number_unsigned()
                              ? value.get<uint64_t>() <= static_cast<uint64_t>(max) &&
                                    static_cast<int64_t>(value.get<uint64_t>()) >= min
                              : value.get<int64_t>() >= min && value.get<int64_t>() <= max;
        if (!fits)
            return Fail(path, value.dump() + " is outside " + std::to_string(min) + ".." +
                                  std::to_string(max));
        *out = static_cast<int>(value.get<int64_t>());
        return true;
    }

    // Relies on short-circuit order: Object proves the keys exist before any of them is read. On
    // failure *fixture may be partly filled; Read drops it.
    bool Fixture(const ShowJson& value, const std::string& path, RigFixture* fixture)
    {
        if (!Object(value, path, {"name", "maker", "model", "mode", "address", "channels"}, {}) ||
            !Text(value["name"], path + ".name", &fixture->name) ||
            !Text(value["maker"], path + ".maker", &fixture->maker) ||
            !Text(value["model"], path + ".model", &fixture->model) ||
            !Text(value["mode"], path + ".mode", &fixture->mode) ||
            !Integer(value["address"], path + ".address", 1, kRigChannels, &fixture->address))
            return false;
        const ShowJson& channels = value["channels"];
        const std::string list = path + ".channels";
        if (!channels.is_array())
            return Fail(list, std::string("expected an array, found ") + channels.type_name());
        if (channels.empty() || channels.size() > static_cast<size_t>(kRigChannels))
            return Fail(list, std::to_string(channels.size()) + " channels, not 1.." +
                                  std::to_string(kRigChannels));
        for (size_t c = 0; c < channels.size(); ++c) {
            RigChannel channel;
            const std::string at = Index(list, c);
            if (!Object(channels[c], at, {"name", "kind"}, {"fine_of"}) ||
                !Text(channels[c]["name"], at + ".name", &channel.name))
                return false;
            std::string kind;
            if (!Text(channels[c]["kind"], at + ".kind", &kind))
                return false;
            if (!ChannelKindFromName(kind, &channel.kind))
                return Fail(at + ".kind", "unknown kind \"" + kind + "\"");
            // Without fine_of the channel keeps the fineOf a new RigChannel starts with.
            if (channels[c].contains("fine_of")) {
                int fineOf = 0;
                // The upper bound is the length of the whole list, not the channels read so far,
                // so a fine channel may come before the one it refines.
                if (!Integer(channels[c]["fine_of"], at + ".fine_of", 1,
                             static_cast<int64_t>(channels.size()), &fineOf))
                    return false;
                // c is 0-based and fineOf still 1-based: for the second channel c is 1, so a
                // fine_of of 2 names itself. A fine_of of 1 passes and is stored as 0.
                if (fineOf == static_cast<int>(c) + 1)
                    return Fail(at + ".fine_of", "a channel cannot refine itself");
                channel.fineOf = fineOf - 1;
            }
            fixture->channels.push_back(std::move(channel));
        }
        return true;
    }

    std::string m_error;
};

}  // namespace

ShowJson RigToJson(const Rig& rig)
{
    // Starts as an explicit array so that an empty rig is written as [], which Read accepts; a
    // default value would be null, which it refuses.
    ShowJson fixtures = ShowJson::array();
    for (const RigFixture& fixture : rig.fixtures) {
        ShowJson item;
        item["name"] = fixture.name;
        item["maker"] = fixture.maker;
        item["model"] = fixture.model;
        item["mode"] = fixture.mode;
        item["address"] = fixture.address;
        ShowJson channels = ShowJson::array();
        for (const RigChannel& channel : fixture.channels) {
            ShowJson entry;
            entry["name"] = channel.name;
            entry["kind"] = ChannelKindName(channel.kind);
            // Zero is a real reference, to the first channel, and is written as 1; only a negative
            // fineOf means none.
            if (channel.fineOf >= 0)
                entry["fine_of"] = channel.fineOf + 1;
            channels.push_back(std::move(entry));
        }
        item["channels"] = std::move(channels);
        fixtures.push_back(std::move(item));
    }
    return fixtures;
}

bool RigFromJson(const ShowJson& fixtures, Rig* rig, std::string* error)
{
    // Read appends to the list, so fixtures from an earlier use must go first.
    rig->fixtures.clear();
    RigReader reader;
    if (reader.Read(fixtures, rig))
        return true;
    // Fixtures ahead of the faulty one have already been added.
    rig->fixtures.clear();
    if (error)
        *error = reader.Error();
    return false;
}

std::string RigFileText(const Rig& rig)
{
    ShowJson json;
    json["format"] = kRigFormat;
    json["version"] = kRigFileVersion;
    json["fixtures"] = RigToJson(rig);
    return FormatJson(json);
}

// Each branch relies on the ones before it having failed: the keys are looked up only once the
// text is known to be an object. When parsing succeeds with an object, problem is still empty and
// the chain moves on to the format.
bool ParseRigFile(const std::string& text, Rig* rig, std::string* error)
{
    rig->fixtures.clear();
    std::string problem;
    ShowJson json;
    // The length is tested before parsing, so oversized text costs no parse.
    if (text.size() > kMaxRigFileText) {
        problem = "the file is " + std::to_string(text.size()) + " bytes long, more than the " +
                  std::to_string(kMaxRigFileText) + " a rig file may have";
    } else if (ParseJsonText(text, &json, &problem) && !json.is_object()) {
        problem = std::string("expected a rig file's object, found ") + json.type_name();
    } else if (!problem.empty()) {
        // Not JSON: ParseJsonText has said where.
    } else if (!json.contains("format") || json["format"] != kRigFormat) {
        problem = std::string("not a rig file: \"format\" is not \"") + kRigFormat + "\"";
    } else if (!json.contains("version") || !json["version"].is_number_integer()) {
        problem = "the rig file has no integer \"version\"";
    } else if (json["version"] != kRigFileVersion) {
        problem = "the rig file's version " + json["version"].dump() + " is not " +
                  std::to_string(kRigFileVersion) + ", the one this editor reads";
    } else if (!json.contains("fixtures")) {
        problem = "missing field \"fixtures\"";
    } else {
        // Unknown keys are looked for only after the version matches, so a file of another version
        // with extra fields is reported by its version.
        for (auto it = json.begin(); it != json.end(); ++it)
            if (it.key() != "format" && it.key() != "version" && it.key() != "fixtures") {
                problem = it.key() + ": unknown field";
                break;
            }
        // RigFromJson sets *error itself, so its result is returned directly, past the assignment
        // below.
        if (problem.empty())
            return RigFromJson(json["fixtures"], rig, error);
    }
    if (error)
        *error = problem;
    return false;
}

// *json is changed only after the last check that can fail, which keeps it intact on false.
bool TakeRigFromShowJson(ShowJson* json, ShowJsonRig* rig, std::string* error)
{
    *rig = ShowJsonRig();
    if (!json->is_object())
        return true;  // the show form's reader says what it is not
    std::string problem;
    if (json->contains("rig")) {
        // Set for an empty array too, so a show with "rig": [] differs from one with no rig.
        rig->hasRig = true;
        if (!RigFromJson((*json)["rig"], &rig->rig, &problem)) {
            const std::string list = "fixtures";
            // RigReader's paths start with "fixtures", a name the show does not have:
            // "fixtures[1].address: ..." becomes "rig[1].address: ...". Only the leading word is
            // replaced.
            if (problem.compare(0, list.size(), list) == 0)
                problem.replace(0, list.size(), "rig");
            if (error)
                *error = problem;
            *rig = ShowJsonRig();
            return false;
        }
    }
    // contains comes first because operator[] on a non-const object would insert a missing key. A
    // mask16 that is not a string stays in *json for the show form's reader.
    if (json->contains("mask16") && (*json)["mask16"].is_string()) {
        if ((*json)["mask16"] != kMask16FromRig) {
            if (error)
                *error = std::string("mask16: expected an array of 512 values or \"") +
                         kMask16FromRig + "\", found " + (*json)["mask16"].dump();
            *rig = ShowJsonRig();
            return false;
        }
        // Covers both a show without "rig" and one whose "rig" is an empty array.
        if (rig->rig.empty()) {
            if (error)
                *error = std::string("mask16: \"") + kMask16FromRig +
                         "\" needs a rig with fixtures: \"rig\"";
            *rig = ShowJsonRig();
            return false;
        }
        rig->mask16FromRig = true;
        (*json)["mask16"] = ShowJson(std::vector<int>(kRigChannels, 0));
    }
    // Does nothing when the show has no "rig".
    json->erase("rig");
    return true;
}

std::string RigFilePath(const std::string& showPath)
{
    return showPath + ".rig";
}

bool WriteRigFile(const Rig& rig, const std::string& path, std::string* error)
{
    const std::string text = RigFileText(rig);
    return WriteFileSafely(path, text.data(), text.size(), error, Backup::Keep);
}

RigFileRead ReadRigFile(const std::string& path, Rig* rig, std::string* error)
{
    rig->fixtures.clear();
    struct stat info {};
    // lstat does not follow links, so a link to a missing target counts as present and goes on to
    // ReadInputFile. Other failures, such as a denied directory, go there too: only ENOENT means
    // the show has no rig. Missing leaves *error untouched.
    if (lstat(path.c_str(), &info) != 0 && errno == ENOENT)
        return RigFileRead::Missing;
    const InputFile input = ReadInputFile(path, kMaxRigFileText, InputLimit::WholeFile);
    if (input.result != InputResult::Read) {
        if (error)
            *error = InputProblem(input, kMaxRigFileText);
        return RigFileRead::Refused;
    }
    // ParseRigFile has set *error when it returns false.
    return ParseRigFile(input.data, rig, error) ? RigFileRead::Read : RigFileRead::Refused;
}
