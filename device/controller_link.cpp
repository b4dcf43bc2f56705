#include "device/controller_link.h"
#include "show/little_endian.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kOutEndpoint = 0x02;
constexpr int kInEndpoint = 0x81;
constexpr uint8_t kBlockFiller = 0xFF;

// Offsets inside the info block; a reply shorter than kInfoMinimum holds no base address.
constexpr int kInfoWordAOffset = 16;
constexpr int kInfoWordBOffset = 18;
constexpr int kBaseAddressOffset = 24;
constexpr int kInfoWordCOffset = 28;
constexpr int kInfoMinimum = 32;
constexpr int kInfoTextOffset = 64;
// The version's dot must leave room for a word such as "Rev " before its two leading digits.
constexpr int kFirstVersionDot = 5;

int32_t DigitAt(const uint8_t* text, int length, int index)
{
    if (index < 0 || index >= length || text[index] < '0' || text[index] > '9')
        return 0;
    return text[index] - '0';
}

// The firmware version in an identification text: the digits two before and two after its
// first '.', each non-digit (or missing character) counting 0; 0 when the first '.' stands before
// index 5 or there is none. "Version 2.05" gives 0x0205, "Rev 12.3" 0x1230.
int32_t ParseFirmwareVersion(const uint8_t* text, int length)
{
    if (!text || length <= 0)
        return 0;
    const uint8_t* dot = static_cast<const uint8_t*>(std::memchr(text, '.', length));
    if (!dot || dot - text < kFirstVersionDot)
        return 0;
    const int at = static_cast<int>(dot - text);
    return DigitAt(text, length, at - 2) << 12 | DigitAt(text, length, at - 1) << 8 |
           DigitAt(text, length, at + 1) << 4 | DigitAt(text, length, at + 2);
}

}  // namespace

dxControllerLink::dxControllerLink()
    : dxUsbDevice(kOutEndpoint, kInEndpoint),
      m_infoWordA(0),
      m_infoWordB(0),
      m_firmwareVersion(0),
      m_baseAddress(0),
      m_infoWordC(0),
      m_packet()
{
}

bool dxControllerLink::Connect()
{
    Open(kControllerVendorId, kControllerProductId);
    if (VendorRequest(kConnectRequest, 0) && Identify())
        return true;
    Close();
    return false;
}

bool dxControllerLink::Identify()
{
    uint8_t info[kInfoBlock];
    const int received = Transact(kCmdInfo, nullptr, 0, info, kInfoBlock);
    if (received < kInfoMinimum)
        return false;

    m_infoWordA = LoadLE16(info + kInfoWordAOffset);
    m_infoWordB = LoadLE16(info + kInfoWordBOffset);
    m_baseAddress = LoadLE32(info + kBaseAddressOffset);
    m_infoWordC = LoadLE32(info + kInfoWordCOffset);
    m_firmwareVersion = received > kInfoTextOffset
                            ? ParseFirmwareVersion(info + kInfoTextOffset, received - kInfoTextOffset)
                            : 0;
    return true;
}

int dxControllerLink::Transact(uint16_t command, const uint8_t* payload, int length,
                               uint8_t* reply, int replyCapacity)
{
    if (length < 0 || length > kMaxPayload || (length > 0 && !payload))
        return kLinkRefused;

    const int requestLength = kPacketHeader + length;
    StoreLE16(m_packet, static_cast<uint16_t>(requestLength));
    StoreLE16(m_packet + 2, command);
    if (length > 0)
        std::memcpy(m_packet + kPacketHeader, payload, length);
    if (Write(m_packet, requestLength, kLinkTimeoutMs) != static_cast<uint32_t>(requestLength))
        return kLinkShortWrite;

    const uint32_t received = Read(m_packet, kMaxPacket, kLinkTimeoutMs);
    if (received < kPacketHeader)
        return kLinkShortReply;
    if (LoadLE16(m_packet) != received)
        return kLinkLengthMismatch;
    if (LoadLE16(m_packet + 2) != (command | kReplyBit))
        return kLinkRefused;

    const int payloadLength = static_cast<int>(received) - kPacketHeader;
    if (!reply)
        return payloadLength;
    const int copied = std::min(payloadLength, std::max(replyCapacity, 0));
    std::memcpy(reply, m_packet + kPacketHeader, copied);
    return copied;
}

int dxControllerLink::ReadDmx(uint8_t* levels)
{
    return Transact(kCmdReadDmx, nullptr, 0, levels, kMaxPayload);
}

int dxControllerLink::ExchangeDmx(const uint8_t* levels, int length, uint8_t* reply)
{
    return Transact(kCmdExchangeDmx, levels, length, reply, kMaxPayload);
}

void dxControllerLink::StartBlock(uint8_t* block, uint32_t address)
{
    StoreLE32(block, address);
    std::memset(block + 4, kBlockFiller, kMemoryBlock);
}

bool dxControllerLink::WriteMemory(const uint8_t* image, int length)
{
    if (length < 0 || (length > 0 && !image))
        return false;

    uint8_t block[kBlockPayload];
    uint32_t address = m_baseAddress;
    for (int done = 0; done < length; done += kMemoryBlock, address += kMemoryBlock) {
        StartBlock(block, address);
        std::memcpy(block + 4, image + done, std::min(length - done, kMemoryBlock));
        if (Transact(kCmdWriteMemory, block, kBlockPayload, nullptr, 0) < 0)
            return false;
    }
    // The controller takes the finish command as the end of the write; its answer changes
    // nothing, since every block was already confirmed.
    Transact(kCmdFinishWrite, nullptr, 0, nullptr, 0);
    return true;
}

bool dxControllerLink::ReadMemory(uint8_t* image, int length)
{
    if (length < 0 || (length > 0 && !image))
        return false;

    uint8_t block[kBlockPayload];
    uint32_t address = m_baseAddress;
    for (int done = 0; done < length; done += kMemoryBlock, address += kMemoryBlock) {
        // A short reply is copied over the request's own block, so the bytes it did not
        // deliver read as 0xFF filler.
        StartBlock(block, address);
        if (Transact(kCmdReadMemory, block, kBlockPayload, block, kBlockPayload) < 0)
            return false;
        std::memcpy(image + done, block + 4, std::min(length - done, kMemoryBlock));
    }
    return true;
}
