#include "files/cuebank_frame_builder.h"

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

void CuebankFrameBuilder::Start(const StepMemory* memory)
{
    *this = CuebankFrameBuilder();
    m_memory = memory;
}

bool CuebankFrameBuilder::NextFrame(uint32_t stepMs, uint8_t* out512)
{
    if (!m_memory || !out512)
        return false;
    // Saturating, so that even an absurd frame step reaches the end of the final step.
    m_elapsed = SaturatingAdd(m_elapsed, stepMs);
    if (m_elapsed >= m_duration && (m_finalStep || !LoadNextStep(stepMs))) {
        Start(nullptr);
        return false;
    }
    if (m_elapsed < m_fadeTime) {
        // The product wraps in 32 bits by design; with elapsed below the fade time it stays
        // below 2^32 anyway, so k runs from 0 up to at most 255.
        const uint32_t k = ((0xFFFFFFFFu / m_fadeTime) * m_elapsed) >> 24;
        Mix(out512, m_current, m_previous, k);
    } else {
        std::memcpy(out512, m_current, kChannels);
    }
    return true;
}

uint32_t CuebankFrameBuilder::SkipRepeatedFrames(uint32_t stepMs, uint32_t maxFrames)
{
    if (!m_memory || stepMs == 0 || m_elapsed >= m_duration)
        return 0;
    // Frames repeat the last one while the elapsed time stays below `until`.
    uint64_t until = m_duration;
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
        static_cast<uint32_t>(std::min<uint64_t>(maxFrames, (until - 1 - m_elapsed) / stepMs));
    m_elapsed += frames * stepMs;
    return frames;
}

bool CuebankFrameBuilder::LoadNextStep(uint32_t stepMs)
{
    const TimeValue fadeTime = m_memory->GetFadeTime(m_nextSlot);
    const uint8_t* levels = m_memory->GetLevels(m_nextSlot);
    if (fadeTime == kNoTime || !levels)
        return false;
    const TimeValue duration = m_memory->GetDuration(m_nextSlot);
    std::memcpy(m_previous, m_current, kChannels);
    std::memcpy(m_current, levels, kChannels);
    ++m_nextSlot;
    m_elapsed = 0;
    if (duration >= 0) {
        // Read as unsigned, a fade time of STOP or OFF never completes: the step holds the
        // previous levels for its whole duration.
        m_fadeTime = static_cast<uint32_t>(fadeTime);
        m_duration = static_cast<uint32_t>(duration);
        return true;
    }
    // No time, STOP, OFF (or any other negative duration) would never elapse. The step fades in,
    // shows its own levels in exactly one last frame, and the recording ends there.
    m_finalStep = true;
    m_fadeTime = fadeTime < 0 ? 0 : static_cast<uint32_t>(fadeTime);
    m_duration = SaturatingAdd(m_fadeTime, stepMs);
    return true;
}
