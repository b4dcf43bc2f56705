/*
 * Builds a QLC+ workspace from a show and a rig and writes it to disk. QlcWorkspaceOf first fixes
 * the list of fixtures, whose positions become the IDs that the scene values refer to. Then it
 * goes through the memories, writing a scene per used step and after them the chaser that runs
 * those scenes. The XML is made in small pugixml trees, printed one after another into a single
 * string between hand-written opening and closing tags. ExportQlcWorkspace passes the finished
 * string to the safe file writer.
 */
#include "files/qlc_export.h"

#include <charconv>
#include <set>

#include <pugixml.hpp>

#include "files/safe_file.h"
#include "show/device_image.h"

namespace {

// Stands for maker, model and mode alike; the import takes a fixture with this maker and model for
// a dimmer pack.
constexpr char kGeneric[] = "Generic";

// The note's spelling of a time: milliseconds, or STOP and OFF by name.
std::string NoteTime(TimeValue time)
{
    // The two special values go out by name, so that a note does not depend on their numbers.
    if (time == kTimeStop)
        return "STOP";
    if (time == kTimeOff)
        return "OFF";
    return std::to_string(time);
}

// A fixture as the workspace lists it: the rig's, or a dimmer for one channel outside it.
struct WorkspaceFixture {
    std::string name;
    std::string maker;
    std::string model;
    std::string mode;
    int address = 1;  // 1..512
    int channels = 1;
};

// The rig's fixtures, then a dimmer for each channel outside them that a used step of a memory
// that is not empty sets above 0, named "Channel N" (with " (2)", " (3)" ... where the rig has
// that name already).
std::vector<WorkspaceFixture> FixturesOf(const ShowRef& show, const Rig& rig,
                                         std::vector<int>* dimmers)
{
    std::vector<WorkspaceFixture> fixtures;
    std::set<std::string> names;
    // Indexed from 0 while addresses count from 1, hence the - 1 where it is set.
    bool patched[kChannels] = {};
    for (const RigFixture& fixture : rig.fixtures) {
        // Both must be empty; a fixture with just a maker or just a model keeps what it has.
        const bool generic = fixture.maker.empty() && fixture.model.empty();
        fixtures.push_back({fixture.name, generic ? kGeneric : fixture.maker,
                            generic ? kGeneric : fixture.model,
                            fixture.mode.empty() ? kGeneric : fixture.mode, fixture.address,
                            static_cast<int>(fixture.channels.size())});
        names.insert(fixture.name);
        // Channels outside 1 to 512 are skipped, which keeps the writes inside the array.
        for (int channel = fixture.address; channel <= fixture.LastAddress(); ++channel)
            if (channel >= 1 && channel <= kChannels)
                patched[channel - 1] = true;
    }

    // Collects over the whole show which channels ever rise above 0, so a channel used by several
    // memories still gets one dimmer.
    bool lit[kChannels] = {};
    for (const StepMemory* memory : show.memories) {
        if (IsEmptyMemory(*memory))
            continue;
        // GetLevels gives null for a slot that is not used.
        for (int slot = 0; slot < kSlots; ++slot)
            if (const uint8_t* levels = memory->GetLevels(slot))
                for (int channel = 0; channel < kChannels; ++channel)
                    lit[channel] = lit[channel] || levels[channel] != 0;
    }
    for (int channel = 0; channel < kChannels; ++channel) {
        if (patched[channel] || !lit[channel])
            continue;
        // Added dimmers are named after their 1-based channel: index 11 becomes "Channel 12" at
        // address 12.
        const std::string base = "Channel " + std::to_string(channel + 1);
        std::string name = base;
        for (int n = 2; names.count(name) > 0; ++n)
            name = base + " (" + std::to_string(n) + ")";
        // The new name is entered too, so a later dimmer cannot take it.
        names.insert(name);
        fixtures.push_back({name, kGeneric, kGeneric, kGeneric, channel + 1, 1});
        dimmers->push_back(channel + 1);
    }
    return fixtures;
}

void AddText(pugi::xml_node parent, const char* name, const std::string& text)
{
    // The text is stored plain; pugixml escapes characters such as & and < when it prints.
    parent.append_child(name).text().set(text.c_str());
}

// Writes zeros for the function's own speed: a step's real times stand in the chaser's steps,
// which the PerStep speed modes point QLC+ to.
void AddSpeed(pugi::xml_node function)
{
    pugi::xml_node speed = function.append_child("Speed");
    speed.append_attribute("FadeIn") = 0;
    speed.append_attribute("FadeOut") = 0;
    speed.append_attribute("Duration") = 0;
}

void AppendNumber(std::string& out, int number)
{
    // Twelve characters hold any 32-bit int with its sign. to_chars writes no terminating zero, so
    // the end comes from its result.
    char digits[12];
    const std::to_chars_result written = std::to_chars(digits, digits + sizeof digits, number);
    out.append(digits, written.ptr);
}

// "0,v0,1,v1,...": every channel of fixture at its level in levels.
const char* FixtureValues(const WorkspaceFixture& fixture, const uint8_t* levels, std::string& out)
{
    // The caller lends the string, so one buffer serves all scenes instead of a new one per
    // fixture. The returned pointer is good until the next call with the same string.
    out.clear();
    for (int i = 0; i < fixture.channels; ++i) {
        // The fixture's address counts from 1 and levels from 0. For address 10, i = 2 reads
        // levels[11], which is channel 12.
        const int channel = fixture.address - 1 + i;
        if (i > 0)
            out += ',';
        AppendNumber(out, i);
        out += ',';
        // A fixture that runs past the last channel gets 0 there instead of a read beyond the
        // array.
        AppendNumber(out, channel < kChannels ? levels[channel] : 0);
    }
    return out.c_str();
}

// Receives pugixml's output in pieces and appends them to a string it does not own, which must
// outlive it.
struct StringWriter : pugi::xml_writer {
    std::string* text;
    explicit StringWriter(std::string* target) : text(target) {}
    void write(const void* data, size_t size) override
    {
        text->append(static_cast<const char*>(data), size);
    }
};

}  // namespace

