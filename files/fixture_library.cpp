/*
 * Reads fixture definitions from XML in .qxf files and keeps them as a searchable library sorted
 * by maker and model. For one file, ReadDefinition parses the buffer, collects the channels by
 * name and then has ReadMode place them in each mode; the first problem found refuses the whole
 * file and becomes its message. FixtureLibrary reads nothing until its first query: the queries go
 * through Load, which walks the folders once and builds m_searchKeys in step with m_definitions.
 * Neither changes after that, so the pointers that Find and Search return stay good as long as the
 * library lives.
 */
#include "files/fixture_library.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <utility>

#include <pugixml.hpp>

#include "files/input_file.h"

namespace {

// A text without the white space around it, as a view into the document.
std::string_view Trimmed(const char* text)
{
    // pugixml gives "" for the value of a missing attribute or child, so text is not null here,
    // and a missing value and a blank one both come out as an empty view.
    std::string_view view(text);
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!view.empty() && space(view.front()))
        view.remove_prefix(1);
    while (!view.empty() && space(view.back()))
        view.remove_suffix(1);
    return view;
}

std::string Quoted(std::string_view text)
{
    std::string quoted = "\"";
    quoted += text;
    return quoted + "\"";
}

bool EndsWith(std::string_view text, std::string_view end)
{
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

bool StartsWith(std::string_view text, std::string_view start)
{
    return text.substr(0, start.size()) == start;
}

// The colour kinds by the names QLC+ gives them, in presets and in <Colour>.
bool ColourKind(std::string_view colour, ChannelKind* kind)
{
    static const std::pair<std::string_view, ChannelKind> kColours[] = {
        {"Red", ChannelKind::Red},         {"Green", ChannelKind::Green},
        {"Blue", ChannelKind::Blue},       {"White", ChannelKind::White},
        {"Amber", ChannelKind::Amber},     {"UV", ChannelKind::Uv},
        {"Cyan", ChannelKind::Cyan},       {"Magenta", ChannelKind::Magenta},
        {"Yellow", ChannelKind::Yellow},   {"Lime", ChannelKind::Lime},
    };
    for (const auto& [name, value] : kColours) {
        if (colour == name) {
            *kind = value;
            return true;
        }
    }
    return false;
}

// The kind of a channel preset ("IntensityRed", "PositionPanFine", "ShutterStrobeSlowFast", ...),
// its "Fine" ending already taken off.
ChannelKind KindOfPreset(std::string_view preset)
{
    // Tested before the general Intensity case, where "Dimmer" is not among the colours and would
    // come out as Other.
    if (preset == "IntensityDimmer" || preset == "IntensityMasterDimmer")
        return ChannelKind::Dimmer;
    if (StartsWith(preset, "Intensity")) {
        // Hue, saturation, lightness, value and colours without a kind of their own are parts of
        // a colour model, not a light of their own.
        ChannelKind kind;
        // "IntensityRed" leaves "Red" to look up. kind has no value unless ColourKind returns
        // true, so it is read only then.
        return ColourKind(preset.substr(std::strlen("Intensity")), &kind) ? kind
                                                                          : ChannelKind::Other;
    }
    if (StartsWith(preset, "PositionPan") || preset == "PositionXAxis")
        return ChannelKind::Pan;
    if (StartsWith(preset, "PositionTilt") || preset == "PositionYAxis")
        return ChannelKind::Tilt;
    if (StartsWith(preset, "Color"))
        return ChannelKind::ColourWheel;
    if (StartsWith(preset, "Gobo"))
        return ChannelKind::Gobo;
    // The prefix takes in all variants: "ShutterStrobeSlowFast" is a Shutter like any other preset
    // that starts this way.
    if (StartsWith(preset, "Shutter"))
        return ChannelKind::Shutter;
    if (StartsWith(preset, "Speed"))
        return ChannelKind::Speed;
    if (StartsWith(preset, "Beam") || StartsWith(preset, "Prism"))
        return ChannelKind::Effect;
    return ChannelKind::Other;
}

// The kind of a channel without a preset, from its group and, for intensity, its colour.
ChannelKind KindOfGroup(std::string_view group, std::string_view colour)
{
    if (group == "Intensity") {
        // Intensity without a colour is a plain dimmer. The colour counts for this group only; the
        // groups below ignore it.
        if (colour.empty())
            return ChannelKind::Dimmer;
        ChannelKind kind;
        return ColourKind(colour, &kind) ? kind : ChannelKind::Other;
    }
    static const std::pair<std::string_view, ChannelKind> kGroups[] = {
        {"Colour", ChannelKind::ColourWheel}, {"Gobo", ChannelKind::Gobo},
        {"Shutter", ChannelKind::Shutter},    {"Speed", ChannelKind::Speed},
        {"Effect", ChannelKind::Effect},      {"Prism", ChannelKind::Effect},
        {"Beam", ChannelKind::Effect},        {"Maintenance", ChannelKind::Maintenance},
        {"Pan", ChannelKind::Pan},            {"Tilt", ChannelKind::Tilt},
    };
    // An unknown or missing group is no error: the channel becomes Other and the definition is
    // still accepted.
    for (const auto& [name, kind] : kGroups)
        if (group == name)
            return kind;
    return ChannelKind::Other;
}

// A whole number 0..max written in decimal digits, white space around it allowed; false for
// anything else.
bool WholeNumber(const char* text, long max, long* value)
{
    const std::string_view digits = Trimmed(text);
    if (digits.empty())
        return false;
    long number = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return false;
        number = number * 10 + (c - '0');
        // Checked after each digit, so a long run of digits is refused as soon as it passes max
        // instead of growing further. With max 255, "256" goes through 2 and 25 and is refused at
        // 256.
        if (number > max)
            return false;
    }
    *value = number;
    return true;
}

