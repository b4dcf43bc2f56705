// A QLC+ workspace as a rig and memories: what each fixture and function becomes here, and a
// line for everything that changes on the way or has no place here.

#include "files/qlc_import.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "files/fixture_library.h"
#include "show/device_image.h"

namespace {

// Quotes inside the text are not escaped: this is for report lines, not for a format that is read
// back.
std::string Quoted(std::string_view text)
{
    std::string quoted = "\"";
    quoted += text;
    return quoted + "\"";
}

std::string Channels(int first, int last)
{
    return first == last ? "channel " + std::to_string(first)
                         : "channels " + std::to_string(first) + "-" + std::to_string(last);
}

std::string Count(size_t count, const char* one, const char* many)
{
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// Changes ASCII letters only and leaves other bytes alone, so UTF-8 text stays whole and the
// locale plays no part.
std::string Lowered(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// Only tells whether c is a blank; NoteTimes does the removing.
bool Trim(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The channels of a fixture the library does not give: dimmers for QLC+'s own dimmer pack, else
// channels of unknown kind.
std::vector<RigChannel> GenericChannels(bool dimmers, int count)
{
    std::vector<RigChannel> channels(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        channels[i].name = (dimmers ? "Dimmer " : "Channel ") + std::to_string(i + 1);
        channels[i].kind = dimmers ? ChannelKind::Dimmer : ChannelKind::Other;
    }
    return channels;
}

// A name not yet taken in rig: name itself, else name with " (2)", " (3)", ...
std::string FreeName(const Rig& rig, const std::string& name)
{
    // Asks the rig as it stands, so a fixture has to be added before the next name is looked for.
    if (FindFixture(rig, name) < 0)
        return name;
    // Ends because a rig has finitely many names; with "Spot" and "Spot (2)" taken, the result is
    // "Spot (3)".
    for (int n = 2;; ++n) {
        const std::string candidate = name + " (" + std::to_string(n) + ")";
        if (FindFixture(rig, candidate) < 0)
            return candidate;
    }
}

// The rig's channels the levels land on: for every workspace fixture ID in the rig, where it
// starts and how many channels it has, and which of the 512 channels make light.
struct Patch {
    struct Place {
        int address;  // 1..512
        int channels;
        std::string name;
    };
    // Keyed by the workspace's fixture ID, which is how scene values name a fixture.
    std::unordered_map<uint32_t, Place> byId;
    // Lets Resolve tell a fixture that the rig report already covers from one that the workspace
    // lacks.
    std::unordered_map<uint32_t, std::string> leftOut;  // in the workspace, not in the rig
    // Indexed from 0; a channel outside the patched fixtures stays false. StepLevels uses it to
    // choose between falling to 0 and holding.
    bool intensity[kChannels] = {};
};

// Goes through the fixtures in file order, fills import's rig and rig report, and returns the
// table that Converter uses to place levels. A fixture that cannot be patched costs one report
// line and does not stop the others.
Patch BuildRig(const QlcWorkspace& workspace, const FixtureLibrary* library, QlcImport* import)
{
    Patch patch;
    Rig& rig = import->rig;
    std::vector<std::string>& report = import->rigReport;
    for (const QlcFixture& qlc : workspace.fixtures) {
        const std::string name = qlc.name.empty() ? "Fixture " + std::to_string(qlc.id) : qlc.name;
        const std::string where = "Fixture " + Quoted(name);
        // Entered as left out before any test and erased once patched, so each early continue
        // below leaves the right state behind.
        patch.leftOut[qlc.id] = name;
        // The workspace counts universes from 0, the report from 1.
        if (qlc.universe != 0) {
            report.push_back(where + " is in universe " + std::to_string(qlc.universe + 1) +
                             ": left out, only universe 1 becomes the rig.");
            continue;
        }
        // Tested before the count is narrowed to int and used as a size.
        if (qlc.channels < 1 || qlc.channels > kRigChannels) {
            report.push_back(where + " has " + std::to_string(qlc.channels) +
                             " channels: left out, a fixture has 1 to 512.");
            continue;
        }
        const int count = static_cast<int>(qlc.channels);
        // The address counts from 0 here, so address + count is the last channel counted from 1.
        // Address 510 with 3 channels gives 513 and is left out, while 509 with 3 just fits.
        if (qlc.address < 0 || qlc.address + count > kRigChannels) {
            report.push_back(where + " at address " + std::to_string(qlc.address + 1) + " with " +
                             Count(static_cast<size_t>(count), "channel", "channels") +
                             " passes channel 512: left out.");
            continue;
        }
        const int address = static_cast<int>(qlc.address) + 1;
        // Chosen before the fixture is built, since both ways of building it below need the final
        // name.
        const std::string fixtureName = FreeName(rig, name);

        // Without a library, no definition is found and each fixture takes the path for unknown
        // ones.
        const FixtureDefinition* definition =
            library ? library->Find(qlc.maker, qlc.model) : nullptr;
        const FixtureMode* mode = nullptr;
        // Mode names must match exactly; if two modes share the name, the later one is taken.
        if (definition)
            for (const FixtureMode& candidate : definition->modes)
                if (candidate.name == qlc.mode)
                    mode = &candidate;
        RigFixture fixture;
        std::string generic;
        // A definition is trusted only if its channel count agrees with the workspace. Otherwise
        // the kinds would sit on the wrong channels and fixtures could cover more or fewer
        // channels than the workspace gave them.
        if (mode && static_cast<int>(mode->channels.size()) == count) {
            fixture = PatchedFixture(fixtureName, *definition, *mode, address);
        } else {
            // Channels of this pack count as dimmers and so fall to 0 when a step leaves them out,
            // unlike those of an unknown fixture.
            const bool dimmers = qlc.maker == "Generic" && qlc.model == "Generic";
            fixture.name = fixtureName;
            fixture.maker = qlc.maker;
            fixture.model = qlc.model;
            fixture.mode = qlc.mode;
            fixture.address = address;
            fixture.channels = GenericChannels(dimmers, count);
            const std::string at = " at " + Channels(address, address + count - 1);
            const std::string patched = "Fixture " + Quoted(fixtureName);
            if (dimmers)
                generic = patched + ": QLC+'s generic dimmer pack, patched as " +
                          Count(static_cast<size_t>(count), "dimmer", "dimmers") + at + ".";
            else if (mode)
                generic = patched + " (" + qlc.maker + " " + qlc.model + "): its mode " +
                          Quoted(qlc.mode) + " has " + std::to_string(mode->channels.size()) +
                          " channels in the fixture library and " + std::to_string(count) +
                          " in the workspace: patched as " +
                          Count(static_cast<size_t>(count), "channel", "channels") +
                          " of kind other" + at + ".";
            else
                generic = patched + " (" + qlc.maker + " " + qlc.model + ", mode " +
                          Quoted(qlc.mode) + ") is not in the fixture library: patched as " +
                          Count(static_cast<size_t>(count), "channel", "channels") +
                          " of kind other" + at + ".";
        }
        // Tested against the fixtures accepted so far, so the order in the workspace matters.
        const std::string problem = RigFixtureProblem(rig, fixture);
        if (!problem.empty()) {
            report.push_back(where + " left out: " + problem + ".");
            continue;
        }
        // The renaming and the generic patch are reported only now, so a refused fixture has just
        // its refusal in the report.
        if (fixtureName != name)
            report.push_back(where + " is patched as " + Quoted(fixtureName) +
                             ": its name is another fixture's already.");
        if (!generic.empty())
            report.push_back(generic);
        // Reads fixture.channels, so it must come before the move into the rig below.
        for (int i = 0; i < count; ++i)
            patch.intensity[address - 1 + i] = IsIntensityKind(fixture.channels[i].kind);
        patch.leftOut.erase(qlc.id);
        patch.byId[qlc.id] = {address, count, fixtureName};
        rig.fixtures.push_back(std::move(fixture));
    }
    return patch;
}

// What a scene sets, resolved to the rig's channels: 0-based channel and level.
struct Held {
    // In the order the values came. A channel may occur twice, and StepLevels lets the later entry
    // win.
    std::vector<std::pair<uint16_t, uint8_t>> levels;
    std::vector<std::string> notes;  // values that land nowhere
};

// Turns scenes, chasers and sequences into memories, resolving each scene's levels once and
// keeping them for the chasers that share it. It keeps references to the workspace and the patch,
// so both must outlive it.
class Converter {
public:
    Converter(const QlcWorkspace& workspace, const Patch& patch, TimeValue defaultDuration)
        : m_workspace(workspace), m_patch(patch), m_defaultDuration(defaultDuration)
    {
        // emplace keeps the first entry, so of two functions with the same ID the earlier one is
        // found.
        for (size_t i = 0; i < workspace.functions.size(); ++i)
            m_functions.emplace(workspace.functions[i].id, i);
    }

    QlcMemory Scene(const QlcFunction& scene);
    QlcMemory Chaser(const QlcFunction& chaser);

private:
    // The levels of values on the rig's channels, with a note for each value that lands nowhere.
    void Resolve(const std::vector<QlcValue>& values, const std::string& where, Held* held) const;
    const Held& SceneLevels(const QlcFunction& scene);
    // The pointer leads into the workspace's own vector, which also lets Chaser compare it with
    // its own address to spot a chaser that runs itself.
    const QlcFunction* FindFunction(uint32_t id) const
    {
        const auto found = m_functions.find(id);
        return found == m_functions.end() ? nullptr : &m_workspace.functions[found->second];
    }

    const QlcWorkspace& m_workspace;
    const Patch& m_patch;
    TimeValue m_defaultDuration;
    std::unordered_map<uint32_t, size_t> m_functions;
    // Keyed by scene ID. A null pointer marks a scene not yet resolved, as distinct from one that
    // resolved to no levels.
    std::unordered_map<uint32_t, std::unique_ptr<Held>> m_scenes;
};

// Adds to held without clearing it; Chaser relies on this to lay a sequence step's values over
// entries already there.
void Converter::Resolve(const std::vector<QlcValue>& values, const std::string& where,
                        Held* held) const
{
    // Fixture IDs already noted in this call, so a missing fixture with many values gives one
    // line.
    std::vector<uint32_t> missing;
    for (const QlcValue& value : values) {
        const auto place = m_patch.byId.find(value.fixture);
        if (place == m_patch.byId.end()) {
            // A fixture left out of the rig is listed with the rig; one the workspace does not
            // have at all is said once here.
            if (!m_patch.leftOut.count(value.fixture) &&
                std::find(missing.begin(), missing.end(), value.fixture) == missing.end()) {
                held->notes.push_back(where + " holds values for fixture " +
                                      std::to_string(value.fixture) +
                                      ", which the workspace does not have: left out.");
                missing.push_back(value.fixture);
            }
            continue;
        }
        // Values count a fixture's channels from 0, so the channel must be below the fixture's
        // count; the note shows it counted from 1.
        if (static_cast<int>(value.channel) >= place->second.channels) {
            held->notes.push_back(where + " sets channel " + std::to_string(value.channel + 1) +
                                  " of fixture " + Quoted(place->second.name) + ", which has " +
                                  std::to_string(place->second.channels) + ": left out.");
            continue;
        }
        // From fixture channel to rig index: address 10 and channel 2 give 10 - 1 + 2 = 11, which
        // is channel 12.
        held->levels.emplace_back(
            static_cast<uint16_t>(place->second.address - 1 + static_cast<int>(value.channel)),
            static_cast<uint8_t>(value.value));
    }
}

// Resolves a scene on first use and returns the stored result afterwards. The notes are stored
// with it, so each user of the scene can report them.
const Held& Converter::SceneLevels(const QlcFunction& scene)
{
    std::unique_ptr<Held>& held = m_scenes[scene.id];
    if (!held) {
        held = std::make_unique<Held>();
        Resolve(scene.values, "Scene " + Quoted(scene.name), held.get());
    }
    return *held;
}

// The levels of a step after previous: a channel the step does not hold is 0 when it makes
// light and keeps its level otherwise.
void StepLevels(const uint8_t* previous, const bool* intensity, const Held& held, uint8_t* levels)
{
    // Say a step set a light channel to 255 and another to 100, and the next step holds neither:
    // the light goes to 0 and the other stays at 100.
    for (int c = 0; c < kChannels; ++c)
        levels[c] = intensity[c] ? 0 : previous[c];
    // Goes over the base just laid, in order, so the last entry for a channel counts.
    for (const auto& [channel, level] : held.levels)
        levels[channel] = level;
}

// Times and what happened to them, by step: the lines are made once per function.
struct TimeLines {
    // The lists hold step indexes from 0; AddTimeLines turns each list that is not empty into one
    // line.
    std::vector<int> infiniteFade;
    std::vector<int> longFade;
    std::vector<int> longDuration;
    std::vector<int> fadeOut;
    std::vector<int> badNote;
};

TimeValue FadeTime(int64_t ms, int step, TimeLines* lines)
{
    // Tested before the limit, so an infinite fade is reported as infinite and becomes none,
    // instead of being cut to the longest time.
    if (ms == kQlcInfinite) {
        lines->infiniteFade.push_back(step);
        return 0;
    }
    if (ms > kMaxWordTime) {
        lines->longFade.push_back(step);
        return kMaxWordTime;
    }
    return static_cast<TimeValue>(ms);
}

TimeValue DurationTime(int64_t ms, int step, TimeLines* lines)
{
    // Needs no line in the report, because STOP says the same thing here.
    if (ms == kQlcInfinite)
        return kTimeStop;
    if (ms > kMaxWordTime) {
        lines->longDuration.push_back(step);
        return kMaxWordTime;
    }
    return static_cast<TimeValue>(ms);
}

// A time of a note: milliseconds (-2 STOP, -3 OFF) or as the editor writes times.
bool NoteTime(std::string_view text, bool fade, TimeValue* time)
{
    TimeValue value = kNoTime;
    // True for digits with at most one leading minus. A minus alone is not a number and goes to
    // ParseTimeText.
    bool digits = !text.empty();
    for (size_t i = 0; i < text.size(); ++i)
        if (!(text[i] >= '0' && text[i] <= '9') && !(i == 0 && text[i] == '-' && text.size() > 1))
            digits = false;
    // Eight characters always fit a long, so stol cannot throw for range. A longer number is not
    // parsed and value stays kNoTime.
    if (digits && text.size() <= 8)
        value = static_cast<TimeValue>(std::stol(std::string(text)));
    else if (!digits)
        value = ParseTimeText(std::string(text));
    // STOP and OFF are lengths of a step and not of a fade: "-2" is accepted for a duration and
    // refused for a fade. On a refusal *time is left as it was.
    const bool special = value == kTimeStop || value == kTimeOff;
    if (!(value >= 0 && value <= kMaxWordTime) && !(special && !fade))
        return false;
    *time = value;
    return true;
}

// The times the editor's own export writes into a step's note when QLC+'s fields cannot hold
// them: "corvane fade=T duration=T". False for any other note.
bool NoteTimes(const std::string& note, TimeValue* fade, TimeValue* duration, bool* ours)
{
    // A view into note, so trimming and cutting words copies nothing.
    std::string_view text(note);
    while (!text.empty() && Trim(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && Trim(text.back()))
        text.remove_suffix(1);
    // The blank belongs to the mark, so a word that merely begins with the same letters does not
    // count as the editor's note.
    constexpr std::string_view kMark = "corvane ";
    *ours = text.substr(0, kMark.size()) == kMark;
    // With *ours false the note is someone's own text and passes silently; false with *ours true
    // means a damaged note, which Chaser reports.
    if (!*ours)
        return false;
    text.remove_prefix(kMark.size());
    bool gotFade = false;
    bool gotDuration = false;
    while (!text.empty()) {
        // Without another blank, find gives npos, and the smaller of the two is then the rest of
        // the text.
        const size_t space = std::min(text.find(' '), text.size());
        const std::string_view word = text.substr(0, space);
        // Skips the blank as well, but never more than is left, since remove_prefix may not go
        // past the end.
        text.remove_prefix(std::min(space + 1, text.size()));
        if (word.empty())
            continue;
        // Either order is accepted, but each word just once. A repeated, unknown or unreadable
        // word spoils the whole note, so half-read times are not used.
        if (word.substr(0, 5) == "fade=" && !gotFade && NoteTime(word.substr(5), true, fade))
            gotFade = true;
        else if (word.substr(0, 9) == "duration=" && !gotDuration &&
                 NoteTime(word.substr(9), false, duration))
            gotDuration = true;
        else
            return false;
    }
    // On false one of the two times may already be overwritten, so the caller has to set both
    // again.
    return gotFade && gotDuration;
}

// One line per kind of change with the steps gathered in it, so a long chaser does not flood the
// report.
void AddTimeLines(const std::string& where, const TimeLines& lines, std::vector<std::string>* report)
{
    if (!lines.infiniteFade.empty())
        report->push_back(where + ": infinite fade in at " + StepNumbers(lines.infiniteFade) +
                          ": no fade here.");
    if (!lines.longFade.empty())
        report->push_back(where + ": fade in at " + StepNumbers(lines.longFade) +
                          " longer than the controller holds: " + TimeFieldText(kMaxWordTime) + ".");
    if (!lines.longDuration.empty())
        report->push_back(where + ": length at " + StepNumbers(lines.longDuration) +
                          " longer than the controller holds: " + TimeFieldText(kMaxWordTime) + ".");
    if (!lines.fadeOut.empty())
        report->push_back(where + ": fade-out at " + StepNumbers(lines.fadeOut) +
                          " left out: a step here fades only in.");
    if (!lines.badNote.empty())
        report->push_back(where + ": the editor's note at " + StepNumbers(lines.badNote) +
                          " is not read: the step's own times are taken.");
}

// A scene becomes a memory of one step, with the same level and time rules as a chaser's step.
QlcMemory Converter::Scene(const QlcFunction& scene)
{
    QlcMemory memory;
    memory.id = scene.id;
    memory.name = scene.name;
    memory.type = "Scene";
    memory.stepCount = 1;
    const std::string where = "Scene " + Quoted(scene.name);
    const Held& held = SceneLevels(scene);
    memory.report = held.notes;
    TimeLines lines;
    CueStep step;
    // Nothing comes before the only step, so channels that the scene does not hold are 0 whatever
    // their kind.
    const uint8_t zeros[kChannels] = {};
    StepLevels(zeros, m_patch.intensity, held, step.levels);
    step.fadeTime = FadeTime(scene.speed.fadeIn, 0, &lines);
    // A scene with no length of its own, or an endless one, stays until stopped, hence STOP and
    // not a step of 0 ms.
    if (scene.speed.duration == 0 || scene.speed.duration == kQlcInfinite) {
        step.duration = kTimeStop;
        memory.report.push_back(where + " holds until it is stopped: its step waits at STOP.");
    } else {
        step.duration = DurationTime(scene.speed.duration, 0, &lines);
    }
    if (scene.speed.fadeOut != 0)
        lines.fadeOut.push_back(0);
    AddTimeLines(where, lines, &memory.report);
    memory.steps.push_back(step);
    return memory;
}

// The time of a step by its speed mode: the step's function's own, the chaser's, or the step's.
int64_t ByMode(QlcSpeedMode mode, int64_t own, int64_t common, int64_t step)
{
    switch (mode) {
    case QlcSpeedMode::Default: return own;
    case QlcSpeedMode::Common: return common;
    case QlcSpeedMode::PerStep: return step;
    }
    // Reached only by a value outside the enum; the cases above cover the named ones.
    return step;
}

// Works in three passes: pick the steps that can be kept and their times, work out the order in
// which they play, then build the levels in that order. The order must be known before the levels,
// because channels that make no light carry over from the step played before.
QlcMemory Converter::Chaser(const QlcFunction& chaser)
{
    const bool sequence = chaser.kind == QlcFunctionKind::Sequence;
    QlcMemory memory;
    memory.id = chaser.id;
    memory.name = chaser.name;
    memory.type = sequence ? "Sequence" : "Chaser";
    memory.byDefault = true;
    const std::string where = memory.type + " " + Quoted(chaser.name);
    std::vector<std::string>& report = memory.report;

    // The steps that have a scene, with their times, in the file's order.
    struct Kept {
        // Still the position in the file, even when steps before it were dropped, so reports name
        // the step the user knows from QLC+.
        int index;  // in the file, 0-based
        const QlcFunction* scene;
        TimeValue fade;
        TimeValue duration;
    };
    std::vector<Kept> kept;
    TimeLines lines;
    // A common duration of 0 gives no length to take over, so such steps get the default duration
    // passed to the importer.
    const bool console =
        chaser.durationMode == QlcSpeedMode::Common && chaser.speed.duration == 0;
    // Only a sequence has one. Its steps carry the values themselves, and the bound scene tells
    // which channels to reset.
    const QlcFunction* bound = sequence ? FindFunction(chaser.boundScene) : nullptr;
    if (sequence && chaser.hasBoundScene && (!bound || bound->kind != QlcFunctionKind::Scene)) {
        report.push_back(where + ": its bound scene " + std::to_string(chaser.boundScene) +
                         " is no scene of the workspace: its channels are not set to 0.");
        // Cleared so that the code below can take a bound that is not null to be a scene.
        bound = nullptr;
    }
    for (size_t i = 0; i < chaser.steps.size(); ++i) {
        const QlcStep& step = chaser.steps[i];
        const int index = static_cast<int>(i);
        const std::string stepWhere = where + ", step " + std::to_string(index + 1);
        const QlcFunction* scene = nullptr;
        // A sequence's step is kept even with no bound scene, so Kept::scene can be null here but
        // not for a chaser.
        if (sequence) {
            scene = bound;
        } else {
            if (!step.namesFunction)
                continue;  // the reader noted it
            const QlcFunction* function = FindFunction(step.function);
            if (!function) {
                report.push_back(stepWhere + " runs function " + std::to_string(step.function) +
                                 ", which the workspace does not have: left out.");
                continue;
            }
            // Comes before the test for the kind, which would refuse it too but with a less clear
            // line.
            if (function == &chaser) {
                report.push_back(stepWhere + " runs the chaser itself: left out.");
                continue;
            }
            if (function->kind != QlcFunctionKind::Scene) {
                report.push_back(stepWhere + " runs " + function->type + " " +
                                 Quoted(function->name) +
                                 ", which a step here cannot hold: left out.");
                continue;
            }
            scene = function;
        }
        // Without a scene the step's own times are the defaults of QlcTimes.
        const QlcTimes own = scene ? scene->speed : QlcTimes();
        Kept k{index, scene, 0, 0};
        bool ours = false;
        // The editor's note holds the exact times, so it overrides the speed modes, the console
        // pace and the limits below, and the step gets no time lines.
        if (NoteTimes(step.note, &k.fade, &k.duration, &ours)) {
            kept.push_back(k);
            continue;
        }
        if (ours)
            lines.badNote.push_back(index);
        // Also replaces whatever a half-read note left in k.
        k.fade = FadeTime(ByMode(chaser.fadeInMode, own.fadeIn, chaser.speed.fadeIn,
                                 step.times.fadeIn),
                          index, &lines);
        k.duration = console ? m_defaultDuration
                             : DurationTime(ByMode(chaser.durationMode, own.duration,
                                                   chaser.speed.duration, step.times.duration),
                                            index, &lines);
        // Looked at only to report it, since a step here has no fade-out.
        if (ByMode(chaser.fadeOutMode, own.fadeOut, chaser.speed.fadeOut, step.times.fadeOut) != 0)
            lines.fadeOut.push_back(index);
        kept.push_back(k);
    }
    if (console && !kept.empty())
        report.push_back(where + " is paced from QLC+'s console: every step lasts " +
                         TimeText(m_defaultDuration) + ".");
    AddTimeLines(where, lines, &report);

    // The order a memory plays them in.
    std::vector<size_t> order(kept.size());
    // Indexes into kept, so that the ping-pong below can play a step twice without copying it.
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    const size_t n = order.size();
    switch (chaser.order) {
    case QlcRunOrder::Random:
        report.push_back(where + " plays its steps in random order in QLC+: written in their order.");
        break;
    case QlcRunOrder::SingleShot:
        report.push_back(where + " plays once in QLC+: written as it stands.");
        [[fallthrough]];
    case QlcRunOrder::Loop:
    case QlcRunOrder::PingPong:
        // Random order does not come here, so its steps keep the file's order even when the chaser
        // runs backward.
        if (chaser.backward) {
            std::reverse(order.begin(), order.end());
            report.push_back(where + " runs backward: its steps are written last first.");
        }
        break;
    }
    // Adds the way back without the two end steps, since the loop plays those anyway: steps 1 2 3
    // 4 become 1 2 3 4 3 2, six in all. With two steps, looping already goes there and back, and
    // below two, n - 2 would wrap around. It follows the reversal, so a backward 3 2 1 becomes 3 2
    // 1 2.
    if (chaser.order == QlcRunOrder::PingPong && n >= 3) {
        for (size_t i = n - 2; i >= 1; --i)
            order.push_back(order[i]);
        report.push_back(where + " runs there and back: written as " +
                         Count(order.size(), "step", "steps") + ".");
    }
    memory.stepCount = static_cast<int>(order.size());
    // Too long for a memory: stepCount keeps the real number while steps stays empty.
    // QlcPlacementProblem refuses it by that number, and QlcImportPages counts it as a full
    // memory.
    if (memory.stepCount > kSlots)
        return memory;

    // Levels in the order written: each step follows the one before it.
    std::vector<int> reported;
    // The first step starts from darkness, not from the last one, although the memory loops.
    uint8_t previous[kChannels] = {};
    memory.steps.resize(order.size());
    Held stepHeld;
    // By index in the file, because the way back of a ping-pong visits a step again and would
    // repeat its notes.
    std::vector<bool> noted(chaser.steps.size(), false);
    for (size_t k = 0; k < order.size(); ++k) {
        const Kept& step = kept[order[k]];
        const Held* held = nullptr;
        if (sequence) {
            // The buffer is shared between steps and Resolve only adds to it, so it has to be
            // emptied each time.
            stepHeld.levels.clear();
            stepHeld.notes.clear();
            // The bound scene's channels that the step leaves out are 0.
            if (step.scene)
                for (const auto& [channel, level] : SceneLevels(*step.scene).levels)
                    stepHeld.levels.emplace_back(channel, uint8_t{0});
            // Must follow the zeros, since the later entry wins. If the bound scene has channels 5
            // and 6 and the step sets 5 to 200, the result is 5 at 200 and 6 at 0, even when 6
            // makes no light and would otherwise keep its level.
            Resolve(chaser.steps[step.index].values,
                    where + ", step " + std::to_string(step.index + 1), &stepHeld);
            if (!noted[step.index])
                report.insert(report.end(), stepHeld.notes.begin(), stepHeld.notes.end());
            noted[step.index] = true;
            held = &stepHeld;
        } else {
            held = &SceneLevels(*step.scene);
            // A scene's notes appear once per chaser, however many of its steps run that scene.
            if (std::find(reported.begin(), reported.end(), static_cast<int>(step.scene->id)) ==
                reported.end()) {
                report.insert(report.end(), held->notes.begin(), held->notes.end());
                reported.push_back(static_cast<int>(step.scene->id));
            }
        }
        CueStep& out = memory.steps[k];
        StepLevels(previous, m_patch.intensity, *held, out.levels);
        out.fadeTime = step.fade;
        out.duration = step.duration;
        // Takes the finished levels and not just what the scene held, so a kept level carries on
        // over several steps.
        std::memcpy(previous, out.levels, kChannels);
    }
    if (memory.steps.empty())
        report.push_back(where + " has no step to import: its memory is left empty.");
    return memory;
}

}  // namespace

// Builds the rig first, because the patch it yields decides where levels land, then converts the
// functions in the order of the file. Chasers, sequences and scenes each give a memory, even one
// that turns out empty or too long; other kinds give only a line in otherReport. One Converter
// serves the whole run, so scenes used by several chasers are resolved once.
QlcImport ImportQlcWorkspace(const QlcWorkspace& workspace, const FixtureLibrary* library,
                             TimeValue defaultDuration)
{
    QlcImport import;
    const Patch patch = BuildRig(workspace, library, &import);
    Converter converter(workspace, patch, defaultDuration);
    import.otherReport = workspace.notes;
    for (const QlcFunction& function : workspace.functions) {
        switch (function.kind) {
        case QlcFunctionKind::Chaser:
        case QlcFunctionKind::Sequence:
            import.memories.push_back(converter.Chaser(function));
            break;
        case QlcFunctionKind::Scene:
            import.memories.push_back(converter.Scene(function));
            break;
        case QlcFunctionKind::Other:
            import.otherReport.push_back(
                (function.type.empty() ? std::string("Function") : function.type) + " " +
                Quoted(function.name) + " left out: it has no equivalent here.");
            break;
        }
    }
    return import;
}

// Tries the function ID, then the exact name, then the name ignoring ASCII case, and takes the
// first match of each. So "12" means ID 12 if there is one and otherwise a function named "12"; -1
// means no match.
int FindQlcMemory(const QlcImport& import, const std::string& text)
{
    // Ten digits at most, which stoull can always hold, so it cannot throw. A longer number is
    // tried as a name.
    const bool digits = !text.empty() && text.size() <= 10 &&
                        std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (digits) {
        const unsigned long long id = std::stoull(text);
        for (size_t i = 0; i < import.memories.size(); ++i)
            if (import.memories[i].id == id)
                return static_cast<int>(i);
    }
    for (size_t i = 0; i < import.memories.size(); ++i)
        if (import.memories[i].name == text)
            return static_cast<int>(i);
    const std::string lowered = Lowered(text);
    for (size_t i = 0; i < import.memories.size(); ++i)
        if (Lowered(import.memories[i].name) == lowered)
            return static_cast<int>(i);
    return -1;
}

// Returns the first problem in the order of the placements, or an empty string when they can all
// go ahead. Targets count from 0 and are shown from 1.
std::string QlcPlacementProblem(const QlcImport& import, const std::vector<QlcPlacement>& placed)
{
    std::vector<bool> taken(kMemories, false);
    for (const QlcPlacement& place : placed) {
        // at() throws for an index outside the import's memories, so callers must pass indexes
        // that come from this import.
        const QlcMemory& memory = import.memories.at(place.index);
        const std::string what = memory.type + " " + Quoted(memory.name);
        // Must come first, because the target is used as an index into taken just below.
        if (place.target < 0 || place.target >= kMemories)
            return what + " would go to memory " + std::to_string(place.target + 1) +
                   ", and the memories are 1 to " + std::to_string(kMemories) + ".";
        if (taken[place.target])
            return what + " would go to memory " + std::to_string(place.target + 1) +
                   ", which another function takes already.";
        taken[place.target] = true;
        if (memory.stepCount > kSlots)
            return what + " has " + std::to_string(memory.stepCount) + " steps, and a memory holds " +
                   std::to_string(kSlots) + ".";
    }
    return {};
}

// Counts the pages the show would need after the import without changing it, by pointing the
// chosen places of a copied ShowRef at temporary memories.
ImagePages QlcImportPages(const ShowRef& show, const QlcImport& import,
                          const std::vector<QlcPlacement>& placed)
{
    ShowRef changed = show;
    // Owns the temporary memories; changed holds bare pointers to them, so they must live until
    // the count is done.
    std::vector<std::unique_ptr<StepSlots>> slots;
    for (const QlcPlacement& place : placed) {
        // Skipped here because QlcPlacementProblem is what reports a bad target; the count then
        // covers the rest.
        if (place.target < 0 || place.target >= kMemories)
            continue;
        const QlcMemory& memory = import.memories.at(place.index);
        slots.push_back(std::make_unique<StepSlots>());
        if (memory.stepCount > kSlots) {
            // Counted as full: the steps were not built.
            const CueStep step{0, 1000, {}};
            for (int k = 0; k < kSlots; ++k)
                slots.back()->SetStep(k, step.fadeTime, step.duration, step.levels);
        }
        // Does nothing for a memory that is too long, since its steps are empty. Slots past the
        // last step stay unset.
        for (size_t k = 0; k < memory.steps.size(); ++k)
            slots.back()->SetStep(static_cast<int>(k), memory.steps[k].fadeTime,
                                  memory.steps[k].duration, memory.steps[k].levels);
        // Replaces the old memory in the count instead of adding to it; if two placements share a
        // target, the later one counts.
        changed.memories[place.target] = slots.back().get();
    }
    return CountImagePages(changed);
}

std::vector<std::string> QlcImportReport(const QlcImport& import,
                                         const std::vector<QlcPlacement>& placed)
{
    // Put together in reading order: the rig, then each placed memory with its own lines, then
    // what has no place here. Memories that were not placed are not mentioned.
    std::vector<std::string> report = import.rigReport;
    for (const QlcPlacement& place : placed) {
        const QlcMemory& memory = import.memories.at(place.index);
        report.push_back("Memory " + std::to_string(place.target + 1) + ": " + memory.type + " " +
                         Quoted(memory.name) + ", " +
                         Count(static_cast<size_t>(memory.stepCount), "step", "steps") + ".");
        report.insert(report.end(), memory.report.begin(), memory.report.end());
    }
    report.insert(report.end(), import.otherReport.begin(), import.otherReport.end());
    return report;
}
