#ifndef CORVANE_SHOW_SHOW_MODEL_H
#define CORVANE_SHOW_SHOW_MODEL_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "show/time_value.h"

constexpr int kChannels = 512;      // levels per step, channel 1 at index 0
constexpr int kMemories = 30;       // cue lists of a show
constexpr int kSlots = 100;         // step slots of one memory
constexpr int kTableEntries = 32;   // entries of the group and switch delay tables

// One step of a memory. A slot is empty exactly when its fade time is kNoTime; clearing a slot
// sets every byte to 0xFF.
struct CueStep {
    TimeValue fadeTime;
    TimeValue duration;
    uint8_t levels[kChannels];
};

// The controller's options: 17 option bytes, the group and switch delay tables and the switch
// mode word, in the controller's order.
struct DeviceSettings {
    uint8_t mergeMode;            // 0 HTP, 1 LTP, 2 Priority, 3 Remote Disable
    uint8_t storeDisable;         // non-zero: cues cannot be changed on the device
    uint8_t startupMemory;        // 0 none, 1..12 cue list
    uint8_t operationMode;        // 0 Swap .. 4 Flash/Toggle per cue list
    uint8_t fadeTable;            // 0..3
    uint8_t operatingMode;        // 0 Normal, 1 Master, 2 Slave, ... 9 6x Up/Down
    uint8_t spareOption;          // carried unchanged between image and image
    uint8_t intensityMasterMode;  // 0..4
    uint8_t playbackOption;       // exactly 1: Up, Down and Store buttons act as playback
    uint8_t maskPresent;          // non-zero: the mask table is in use
    uint8_t masterEnableKey;      // 0 none, 1..12
    uint8_t offKey;
    uint8_t upKey;
    uint8_t downKey;
    uint8_t storeKey;
    uint8_t flashButtonsEnabled;  // non-zero: on
    uint8_t mask16Present;        // 1: the 16-bit mask table holds an assignment
    int32_t groups[kTableEntries];        // 0-based group of button i + 1
    int32_t switchDelays[kTableEntries];  // delay of switch i + 1 in 100 ms steps
    uint32_t switchModes;                 // bit i: button i + 1 is 0 Toggle, 1 Flash
};

constexpr int kOptionBytes = 17;

// Switch delays run from 1 to 100 (100 ms steps); an empty show has 5 everywhere.
constexpr int32_t kShortestSwitchDelay = 1;
constexpr int32_t kLongestSwitchDelay = 100;
constexpr int32_t kDefaultSwitchDelay = 5;

// A group entry that puts its button into the group of its own index.
constexpr int32_t kOwnGroup = -1;

// The delay a stored switch delay entry stands for: the entry up to kLongestSwitchDelay,
// kDefaultSwitchDelay for anything beyond it or negative.
int32_t SwitchDelayOrDefault(int32_t delay);

// The group a stored group entry at index stands for: index itself for kOwnGroup, else the entry.
int32_t GroupOfEntry(int32_t group, int index);

// The option bytes by their index 0..16, the order in which they are listed above; what each
// one is called, where an image keeps it and its empty value are in show/device_options.h.
uint8_t& OptionByte(DeviceSettings& settings, int index);
uint8_t OptionByte(const DeviceSettings& settings, int index);

// A level 0..255 as the whole percent the channel display shows, rounded to the nearest.
int LevelPercent(uint8_t level);

// What the image codec and the Cuebank export need of one memory: its 100 step slots.
// Both the plain slot store below and the cue list control of the editor provide it.
class StepMemory {
public:
    virtual ~StepMemory() = default;

    // Stores a step in slot index (0..99); other indexes are ignored. levels holds 512 bytes.
    virtual void SetStep(int index, TimeValue fadeTime, TimeValue duration, const uint8_t* levels) = 0;
    // Empties slot index (0..99); other indexes are ignored.
    virtual void ClearStep(int index) = 0;
    // kNoTime for an empty slot or an index outside 0..99.
    virtual TimeValue GetFadeTime(int index) const = 0;
    virtual TimeValue GetDuration(int index) const = 0;
    // The slot's 512 levels, or null for an empty slot or an index outside 0..99.
    virtual const uint8_t* GetLevels(int index) const = 0;
};

// Steps without their slots, in their order, as the clipboard carries them: times and levels.
// Each element is a used step (its fade time is never kNoTime).
using StepList = std::vector<CueStep>;

// The 100 slots of one memory as plain data.
class StepSlots : public StepMemory {
public:
    StepSlots();

    void SetStep(int index, TimeValue fadeTime, TimeValue duration, const uint8_t* levels) override;
    void ClearStep(int index) override;
    TimeValue GetFadeTime(int index) const override;
    TimeValue GetDuration(int index) const override;
    const uint8_t* GetLevels(int index) const override;

    // -1 when slot 99 is used; otherwise one past the highest used slot, 0 for an empty memory.
    int NextFreeSlot() const;
    // True when index lies in 0..99 and the slot holds a step.
    bool IsUsed(int index) const;
    // Slot index (0..99) as stored, used or empty.
    const CueStep& Slot(int index) const { return m_slots[index]; }
    // Swaps slot index (0..99) with step; other indexes are ignored.
    void ExchangeSlot(int index, CueStep& step);

private:
    static bool InRange(int index) { return static_cast<unsigned>(index) < kSlots; }

    CueStep m_slots[kSlots];
};

// The whole show as the codec sees it: the options, the three special tables and the 30
// memories, each reached through its slots. The tables are 512 bytes each.
struct ShowRef {
    DeviceSettings* settings;
    uint8_t* preheat;
    uint8_t* mask;
    uint8_t* mask16;
    StepMemory* memories[kMemories];
};

// A show that owns its storage, for everything that has no editor window.
struct ShowData {
    ShowData();
    ShowRef Ref();

    DeviceSettings settings;
    uint8_t preheat[kChannels];
    uint8_t mask[kChannels];
    uint8_t mask16[kChannels];
    StepSlots memories[kMemories];
};

// Channel flag bits kept beside the levels of each channel widget.
constexpr uint8_t ChannelDirty = 0x01;
constexpr uint8_t ChannelSelected = 0x80;

// Brings the show to its empty state: options zero but flash buttons enabled, every slot empty,
// group i = i, every switch delay 5, preheat and 16-bit mask tables 0. The mask table keeps its
// bytes; only mask present is cleared.
void ResetShow(ShowRef& show);

// A show of its own in the empty state, as New leaves it.
std::unique_ptr<ShowData> NewEmptyShow();

// Equal option bytes and tables, whatever lies in the padding between them.
bool SameSettings(const DeviceSettings& a, const DeviceSettings& b);
// Every slot equal byte for byte, used or empty.
bool SameSlots(const StepSlots& a, const StepSlots& b);
// The same show: options, the three tables and every slot of every memory.
bool SameShow(const ShowData& a, const ShowData& b);

#endif