// A missing attribute is refused like a malformed one, and *value changes only on success.
bool DmxValue(const pugi::xml_attribute& attribute, int* value)
{
    long number = 0;
    if (attribute.empty() || !WholeNumber(attribute.value(), 255, &number))
        return false;
    *value = static_cast<int>(number);
    return true;
}

// The line of a byte offset, for a message about malformed XML.
std::size_t LineOf(const char* data, std::size_t size, std::ptrdiff_t offset)
{
    const std::size_t end =
        std::min(size, static_cast<std::size_t>(std::max<std::ptrdiff_t>(offset, 0)));
    return 1 + static_cast<std::size_t>(std::count(data, data + end, '\n'));
}

bool Named(const pugi::xml_node& node, const char* name)
{
    return std::strcmp(node.name(), name) == 0;
}

// A channel as the definition defines it, before a mode places it.
struct ChannelInfo {
    ChannelKind kind = ChannelKind::Other;
    bool fine = false;
    // Shared, so that each mode listing the channel points at the same ranges instead of copying
    // them.
    std::shared_ptr<const std::vector<FixtureCapability>> capabilities;
};

// The channels of a definition in the file's order, found by name; the names are views into the
// parsed document. A name defined twice means its first definition. Modes mostly list the
// channels in the order they are defined, so a lookup tries the channel after the last one found
// first, and only then searches an index by name.
class ChannelsByName {
public:
    void Add(std::string_view name, ChannelInfo info)
    {
        // Taken as the first of its name until MakeIndex finds an earlier one.
        m_channels.push_back({name, std::move(info), true});
    }

    // The channel of that name, or null.
    const ChannelInfo* Find(std::string_view name)
    {
        // The index is built at the first lookup, not at each Add. An Add after that makes the
        // sizes differ again, and the next lookup builds it anew.
        if (m_byName.size() != m_channels.size())
            MakeIndex();
        // The first flag keeps this shortcut to the answer the index would give. Without it, a
        // repeated definition could be returned merely because it comes next in the file.
        if (m_next < m_channels.size() && m_channels[m_next].first &&
            m_channels[m_next].name == name)
            return &m_channels[m_next++].info;
        const auto at = std::lower_bound(
            m_byName.begin(), m_byName.end(), name,
            [&](std::size_t i, std::string_view wanted) { return m_channels[i].name < wanted; });
        if (at == m_byName.end() || m_channels[*at].name != name)
            return nullptr;
        // The shortcut goes on from the channel found: after a search that ends at channel 7,
        // channel 8 is tried first.
        m_next = *at + 1;
        return &m_channels[*at].info;
    }

