#ifndef CORVANE_TESTS_USB_EMULATED_CONTROLLER_H
#define CORVANE_TESTS_USB_EMULATED_CONTROLLER_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "show/device_image.h"

// What the emulated controller can be told to do wrong with one request.
enum class ControllerFault {
    NoReply,         // the request is carried out but never answered: the read times out
    LateReply,       // the reply comes after the late-reply delay
    ShortReply,      // only the first 2 bytes of the reply arrive
    WrongCode,       // the reply code lacks bit 14
    LengthMismatch,  // the reply's length field is one more than the bytes sent
    StallWrite,      // the request's bulk OUT transfer stalls; nothing is carried out
    StallRead,       // the bulk IN transfer that should carry the reply stalls
    Unplug,          // the controller is pulled out while the host waits for the reply
};

// A Corvane controller on an emulated USB bus, reached through the real libusb and usbfs path:
// umockdev provides the sysfs entry and the device node, and this class answers the usbfs
// requests that libusb sends to the node. It speaks the command protocol over a 65536-byte
// memory at a base address of its own, or answers with scripted reply packets.
//
// Create it before anything opens a USB device and destroy it after every device was closed:
// the destructor ends the shared libusb context before it removes the emulated bus.
// The test binary (or, for a child process, LD_PRELOAD) must carry libumockdev-preload.
class EmulatedController {
public:
    static constexpr uint32_t kDefaultBaseAddress = 0x00010000;
    static constexpr int kMemorySize = kImageSize;
    static constexpr int kDefaultInfoLength = 192;
    static constexpr int kDefaultLateReplyMs = 1500;

    // plugged false gives an emulated bus without a controller.
    explicit EmulatedController(bool plugged = true);
    ~EmulatedController();

    EmulatedController(const EmulatedController&) = delete;
    EmulatedController& operator=(const EmulatedController&) = delete;

    // False when the emulated bus could not be built; the reason is in Error().
    bool IsReady() const;
    std::string Error() const;

    void SetBaseAddress(uint32_t address);
    uint32_t BaseAddress() const;
    // The identification text at payload offset 64 of the info reply.
    void SetIdentification(const std::string& text);
    // The payload length of the info reply, 0..512.
    void SetInfoLength(int length);
    std::vector<uint8_t> Memory() const;
    void SetMemory(const std::vector<uint8_t>& memory);
    // The levels the controller reports as its live DMX output (at most 512).
    void SetLiveLevels(const std::vector<uint8_t>& levels);
    // The levels of the last exchange DMX request.
    std::vector<uint8_t> ReceivedLevels() const;
    int FinishCount() const;

    // The next request without a scripted reply left is answered by the protocol; otherwise the
    // oldest scripted packet is sent back as it is, and an empty one means no reply at all.
    void ScriptReply(const std::vector<uint8_t>& packet);

    // The request after skip further requests meets the fault; one fault waits at a time.
    void FailRequest(ControllerFault fault, int skip = 0);
    void SetLateReplyDelay(int milliseconds);
    // Pulls the controller out at once or puts it back; while it is out every usbfs request but
    // reaping fails as on a vanished device.
    void Unplug();
    void Replug();
    bool IsPlugged() const;
    // Another program holds the interface: claiming it fails with EBUSY.
    void SetInterfaceBusy(bool busy);

    // Every bulk request packet the host sent, in order.
    std::vector<std::vector<uint8_t>> Requests() const;
    // Every control request: its 8 setup bytes.
    std::vector<std::vector<uint8_t>> ControlRequests() const;
    bool InterfaceClaimed() const;
    // How often the interface was claimed since the controller was built.
    int ClaimCount() const;
    void ClearLog();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

#endif
