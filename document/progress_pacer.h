#ifndef CORVANE_DOCUMENT_PROGRESS_PACER_H
#define CORVANE_DOCUMENT_PROGRESS_PACER_H

#include <cstdint>
#include <functional>

// When a long task shows its progress: not before it has run kShowAfterMs, so a quick one never
// flashes a dialog, and then at most every kUpdateEveryMs, since each update lets the toolkit
// run, which would slow the task down. The clock is given (milliseconds, from any start), so
// the rule is tested without waiting.
class ProgressPacer {
public:
    static constexpr int64_t kShowAfterMs = 500;
    static constexpr int64_t kUpdateEveryMs = 50;

    explicit ProgressPacer(std::function<int64_t()> nowMs);

    // True when the progress should be shown (or brought up to date) now.
    bool Due();
    bool Shown() const { return m_shown; }

private:
    std::function<int64_t()> m_nowMs;
    int64_t m_start;
    int64_t m_lastUpdate = 0;
    bool m_shown = false;
};

#endif
