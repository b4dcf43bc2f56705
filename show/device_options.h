#ifndef CORVANE_SHOW_DEVICE_OPTIONS_H
#define CORVANE_SHOW_DEVICE_OPTIONS_H

#include <cstdint>

#include "show/show_model.h"

// The option bytes of DeviceSettings by index, in the controller's order.
enum OptionIndex : int {
    kOptionMergeMode,
    kOptionStoreDisable,
    kOptionStartupMemory,
    kOptionOperationMode,
    kOptionFadeTable,
    kOptionOperatingMode,
    kOptionSpareOption,
    kOptionIntensityMasterMode,
    kOptionPlaybackOption,
    kOptionMaskPresent,
    kOptionMasterEnableKey,
    kOptionOffKey,
    kOptionUpKey,
    kOptionDownKey,
    kOptionStoreKey,
    kOptionFlashButtonsEnabled,
    kOptionMask16Present,
};

// An option byte whose value an image of the current layout does not hold in a byte of its own:
// mask present and 16-bit mask present, which the image tells by its table flags instead.
constexpr int kNoImageOffset = -1;

// One option byte: where the show keeps it, what it is called, its value in an empty show and
// its byte in an image of the current layout.
struct OptionDescription {
    uint8_t DeviceSettings::*field;
    const char* name;     // for people: "merge mode"
    const char* jsonKey;  // in the JSON show and the tool's listings: "merge_mode"
    uint8_t emptyValue;   // after ResetShow
    int imageOffset;      // or kNoImageOffset
};

// Every option byte, by OptionIndex. The model, the image codec, the JSON show and the tool all
// read the options through this table.
extern const OptionDescription kOptionTable[kOptionBytes];

// The playback option (the Up, Down and Store buttons act as playback) counts as on only when
// it is exactly 1; any other value is off.
bool PlaybackOptionOn(const DeviceSettings& settings);

// The operating mode of a master controller, the only one to which a master enable key means
// anything.
constexpr int kOperatingModeMaster = 1;

// Whether the master enable key can be chosen under operatingMode.
bool MasterKeyApplies(int operatingMode);

// The master enable key kept with operatingMode when key is chosen: key itself for a master
// controller, 0 (none) for every other mode.
uint8_t MasterKeyKept(int operatingMode, uint8_t key);

#endif
