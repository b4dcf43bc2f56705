/*
 * Turns a show into readable text, one section after another on a single output stream. An image
 * is first decoded into a ShowData, and its version byte travels beside it as a separate argument,
 * because the layout line and the decision to go on both rest on that byte. Each memory with steps
 * is played through once, and its running time and waits are read from the result. Memories
 * without steps are only tallied, and the page count at the end is set against the limit that a
 * save enforces.
 */
#include "show_info.h"

#include <memory>
#include <sstream>

#include "files/cuebank_export.h"
#include "show/device_image.h"
#include "show/device_options.h"
#include "show/memory_player.h"

namespace {

// Running times are shown as the editor shows times while they fit one; a sum past that is
// shown in milliseconds.
std::string RunningTime(uint64_t ms)
{
    // The bound is tested on the 64-bit sum before the cast, so a sum that does not fit never
    // reaches TimeText: 2147483647 is still shown as a time, while 2147483648 becomes "2147483648
    // ms".
    if (ms <= static_cast<uint64_t>(INT32_MAX))
        return TimeText(static_cast<TimeValue>(ms));
    return std::to_string(ms) + " ms";
}

void DescribeLayout(std::ostream& out, uint8_t version)
{
    out << "Layout: ";
    switch (version) {
    case kImageVersionCurrent:
        // The version is a uint8_t, which a stream would print as a character; int() makes it a
        // number. The same holds for the other cases.
        out << "current (version byte " << int(version) << ")\n";
        break;
    case kImageVersionOlder:
        out << "older (version byte " << int(version) << "), " << kOlderMemories
            << " memories of " << kOlderPlaces << " steps\n";
        break;
    default:
        out << "unknown (version byte " << int(version) << " is neither "
            << int(kImageVersionCurrent) << " nor " << int(kImageVersionOlder)
            << "): not a show file, the editor refuses to open it\n";
        break;
    }
}

std::string WaitAt(const StepSlots& slots, const PlayedStep& step)
{
    // Slots count from 0 and are printed from 1, so slot 4 without a duration reads "step 5 (no
    // duration)".
    const TimeValue duration = slots.GetDuration(step.slot);
    return "step " + std::to_string(step.slot + 1) + " (" +
           (duration == kNoTime ? std::string("no duration") : TimeText(duration)) + ")";
}

// The times are the player's at the Cuebank export's period: up to the first wait, which is
// where a recording ends, and after it when the operator goes on.
void DescribeMemory(std::ostream& out, int memory, const StepSlots& slots)
{
    // The printed count comes from KeptSteps, not from the size of the play-through, while the
    // times and waits below come from the play-through alone.
    const int kept = KeptSteps(slots);
    const std::vector<PlayedStep> steps = PlayThrough(slots, kCuebankFrameMs);
    const PlayTimes times = TimesOfPlay(steps);
    out << "  memory " << memory << ": " << kept << (kept == 1 ? " step" : " steps")
        << ", running time " << RunningTime(times.toFirstWait);
    // firstWait is an index into steps, not a slot number, and is negative when the memory plays
    // without waiting.
    if (times.firstWait >= 0) {
        out << " to the wait at " << WaitAt(slots, steps[times.firstWait]);
        // A second time is given only when a step follows the wait; a wait on the last played step
        // leaves nothing to add.
        if (static_cast<size_t>(times.firstWait) + 1 < steps.size())
            out << ", then " << RunningTime(times.afterFirstWait);
        // Waits after the first are gathered apart, so that the clause appears only if there are
        // some. With waits at indexes 1, 3 and 4, index 1 is named above and 3 and 4 are joined
        // here by a comma.
        std::string later;
        for (size_t i = times.firstWait + 1; i < steps.size(); ++i)
            if (steps[i].waits)
                later += (later.empty() ? "" : ", ") + WaitAt(slots, steps[i]);
        if (!later.empty())
            out << "; also waits at " << later;
    }
    out << '\n';
}

void DescribeSettings(std::ostream& out, const DeviceSettings& settings)
{
    out << "Options:\n";
    // Each table entry pairs a JSON name with a pointer to a settings member, so an option added
    // to the table is listed here without further code, in table order.
    for (const OptionDescription& option : kOptionTable)
        out << "  " << option.jsonKey << ": " << int(settings.*option.field) << '\n';
    out << "  groups:";
    for (int32_t group : settings.groups)
        out << ' ' << group;
    out << "\n  switch_delays:";
    for (int32_t delay : settings.switchDelays)
        out << ' ' << delay;
    out << "\n  switch_modes: " << settings.switchModes << '\n';
}

}  // namespace

std::string IndentedLeftOutSteps(const std::vector<LeftOutSteps>& leftOut)
{
    std::istringstream lines(DescribeLeftOutSteps(leftOut));
    std::string text;
    // getline drops the newline and also yields a last line that has none, so each output line
    // ends in exactly one. An empty text gives an empty string.
    for (std::string line; std::getline(lines, line);)
        text += "  " + line + '\n';
    return text;
}

std::string DescribeShowImage(const uint8_t* image)
{
    // ref writes through to this object, so it must stay alive until the description is finished.
    auto show = std::make_unique<ShowData>();
    ShowRef ref = show->Ref();
    DecodeImage(ref, image);
    return DescribeShow(*show, image[kVersionOffset]);
}

std::string DescribeShow(ShowData& show, uint8_t version)
{
    ShowRef ref = show.Ref();
    std::ostringstream out;
    DescribeLayout(out, version);
    // The layout says where everything else is; without it the decoder leaves an empty show,
    // which would be described as if the file held one.
    if (version != kImageVersionCurrent && version != kImageVersionOlder) {
        out << "Without a known layout its memories, options, tables and pages cannot be read.\n";
        return out.str();
    }

    out << "Memories:\n";
    int withoutSteps = 0;
    for (int m = 0; m < kMemories; ++m) {
        const StepSlots& memory = show.memories[m];
        if (IsEmptyMemory(memory))
            ++withoutSteps;
        else
            DescribeMemory(out, m + 1, memory);
    }
    if (withoutSteps > 0)
        out << "  " << withoutSteps << (withoutSteps == 1 ? " memory" : " memories")
            << " without steps (one placeholder page each)\n";
    const std::vector<LeftOutSteps> lost = FindLeftOutSteps(ref);
    if (!lost.empty()) {
        out << "Steps left out of an image:\n" << IndentedLeftOutSteps(lost);
    }

    DescribeSettings(out, show.settings);

    const ImagePages pages = CountImagePages(ref);
    out << "Special tables:";
    if (!pages.preheat && !pages.mask && !pages.mask16)
        out << " none";
    if (pages.preheat)
        out << " preheat";
    if (pages.mask)
        out << " mask";
    if (pages.mask16)
        out << " mask16";
    out << "\nPages: " << pages.used << " of " << pages.limit;
    if (pages.used > pages.limit)
        out << " (too many: saving refuses it with \"" << TooManyStepsMessage(pages.limit)
            << "\")";
    out << '\n';
    return out.str();
}
