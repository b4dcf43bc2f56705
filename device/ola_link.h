#ifndef CORVANE_DEVICE_OLA_LINK_H
#define CORVANE_DEVICE_OLA_LINK_H

#include <cstdint>
#include <memory>
#include <string>

#include "device/ola_target.h"

// What the user is told, once, when no OLA daemon answers or the one that did went away.
extern const char kOlaNotRunning[];

// How long a frame may wait for the daemon's acknowledgement before the daemon counts as not
// responding.
constexpr int kOlaAnswerMs = 1000;

// A connection of its own to a running OLA daemon (olad): OLA's client on a TCP socket to the
// daemon's port, served by an event loop on a thread of its own, so that the caller never waits
// for the daemon.
//
// Frames go out one at a time: the next is sent once the daemon has acknowledged the one before.
// The newest frame waits in a one-frame mailbox; a frame not yet sent is replaced by a newer one.
// So a daemon that stops reading is never sent more than one frame, the connection never fills
// and a stall can be told from an absence: a frame without an acknowledgement for kOlaAnswerMs
// is NotResponding, and sending goes on as soon as the acknowledgement comes; only a connection
// that closed, or one that could not be made, is Gone. The daemon is never started by the link.
// SIGPIPE is ignored for the whole process once a link is made.
//
// A link can also listen to a universe: Listen registers for it (RegisterUniverse with the
// client's DMX callback, served on the same loop) and asks for its levels; every frame the daemon
// passes on lands in a second one-frame mailbox, the newest winning, for the caller to take.
// Ask asks for the universe's levels again (FetchDMX): the answer is a frame too, and a question
// left unanswered for answerMs makes the link NotResponding just as a frame does, so that a
// link that only listens still tells a stalled daemon.
class OlaLink {
public:
    enum class State {
        Connecting,     // reaching the daemon
        Sending,        // connected: every frame and question so far was answered in time
        NotResponding,  // a frame has waited kOlaAnswerMs for its acknowledgement
        Gone,           // no daemon took the connection, or it closed; nothing more is sent
    };

    // Starts connecting at once. answerMs is how long an acknowledgement may take.
    explicit OlaLink(uint16_t port = kOlaDefaultPort, int answerMs = kOlaAnswerMs);
    // Closes the connection and ends the thread.
    ~OlaLink();
    OlaLink(const OlaLink&) = delete;
    OlaLink& operator=(const OlaLink&) = delete;

    // Puts the 512 levels for universe into the mailbox and returns at once.
    void Send(unsigned int universe, const uint8_t* levels512);

    // Listens to universe from now on (once per link; a later call is ignored).
    void Listen(unsigned int universe);
    // Asks for the levels of the universe listened to; does nothing while a question waits.
    void Ask();
    // The newest frame of the universe listened to that came since the last take, into
    // levels512 (channels the daemon did not send are 0); false when none came.
    bool TakeFrame(uint8_t* levels512);

    State GetState() const;
    // Waits while the state is still `state`, at most timeoutMs, and returns the state then.
    State WaitWhile(State state, int timeoutMs) const;
    // Waits until every frame put in has been acknowledged or passed over for a newer one, at
    // most timeoutMs; true when none is left. False at once when the link is gone.
    bool WaitDelivered(int timeoutMs) const;
    // kOlaNotRunning the first time it is asked after the link went, empty otherwise.
    std::string TakeProblem();
    // Frames the daemon has acknowledged.
    uint64_t FramesAcknowledged() const;

private:
    struct Loop;
    std::unique_ptr<Loop> m_loop;
    bool m_problemTaken = false;
};

#endif