// Splits a step's length into fade in and hold, then works out what QLC+ would read back and adds
// a note when that differs. Fade 1000 with duration 3000 gives fade in 1000 and hold 2000, which
// adds up again, so no note. Fade 2000 with duration 500 gives hold 0 and reads back as 2000, so
// the note "corvane fade=2000 duration=500" is added.
QlcStepTimes QlcTimesOfStep(TimeValue fade, TimeValue duration)
{
    QlcStepTimes times;
    times.fadeIn = fade > 0 ? static_cast<uint32_t>(fade) : 0;
    // Any negative duration holds forever. STOP reads back as STOP, but OFF reads back as STOP too
    // and so needs the note.
    if (duration < 0)
        times.hold = kQlcInfiniteTime;
    else if (duration > fade)
        times.hold = static_cast<uint32_t>(duration - (fade > 0 ? fade : 0));
    // What QLC+ reads back from the two fields: the fade in, and its sum with the hold.
    const TimeValue readFade = static_cast<TimeValue>(times.fadeIn);
    // The infinite mark is tested before adding, since adding a fade to it would run past 32 bits.
    const TimeValue readDuration = times.hold == kQlcInfiniteTime
                                       ? kTimeStop
                                       : static_cast<TimeValue>(times.fadeIn + times.hold);
    if ((readFade != fade || readDuration != duration) && fade >= 0 &&
        (duration >= 0 || duration == kTimeStop || duration == kTimeOff))
        times.note = "corvane fade=" + NoteTime(fade) + " duration=" + NoteTime(duration);
    return times;
}

