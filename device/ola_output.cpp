/*
 * Passes DMX frames from a caller to a detached thread that owns the OLA client. Send() overwrites
 * a one-frame mailbox in Shared and wakes the thread; Run() connects, then copies out and sends
 * whatever frame is newest. State, mailbox, stop flags and the sent count are guarded by one
 * mutex, and one condition variable signals changes in both directions. A failed connection or
 * send ends the thread for good, since a later Send() starts no other.
 */
#include "device/ola_output.h"

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <mutex>
#include <thread>

#include <ola/DmxBuffer.h>
#include <ola/Logging.h>
#include <ola/client/StreamingClient.h>

const char kOlaNotRunning[] =
    "OLA is not running (olad): start it, then choose Send to OLA again";

namespace {

constexpr int kDmxChannels = 512;
// How long the destructor waits for the thread before leaving it to end by itself.
constexpr auto kStopWait = std::chrono::milliseconds(200);

}  // namespace

// What the caller and the thread share; the thread holds it too, so it outlives an output whose
// thread is stuck in a send.
struct OlaOutput::Shared {
    uint16_t port;
    mutable std::mutex mutex;
    // The thread, WaitConnected() and the destructor wait on this for different conditions, hence
    // notify_all and a predicate at each wait.
    mutable std::condition_variable changed;
    State state = State::Connecting;
    bool stop = false;
    bool stopped = false;
    bool pending = false;  // the mailbox holds a frame not yet sent
    unsigned int universe = 0;
    uint8_t frame[kDmxChannels] = {};
    uint64_t sent = 0;

    void Run();
    void SetState(State next)
    {
        std::lock_guard<std::mutex> lock(mutex);
        state = next;
        changed.notify_all();
    }
};

void OlaOutput::Shared::Run()
{
    ola::client::StreamingClient::Options options;
    options.auto_start = false;
    options.server_port = port;
    ola::client::StreamingClient client(options);
    if (!client.Setup()) {
        SetState(State::Failed);
        return;
    }
    SetState(State::Sending);
    ola::DmxBuffer buffer;
    for (;;) {
        unsigned int target = 0;
        {
            std::unique_lock<std::mutex> lock(mutex);
            changed.wait(lock, [this] { return stop || pending; });
            // Stop is tested before the mailbox, so a frame still pending at that moment is
            // dropped.
            if (stop)
                break;
            // The frame is copied out under the lock so that SendDmx below can block without
            // holding up Send() or the getters.
            buffer.Set(frame, kDmxChannels);
            target = universe;
            pending = false;
        }
        if (!client.SendDmx(target, buffer)) {
            SetState(State::Failed);
            return;
        }
        std::lock_guard<std::mutex> lock(mutex);
        ++sent;
    }
    client.Stop();
}

OlaOutput::OlaOutput(uint16_t port) : m_shared(std::make_shared<Shared>())
{
    m_shared->port = port;
}

OlaOutput::~OlaOutput()
{
    // Without a thread nothing would ever set stopped, and the wait below would last its full 200
    // ms.
    if (!m_started)
        return;
    std::unique_lock<std::mutex> lock(m_shared->mutex);
    m_shared->stop = true;
    m_shared->changed.notify_all();
    m_shared->changed.wait_for(lock, kStopWait, [this] { return m_shared->stopped; });
}

void OlaOutput::Send(unsigned int universe, const uint8_t* levels512)
{
    {
        std::lock_guard<std::mutex> lock(m_shared->mutex);
        std::memcpy(m_shared->frame, levels512, kDmxChannels);
        m_shared->universe = universe;
        m_shared->pending = true;
        m_shared->changed.notify_all();
    }
    // m_started is not guarded by the mutex, so Send() must not be called from two threads at
    // once.
    if (m_started)
        return;
    m_started = true;
    std::signal(SIGPIPE, SIG_IGN);
    // OLA's own log lines would mix with the caller's output.
    ola::InitLogging(ola::OLA_LOG_NONE, ola::OLA_LOG_STDERR);
    std::thread([shared = m_shared] {
        shared->Run();
        std::lock_guard<std::mutex> lock(shared->mutex);
        // Set after Run() returns by any path, so destroying a failed output does not wait.
        shared->stopped = true;
        shared->changed.notify_all();
    }).detach();
}

OlaOutput::State OlaOutput::GetState() const
{
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    return m_shared->state;
}

OlaOutput::State OlaOutput::WaitConnected(int timeoutMs) const
{
    std::unique_lock<std::mutex> lock(m_shared->mutex);
    // Before the first Send() no thread can change the state, so this waits out the whole timeout
    // and returns Connecting.
    m_shared->changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                               [this] { return m_shared->state != State::Connecting; });
    return m_shared->state;
}

std::string OlaOutput::TakeProblem()
{
    if (m_problemTaken || GetState() != State::Failed)
        return std::string();
    m_problemTaken = true;
    return kOlaNotRunning;
}

uint64_t OlaOutput::FramesSent() const
{
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    return m_shared->sent;
}
