#ifndef CORVANE_SHOW_MEMORY_PLAYER_H
#define CORVANE_SHOW_MEMORY_PLAYER_H

#include <cstdint>
#include <vector>

#include "show/show_model.h"

// Plays a memory as the DMX frames it produces, one frame per period: the one definition of how
// a memory plays, asked by the Cuebank export, the tool's plot, info and play, and the preview.
//
// Each step fades in from the levels of the step before over its fade time and then holds for
// its duration; a step takes one frame at its start and one more per period while the time
// since its start stays below its duration. Playing starts at a slot, fading from the levels of
// the slot before it (from all zero at slot 0), and ends at the first empty slot. A step whose
// duration never elapses (STOP, OFF, no time or any other negative value) is a wait: it fades in,
// shows its own levels, and the player holds them until Go(); after a step without a duration the
// memory ends, as nothing after it is kept. Starting at an empty slot, as for an empty memory,
// plays one frame of all zero: the look of the placeholder step an image keeps for it.
class MemoryPlayer {
public:
    // Starts playing memory from slot fromSlot; a null memory plays nothing.
    void Start(const StepMemory* memory, int fromSlot = 0);

    // Fills out512 with the levels one period of periodMs after the previous frame (the first
    // frame is the start) and returns true, or returns false once the memory has ended. While
    // the player waits it gives the waiting step's levels again.
    bool NextFrame(uint32_t periodMs, uint8_t* out512);

    // Advances past the frames right after the last one NextFrame gave that would repeat it
    // exactly, at most maxFrames of them, and returns how many were passed over: the rest of a
    // held step, or the frames of a slow fade until its mixing factor next changes. Never passes
    // the frame that reaches a wait. Lets a caller write such runs without rendering them.
    uint32_t SkipRepeatedFrames(uint32_t periodMs, uint32_t maxFrames);

    // The last frame showed the levels of a step that does not elapse: playing goes on only
    // after Go().
    bool Waiting() const { return m_waiting; }
    // Goes on after a wait: the next frame starts the next step, or ends the memory after a step
    // without a duration. Does nothing when the player does not wait.
    void Go();

    // The slot of the step the last frame belongs to; -1 before the first frame, after the end
    // and for the frame of an empty memory.
    int Slot() const { return m_slot; }
    // The last frame was mixing a fade: it has not yet shown the step's own levels.
    bool Fading() const { return m_fading; }

private:
    bool LoadNextStep();

    const StepMemory* m_memory = nullptr;
    uint8_t m_current[kChannels] = {};
    uint8_t m_previous[kChannels] = {};
    int m_nextSlot = 0;
    int m_slot = -1;
    uint32_t m_fadeTime = 0;
    uint32_t m_duration = 0;
    uint32_t m_elapsed = 0;
    bool m_started = false;
    bool m_fading = false;
    // The current step does not elapse: it waits once its fade is done.
    bool m_waitStep = false;
    bool m_waiting = false;
    bool m_goOn = false;
    // The memory ends after the current step: it has no duration, or playing started at an
    // empty slot.
    bool m_lastStep = false;
};

// A step's duration does not elapse: playing waits after its fade.
bool IsWait(TimeValue duration);

// One step as the player plays it at a period. Times are running time in ms from the start of
// playing: frames times the period, the time spent waiting not counted.
struct PlayedStep {
    int slot = 0;
    uint64_t start = 0;     // its first frame
    uint64_t fadeEnd = 0;   // the first frame that shows its own levels, or its end when the
                            // step ends before its fade does
    uint64_t end = 0;       // after its last frame: where the next step starts or playing waits
    bool waits = false;     // playing waits after it
    uint8_t from[kChannels] = {};  // its first frame
    uint8_t to[kChannels] = {};    // the frame at fadeEnd; the last frame of a fade cut short
};

// Every step that playing memory from fromSlot goes through at periodMs, going on after each
// wait, in order; empty when the start slot is empty.
std::vector<PlayedStep> PlayThrough(const StepMemory& memory, uint32_t periodMs, int fromSlot = 0);

// Running time from the start to the end of the first wait (the whole memory when it has none),
// and after it, as PlayThrough's steps give it.
struct PlayTimes {
    uint64_t toFirstWait = 0;
    uint64_t afterFirstWait = 0;
    int firstWait = -1;  // the index into the steps of the step that waits first, or -1
};
PlayTimes TimesOfPlay(const std::vector<PlayedStep>& steps);

#endif
