/*
 * Measures time from construction and answers each poll of Due with yes or no.
 */
#include "document/progress_pacer.h"

#include <utility>

ProgressPacer::ProgressPacer(std::function<int64_t()> nowMs)
    : m_nowMs(std::move(nowMs)), m_start(m_nowMs())
{
}

bool ProgressPacer::Due()
{
    const int64_t elapsed = m_nowMs() - m_start;
    if (!m_shown) {
        if (elapsed < kShowAfterMs)
            return false;
        m_shown = true;
    } else if (elapsed - m_lastUpdate < kUpdateEveryMs) {
        return false;
    }
    // After a yes at 520, the next comes at 570 or later.
    m_lastUpdate = elapsed;
    return true;
}
