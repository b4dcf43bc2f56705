#ifndef CORVANE_TESTS_USB_PACKET_HELPERS_H
#define CORVANE_TESTS_USB_PACKET_HELPERS_H

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

using Packet = std::vector<uint8_t>;

// A packet as it travels on the wire: 16-bit total length, 16-bit code, payload.
inline Packet MakePacket(uint16_t code, const Packet& payload = {})
{
    const size_t length = payload.size() + 4;
    // Sized once and filled, here and in Le32: g++ 12 at -O3 warns (-Warray-bounds, wrongly)
    // when bytes are inserted into a vector made from an initializer list.
    Packet packet(length);
    packet[0] = static_cast<uint8_t>(length);
    packet[1] = static_cast<uint8_t>(length >> 8);
    packet[2] = static_cast<uint8_t>(code);
    packet[3] = static_cast<uint8_t>(code >> 8);
    std::copy(payload.begin(), payload.end(), packet.begin() + 4);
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
    Packet bytes(4);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(value >> (8 * i));
    return bytes;
}

#endif
