#include "device/controller_session.h"

#include <algorithm>

SessionChange ControllerSession::Tick(const uint8_t* levels)
{
    return m_connected ? Exchange(levels) : TryConnect();
}

SessionChange ControllerSession::TryConnect()
{
    if (m_retryCountdown > kPollMs) {
        m_retryCountdown -= kPollMs;
        return SessionChange::None;
    }
    if (!m_link.Connect()) {
        m_retryCountdown = kRetryMs;
        return SessionChange::None;
    }
    m_link.VendorRequest(dxControllerLink::kConnectRequest, 0);
    m_connected = true;
    m_retryCountdown = kFirstAttemptMs;
    m_status = kConnectedText;
    // The first live levels are kept for grabbing; the display follows with the first exchange.
    const int count = m_link.ReadDmx(m_liveLevels);
    if (count >= 0)
        m_liveCount = count;
    return SessionChange::Connected;
}

SessionChange ControllerSession::Exchange(const uint8_t* levels)
{
    uint8_t send[kChannels];
    std::copy(levels, levels + kChannels, send);
    if (m_merge)
        for (int i = 0; i < kChannels; ++i)
            send[i] = std::max(send[i], m_liveLevels[i]);

    const int count = m_link.ExchangeDmx(send, kChannels, m_liveLevels);
    if (count >= 0) {
        m_liveCount = count;
        return SessionChange::LiveLevels;
    }
    // A refused request leaves the link as it was; any other failure means the controller is
    // gone or no longer speaks, so it is closed and looked for again later.
    if (count == kLinkRefused)
        return SessionChange::None;
    m_link.Close();
    m_connected = false;
    m_retryCountdown = kRetryMs;
    m_status = "No Device";
    return SessionChange::Disconnected;
}

bool ControllerSession::Transfer(const char* status, const std::function<void()>& started,
                                 const std::function<bool()>& transfer)
{
    if (!m_connected)
        return false;
    m_status = status;
    if (started)
        started();
    const bool done = transfer();
    m_status = done ? kConnectedText : "Failed";
    return done;
}

bool ControllerSession::Import(uint8_t* image, int length, const std::function<void()>& started)
{
    return Transfer("Import", started, [&] { return m_link.ReadMemory(image, length); });
}

bool ControllerSession::Export(const uint8_t* image, int length,
                               const std::function<void()>& started)
{
    return Transfer("Export", started, [&] { return m_link.WriteMemory(image, length); });
}