QlcExport QlcWorkspaceOf(const ShowRef& show, const Rig& rig)
{
    QlcExport result;
    // This order is final: a fixture's index is its ID in the Fixture elements and in each scene's
    // values.
    const std::vector<WorkspaceFixture> fixtures = FixturesOf(show, rig, &result.dimmers);
    result.fixtures = static_cast<int>(fixtures.size());
    size_t steps = 0;
    for (const StepMemory* memory : show.memories)
        if (!IsEmptyMemory(*memory))
            for (int slot = 0; slot < kSlots; ++slot)
                steps += memory->GetLevels(slot) != nullptr;
    // Most of the text is one line per fixture and scene: room for it up front spares the
    // copies of a growing string.
    result.text.reserve(4096 + fixtures.size() * 256 + steps * (256 + fixtures.size() * 48));

    // The workspace is printed a part at a time, each built in a document of its own and
    // printed at its depth: a scene of 512 fixtures is one small tree at a time, not one of
    // the whole show, so memory stays that of one part however large the show.
    StringWriter writer(&result.text);
    pugi::xml_document part;
    // Prints what has been built and empties the document for the next part. Node handles taken
    // before the call are dead after it.
    const auto print = [&part, &writer](unsigned depth) {
        for (pugi::xml_node node = part.first_child(); node; node = node.next_sibling())
            node.print(writer, " ", pugi::format_default, pugi::encoding_utf8, depth);
        part.reset();
    };

    pugi::xml_node declaration = part.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    part.append_child(pugi::node_doctype).set_value("Workspace");
    // Depth 0 for the prolog; below, 1 is inside Workspace and 2 inside Engine, so the printed
    // parts line up with the tags written by hand.
    print(0);
    // The two elements that hold everything else open here and close at the end.
    result.text += "<Workspace xmlns=\"http://www.qlcplus.org/Workspace\" "
                   "CurrentWindow=\"FunctionManager\">\n";
    pugi::xml_node creator = part.append_child("Creator");
    AddText(creator, "Name", "Corvane editor");
    print(1);
    result.text += " <Engine>\n";

    pugi::xml_node map = part.append_child("InputOutputMap");
    pugi::xml_node universe = map.append_child("Universe");
    universe.append_attribute("Name") = "Universe 1";
    universe.append_attribute("ID") = 0;
    for (size_t id = 0; id < fixtures.size(); ++id) {
        const WorkspaceFixture& fixture = fixtures[id];
        pugi::xml_node node = part.append_child("Fixture");
        AddText(node, "Manufacturer", fixture.maker);
        AddText(node, "Model", fixture.model);
        AddText(node, "Mode", fixture.mode);
        AddText(node, "ID", std::to_string(id));
        AddText(node, "Name", fixture.name);
        AddText(node, "Universe", "0");
        // QLC+ addresses count from 0, so address 1 is written as 0.
        AddText(node, "Address", std::to_string(fixture.address - 1));
        AddText(node, "Channels", std::to_string(fixture.channels));
    }
    print(2);

    // Scenes and chasers draw from one row of IDs. A first memory with two steps gets scenes 0 and
    // 1 and chaser 2, and the next memory goes on from 3.
    int nextId = 0;
    std::string values;
    for (int m = 0; m < kMemories; ++m) {
        const StepMemory& memory = *show.memories[m];
        if (IsEmptyMemory(memory))
            continue;
        const std::string memoryName = "Memory " + std::to_string(m + 1);
        struct ChaserStep {
            int scene;
            QlcStepTimes times;
        };
        // Gathered while the scenes are written, because the chaser comes after them and needs
        // their IDs and times.
        std::vector<ChaserStep> chaserSteps;
        for (int slot = 0; slot < kSlots; ++slot) {
            const uint8_t* levels = memory.GetLevels(slot);
            if (!levels)
                continue;
            pugi::xml_node scene = part.append_child("Function");
            const int id = nextId++;
            scene.append_attribute("ID") = id;
            scene.append_attribute("Type") = "Scene";
            scene.append_attribute("Name") =
                (memoryName + " Step " + std::to_string(slot + 1)).c_str();
            AddSpeed(scene);
            for (size_t f = 0; f < fixtures.size(); ++f) {
                pugi::xml_node value = scene.append_child("FixtureVal");
                value.append_attribute("ID") = static_cast<unsigned>(f);
                value.text().set(FixtureValues(fixtures[f], levels, values));
            }
            // Printed scene by scene, before the chaser, so that only one scene's tree is in
            // memory at a time.
            print(2);
            // Unused slots leave no gap here: with slots 0 and 2 used, the scenes are named "Step
            // 1" and "Step 3", but the chaser's steps are numbered 0 and 1.
            chaserSteps.push_back(
                {id, QlcTimesOfStep(memory.GetFadeTime(slot), memory.GetDuration(slot))});
            ++result.scenes;
        }

        pugi::xml_node chaser = part.append_child("Function");
        chaser.append_attribute("ID") = nextId++;
        chaser.append_attribute("Type") = "Chaser";
        chaser.append_attribute("Name") = memoryName.c_str();
        AddSpeed(chaser);
        AddText(chaser, "Direction", "Forward");
        AddText(chaser, "RunOrder", "Loop");
        pugi::xml_node modes = chaser.append_child("SpeedModes");
        modes.append_attribute("FadeIn") = "PerStep";
        modes.append_attribute("FadeOut") = "PerStep";
        modes.append_attribute("Duration") = "PerStep";
        for (size_t i = 0; i < chaserSteps.size(); ++i) {
            pugi::xml_node step = chaser.append_child("Step");
            step.append_attribute("Number") = static_cast<unsigned>(i);
            step.append_attribute("FadeIn") = chaserSteps[i].times.fadeIn;
            step.append_attribute("Hold") = chaserSteps[i].times.hold;
            step.append_attribute("FadeOut") = 0;
            if (!chaserSteps[i].times.note.empty())
                step.append_attribute("Note") = chaserSteps[i].times.note.c_str();
            // The content of a Step element is the ID of the function it runs.
            step.text().set(chaserSteps[i].scene);
        }
        print(2);
        ++result.chasers;
    }
    result.text += " </Engine>\n</Workspace>\n";
    return result;
}

bool ExportQlcWorkspace(const ShowRef& show, const Rig& rig, const std::string& path,
                        std::string* error, QlcExport* result)
{
    // The whole text exists before the file is touched.
    QlcExport workspace = QlcWorkspaceOf(show, rig);
    const bool written =
        WriteFileSafely(path, workspace.text.data(), workspace.text.size(), error, Backup::Keep);
    // Comes after the write, since the move takes the text away. The result is filled in even when
    // the write failed, so the return value alone tells whether there is a file.
    if (result)
        *result = std::move(workspace);
    return written;
}
