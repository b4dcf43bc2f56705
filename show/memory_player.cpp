#include "show/memory_player.h"

#include <algorithm>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr uint32_t kMaxMs = std::numeric_limits<uint32_t>::max();

uint32_t SaturatingAdd(uint32_t a, uint32_t b)
{
    return a > kMaxMs - b ? kMaxMs : a + b;
}

// out = (k * current + (256 - k) * previous) / 256 per channel, k at most 255. The sum is at
// most 255 * 256, so 16-bit lanes hold it without overflow.
void Mix(uint8_t* out, const uint8_t* current, const uint8_t* previous, uint32_t k)
{
    const uint16_t in = static_cast<uint16_t>(k);
    const uint16_t keep = static_cast<uint16_t>(256 - k);
#if defined(__SSE2__)
    // Written out because the compiler's own vectorisation of the loop below widens and narrows
    // less well; a fade frame runs this over all 512 channels.
    const __m128i zero = _mm_setzero_si128();
    const __m128i inFactor = _mm_set1_epi16(static_cast<short>(in));
    const __m128i keepFactor = _mm_set1_epi16(static_cast<short>(keep));
    for (int i = 0; i < kChannels; i += 16) {
        const __m128i now = _mm_loadu_si128(reinterpret_cast<const __m128i*>(current + i));
        const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(previous + i));
        const __m128i low = _mm_srli_epi16(
            _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(now, zero), inFactor),
                          _mm_mullo_epi16(_mm_unpacklo_epi8(before, zero), keepFactor)),
            8);
        const __m128i high = _mm_srli_epi16(
            _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(now, zero), inFactor),
                          _mm_mullo_epi16(_mm_unpackhi_epi8(before, zero), keepFactor)),
            8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(low, high));
    }
#else
    for (int i = 0; i < kChannels; ++i)
        out[i] = static_cast<uint8_t>(
            static_cast<uint16_t>(in * current[i] + keep * previous[i]) >> 8);
#endif
}

}  // namespace

bool IsWait(TimeValue duration)
{
    return duration < 0;
}

void MemoryPlayer::Start(const StepMemory* memory, int fromSlot)
{
    *this = MemoryPlayer();
    m_memory = memory;
    m_nextSlot = fromSlot;
    // A start after slot 0 fades from the levels of the slot before it.
    if (memory && fromSlot > 0)
        if (const uint8_t* before = memory->GetLevels(fromSlot - 1))
            std::memcpy(m_current, before, kChannels);
}

void MemoryPlayer::Go()
{
    if (m_waiting)
        m_goOn = true;
}

bool MemoryPlayer::NextFrame(uint32_t periodMs, uint8_t* out512)
{
    if (!m_memory || !out512)
        return false;
    if (!m_started) {
        m_started = true;
        if (!LoadNextStep()) {
            // Nothing to play: the one frame of the placeholder step, all zero.
            std::memset(m_current, 0, kChannels);
            m_fadeTime = 0;
            m_duration = 0;
            m_slot = -1;
            m_lastStep = true;
        }
    } else if (m_waiting) {
        if (!m_goOn) {
            std::memcpy(out512, m_current, kChannels);
            return true;
        }
        m_waiting = false;
        m_goOn = false;
        if (m_lastStep || !LoadNextStep()) {
            Start(nullptr);
            return false;
        }
    } else {
        // Saturating, so that even an absurd period reaches the end of a step.
        m_elapsed = SaturatingAdd(m_elapsed, periodMs);
        if (!m_waitStep && m_elapsed >= m_duration && (m_lastStep || !LoadNextStep())) {
            Start(nullptr);
            return false;
        }
    }
    m_fading = m_elapsed < m_fadeTime;
    if (m_fading) {
        // The product wraps in 32 bits by design; with elapsed below the fade time it stays
        // below 2^32 anyway, so k runs from 0 up to at most 255.
        const uint32_t k = ((0xFFFFFFFFu / m_fadeTime) * m_elapsed) >> 24;
        Mix(out512, m_current, m_previous, k);
    } else {
        std::memcpy(out512, m_current, kChannels);
        m_waiting = m_waitStep;
    }
    return true;
}

