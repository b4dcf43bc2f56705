/*
 * Holds the table that ties each option byte to its settings field, names, empty value and image
 * position, plus the small rules for reading the playback option and the master enable key. The
 * image decoder and encoder loop over the table, so a changed row changes both directions at once.
 */
#include "show/device_options.h"

#include "show/device_image.h"

// Rows must stay in OptionIndex order, since callers index by it. The image offsets skip 0x08,
// 0x0A and 0x11, which are the flags of the preheat, mask and 16-bit mask tables.
const OptionDescription kOptionTable[kOptionBytes] = {
    {&DeviceSettings::mergeMode, "merge mode", "merge_mode", 0, kOptionOffset + 0x00},
    {&DeviceSettings::storeDisable, "store disable", "store_disable", 0, kOptionOffset + 0x01},
    {&DeviceSettings::startupMemory, "startup memory", "startup_memory", 0, kOptionOffset + 0x02},
    // The image keeps the fade table before the operation mode, the other way round from the
    // show.
    {&DeviceSettings::operationMode, "operation mode", "operation_mode", 0, kOptionOffset + 0x04},
    {&DeviceSettings::fadeTable, "fade table", "fade_table", 0, kOptionOffset + 0x03},
    {&DeviceSettings::operatingMode, "operating mode", "operating_mode", 0, kOptionOffset + 0x05},
    {&DeviceSettings::spareOption, "spare option", "spare_option", 0, kOptionOffset + 0x06},
    {&DeviceSettings::intensityMasterMode, "intensity master mode", "intensity_master_mode", 0,
     kOptionOffset + 0x07},
    {&DeviceSettings::playbackOption, "playback option", "playback_option", 0,
     kOptionOffset + 0x09},
    {&DeviceSettings::maskPresent, "mask present", "mask_present", 0, kNoImageOffset},
    {&DeviceSettings::masterEnableKey, "master enable key", "master_enable_key", 0,
     kOptionOffset + 0x0B},
    {&DeviceSettings::offKey, "off key", "off_key", 0, kOptionOffset + 0x0C},
    {&DeviceSettings::upKey, "up key", "up_key", 0, kOptionOffset + 0x0E},
    {&DeviceSettings::downKey, "down key", "down_key", 0, kOptionOffset + 0x0F},
    {&DeviceSettings::storeKey, "store key", "store_key", 0, kOptionOffset + 0x10},
    {&DeviceSettings::flashButtonsEnabled, "flash buttons enabled", "flash_buttons_enabled", 1,
     kOptionOffset + 0x0D},
    {&DeviceSettings::mask16Present, "16-bit mask present", "mask16_present", 0, kNoImageOffset},
};

bool PlaybackOptionOn(const DeviceSettings& settings)
{
    return settings.playbackOption == 1;
}

bool MasterKeyApplies(int operatingMode)
{
    return operatingMode == kOperatingModeMaster;
}

// Under mode 1 a key of 3 stays 3; under mode 0 it becomes 0, so no stale key survives a change of
// mode when the result is stored.
uint8_t MasterKeyKept(int operatingMode, uint8_t key)
{
    return MasterKeyApplies(operatingMode) ? key : 0;
}
