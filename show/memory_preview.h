#ifndef CORVANE_SHOW_MEMORY_PREVIEW_H
#define CORVANE_SHOW_MEMORY_PREVIEW_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "show/memory_player.h"
#include "show/show_model.h"

// The memory index of a preview of steps that are in no memory of the show: a chase being built.
constexpr int kChasePreview = -1;

// A preview and `corvane-tool play` step the player once every 40 ms.
constexpr uint32_t kPreviewPeriodMs = 40;

// A monotonic clock in milliseconds; tests give one they advance themselves.
using PreviewClock = std::function<int64_t()>;

// The steady clock of the machine in milliseconds.
int64_t SteadyMilliseconds();

// Plays a copy of one memory in real time, one frame per kPreviewPeriodMs on the clock from the
// moment it is made: what the editor's preview and `corvane-tool play` send. Frames are due at
// absolute times, so a late tick steps the player as often as it fell behind and hands on only
// the newest frame; it never bunches frames. At a wait the frames stop until Go(), and the clock
// starts again from there. Call Tick() from a timer; the levels are valid from the start.
class MemoryPreview {
public:
    // memoryIndex is 0..29, or kChasePreview for steps that are no memory of the show (a chase
    // being built); playing starts at startSlot (see MemoryPlayer::Start). Callers refuse
    // an empty memory (IsEmptyMemory) first: it would play one frame of zeros and end.
    MemoryPreview(const StepMemory& memory, int memoryIndex, int startSlot, PreviewClock clock);

    // Steps the player for every period due by now. True when the levels changed frame, false
    // when no frame was due, while waiting and once ended.
    bool Tick();
    // The 512 levels to send now.
    const uint8_t* Levels() const { return m_levels; }
    // When the next frame is due on the clock.
    int64_t NextFrameDue() const;

    // The slot whose row is playing, -1 when none (an empty memory).
    int PlayingSlot() const { return m_slot; }
    // The steps of the memory that play from its first step: the M of "step K of M".
    int StepCount() const { return m_stepCount; }
    // The frame shows the levels of a step that does not elapse: playing goes on after Go().
    bool Waiting() const { return m_waiting; }
    // Goes on after a wait from the next tick on; does nothing when not waiting.
    void Go();
    // Counts on from the next tick as though no time had passed since the frame shown: for a
    // caller that held playing while its output took no frames.
    void Resume() { m_resume = true; }
    // The memory has played to its end: the caller returns to its own levels.
    bool Ended() const { return m_ended; }
    // Running time of the frame shown, in ms from the start (time spent waiting not counted).
    uint64_t ElapsedMs() const;
    // Running time from the frame shown to the end of the next wait, or of the memory.
    uint64_t MsToNextWaitOrEnd() const;
    int MemoryNumber() const { return m_memoryIndex + 1; }

    // "Playing memory N: step K of M, 0:12.4", or at a wait "Memory N waits at step K: Space
    // goes on"; for a chase being built "Previewing chase: step K of M, 0:01.2" and "The chase
    // waits at step K".
    std::string StatusText() const;

private:
    void Step();

    StepSlots m_memory;
    int m_memoryIndex;
    PreviewClock m_clock;
    MemoryPlayer m_player;
    std::vector<PlayedStep> m_steps;  // from the start slot, for the times ahead
    int m_startSlot;
    int m_stepCount = 0;
    uint8_t m_levels[kChannels] = {};
    int64_t m_origin = 0;      // when frame 0 was due, moved on by the time spent waiting
    uint64_t m_frames = 0;     // frames played
    int m_slot = -1;
    bool m_waiting = false;
    bool m_resume = false;
    bool m_ended = false;
};

// What a preview at a wait says: "Memory N waits at step K: Space goes on", with the key that
// goes on (the editor's Space, the tool's Enter).
std::string WaitText(int memoryNumber, int stepNumber, const std::string& goKey = "Space");

// "0:12.4": minutes, seconds and tenths of a running time.
std::string PlayingTimeText(uint64_t ms);

// Status field 2 of the editor: the preview's text while one plays, else "OLA universe U" while
// frames go to OLA, else empty.
std::string PlaybackStatusText(const MemoryPreview* preview, bool sendingToOla, int universe);

// The caption of the "Device DMX" pane: "Device DMX – playing memory N" while a preview plays,
// "Device DMX – previewing chase" while a chase being built plays.
std::string DeviceDmxCaption(const MemoryPreview* preview);

#endif
