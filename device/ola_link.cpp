#include "device/ola_link.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <mutex>
#include <thread>

#include <ola/Callback.h>
#include <ola/DmxBuffer.h>
#include <ola/Logging.h>
#include <ola/client/ClientArgs.h>
#include <ola/client/OlaClient.h>
#include <ola/client/Result.h>
#include <ola/io/SelectServer.h>
#include <ola/network/IPV4Address.h>
#include <ola/network/SocketAddress.h>
#include <ola/network/TCPSocket.h>

const char kOlaNotRunning[] =
    "OLA is not running (olad): start it, then choose Send to OLA again";

namespace {

constexpr int kDmxChannels = 512;
using Clock = std::chrono::steady_clock;

}  // namespace

// The event loop and everything it serves. The connection, the client and the timer are used
// on the loop's thread only; the mailbox, the state and the counts are shared under the mutex.
struct OlaLink::Loop {
    Loop(uint16_t port, int answerMs) : port(port), answerMs(answerMs) {}

    void Run();
    // On the loop's thread: sends the mailbox's frame unless one is in flight.
    void SendNext();
    void OnAcknowledged(const ola::client::Result& result);
    void OnClosed();
    // On the loop's thread: registers for the universe listened to once connected, and asks
    // for its levels.
    void ApplyListen();
    void AskNext();
    void OnRegistered(const ola::client::Result&) {}
    void OnFetched(const ola::client::Result& result, const ola::client::DMXMetadata& metadata,
                   const ola::DmxBuffer& levels);
    void OnFrame(const ola::client::DMXMetadata& metadata, const ola::DmxBuffer& levels);
    // Under the mutex: levels into the input mailbox.
    void Receive(const ola::DmxBuffer& levels);
    void SetState(State next);
    // Under the mutex: the state as the caller sees it. A frame that has waited answerMs makes
    // a sending link not responding; no timer of the loop's is needed for that, so that a frame
    // costs the loop no more than its send and its answer.
    State Current(Clock::time_point now) const;

    const uint16_t port;
    const int answerMs;
    ola::io::SelectServer server;
    std::unique_ptr<ola::network::TCPSocket> socket;
    std::unique_ptr<ola::client::OlaClient> client;
    std::thread thread;
    // The loop's own.
    bool closing = false;
    // The close handler given to the client until it runs (it then deletes itself). The client
    // keeps it inside a wrapper of its own that does not delete it, so one that never ran is
    // deleted here.
    ola::SingleUseCallback0<void>* closeHandler = nullptr;
    ola::DmxBuffer buffer;

    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    State state = State::Connecting;  // Connecting, Sending or Gone
    bool pending = false;     // the mailbox holds a frame not yet sent
    bool inFlight = false;    // a frame waits for its acknowledgement
    Clock::time_point sentAt;  // when the frame in flight was sent
    bool wakeQueued = false;  // the loop has been asked to look at the mailbox
    unsigned int universe = 0;
    uint8_t frame[kDmxChannels] = {};
    uint64_t acknowledged = 0;

    // Input. The loop's own: whether it has registered.
    bool registered = false;
    // Shared: the universe listened to (-1 none), a question asked for and not yet sent, one
    // waiting for its answer since askedAt, and the newest frame not yet taken.
    long listenUniverse = -1;
    bool askPending = false;
    bool askInFlight = false;
    Clock::time_point askedAt;
    bool inputFresh = false;
    uint8_t input[kDmxChannels] = {};
};

void OlaLink::Loop::SetState(State next)
{
    std::lock_guard<std::mutex> lock(mutex);
    // Gone is final.
    if (state != State::Gone)
        state = next;
    changed.notify_all();
}