    // Starts the next mode's lookups at the first channel.
    void Rewind() { m_next = 0; }

private:
    struct Entry {
        std::string_view name;
        ChannelInfo info;
        bool first;  // the first channel defined with its name
    };

    void MakeIndex()
    {
        m_byName.resize(m_channels.size());
        for (std::size_t i = 0; i < m_byName.size(); ++i)
            m_byName[i] = i;
        // The sort has to be stable: equal names then stay in the order they were defined, so
        // lower_bound in Find lands on the first definition, and the loop below can clear the flag
        // of each one that follows an equal name.
        std::stable_sort(m_byName.begin(), m_byName.end(), [&](std::size_t a, std::size_t b) {
            return m_channels[a].name < m_channels[b].name;
        });
        for (std::size_t i = 1; i < m_byName.size(); ++i)
            if (m_channels[m_byName[i]].name == m_channels[m_byName[i - 1]].name)
                m_channels[m_byName[i]].first = false;
    }

    std::vector<Entry> m_channels;
    std::vector<std::size_t> m_byName;
    std::size_t m_next = 0;
};

// Fills name and info from one Channel element. scratch is lent by the caller so that its memory
// serves one channel after another; the ranges gathered in it are moved into info's own list at
// the end. False, with *problem set, refuses the whole definition.
bool ReadChannel(const pugi::xml_node& node, std::string_view* name, ChannelInfo* info,
                 std::vector<FixtureCapability>* scratch, std::string* problem)
{
    *name = Trimmed(node.attribute("Name").value());
    if (name->empty()) {
        *problem = "a channel without a name";
        return false;
    }
    std::string_view group;
    std::string_view colour;
    bool fineByte = false;
    scratch->clear();
    for (const pugi::xml_node& child : node.children()) {
        if (child.type() != pugi::node_element)
            continue;
        if (Named(child, "Capability")) {
            FixtureCapability range;
            if (!DmxValue(child.attribute("Min"), &range.min) ||
                !DmxValue(child.attribute("Max"), &range.max)) {
                *problem = "channel " + Quoted(*name) +
                           " has a capability whose Min or Max is not a number 0..255";
                return false;
            }
            // Min equal to Max is accepted: such a range covers a single value.
            if (range.min > range.max) {
                *problem = "channel " + Quoted(*name) + " has a capability with Min " +
                           std::to_string(range.min) + " above Max " + std::to_string(range.max);
                return false;
            }
            range.text = Trimmed(child.child_value());
            scratch->push_back(std::move(range));
        } else if (Named(child, "Group")) {
            group = Trimmed(child.child_value());
            // Remembered only for a channel without a preset; a preset tells by its own ending
            // whether the channel is fine.
            fineByte = std::strcmp(child.attribute("Byte").value(), "1") == 0;
        } else if (Named(child, "Colour")) {
            colour = Trimmed(child.child_value());
        }
    }
    const std::string_view preset = Trimmed(node.attribute("Preset").value());
    // A preset decides alone, and group and colour are ignored. "PositionPanFine" sets fine, loses
    // its last 4 characters and is looked up as "PositionPan", which gives Pan.
    if (!preset.empty()) {
        info->fine = EndsWith(preset, "Fine");
        info->kind = KindOfPreset(info->fine ? preset.substr(0, preset.size() - 4) : preset);
    } else {
        info->fine = fineByte;
        info->kind = KindOfGroup(group, colour);
    }
    // Most channels with a preset list no capabilities: they share one empty list.
    static const auto kNone = std::make_shared<const std::vector<FixtureCapability>>();
    info->capabilities =
        scratch->empty() ? kNone
                         : std::make_shared<const std::vector<FixtureCapability>>(
                               std::make_move_iterator(scratch->begin()),
                               std::make_move_iterator(scratch->end()));
    return true;
}

