#include "show_play.h"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <memory>

#include <poll.h>
#include <unistd.h>

#include "device/ola_link.h"
#include "show/device_image.h"
#include "show/memory_preview.h"

namespace {

constexpr char kProgram[] = "corvane-tool";
// How long play waits for olad to take the connection before it gives up.
constexpr int kConnectMs = 1000;
// How often waiting for Enter looks whether Ctrl+C was pressed.
constexpr int kKeyPollMs = 100;

// volatile sig_atomic_t is a type that a signal handler may portably write while the main code
// reads it.
volatile std::sig_atomic_t g_interrupted = 0;

void OnInterrupt(int)
{
    g_interrupted = 1;
}

// Catches SIGINT while it lives, without SA_RESTART so that a sleep or a read returns at once.
class InterruptCatcher {
public:
    InterruptCatcher()
    {
        // Cleared before the handler is installed, so that an interrupt left from an earlier play
        // does not end this one at once.
        g_interrupted = 0;
        struct sigaction action = {};
        action.sa_handler = OnInterrupt;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, &m_previous);
    }
    ~InterruptCatcher() { sigaction(SIGINT, &m_previous, nullptr); }

private:
    struct sigaction m_previous;
};

// Sleeps until the steady clock reads dueMs (an absolute deadline, so that the frames do not
// drift), or until Ctrl+C.
void SleepUntil(int64_t dueMs)
{
    // The deadline is split into seconds and nanoseconds: 12345 ms becomes 12 s and 345000000 ns.
    timespec due;
    due.tv_sec = static_cast<time_t>(dueMs / 1000);
    due.tv_nsec = static_cast<long>(dueMs % 1000) * 1000000L;
    // Another signal may also end the sleep with EINTR. The deadline is absolute, so the same
    // value is simply used again.
    while (!g_interrupted &&
           clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &due, nullptr) == EINTR) {
    }
}

// Waits for a line on standard input (or its end), or until Ctrl+C.
void WaitForEnter()
{
    while (!g_interrupted) {
        pollfd input = {STDIN_FILENO, POLLIN, 0};
        // A timeout and an interrupted poll both lead back to the flag, so Ctrl+C is noticed
        // within about kKeyPollMs even if it came just before the poll.
        if (poll(&input, 1, kKeyPollMs) <= 0)
            continue;
        char c = 0;
        // Reading single bytes past any buffer leaves later lines for later waits. End of input or
        // an error counts as Enter.
        const ssize_t n = read(STDIN_FILENO, &c, 1);
        if (n <= 0 || c == '\n')
            return;
    }
}

// Keeps one line on the terminal: it returns to the line start, writes, and erases what remains of
// a longer earlier text.
class ProgressLine {
public:
    ProgressLine(std::ostream& err, bool shown) : m_err(err), m_shown(shown) {}
    void Show(const std::string& text)
    {
        if (m_shown)
            m_err << '\r' << text << "\x1b[K" << std::flush;
    }
    void Clear()
    {
        if (m_shown)
            m_err << "\r\x1b[K" << std::flush;
    }

private:
    std::ostream& m_err;
    bool m_shown;
};

std::string Progress(const MemoryPreview& preview)
{
    return "Memory " + std::to_string(preview.MemoryNumber()) + ": step " +
           std::to_string(preview.PlayingSlot() + 1) + " of " +
           std::to_string(preview.StepCount()) + ", " + PlayingTimeText(preview.ElapsedMs()) +
           ", next wait or end in " + PlayingTimeText(preview.MsToNextWaitOrEnd());
}

// Said once each time olad stops acknowledging frames.
void SayNotResponding(std::ostream& err)
{
    err << kProgram << ": olad is not responding; waiting\n" << std::flush;
}

int Unreachable(std::ostream& err, unsigned port)
{
    err << kProgram << ": OLA is not running (olad) on port " << port
        << ": start it, then play again\n";
    return 1;
}

}  // namespace

int PlayMemory(const StepMemory& memory, const ToolRequest& request, const std::string& name,
               std::ostream& err, bool showProgress)
{
    const std::string number = std::to_string(request.memory);
    if (IsEmptyMemory(memory)) {
        err << kProgram << ": " << name << ": memory " << number << " is empty: nothing to play\n";
        return 1;
    }
    const int from = static_cast<int>(request.from) - 1;
    const int count = static_cast<int>(PlayThrough(memory, kPreviewPeriodMs).size());
    if (from >= count) {
        err << kProgram << ": " << name << ": memory " << number << " plays "
            << (count == 0 ? std::string("no step: step 1 is empty")
                           : "only " + std::to_string(count) +
                                 (count == 1 ? " step" : " steps"))
            << ", so it cannot start at step " << request.from << '\n';
        return 1;
    }

    InterruptCatcher interrupt;
    const bool waitForEnter = !request.noWait && isatty(STDIN_FILENO) == 1;
    ProgressLine progress(err, showProgress && !request.quiet);
    OlaLink link(static_cast<uint16_t>(request.olaPort));
    if (link.WaitWhile(OlaLink::State::Connecting, kConnectMs) != OlaLink::State::Sending)
        return Unreachable(err, request.olaPort);
    // The clock starts once olad has the connection, so that connecting costs no frames.
    auto preview = std::make_unique<MemoryPreview>(memory, request.memory - 1, from,
                                                   SteadyMilliseconds);
    link.Send(request.universe, preview->Levels());

    while (!g_interrupted) {
        progress.Show(Progress(*preview));
        if (preview->Waiting()) {
            if (waitForEnter) {
                progress.Show(WaitText(preview->MemoryNumber(), preview->PlayingSlot() + 1,
                                       "Enter"));
                WaitForEnter();
            }
            preview->Go();
        }
        SleepUntil(preview->NextFrameDue());
        if (g_interrupted)
            break;
        if (link.GetState() == OlaLink::State::NotResponding) {
            // Playing holds while olad takes no frames, and goes on from the same frame.
            progress.Clear();
            SayNotResponding(err);
            while (!g_interrupted && link.WaitWhile(OlaLink::State::NotResponding, kKeyPollMs) ==
                                         OlaLink::State::NotResponding) {
            }
            preview->Resume();
            continue;
        }
        if (link.GetState() == OlaLink::State::Gone) {
            progress.Clear();
            return Unreachable(err, request.olaPort);
        }
        if (preview->Tick())
            link.Send(request.universe, preview->Levels());
        if (preview->Ended()) {
            if (!request.loop)
                break;
            preview = std::make_unique<MemoryPreview>(memory, request.memory - 1, 0,
                                                      SteadyMilliseconds);
            link.Send(request.universe, preview->Levels());
        }
    }
    progress.Clear();
    if (g_interrupted)
        return kExitInterrupted;
    // The last look stays on the universe: it must reach olad before the connection closes.
    bool said = false;
    while (!link.WaitDelivered(kKeyPollMs)) {
        if (g_interrupted)
            return kExitInterrupted;
        const OlaLink::State state = link.GetState();
        if (state == OlaLink::State::Gone)
            return Unreachable(err, request.olaPort);
        if (state == OlaLink::State::NotResponding && !said) {
            SayNotResponding(err);
            said = true;
        }
    }
    return 0;
}
