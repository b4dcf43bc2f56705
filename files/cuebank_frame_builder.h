#ifndef CORVANE_FILES_CUEBANK_FRAME_BUILDER_H
#define CORVANE_FILES_CUEBANK_FRAME_BUILDER_H

#include <cstdint>

#include "show/show_model.h"

// Renders a memory as the DMX frames it produces when played: each step fades in from the one
// before over its fade time and holds for its duration; the first step fades in from all zero.
// Playing starts at slot 0 and ends at the first empty slot. A step whose duration is no time,
// STOP or OFF would never elapse: it is played with its fade and the recording ends there.
class CuebankFrameBuilder {
public:
    // Starts playing memory from slot 0; a null memory plays nothing.
    void Start(const StepMemory* memory);

    // Fills out512 with the levels stepMs after the previous frame (the first frame of a step is
    // its start) and returns true, or returns false once the memory has ended.
    bool NextFrame(uint32_t stepMs, uint8_t* out512);

    // Advances past the frames right after the last one NextFrame gave that would repeat it
    // exactly, at most maxFrames of them, and returns how many were passed over: the rest of a
    // held step, or the frames of a slow fade until its mixing factor next changes. Lets a caller
    // write such runs without rendering them.
    uint32_t SkipRepeatedFrames(uint32_t stepMs, uint32_t maxFrames);

private:
    bool LoadNextStep(uint32_t stepMs);

    const StepMemory* m_memory = nullptr;
    uint8_t m_current[kChannels] = {};
    uint8_t m_previous[kChannels] = {};
    int32_t m_nextSlot = 0;
    uint32_t m_fadeTime = 0;
    uint32_t m_duration = 0;
    uint32_t m_elapsed = 0;
    // The current step would never elapse: the recording ends with it.
    bool m_finalStep = false;
};

#endif