// Gathers the Channel and Head elements, sorts the channels by number and looks each one up, then
// resolves the heads. The heads have to wait because they name channels by number, and a head may
// stand before the channels it names.
bool ReadMode(const pugi::xml_node& node, ChannelsByName& channels, FixtureMode* mode,
              std::string* problem)
{
    mode->name = Trimmed(node.attribute("Name").value());
    if (mode->name.empty()) {
        *problem = "a mode without a name";
        return false;
    }
    const std::string where = "mode " + Quoted(mode->name);
    // The channels in the order of their numbers; a channel without a number keeps its place.
    struct Numbered {
        long number;
        std::string_view name;
    };
    std::vector<Numbered> numbered;
    std::vector<pugi::xml_node> heads;
    for (const pugi::xml_node& child : node.children()) {
        if (child.type() != pugi::node_element)
            continue;
        if (Named(child, "Head")) {
            heads.push_back(child);
            continue;
        }
        if (!Named(child, "Channel"))
            continue;
        // Tested before the channel is added, so a mode with exactly kMaxModeChannels channels
        // passes and one more is refused.
        if (numbered.size() == kMaxModeChannels) {
            *problem = where + " has more than " + std::to_string(kMaxModeChannels) + " channels";
            return false;
        }
        // The default is the count of channels before this one: the third channel, if it has no
        // number, gets 2. That may clash with a number written out elsewhere in the mode, which
        // the loop after the sort reports.
        long number = static_cast<long>(numbered.size());
        const pugi::xml_attribute attribute = child.attribute("Number");
        if (!attribute.empty() && !WholeNumber(attribute.value(), 1L << 30, &number)) {
            *problem = where + " has a channel number that is not a number";
            return false;
        }
        numbered.push_back({number, Trimmed(child.child_value())});
    }
    if (numbered.empty()) {
        *problem = where + " has no channels";
        return false;
    }
    // Equal numbers end up side by side, so comparing each with the one before it finds every
    // repeat. Gaps are accepted and closed up: channels numbered 0, 2 and 5 get the indices 0, 1
    // and 2.
    std::stable_sort(numbered.begin(), numbered.end(),
                     [](const Numbered& a, const Numbered& b) { return a.number < b.number; });
    mode->channels.reserve(numbered.size());
    // The previous mode left the lookup position wherever its last channel was; most likely this
    // mode starts again at the first one.
    channels.Rewind();
    for (std::size_t i = 0; i < numbered.size(); ++i) {
        const ChannelInfo* found = channels.Find(numbered[i].name);
        if (!found) {
            *problem = where + " names channel " + Quoted(numbered[i].name) +
                       ", which the file does not define";
            return false;
        }
        if (i > 0 && numbered[i].number == numbered[i - 1].number) {
            *problem = where + " has channel number " + std::to_string(numbered[i].number) + " twice";
            return false;
        }
        FixtureChannel channel;
        channel.name = numbered[i].name;
        channel.kind = found->kind;
        channel.fine = found->fine;
        channel.capabilities = found->capabilities;
        mode->channels.push_back(std::move(channel));
    }
    for (const pugi::xml_node& head : heads) {
        const int headIndex = static_cast<int>(mode->heads.size());
        std::vector<int> members;
        for (const pugi::xml_node& member : head.children("Channel")) {
            long number = 0;
            const bool valid = WholeNumber(member.child_value(), 1L << 30, &number);
            // numbered is sorted and matches mode->channels index for index, so the position found
            // is the channel's index: with channels 0, 2 and 5, a head naming 5 gets member 2.
            // Text that is not a number leaves number at 0, which may well exist, so valid is
            // tested too.
            const auto at = std::lower_bound(
                numbered.begin(), numbered.end(), number,
                [](const Numbered& a, long n) { return a.number < n; });
            if (!valid || at == numbered.end() || at->number != number) {
                *problem = where + " has a head naming a channel number it does not have";
                return false;
            }
            const int index = static_cast<int>(at - numbered.begin());
            // A channel some heads share (a dimmer for all of them) counts as its first head's.
            FixtureChannel& channel = mode->channels[static_cast<std::size_t>(index)];
            if (channel.head < 0)
                channel.head = headIndex;
            members.push_back(index);
        }
        // Added even when the head lists no channels, so that headIndex, taken from the size
        // before, is the index of this list.
        mode->heads.push_back(std::move(members));
    }
    // Runs last, when each channel has its final index, kind, fine flag and head.
    LinkFineChannels(mode);
    return true;
}

