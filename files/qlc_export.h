#ifndef CORVANE_FILES_QLC_EXPORT_H
#define CORVANE_FILES_QLC_EXPORT_H

#include <cstdint>
#include <string>
#include <vector>

#include "show/rig.h"
#include "show/show_model.h"

// QLC+ keeps a hold or a duration of this many milliseconds as "infinite".
constexpr uint32_t kQlcInfiniteTime = 4294967294u;

// The times a chaser step of a QLC+ workspace gets for a step of this editor, and the note that
// carries the step's own times where QLC+'s fields cannot hold them exactly.
struct QlcStepTimes {
    uint32_t fadeIn = 0;
    uint32_t hold = 0;  // kQlcInfiniteTime for a step that waits
    std::string note;   // "corvane fade=F duration=D" (milliseconds, STOP or OFF), or empty
};

// Fade in = the fade; hold = duration - fade, never below 0; STOP, OFF and a step without a
// duration hold forever. QLC+ reads a step as fade in and a whole length of fade in + hold:
// where that gives other times than the step's own (OFF, a fade longer than the duration, a fade
// that is no ordinary time) the note holds them.
QlcStepTimes QlcTimesOfStep(TimeValue fade, TimeValue duration);

// What an export wrote beside the text.
struct QlcExport {
    std::string text;          // the workspace, XML
    int fixtures = 0;          // every fixture written, the added dimmers with them
    std::vector<int> dimmers;  // channels 1..512 written as one-channel dimmers of their own
    int scenes = 0;            // one per step
    int chasers = 0;           // one per memory that is not empty
};

// The show as a QLC+ 4 workspace: the rig's fixtures in universe 1 (QLC+'s universe 0, addresses
// from 0) with their IDs in rig order; every channel outside the rig that some step sets above 0
// as a one-channel "Generic" dimmer of its own named "Channel N", so that no level is lost; one
// scene per used step holding every channel of every fixture; one looping chaser "Memory N" per
// memory that is not empty (device_image's IsEmptyMemory), its steps in slot order with their
// own times (QlcTimesOfStep, speed modes PerStep, fade-out 0).
QlcExport QlcWorkspaceOf(const ShowRef& show, const Rig& rig);

// Writes QlcWorkspaceOf(show, rig) to path through SafeFile, keeping the file it replaces as
// "<path>~". False with *error (when given) set when it cannot be written: the old file is then
// as it was. *result, when given, receives what was written (its text too).
bool ExportQlcWorkspace(const ShowRef& show, const Rig& rig, const std::string& path,
                        std::string* error, QlcExport* result = nullptr);

#endif