void OlaLink::Loop::Run()
{
    socket.reset(ola::network::TCPSocket::Connect(
        ola::network::IPV4SocketAddress(ola::network::IPV4Address::Loopback(), port)));
    if (!socket) {
        SetState(State::Gone);
        return;
    }
    client = std::make_unique<ola::client::OlaClient>(socket.get());
    if (!client->Setup()) {
        SetState(State::Gone);
        return;
    }
    closeHandler = ola::NewSingleCallback(this, &Loop::OnClosed);
    client->SetCloseHandler(closeHandler);
    server.AddReadDescriptor(socket.get());
    // A frame from here on waits for its answer; the universe listened to, when one is, is
    // registered for now and its frames served by the same loop.
    SetState(State::Sending);
    SendNext();
    ApplyListen();
    server.Run();

    closing = true;
    if (closeHandler) {
        client->SetCloseHandler(nullptr);
        delete closeHandler;
        closeHandler = nullptr;
    }
    server.RemoveReadDescriptor(socket.get());
    client->Stop();
    client.reset();
    socket.reset();
}

void OlaLink::Loop::SendNext()
{
    unsigned int target = 0;
    {
        std::lock_guard<std::mutex> lock(mutex);
        wakeQueued = false;
        if (inFlight || closing || !pending || state == State::Gone || !client)
            return;
        buffer.Set(frame, kDmxChannels);
        target = universe;
        pending = false;
        inFlight = true;
        sentAt = Clock::now();
    }
    client->SendDMX(target, buffer,
                    ola::client::SendDMXArgs(ola::NewSingleCallback(this, &Loop::OnAcknowledged)));
}

void OlaLink::Loop::OnAcknowledged(const ola::client::Result& result)
{
    if (closing)
        return;
    {
        std::lock_guard<std::mutex> lock(mutex);
        inFlight = false;
        // A refusal is an answer all the same: the daemon is there.
        if (result.Success())
            ++acknowledged;
        changed.notify_all();
    }
    SendNext();
}

OlaLink::State OlaLink::Loop::Current(Clock::time_point now) const
{
    const auto late = std::chrono::milliseconds(answerMs);
    if (state == State::Sending &&
        ((inFlight && now - sentAt >= late) || (askInFlight && now - askedAt >= late)))
        return State::NotResponding;
    return state;
}

void OlaLink::Loop::ApplyListen()
{
    unsigned int target = 0;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (registered || closing || listenUniverse < 0 || state == State::Gone || !client)
            return;
        registered = true;
        target = static_cast<unsigned int>(listenUniverse);
        askPending = true;
    }
    client->SetDMXCallback(ola::NewCallback(this, &Loop::OnFrame));
    // The answer to the registration needs no waiting for: the question after it is answered
    // only once the daemon has handled both.
    client->RegisterUniverse(target, ola::client::REGISTER,
                             ola::NewSingleCallback(this, &Loop::OnRegistered));
    AskNext();
}

void OlaLink::Loop::AskNext()
{
    unsigned int target = 0;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!askPending || askInFlight || !registered || closing || state == State::Gone)
            return;
        askPending = false;
        askInFlight = true;
        askedAt = Clock::now();
        target = static_cast<unsigned int>(listenUniverse);
    }
    client->FetchDMX(target, ola::NewSingleCallback(this, &Loop::OnFetched));
}

void OlaLink::Loop::Receive(const ola::DmxBuffer& levels)
{
    std::memset(input, 0, sizeof input);
    unsigned int length = kDmxChannels;
    levels.Get(input, &length);
    inputFresh = true;
}

void OlaLink::Loop::OnFetched(const ola::client::Result& result, const ola::client::DMXMetadata&,
                              const ola::DmxBuffer& levels)
{
    if (closing)
        return;
    {
        std::lock_guard<std::mutex> lock(mutex);
        askInFlight = false;
        // A universe that has had no levels yet answers with none, or with a refusal: the
        // daemon is there all the same.
        if (result.Success() && levels.Size() > 0)
            Receive(levels);
        changed.notify_all();
    }
    // A question asked for while this one waited goes now.
    AskNext();
}

void OlaLink::Loop::OnFrame(const ola::client::DMXMetadata& metadata, const ola::DmxBuffer& levels)
{
    if (closing)
        return;
    std::lock_guard<std::mutex> lock(mutex);
    if (static_cast<long>(metadata.universe) != listenUniverse)
        return;
    Receive(levels);
    changed.notify_all();
}

void OlaLink::Loop::OnClosed()
{
    closeHandler = nullptr;
    SetState(State::Gone);
    server.Terminate();
}