// Reads an angle that may be absent. A null focus, a missing attribute, text that is not a number
// and a negative value all give 0.
int Degrees(const pugi::xml_node& focus, const char* name)
{
    const int degrees = focus.attribute(name).as_int(0);
    return degrees > 0 ? degrees : 0;
}

// Parses data in place: the buffer is written to and has to outlive the document, since the names
// and nodes collected here refer to it. What goes into the definition is copied out as strings. On
// false *definition may be partly filled, so both callers pass a local one and drop it.
bool ReadDefinition(char* data, std::size_t size, FixtureDefinition* definition,
                    std::string* problem)
{
    pugi::xml_document document;
    // parse_doctype keeps the document type, so that one that declares entities can be refused:
    // pugixml leaves their references unexpanded, and the text would not be what the file means.
    // pugixml never reads an external entity or anything else outside the buffer.
    const pugi::xml_parse_result parsed = document.load_buffer_inplace(
        data, size, pugi::parse_default | pugi::parse_doctype, pugi::encoding_auto);
    if (!parsed) {
        *problem = std::string("not well-formed XML (line ") +
                   std::to_string(LineOf(data, size, parsed.offset)) + ": " +
                   parsed.description() + ")";
        return false;
    }
    for (const pugi::xml_node& node : document.children()) {
        if (node.type() == pugi::node_doctype && std::strstr(node.value(), "<!ENTITY") != nullptr) {
            *problem = "its document type declares entities";
            return false;
        }
    }
    const pugi::xml_node root = document.child("FixtureDefinition");
    if (!root) {
        *problem = "not a fixture definition (no FixtureDefinition element)";
        return false;
    }
    ChannelsByName channels;
    std::vector<FixtureCapability> scratch;
    std::vector<pugi::xml_node> modes;
    pugi::xml_node focus;
    for (const pugi::xml_node& child : root.children()) {
        if (child.type() != pugi::node_element)
            continue;
        if (Named(child, "Channel")) {
            std::string_view name;
            ChannelInfo info;
            if (!ReadChannel(child, &name, &info, &scratch, problem))
                return false;
            channels.Add(name, std::move(info));
        } else if (Named(child, "Mode")) {
            // Only noted for now: a mode may stand before the channels it names, so modes are read
            // once all channels are known.
            modes.push_back(child);
        } else if (Named(child, "Manufacturer")) {
            definition->maker = Trimmed(child.child_value());
        } else if (Named(child, "Model")) {
            definition->model = Trimmed(child.child_value());
        } else if (Named(child, "Type")) {
            definition->type = Trimmed(child.child_value());
        } else if (Named(child, "Physical")) {
            // Stays a null node when there is no Physical or no Focus, which Degrees turns into 0.
            focus = child.child("Focus");
        }
    }
    if (definition->maker.empty()) {
        *problem = "an empty Manufacturer";
        return false;
    }
    if (definition->model.empty()) {
        *problem = "an empty Model";
        return false;
    }
    definition->panMax = Degrees(focus, "PanMax");
    definition->tiltMax = Degrees(focus, "TiltMax");
    for (const pugi::xml_node& node : modes) {
        FixtureMode mode;
        // One bad mode refuses the whole definition, including the modes already read.
        if (!ReadMode(node, channels, &mode, problem))
            return false;
        definition->modes.push_back(std::move(mode));
    }
    if (definition->modes.empty()) {
        *problem = "no mode";
        return false;
    }
    return true;
}

