#ifndef CORVANE_DEVICE_CONTROLLER_SESSION_H
#define CORVANE_DEVICE_CONTROLLER_SESSION_H

#include <cstdint>
#include <functional>

#include "device/controller_link.h"
#include "show/show_model.h"

// What one tick changed that a display shows.
enum class SessionChange {
    None,          // counting down, a failed attempt, a refused or a failed-but-kept exchange
    Connected,     // the controller was found; the status text is now "Device Connected"
    LiveLevels,    // an exchange brought the controller's live levels
    Disconnected,  // the controller was lost; the status text is now "No Device"
};

// The editor's connection to its controller, without a display: while not connected it counts
// down and tries to connect, once connected every tick exchanges the editor's levels (merged with
// the live ones when merge is on) for the controller's live levels; import and export move the
// whole memory. It is driven by Tick(), one call per poll period, and never looks at the clock,
// so a tick counts kPollMs whatever time really passed.
class ControllerSession {
public:
    static constexpr int kPollMs = 40;           // one tick
    static constexpr int kFirstAttemptMs = 1000; // from the start to the first attempt
    static constexpr int kRetryMs = 5000;        // from a failed attempt or a lost link to the next
    // The status text while connected, the longest one the status bar shows.
    static constexpr char kConnectedText[] = "Device Connected";

    // One poll period. levels are the editor's kChannels levels; they are only read.
    SessionChange Tick(const uint8_t* levels);

    // Reads the controller's memory into image. The status text becomes "Import" before the
    // transfer (started is called then, so a display can show it while the transfer blocks),
    // afterwards "Device Connected", or "Failed" when the transfer failed. False when not
    // connected (nothing happens then) or the transfer failed; the connection itself is kept
    // either way and the next tick decides.
    bool Import(uint8_t* image, int length, const std::function<void()>& started = {});
    // Writes image to the controller's memory; the status texts are those of Import with
    // "Export" during the transfer.
    bool Export(const uint8_t* image, int length, const std::function<void()>& started = {});

    bool IsConnected() const { return m_connected; }
    // Milliseconds until the next attempt to connect (while not connected).
    int RetryCountdown() const { return m_retryCountdown; }
    // The device status to show: "No Device found" until the first connection.
    const char* StatusText() const { return m_status; }

    // Whether the editor's levels are sent merged with the live ones (the higher of the two).
    bool Merge() const { return m_merge; }
    void SetMerge(bool merge) { m_merge = merge; }

    // The controller's live levels as last received, and how many came (0 before any did).
    const uint8_t* LiveLevels() const { return m_liveLevels; }
    int LiveLevelCount() const { return m_liveCount; }

private:
    SessionChange TryConnect();
    SessionChange Exchange(const uint8_t* levels);
    bool Transfer(const char* status, const std::function<void()>& started,
                  const std::function<bool()>& transfer);

    dxControllerLink m_link;
    bool m_connected = false;
    int m_retryCountdown = kFirstAttemptMs;
    bool m_merge = true;
    const char* m_status = "No Device found";
    int m_liveCount = 0;
    uint8_t m_liveLevels[kChannels] = {};
};

#endif