uint32_t MemoryPlayer::SkipRepeatedFrames(uint32_t periodMs, uint32_t maxFrames)
{
    if (!m_memory || !m_started || m_waiting || periodMs == 0)
        return 0;
    // Frames repeat the last one while the elapsed time stays below `until`; a waiting step's
    // frames repeat until its fade is done, where it waits.
    uint64_t until = m_waitStep ? m_fadeTime : m_duration;
    if (m_elapsed < m_fadeTime) {
        // Below the fade time the product does not wrap, so k only grows with the elapsed time;
        // it reaches k + 1 at the first elapsed time whose product reaches (k + 1) << 24.
        const uint64_t factor = 0xFFFFFFFFu / m_fadeTime;
        const uint64_t k = (factor * m_elapsed) >> 24;
        const uint64_t nextK = (((k + 1) << 24) + factor - 1) / factor;
        until = std::min<uint64_t>({until, m_fadeTime, nextK});
    }
    if (until <= m_elapsed)
        return 0;
    const uint32_t frames =
        static_cast<uint32_t>(std::min<uint64_t>(maxFrames, (until - 1 - m_elapsed) / periodMs));
    m_elapsed += frames * periodMs;
    return frames;
}

bool MemoryPlayer::LoadNextStep()
{
    const TimeValue fadeTime = m_memory->GetFadeTime(m_nextSlot);
    const uint8_t* levels = m_memory->GetLevels(m_nextSlot);
    if (fadeTime == kNoTime || !levels)
        return false;
    const TimeValue duration = m_memory->GetDuration(m_nextSlot);
    std::memcpy(m_previous, m_current, kChannels);
    std::memcpy(m_current, levels, kChannels);
    m_slot = m_nextSlot++;
    m_elapsed = 0;
    m_waitStep = IsWait(duration);
    m_lastStep = duration == kNoTime;
    if (!m_waitStep) {
        // Read as unsigned, a fade time of STOP or OFF never completes: the step holds the
        // previous levels for its whole duration.
        m_fadeTime = static_cast<uint32_t>(fadeTime);
        m_duration = static_cast<uint32_t>(duration);
    } else {
        // A step that does not elapse fades in (a negative fade counts as none) and waits with
        // its own levels.
        m_fadeTime = fadeTime < 0 ? 0 : static_cast<uint32_t>(fadeTime);
        m_duration = 0;
    }
    return true;
}

std::vector<PlayedStep> PlayThrough(const StepMemory& memory, uint32_t periodMs, int fromSlot)
{
    std::vector<PlayedStep> steps;
    steps.reserve(kSlots);
    MemoryPlayer player;
    player.Start(&memory, fromSlot);
    uint8_t frame[kChannels];
    uint64_t time = 0;
    bool fadeDone = false;
    // A fade that its step cuts short ends at the step's end, at its last frame.
    auto finish = [&steps, &fadeDone, &frame]() {
        if (!steps.empty() && !fadeDone) {
            steps.back().fadeEnd = steps.back().end;
            std::memcpy(steps.back().to, frame, kChannels);
        }
    };
    uint8_t last[kChannels];
    while (player.NextFrame(periodMs, last)) {
        if (player.Slot() < 0)
            break;
        if (steps.empty() || steps.back().slot != player.Slot()) {
            finish();
            steps.emplace_back();
            steps.back().slot = player.Slot();
            steps.back().start = time;
            std::memcpy(steps.back().from, last, kChannels);
            fadeDone = false;
        }
        std::memcpy(frame, last, kChannels);
        PlayedStep& step = steps.back();
        if (!fadeDone && !player.Fading()) {
            fadeDone = true;
            step.fadeEnd = time;
            std::memcpy(step.to, frame, kChannels);
        }
        time += (1 + uint64_t{player.SkipRepeatedFrames(periodMs, UINT32_MAX)}) * periodMs;
        step.end = time;
        if (player.Waiting()) {
            step.waits = true;
            player.Go();
        }
    }
    finish();
    return steps;
}

PlayTimes TimesOfPlay(const std::vector<PlayedStep>& steps)
{
    PlayTimes times;
    if (steps.empty())
        return times;
    for (size_t i = 0; i < steps.size() && times.firstWait < 0; ++i)
        if (steps[i].waits)
            times.firstWait = static_cast<int>(i);
    times.toFirstWait = times.firstWait < 0 ? steps.back().end : steps[times.firstWait].end;
    times.afterFirstWait = steps.back().end - times.toFirstWait;
    return times;
}
