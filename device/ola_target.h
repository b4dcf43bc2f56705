#ifndef CORVANE_DEVICE_OLA_TARGET_H
#define CORVANE_DEVICE_OLA_TARGET_H

#include <cstdint>

// Where DMX frames go in OLA: the daemon's RPC port and the universe. Plain numbers, so that the
// command lines, the dialogs and their help texts read them without linking OLA.

// The RPC port an OLA daemon listens on unless told otherwise.
constexpr uint16_t kOlaDefaultPort = 9010;

// The universes the editor and the tool send to.
constexpr int kOlaFirstUniverse = 0;
constexpr int kOlaLastUniverse = 65535;

// The universe used until one is chosen.
constexpr int kOlaDefaultUniverse = 1;

#endif
