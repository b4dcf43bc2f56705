#include "files/cuebank_export.h"

#include <cstdio>
#include <vector>

#include "files/cuebank_writer.h"
#include "show/device_image.h"
#include "show/memory_player.h"
#include "show/time_value.h"

namespace {

// The most frames between two progress reports: about two minutes of recording.
constexpr uint32_t kFramesPerProgress = 4096;

bool Fail(CuebankWriter& writer, std::string* error, const std::string& reason)
{
    writer.Discard();
    if (error)
        *error = reason;
    return false;
}

}  // namespace

std::string StepsNotRecorded(const StepMemory& memory)
{
    const std::vector<PlayedStep> steps = PlayThrough(memory, kCuebankFrameMs);
    const PlayTimes times = TimesOfPlay(steps);
    if (times.firstWait < 0 || static_cast<size_t>(times.firstWait) + 1 >= steps.size())
        return {};
    std::vector<int> later;
    for (size_t i = times.firstWait + 1; i < steps.size(); ++i)
        later.push_back(steps[i].slot);
    const int wait = steps[times.firstWait].slot;
    return "the recording ends at the wait at step " + std::to_string(wait + 1) + " (" +
           TimeText(memory.GetDuration(wait)) + ") and leaves out " + StepNumbers(later);
}

bool ExportCuebank(const StepMemory& memory, const std::string& path, std::string* error,
                   const CuebankProgress& progress, const CuebankWriteCheck& writeCheck)
{
    CuebankWriter writer(1);
    writer.SetWriteCheck(writeCheck);
    if (!writer.Open(path))
        return Fail(writer, error, writer.Error());

    MemoryPlayer player;
    player.Start(&memory);
    uint8_t frame[kChannels] = {};
    uint64_t frames = 0;
    uint64_t nextReport = 0;
    // A write to a slow medium can take long: each one is followed by a report, so a dialog
    // stays responsive and a cancel is seen between two writes.
    uint64_t flushedAtReport = 0;
    while (!writer.Failed()) {
        if (progress && (frames >= nextReport || writer.FlushedSize() != flushedAtReport)) {
            if (!progress(frames * kCuebankFrameMs))
                return Fail(writer, error, "cancelled");
            nextReport = frames + kFramesPerProgress;
            flushedAtReport = writer.FlushedSize();
        }
        if (!player.NextFrame(kCuebankFrameMs, frame))
            break;
        writer.WriteFrame(0, frame, kCuebankFrameMs);
        ++frames;
        // The recording ends with the frame that reaches the first wait: nobody presses Go.
        if (player.Waiting())
            break;
        // Held steps and slow fades repeat frames; write those without rendering each one.
        const uint32_t repeats = player.SkipRepeatedFrames(kCuebankFrameMs, kFramesPerProgress);
        writer.RepeatFrame(0, kCuebankFrameMs, repeats);
        frames += repeats;
    }
    // The flush to disk can take as long as the writes; the caller's progress covers it, and a
    // cancel up to the last moment leaves the old file.
    if (!writer.Finish())
        return Fail(writer, error, writer.Error());
    if (progress && !progress(frames * kCuebankFrameMs))
        return Fail(writer, error, "cancelled");
    if (!writer.Close())
        return Fail(writer, error, writer.Error());
    return true;
}

std::string CuebankFileName(int memoryIndex)
{
    const int number = memoryIndex + 1;
    char name[32];
    std::snprintf(name, sizeof name, "SHOW_%02d_.S%02d", number, number);
    return name;
}
