#ifndef CORVANE_TESTS_SUPPORT_PRIVATE_OLAD_H
#define CORVANE_TESTS_SUPPORT_PRIVATE_OLAD_H

// A private OLA daemon for tests, and a receiver that reads back what it gets with OLA's own
// client. The daemon listens on a free loopback port with a configuration folder of its own in
// which every plugin but the dummy one is disabled and no web server runs, so nothing goes onto
// the network and a system olad on the default port is never touched. olad refuses to run as
// root: as root the daemon drops to user nobody. Link libola to use the receiver. Needs no test
// framework, so benchmarks use it too.

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ola/Callback.h>
#include <ola/DmxBuffer.h>
#include <ola/client/OlaClient.h>
#include <ola/client/StreamingClient.h>
#include <ola/io/SelectServer.h>
#include <ola/network/SocketAddress.h>
#include <ola/network/TCPSocket.h>

#include "tests/support/temp_folder.h"

namespace testsupport {

// Every plugin Debian's olad carries but the dummy one, by the name of its configuration file.
inline const std::vector<std::string>& OlaNetworkPlugins()
{
    static const std::vector<std::string> plugins = {
        "artnet", "e131",   "espnet",  "ftdidmx",  "gpio",    "karate", "kinet",
        "milinst", "opendmx", "openpixelcontrol", "osc", "pathport", "renard", "sandnet",
        "shownet", "spi",     "stageprofi", "uartdmx", "usbdmx", "usbserial"};
    return plugins;
}

// A free TCP port on the loopback interface, or 0.
inline uint16_t FreeLoopbackPort()
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return 0;
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    uint16_t port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    close(fd);
    return port;
}

inline bool PortAccepts(uint16_t port)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return ok;
}

// Starts olad when made and stops it when it goes. Ok() is false, with the reason in Error(),
// when it could not be started; tests fail on that rather than skip.
class PrivateOlad {
public:
    PrivateOlad()
    {
        if (!m_temp.Ok()) {
            m_error = "no configuration folder: " + m_temp.Error();
            return;
        }
        m_folder = m_temp.Path();
        for (const std::string& plugin : OlaNetworkPlugins())
            std::ofstream(m_folder + "/ola-" + plugin + ".conf") << "enabled = false\n";
        std::ofstream(m_folder + "/ola-dummy.conf") << "enabled = true\n";
        // The daemon may run as another user: it writes its settings back into the folder.
        chmod(m_folder.c_str(), 0777);
        for (const auto& entry : std::filesystem::directory_iterator(m_folder))
            chmod(entry.path().c_str(), 0666);
        m_port = FreeLoopbackPort();
        if (m_port == 0) {
            m_error = "no free port on the loopback interface";
            return;
        }
        Start();
    }

    ~PrivateOlad() { Stop(); }

    PrivateOlad(const PrivateOlad&) = delete;
    PrivateOlad& operator=(const PrivateOlad&) = delete;

    bool Ok() const { return m_pid > 0 && m_error.empty(); }
    const std::string& Error() const { return m_error; }
    uint16_t Port() const { return m_port; }
    pid_t Pid() const { return m_pid; }

