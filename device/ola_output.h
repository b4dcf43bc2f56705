#ifndef CORVANE_DEVICE_OLA_OUTPUT_H
#define CORVANE_DEVICE_OLA_OUTPUT_H

#include <cstdint>
#include <memory>
#include <string>

// The RPC port an OLA daemon listens on unless told otherwise.
constexpr uint16_t kOlaDefaultPort = 9010;

// What the user is told, once, when no OLA daemon answers or the one that did went away.
extern const char kOlaNotRunning[];

// Sends DMX frames to a universe of a running OLA daemon (olad) through OLA's streaming client,
// from a thread of its own, so that the caller never blocks: the client writes on a blocking
// socket, and a stalled daemon would otherwise stall the caller. Frames go through a one-frame
// mailbox: a frame the thread has not sent yet is replaced by a newer one. The client never
// starts a daemon of its own (auto_start off). SIGPIPE is ignored for the whole process once an
// output starts, so that a daemon that goes away shows as a failed send.
class OlaOutput {
public:
    enum class State {
        Connecting,  // the thread is reaching the daemon
        Sending,     // connected: frames go out
        Failed,      // no daemon answered, or it went away; nothing more is sent
    };

    explicit OlaOutput(uint16_t port = kOlaDefaultPort);
    // Stops the thread. Waits for it briefly; a thread stuck in a send to a stalled daemon is
    // left to end by itself once the send returns.
    ~OlaOutput();
    OlaOutput(const OlaOutput&) = delete;
    OlaOutput& operator=(const OlaOutput&) = delete;

    // Hands the 512 levels for universe to the sending thread and returns at once; the first
    // call starts the thread, which connects first.
    void Send(unsigned int universe, const uint8_t* levels512);

    State GetState() const;
    // Waits until the state is no longer Connecting or timeoutMs have passed, and returns it.
    State WaitConnected(int timeoutMs) const;
    // kOlaNotRunning the first time it is asked after the output failed, empty otherwise.
    std::string TakeProblem();
    // Frames the thread has handed to the daemon.
    uint64_t FramesSent() const;

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
    bool m_started = false;
    bool m_problemTaken = false;
};

#endif
