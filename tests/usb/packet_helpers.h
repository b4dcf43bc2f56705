#ifndef CORVANE_TESTS_USB_PACKET_HELPERS_H
#define CORVANE_TESTS_USB_PACKET_HELPERS_H

#include <cstdint>
#include <string>
#include <vector>

using Packet = std::vector<uint8_t>;

// A packet as it travels on the wire: 16-bit total length, 16-bit code, payload.
inline Packet MakePacket(uint16_t code, const Packet& payload = {})
{
    const size_t length = payload.size() + 4;
    Packet packet = {static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8),
                     static_cast<uint8_t>(code), static_cast<uint8_t>(code >> 8)};
    packet.insert(packet.end(), payload.begin(), payload.end());
    return packet;
}

// Bytes 0, 1, 2, ... wrapping at 251 so that a block shifted by a multiple of 256 differs.
inline Packet Pattern(size_t count, int seed = 0)
{
    Packet bytes(count);
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<uint8_t>((i + seed) % 251);
    return bytes;
}

inline Packet Le32(uint32_t value)
{
    return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
            static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
}

#endif