    // Stops the daemon and waits for it.
    void Stop()
    {
        if (m_pid <= 0)
            return;
        kill(m_pid, SIGCONT);
        kill(m_pid, SIGTERM);
        int status = 0;
        for (int i = 0; i < 100 && waitpid(m_pid, &status, WNOHANG) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (waitpid(m_pid, &status, WNOHANG) == 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, &status, 0);
        }
        m_pid = -1;
    }

private:
    void Start()
    {
        const std::string log = m_folder + "/olad.log";
        const std::string port = std::to_string(m_port);
        m_pid = fork();
        if (m_pid < 0) {
            m_error = "fork: " + std::string(std::strerror(errno));
            return;
        }
        if (m_pid == 0) {
            const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
            if (out >= 0) {
                dup2(out, STDOUT_FILENO);
                dup2(out, STDERR_FILENO);
            }
            const int null = open("/dev/null", O_RDONLY);
            if (null >= 0)
                dup2(null, STDIN_FILENO);
            // olad will not run as root; nobody (65534 on Debian) owns nothing it could harm.
            if (geteuid() == 0 &&
                (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) {
                std::fprintf(stderr, "cannot drop root to user 65534: %s\n", std::strerror(errno));
                _exit(126);
            }
            execlp("olad", "olad", "--config-dir", m_folder.c_str(), "--rpc-port", port.c_str(),
                   "--no-http", "--no-register-with-dns-sd", "--log-level", "2",
                   static_cast<char*>(nullptr));
            std::fprintf(stderr, "cannot run olad (is the ola package installed?): %s\n",
                         std::strerror(errno));
            _exit(127);
        }
        for (int i = 0; i < 500; ++i) {
            int status = 0;
            if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = -1;
                m_error = "olad ended at once: " + Log();
                return;
            }
            if (PortAccepts(m_port)) {
                CheckPlugins();
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        m_error = "olad did not listen on port " + port + " within 10 s: " + Log();
    }

    // A plugin this list does not know would have been written back enabled.
    void CheckPlugins()
    {
        for (const auto& entry : std::filesystem::directory_iterator(m_folder)) {
            const std::string name = entry.path().filename();
            if (name.rfind("ola-", 0) != 0 || name == "ola-dummy.conf")
                continue;
            std::ifstream in(entry.path());
            const std::string text((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
            if (text.find("enabled = true") != std::string::npos)
                m_error = "olad enabled the plugin of " + name + ", unknown to the test harness";
        }
    }

    std::string Log() const
    {
        std::ifstream in(m_folder + "/olad.log");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (text.size() > 2000)
            text = "..." + text.substr(text.size() - 2000);
        return text.empty() ? "(no output)" : text;
    }

    TempFolder m_temp;
    std::string m_folder;
    std::string m_error;
    uint16_t m_port = 0;
    pid_t m_pid = -1;
};

// One frame as the receiver got it: when (steady clock) and its levels.
struct ReceivedFrame {
    std::chrono::steady_clock::time_point at;
    std::vector<uint8_t> levels;
};

// Registers for one universe of the olad on port with OLA's client and records every frame the
// daemon passes on, on a thread of its own. Ok() once registered; Error() says why not.
class OlaReceiver {
public:
    OlaReceiver(uint16_t port, unsigned int universe)
    {
        m_socket.reset(ola::network::TCPSocket::Connect(ola::network::IPV4SocketAddress(
            ola::network::IPV4Address::Loopback(), port)));
        if (!m_socket) {
            m_error = "cannot connect to olad on port " + std::to_string(port);
            return;
        }
        m_client.reset(new ola::client::OlaClient(m_socket.get()));
        if (!m_client->Setup()) {
            m_error = "the OLA client does not set up";
            return;
        }
        m_server.AddReadDescriptor(m_socket.get());
        m_client->SetDMXCallback(ola::NewCallback(this, &OlaReceiver::OnFrame));
        m_client->RegisterUniverse(universe, ola::client::REGISTER,
                                   ola::NewSingleCallback(this, &OlaReceiver::OnRegistered));
        m_thread = std::thread([this] { m_server.Run(); });
        std::unique_lock<std::mutex> lock(m_mutex);
        if (!m_changed.wait_for(lock, std::chrono::seconds(5), [this] { return m_registered; }))
            m_error = "registering for universe " + std::to_string(universe) + " timed out";
    }

    ~OlaReceiver()
    {
        if (m_thread.joinable()) {
            m_server.Execute(ola::NewSingleCallback(&m_server, &ola::io::SelectServer::Terminate));
            m_thread.join();
        }
        if (m_client)
            m_client->Stop();
    }

    bool Ok() const { return m_error.empty(); }
    const std::string& Error() const { return m_error; }

    // Waits until the last frame received equals levels (or timeoutMs pass); true when it does.
    bool WaitForLevels(const std::vector<uint8_t>& levels, int timeoutMs)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
            return !m_frames.empty() && m_frames.back().levels == levels;
        });
    }

    std::vector<ReceivedFrame> Frames() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_frames;
    }

private:
    void OnRegistered(const ola::client::Result& result)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!result.Success())
            m_error = "registering failed: " + result.Error();
        m_registered = true;
        m_changed.notify_all();
    }

    void OnFrame(const ola::client::DMXMetadata&, const ola::DmxBuffer& data)
    {
        ReceivedFrame frame{std::chrono::steady_clock::now(),
                            std::vector<uint8_t>(data.GetRaw(), data.GetRaw() + data.Size())};
        frame.levels.resize(512, 0);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_frames.push_back(std::move(frame));
        m_changed.notify_all();
    }

    std::unique_ptr<ola::network::TCPSocket> m_socket;
    std::unique_ptr<ola::client::OlaClient> m_client;
    ola::io::SelectServer m_server;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_registered = false;
    std::vector<ReceivedFrame> m_frames;
    std::string m_error;
};

// Sends frames into a universe of the olad on port with OLA's own streaming client, as a desk's
// levels reach olad through a node. Never starts a daemon.
class OlaSender {
public:
    explicit OlaSender(uint16_t port) : m_client(OptionsFor(port)) { m_ok = m_client.Setup(); }
    ~OlaSender() { m_client.Stop(); }
    OlaSender(const OlaSender&) = delete;
    OlaSender& operator=(const OlaSender&) = delete;

    bool Ok() const { return m_ok; }
    bool Send(unsigned int universe, const std::vector<uint8_t>& levels)
    {
        ola::DmxBuffer buffer(levels.data(), static_cast<unsigned int>(levels.size()));
        return m_client.SendDmx(universe, buffer);
    }

private:
    static ola::client::StreamingClient::Options OptionsFor(uint16_t port)
    {
        ola::client::StreamingClient::Options options;
        options.auto_start = false;
        options.server_port = port;
        return options;
    }

    ola::client::StreamingClient m_client;
    bool m_ok = false;
};

}  // namespace testsupport

#endif
