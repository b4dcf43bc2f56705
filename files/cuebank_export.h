#ifndef CORVANE_FILES_CUEBANK_EXPORT_H
#define CORVANE_FILES_CUEBANK_EXPORT_H

#include <cstdint>
#include <functional>
#include <string>

#include "files/cuebank_writer.h"
#include "show/show_model.h"

// The export records one frame every 30 ms.
constexpr int32_t kCuebankFrameMs = 30;

// Called during an export with the playing time recorded so far, at the start, after every
// part of the file written out and at least every few thousand frames; returning false cancels
// the export.
using CuebankProgress = std::function<bool(uint64_t recordedMs)>;

// Records memory as the player plays it at kCuebankFrameMs into the Cuebank show file path,
// universe 0, up to the frame that reaches its first wait; an empty memory gives one frame of
// all zero. The file goes through SafeFile with no backup: the file at path is replaced only once
// the recording is complete and on disk. On failure or cancel (progress is asked once more after
// the flush, before the rename) the file at path is as it was, error (when given) receives the
// reason or "cancelled", and the result is false. writeCheck, when given, is run before every
// write to the file.
bool ExportCuebank(const StepMemory& memory, const std::string& path, std::string* error,
                   const CuebankProgress& progress = {},
                   const CuebankWriteCheck& writeCheck = {});

// What a recording of memory leaves out. It ends at the first wait, where nobody goes on, so
// the steps that playing would reach after it are not in the file: "the recording ends at the
// wait at step 2 (STOP) and leaves out steps 3 and 4". Empty when the recording holds every step
// playing reaches.
std::string StepsNotRecorded(const StepMemory& memory);

// The proposed file name for memory index 0..29: "SHOW_01_.S01" for the first; -1 (no memory)
// gives 00 twice.
std::string CuebankFileName(int memoryIndex);

#endif