OlaLink::OlaLink(uint16_t port, int answerMs) : m_loop(std::make_unique<Loop>(port, answerMs))
{
    static const bool prepared = [] {
        // A daemon that goes away must show as a closed connection, not end the program.
        std::signal(SIGPIPE, SIG_IGN);
        // OLA's own log lines would mix with the caller's output.
        ola::InitLogging(ola::OLA_LOG_NONE, ola::OLA_LOG_STDERR);
        return true;
    }();
    (void)prepared;
    m_loop->thread = std::thread([loop = m_loop.get()] { loop->Run(); });
}

OlaLink::~OlaLink()
{
    // Queued rather than called, so that it also ends a loop that has not started running yet.
    m_loop->server.Execute(
        ola::NewSingleCallback(&m_loop->server, &ola::io::SelectServer::Terminate));
    m_loop->thread.join();
}

void OlaLink::Send(unsigned int universe, const uint8_t* levels512)
{
    bool wake = false;
    {
        std::lock_guard<std::mutex> lock(m_loop->mutex);
        if (m_loop->state == State::Gone)
            return;
        std::memcpy(m_loop->frame, levels512, kDmxChannels);
        m_loop->universe = universe;
        m_loop->pending = true;
        wake = !m_loop->wakeQueued;
        m_loop->wakeQueued = true;
    }
    if (wake)
        m_loop->server.Execute(ola::NewSingleCallback(m_loop.get(), &Loop::SendNext));
}

void OlaLink::Listen(unsigned int universe)
{
    {
        std::lock_guard<std::mutex> lock(m_loop->mutex);
        if (m_loop->listenUniverse >= 0 || m_loop->state == State::Gone)
            return;
        m_loop->listenUniverse = universe;
    }
    m_loop->server.Execute(ola::NewSingleCallback(m_loop.get(), &Loop::ApplyListen));
}

void OlaLink::Ask()
{
    {
        std::lock_guard<std::mutex> lock(m_loop->mutex);
        if (m_loop->state == State::Gone || m_loop->askPending || m_loop->listenUniverse < 0)
            return;
        m_loop->askPending = true;
    }
    m_loop->server.Execute(ola::NewSingleCallback(m_loop.get(), &Loop::AskNext));
}

bool OlaLink::TakeFrame(uint8_t* levels512)
{
    std::lock_guard<std::mutex> lock(m_loop->mutex);
    if (!m_loop->inputFresh)
        return false;
    std::memcpy(levels512, m_loop->input, kDmxChannels);
    m_loop->inputFresh = false;
    return true;
}

OlaLink::State OlaLink::GetState() const
{
    std::lock_guard<std::mutex> lock(m_loop->mutex);
    return m_loop->Current(Clock::now());
}

OlaLink::State OlaLink::WaitWhile(State state, int timeoutMs) const
{
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    std::unique_lock<std::mutex> lock(m_loop->mutex);
    for (;;) {
        const Clock::time_point now = Clock::now();
        const State current = m_loop->Current(now);
        if (current != state || now >= end)
            return current;
        // Nothing tells when a frame becomes late: wake then to look.
        Clock::time_point wake = end;
        if (m_loop->state == State::Sending && m_loop->inFlight)
            wake = std::min(wake, m_loop->sentAt + std::chrono::milliseconds(m_loop->answerMs));
        if (m_loop->state == State::Sending && m_loop->askInFlight)
            wake = std::min(wake, m_loop->askedAt + std::chrono::milliseconds(m_loop->answerMs));
        m_loop->changed.wait_until(lock, wake);
    }
}

bool OlaLink::WaitDelivered(int timeoutMs) const
{
    std::unique_lock<std::mutex> lock(m_loop->mutex);
    m_loop->changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
        return m_loop->state == State::Gone || (!m_loop->pending && !m_loop->inFlight);
    });
    return m_loop->state != State::Gone && !m_loop->pending && !m_loop->inFlight;
}

std::string OlaLink::TakeProblem()
{
    if (m_problemTaken || GetState() != State::Gone)
        return std::string();
    m_problemTaken = true;
    return kOlaNotRunning;
}

uint64_t OlaLink::FramesAcknowledged() const
{
    std::lock_guard<std::mutex> lock(m_loop->mutex);
    return m_loop->acknowledged;
}
