#ifndef CORVANE_DEVICE_CONTROLLER_LINK_H
#define CORVANE_DEVICE_CONTROLLER_LINK_H

#include <cstdint>

#include "device/usb_device.h"

// The controller's USB identity.
constexpr uint16_t kControllerVendorId = 0x1781;
constexpr uint16_t kControllerProductId = 0x0B42;

// Results of one exchange that are not a byte count.
constexpr int kLinkRefused = -1;         // bad request, or a reply with the wrong code
constexpr int kLinkShortWrite = -2;      // the request was not written whole
constexpr int kLinkTransportError = -3;  // a negative count; this transport reports 0 instead
constexpr int kLinkShortReply = -4;      // fewer than 4 bytes came back, time-out included
constexpr int kLinkLengthMismatch = -5;  // the reply's length field is not its size

// Command codes; a reply carries its request's code with kReplyBit set.
constexpr uint16_t kCmdInfo = 0x0002;
constexpr uint16_t kCmdWriteMemory = 0x0005;
constexpr uint16_t kCmdReadMemory = 0x0006;
constexpr uint16_t kCmdFinishWrite = 0x0007;
constexpr uint16_t kCmdReadDmx = 0x0200;
constexpr uint16_t kCmdExchangeDmx = 0x0300;
constexpr uint16_t kReplyBit = 0x4000;

constexpr int kPacketHeader = 4;      // 16-bit total length, 16-bit command code
constexpr int kMaxPayload = 512;
constexpr int kMaxPacket = kPacketHeader + kMaxPayload;
constexpr int kMemoryBlock = 256;     // image bytes per memory read or write
constexpr int kBlockPayload = 4 + kMemoryBlock;  // 32-bit address, then the block
constexpr int kInfoBlock = 192;       // bytes of the info reply that are looked at
constexpr int kLinkTimeoutMs = 1000;  // for each write and each read of an exchange

// The controller's command protocol over its bulk endpoints: every exchange is one request
// packet written and one reply packet read, both built in the link's own packet buffer.
class dxControllerLink : public dxUsbDevice {
public:
    dxControllerLink();

    // The vendor request that wakes the controller up for the protocol.
    static constexpr uint8_t kConnectRequest = 1;

    // Opens the controller (kControllerVendorId, kControllerProductId), sends kConnectRequest and
    // identifies it; on any failure the device is closed again and the result is false.
    bool Connect();
    // Asks for the info block and keeps its words, base address and firmware version. Fails when
    // the exchange fails or fewer than 32 payload bytes arrive: without a base address nothing
    // may be written to the controller.
    bool Identify();

    // Sends command with length payload bytes (0..512) and copies at most replyCapacity bytes of
    // the reply's payload into reply. Returns the count copied (the reply's whole payload length
    // when reply is null) or one of the kLink error codes.
    int Transact(uint16_t command, const uint8_t* payload, int length, uint8_t* reply,
                 int replyCapacity);
    // The controller's live levels, at most 512: the count copied or an error code.
    int ReadDmx(uint8_t* levels);
    // Sends length levels and receives at most 512 live levels into reply.
    int ExchangeDmx(const uint8_t* levels, int length, uint8_t* reply);
    // Writes the image in 256-byte blocks from the base address on, the last block padded with
    // 0xFF, then sends the finish command. False at the first block that fails; blocks already
    // sent stay written.
    bool WriteMemory(const uint8_t* image, int length);
    // Reads length bytes from the base address on, one 256-byte block per exchange.
    bool ReadMemory(uint8_t* image, int length);

    uint32_t BaseAddress() const { return m_baseAddress; }
    // Four BCD digits, 0x0123 for "Version 1.23"; 0 when the info text holds no version.
    int32_t FirmwareVersion() const { return m_firmwareVersion; }
    uint16_t InfoWordA() const { return m_infoWordA; }
    uint16_t InfoWordB() const { return m_infoWordB; }
    uint32_t InfoWordC() const { return m_infoWordC; }

private:
    // Fills the payload of a memory request: the block's address, then 0xFF filler.
    static void StartBlock(uint8_t* block, uint32_t address);

    uint16_t m_infoWordA;
    uint16_t m_infoWordB;
    int32_t m_firmwareVersion;
    uint32_t m_baseAddress;
    uint32_t m_infoWordC;
    uint8_t m_packet[kMaxPacket];
};

#endif