std::string Lowered(std::string text)
{
    // The cast is needed because tolower is undefined for negative values, which a plain char
    // above 127 can be.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The .qxf files of a folder and its subfolders, sorted, so that the outcome does not depend on
// the order the file system lists them in. Links to folders are not followed: a loop of links
// cannot make the walk endless.
std::vector<std::string> DefinitionFiles(const std::string& folder, std::vector<FixtureProblem>* problems)
{
    namespace fs = std::filesystem;
    std::vector<std::string> files;
    std::error_code error;
    // A folder that does not exist is not reported: the default folders are only places where
    // definitions may be.
    if (!fs::is_directory(folder, error))
        return files;
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
    const fs::recursive_directory_iterator end;
    // An error ends the walk, but the files found up to then are kept and still loaded; the folder
    // gets one entry in problems.
    while (!error && it != end) {
        const fs::path& path = it->path();
        if (path.extension() == ".qxf" && !it->is_directory(error))
            files.push_back(path.string());
        it.increment(error);
    }
    if (error)
        problems->push_back({folder, "cannot read the folder: " + error.message()});
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

bool ReadFixtureDefinition(const char* data, std::size_t size, FixtureDefinition* definition,
                           std::string* problem)
{
    // The parser writes into its buffer, so it gets a copy of the caller's const data. The result
    // goes into a local as well, which leaves *definition as it was on failure.
    std::string copy(data, size);
    FixtureDefinition read;
    if (!ReadDefinition(copy.data(), copy.size(), &read, problem))
        return false;
    *definition = std::move(read);
    return true;
}

std::vector<std::string> DefaultFixtureFolders()
{
    // The order matters: Load lets a later definition replace an earlier one of the same maker and
    // model, so those in the user's folders win over the installed ones.
    std::vector<std::string> folders = {"/usr/share/qlcplus/fixtures"};
    const char* home = std::getenv("HOME");
    // Only an absolute path is used, as a relative one would mean a different folder with each
    // working directory. The same goes for XDG_DATA_HOME.
    const bool hasHome = home != nullptr && home[0] == '/';
    if (hasHome)
        folders.push_back(std::string(home) + "/.qlcplus/fixtures");
    // Without a usable XDG_DATA_HOME its usual default below the home folder is taken; without
    // HOME as well, only the system folder remains.
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data != nullptr && data[0] == '/')
        folders.push_back(std::string(data) + "/corvane-editor/fixtures");
    else if (hasHome)
        folders.push_back(std::string(home) + "/.local/share/corvane-editor/fixtures");
    return folders;
}

FixtureLibrary::FixtureLibrary(std::vector<std::string> folders) : m_folders(std::move(folders)) {}

void FixtureLibrary::Load() const
{
    // Queries arriving from several threads wait for one scan, and later calls return at once.
    // Files added or changed after the scan are not noticed by this object.
    std::call_once(m_loaded, [this] {
        // Maps maker and model, in the case they are written in, to a position in m_definitions
        // while loading.
        std::map<std::pair<std::string, std::string>, std::size_t> indexOf;
        for (const std::string& folder : m_folders) {
            for (const std::string& path : DefinitionFiles(folder, &m_problems)) {
                // Counted before reading, so files that end up in m_problems are included.
                ++m_filesFound;
                InputFile input = ReadInputFile(path, kMaxFixtureFileBytes, InputLimit::WholeFile);
                if (input.result != InputResult::Read) {
                    m_problems.push_back({path, InputProblem(input, kMaxFixtureFileBytes)});
                    continue;
                }
                FixtureDefinition definition;
                std::string problem;
                if (!ReadDefinition(input.data.data(), input.data.size(), &definition, &problem)) {
                    m_problems.push_back({path, problem});
                    continue;
                }
                // m_definitions.size() is the position the definition takes if it is new. The key
                // holds copies of the two names, so the moves below do not disturb it. For a known
                // pair the newcomer takes over the old position: folders come in the order given
                // and files sorted within each, so the last one read wins.
                const auto [at, added] = indexOf.emplace(
                    std::make_pair(definition.maker, definition.model), m_definitions.size());
                if (added)
                    m_definitions.push_back(std::move(definition));
                else
                    m_definitions[at->second] = std::move(definition);
            }
        }
        // Sorted by maker, then model, ignoring case: each key is lowered once, not at every
        // comparison.
        std::vector<std::pair<std::string, std::size_t>> order;
        order.reserve(m_definitions.size());
        // The line end sorts before a space, which keeps makers whole: "ab\nx" comes before "ab
        // c\na". Joined by a space, "ab c a" would come before "ab x" and the maker "ab c" before
        // "ab".
        for (std::size_t i = 0; i < m_definitions.size(); ++i)
            order.emplace_back(Lowered(m_definitions[i].maker + '\n' + m_definitions[i].model), i);
        std::sort(order.begin(), order.end());
        std::vector<FixtureDefinition> sorted;
        sorted.reserve(order.size());
        m_searchKeys.reserve(order.size());
        for (auto& [key, index] : order) {
            // The separator has done its work in the sort; the key now reads as "maker model" for
            // Search.
            key[key.find('\n')] = ' ';
            m_searchKeys.push_back(std::move(key));
            // Each index occurs once in order, so no definition is moved from twice. Both lists
            // grow together, and m_searchKeys[i] describes the definition at i.
            sorted.push_back(std::move(m_definitions[index]));
        }
        m_definitions = std::move(sorted);
    });
}

const std::vector<FixtureDefinition>& FixtureLibrary::Definitions() const
{
    Load();
    return m_definitions;
}

const std::vector<FixtureProblem>& FixtureLibrary::Problems() const
{
    Load();
    return m_problems;
}

std::size_t FixtureLibrary::FilesFound() const
{
    Load();
    return m_filesFound;
}

// Compares exactly, case included, unlike Search. Load keeps one definition for each pair, so
// there is at most one match; null when there is none.
const FixtureDefinition* FixtureLibrary::Find(std::string_view maker, std::string_view model) const
{
    for (const FixtureDefinition& definition : Definitions())
        if (definition.maker == maker && definition.model == model)
            return &definition;
    return nullptr;
}

// Finds the definitions whose "maker model" key contains every word of text, in any order and any
// case, also inside longer words: "64 par" finds a model "LED Par 64". The matches keep the
// library's order.
std::vector<const FixtureDefinition*> FixtureLibrary::Search(std::string_view text) const
{
    Load();
    std::vector<std::string> words;
    const std::string lowered = Lowered(std::string(text));
    for (std::size_t at = 0; at < lowered.size();) {
        while (at < lowered.size() && std::isspace(static_cast<unsigned char>(lowered[at])))
            ++at;
        std::size_t end = at;
        while (end < lowered.size() && !std::isspace(static_cast<unsigned char>(lowered[end])))
            ++end;
        // White space at the end of the text leaves at and end both at its end, with no word to
        // add.
        if (end > at)
            words.push_back(lowered.substr(at, end - at));
        at = end;
    }
    std::vector<const FixtureDefinition*> matches;
    for (std::size_t i = 0; i < m_definitions.size(); ++i) {
        const std::string& key = m_searchKeys[i];
        // With no words this is true for each key, so an empty or blank text returns the whole
        // library.
        const bool all = std::all_of(words.begin(), words.end(), [&](const std::string& word) {
            return key.find(word) != std::string::npos;
        });
        if (all)
            matches.push_back(&m_definitions[i]);
    }
    return matches;
}

const FixtureLibrary& InstalledFixtureLibrary()
{
    // Made at the first call, which is when the environment variables are read, and shared by all
    // callers until the program ends. The folders are not walked here but at the first query.
    static const FixtureLibrary library(DefaultFixtureFolders());
    return library;
}
