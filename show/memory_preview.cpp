/*
 * Plays a copy of a memory against a clock and words the result for the status field and the pane
 * caption. The constructor puts out frame 0 at once; from then on Tick() compares the frames
 * played with those due since m_origin and calls Step() until they match. A wait stops that loop,
 * and Go() sets a flag that makes the next Tick() move m_origin, so waiting does not count as
 * running time. The times ahead come from a separate PlayThrough pass made in the constructor, not
 * from the player.
 */
#include "show/memory_preview.h"

#include <chrono>
#include <cstdio>
#include <utility>

int64_t SteadyMilliseconds()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

MemoryPreview::MemoryPreview(const StepMemory& memory, int memoryIndex, int startSlot,
                             PreviewClock clock)
    : m_memoryIndex(memoryIndex), m_clock(std::move(clock)), m_startSlot(startSlot)
{
    for (int j = 0; j < kSlots; ++j)
        if (const uint8_t* levels = memory.GetLevels(j))
            m_memory.SetStep(j, memory.GetFadeTime(j), memory.GetDuration(j), levels);
    m_steps = PlayThrough(m_memory, kPreviewPeriodMs, startSlot);
    // The slots that play are consecutive from slot 0.
    m_stepCount = m_steps.empty() ? 0 : startSlot + static_cast<int>(m_steps.size());
    // The player is given a pointer to m_memory, so the copy has to be filled before this and the
    // first Step() has to come after it.
    m_player.Start(&m_memory, startSlot);
    m_origin = m_clock();
    Step();
}

void MemoryPreview::Step()
{
    if (!m_player.NextFrame(kPreviewPeriodMs, m_levels)) {
        m_ended = true;
        return;
    }
    ++m_frames;
    m_slot = m_player.Slot();
    m_waiting = m_player.Waiting();
}

bool MemoryPreview::Tick()
{
    if (m_ended || m_waiting)
        return false;
    const int64_t now = m_clock();
    // With 10 frames played the origin becomes now - 400, so 400 / 40 + 1 = 11 frames are due and
    // exactly one is stepped.
    if (m_resume) {
        // After a wait the next frame is due now, and the clock counts on from there.
        m_origin = now - static_cast<int64_t>(m_frames * kPreviewPeriodMs);
        m_resume = false;
    }
    // A negative difference would turn into a huge unsigned number of due frames below.
    if (now < m_origin)
        return false;
    // Frame 0 is due at the origin itself, hence the + 1: 95 ms after it, 95 / 40 + 1 = 3 frames
    // are due, those of 0, 40 and 80 ms.
    const uint64_t due = static_cast<uint64_t>(now - m_origin) / kPreviewPeriodMs + 1;
    bool stepped = false;
    while (m_frames < due && !m_ended && !m_waiting) {
        Step();
        // A Step() that only finds the end brings no new frame, but frames stepped earlier in the
        // same tick still count.
        stepped = stepped || !m_ended;
    }
    return stepped;
}

int64_t MemoryPreview::NextFrameDue() const
{
    return m_origin + static_cast<int64_t>(m_frames * kPreviewPeriodMs);
}

void MemoryPreview::Go()
{
    if (!m_waiting)
        return;
    m_player.Go();
    m_waiting = false;
    m_resume = true;
}

uint64_t MemoryPreview::ElapsedMs() const
{
    return m_frames == 0 ? 0 : (m_frames - 1) * kPreviewPeriodMs;
}

uint64_t MemoryPreview::MsToNextWaitOrEnd() const
{
    if (m_steps.empty())
        return 0;
    // Steps are indexed from the start slot; slot -1, of an empty memory, must not become a
    // negative index.
    const size_t playing = m_slot < m_startSlot ? 0 : static_cast<size_t>(m_slot - m_startSlot);
    uint64_t until = m_steps.back().end;
    for (size_t i = playing; i < m_steps.size(); ++i) {
        if (m_steps[i].waits) {
            until = m_steps[i].end;
            break;
        }
    }
    // The frame shown lasts one period itself.
    const uint64_t now = ElapsedMs() + kPreviewPeriodMs;
    // With 3 frames played the shown one started at 80 and lasts to 120, so a wait reached at 400
    // is 280 ms away.
    return until > now ? until - now : 0;
}

std::string MemoryPreview::StatusText() const
{
    const bool chase = m_memoryIndex == kChasePreview;
    if (m_waiting && chase)
        return "The chase waits at step " + std::to_string(m_slot + 1);
    if (m_waiting)
        return WaitText(MemoryNumber(), m_slot + 1);
    return (chase ? std::string("Previewing chase")
                  : "Playing memory " + std::to_string(MemoryNumber())) +
           ": step " + std::to_string(m_slot + 1) + " of " + std::to_string(m_stepCount) + ", " +
           PlayingTimeText(ElapsedMs());
}

std::string WaitText(int memoryNumber, int stepNumber, const std::string& goKey)
{
    return "Memory " + std::to_string(memoryNumber) + " waits at step " +
           std::to_string(stepNumber) + ": " + goKey + " goes on";
}

std::string PlayingTimeText(uint64_t ms)
{
    char text[48];
    // Integer division cuts off rather than rounds, so 59999 ms reads "0:59.9" and the seconds
    // never show 60.
    std::snprintf(text, sizeof text, "%llu:%02u.%u",
                  static_cast<unsigned long long>(ms / 60000),
                  static_cast<unsigned>(ms % 60000 / 1000), static_cast<unsigned>(ms % 1000 / 100));
    return text;
}

std::string PlaybackStatusText(const MemoryPreview* preview, bool sendingToOla, int universe)
{
    if (preview && !preview->Ended())
        return preview->StatusText();
    if (sendingToOla)
        return "OLA universe " + std::to_string(universe);
    return std::string();
}

std::string DeviceDmxCaption(const MemoryPreview* preview)
{
    // MemoryNumber() is the index plus one, so a chase appears here as 0.
    if (preview && !preview->Ended() && preview->MemoryNumber() == kChasePreview + 1)
        return "Device DMX \u2013 previewing chase";
    if (preview && !preview->Ended())
        return "Device DMX \u2013 playing memory " + std::to_string(preview->MemoryNumber());
    return "Device DMX";
}
