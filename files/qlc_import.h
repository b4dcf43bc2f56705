#ifndef CORVANE_FILES_QLC_IMPORT_H
#define CORVANE_FILES_QLC_IMPORT_H

#include <cstdint>
#include <string>
#include <vector>

#include "files/qlc_workspace.h"
#include "show/device_image.h"
#include "show/rig.h"
#include "show/show_model.h"

class FixtureLibrary;

// The duration of a step paced from QLC+'s console, unless another one is chosen.
constexpr TimeValue kDefaultImportDuration = 2000;

// One function of a workspace as a memory: its steps in the order a memory plays them.
struct QlcMemory {
    uint32_t id = 0;
    std::string name;
    std::string type;       // "Chaser", "Sequence" or "Scene"
    int stepCount = 0;      // the steps the memory takes, also when more than kSlots
    StepList steps;         // those steps; left empty when there are more than kSlots
    bool byDefault = false; // chasers and sequences: imported when no function is chosen
    // What the import changed or left out of this function, one line each.
    std::vector<std::string> report;
};

// What a workspace gives: its rig, its functions as memories, and what has no place here.
struct QlcImport {
    Rig rig;
    // The fixtures patched as generic ones, and those left out.
    std::vector<std::string> rigReport;
    // Chasers, sequences and scenes, in the workspace's order.
    std::vector<QlcMemory> memories;
    // Functions with no equivalent here, and what the reader could not read.
    std::vector<std::string> otherReport;
};

// The workspace's fixtures of universe 0 as a rig (address + 1; the definition of library when
// it holds maker, model and mode with the workspace's channel count, else a generic fixture:
// dimmers for Generic/Generic, channels of kind other for the rest); fixtures of other
// universes, past channel 512 or overlapping one taken before are left out. Every chaser,
// sequence and scene as a memory: a step's levels are its scene's values at the fixture's
// address + channel, a channel it does not hold 0 when it is an intensity channel and the
// previous step's level otherwise (0 in the first step); fade = fade in, duration = fade in +
// hold by the speed modes, an infinite one STOP, a chaser of common speed 0 paced from QLC+'s
// console gets defaultDuration; a step's note written by this editor's export ("corvane fade=T
// duration=T") gives its times exactly; Backward reversed, PingPong there and back without
// repeating its ends, SingleShot and Random as they stand. library may be null: every fixture is
// generic then.
QlcImport ImportQlcWorkspace(const QlcWorkspace& workspace, const FixtureLibrary* library,
                             TimeValue defaultDuration = kDefaultImportDuration);

// The index in import.memories of the function whose ID is text (digits) or, else, whose name
// is text; -1 for none.
int FindQlcMemory(const QlcImport& import, const std::string& text);

// Where a memory of an import goes: memories[index] into memory target (0..29).
struct QlcPlacement {
    size_t index = 0;
    int target = 0;
};

// Why the placements cannot be imported, as a whole sentence; empty when they can as far as each
// memory goes (a target outside 1..30, one taken twice, more than kSlots steps). The pages are
// the document's to check.
std::string QlcPlacementProblem(const QlcImport& import, const std::vector<QlcPlacement>& placed);

// The image's step pages show would take with the placed memories' steps in place of their
// memories (a memory of more than kSlots steps counted with its first kSlots).
ImagePages QlcImportPages(const ShowRef& show, const QlcImport& import,
                          const std::vector<QlcPlacement>& placed);

// The report of an import of the placements: the rig's lines, a line per memory written with its
// own lines after it, then the other lines.
std::vector<std::string> QlcImportReport(const QlcImport& import,
                                         const std::vector<QlcPlacement>& placed);

#endif
