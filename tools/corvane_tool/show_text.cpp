/*
 * Writes a whole show as lines of text, settings and channel tables first and then the used steps,
 * memory by memory. WriteRuns shortens the tables of channel values and ShownTime words the step
 * times. The numbers printed for channels, memories and steps count from 1, while the arrays count
 * from 0.
 */
#include "show_text.h"

#include <sstream>

#include "show/device_image.h"
#include "show/device_options.h"

std::string ShownTime(TimeValue value)
{
    const std::string text = TimeText(value);
    // The text stands alone if it reads back as the same time. 75300 ms shows as "1:15", which
    // reads back as 75000, so the exact value is added.
    if (ParseTimeText(text) == value)
        return text;
    return text + " (" + std::to_string(value) + " ms)";
}

std::string ChannelRange(int first, int last)
{
    if (first == last)
        return "channel " + std::to_string(first);
    return "channels " + std::to_string(first) + "-" + std::to_string(last);
}

namespace {

// The non-zero values of a channel table as runs: " 10-20:255 30:7", or " none" when all are 0.
void WriteRuns(std::ostream& out, const uint8_t* values, bool isSigned)
{
    bool any = false;
    for (int c = 0; c < kChannels;) {
        int end = c + 1;
        // end is one past the run in 0-based terms, which makes it the 1-based number of the run's
        // last channel: c = 9 and end = 20 print as "10-20".
        while (end < kChannels && values[end] == values[c])
            ++end;
        if (values[c] != 0) {
            any = true;
            out << ' ' << c + 1;
            if (end - 1 > c)
                out << '-' << end;
            out << ':' << (isSigned ? int(static_cast<int8_t>(values[c])) : int(values[c]));
        }
        c = end;
    }
    if (!any)
        out << " none";
}

}  // namespace

std::string ShowToText(const ShowData& show)
{
    std::ostringstream out;
    for (const OptionDescription& option : kOptionTable)
        out << "option " << option.jsonKey << ' ' << int(show.settings.*option.field) << '\n';
    out << "groups";
    for (int32_t group : show.settings.groups)
        out << ' ' << group;
    out << "\nswitch_delays";
    for (int32_t delay : show.settings.switchDelays)
        out << ' ' << delay;
    out << "\nswitch_modes";
    for (int i = 0; i < kTableEntries; ++i)
        out << ' ' << ((show.settings.switchModes >> i) & 1u);
    out << "\npreheat";
    WriteRuns(out, show.preheat, false);
    out << "\nmask";
    WriteRuns(out, show.mask, false);
    out << "\nmask16";
    WriteRuns(out, show.mask16, true);
    out << '\n';

    for (int m = 0; m < kMemories; ++m) {
        const StepSlots& memory = show.memories[m];
        if (IsEmptyMemory(memory)) {
            out << "memory " << m + 1 << " no steps\n";
            continue;
        }
        for (int j = 0; j < kSlots; ++j) {
            // Unused slots are skipped but still counted, so a step keeps its slot number after a
            // gap.
            if (!memory.IsUsed(j))
                continue;
            out << "memory " << m + 1 << " step " << j + 1 << " fade "
                << ShownTime(memory.GetFadeTime(j)) << " duration "
                << ShownTime(memory.GetDuration(j)) << " levels";
            WriteRuns(out, memory.GetLevels(j), false);
            out << '\n';
        }
    }
    return out.str();
}
