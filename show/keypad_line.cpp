/*
 * Runs the keypad command line and the mouse gestures on the arrays of levels and flags that the
 * caller owns. A line is read in two passes: the channel groups change the selection first, then
 * the level part is applied to whatever is selected, which includes an earlier selection if the
 * line names no channel. Nothing is remembered between calls except in those arrays. Each channel
 * whose selection or level is written is also marked dirty, even if the value stays the same.
 */
#include "show/keypad_line.h"

#include <algorithm>

#include "show/show_model.h"

namespace {

// Differs from 0, which stands for a range whose end has been opened but not typed yet.
constexpr int kNoRangeEnd = -1;
// Numbers stop growing here; anything above the last channel is out of range all the same.
constexpr int kNumberCeiling = 100000;
constexpr int kFullPercent = 100;
constexpr int kMaxLevel = 255;

enum class GroupMode { Replace, Add, Remove };
enum class Sign { None, Plus, Minus };

// The other token codes are character codes above 9, so they cannot be taken for digits.
bool IsDigit(uint8_t token)
{
    return token <= 9;
}

int LimitCount(int count)
{
    return std::clamp(count, 0, kMaxCommandTokens);
}

int AppendDigit(int number, int digit)
{
    // The ceiling also keeps a long run of digits from overflowing the int.
    return std::min(number * 10 + digit, kNumberCeiling);
}

void DeselectAll(uint8_t* flags)
{
    for (int i = 0; i < kChannels; ++i)
        flags[i] = static_cast<uint8_t>((flags[i] & ~ChannelSelected) | ChannelDirty);
}

void SetSelected(uint8_t* flags, int index, bool selected)
{
    const uint8_t kept = static_cast<uint8_t>(flags[index] & ~ChannelSelected);
    flags[index] = static_cast<uint8_t>(kept | ChannelDirty | (selected ? ChannelSelected : 0));
}

// Applies the channel group first..last (1-based; last is kNoRangeEnd for a single channel).
void ApplyGroup(uint8_t* flags, int first, int last, GroupMode mode)
{
    if (last == kNoRangeEnd)
        last = first;
    if (first > last)
        std::swap(first, last);
    // Clearing comes before the range check, so a first group that is out of range still empties
    // the selection.
    if (mode == GroupMode::Replace)
        DeselectAll(flags);
    // A group that is partly out of range is dropped whole, not trimmed: 500 thru 600 selects
    // nothing. A range left without an end has 0 there, which the swap moves to first, so it is
    // dropped here too.
    if (first < 1 || last > kChannels)
        return;
    for (int channel = first; channel <= last; ++channel)
        SetSelected(flags, channel - 1, mode != GroupMode::Remove);
}

// Reads the channel groups; returns the index where the level part begins.
int ApplyChannelGroups(const uint8_t* tokens, int count, uint8_t* flags)
{
    int first = 0;
    int last = kNoRangeEnd;
    GroupMode mode = GroupMode::Replace;
    // Without an At or Full token the level part stays empty, which ReadLevel reads as 0 per cent
    // with no sign.
    int levelStart = count;
    for (int i = 0; i < count; ++i) {
        const uint8_t token = tokens[i];
        if (IsDigit(token)) {
            if (last == kNoRangeEnd)
                first = AppendDigit(first, token);
            else
                last = AppendDigit(last, token);
        } else if (token == TokenThru) {
            last = 0;
        } else if (token == TokenPlus || token == TokenMinus) {
            // A sign with no channel before it has nothing to close, so it is skipped.
            if (first == 0)
                continue;
            // A group is applied with the sign that stood before it, and the sign just read is
            // kept for the next group. For 1 thru 4 - 2, the minus selects 1 to 4 and the end of
            // the line then removes 2, leaving 1, 3 and 4.
            ApplyGroup(flags, first, last, mode);
            first = 0;
            last = kNoRangeEnd;
            mode = token == TokenPlus ? GroupMode::Add : GroupMode::Remove;
        } else if (token == TokenAt) {
            levelStart = i + 1;
            break;
        } else if (token == TokenFull) {
            // Unlike At, Full is itself the level, so ReadLevel must still see it.
            levelStart = i;
            break;
        }
    }
    // The last group has no sign after it to close it, so it is applied here.
    if (first != 0)
        ApplyGroup(flags, first, last, mode);
    return levelStart;
}

// Reads the percentage and its sign, typed tens first.
void ReadLevel(const uint8_t* tokens, int count, int& percent, Sign& sign)
{
    percent = 0;
    sign = Sign::None;
    int digits = 0;
    for (int i = 0; i < count; ++i) {
        const uint8_t token = tokens[i];
        if (IsDigit(token)) {
            if (digits == 0) {
                // The first digit counts as tens, so 5 alone is 50 per cent, and 5 per cent is
                // typed 0 5.
                percent = 10 * token;
                digits = 1;
            } else if (digits == 1) {
                percent += token;
                // A third digit matters only for 1 0 0, where 10 becomes 100; otherwise it is
                // ignored, and 1 2 3 stays 12.
                digits = 2;
            } else if (percent == 10 && token == 0) {
                percent = kFullPercent;
            }
        } else if (token == TokenPlus || token == TokenMinus) {
            // The sign may come before or after the digits; a second one ends the reading.
            if (sign != Sign::None)
                return;
            sign = token == TokenPlus ? Sign::Plus : Sign::Minus;
        } else if (token == TokenFull) {
            // A sign read earlier is kept, so plus Full adds the whole range.
            percent = kFullPercent;
            return;
        } else {
            return;
        }
    }
}

}  // namespace

void PickChannel(uint8_t* flags, int channel, int mode)
{
    if (channel < 1 || channel > kChannels)
        return;
    const int index = channel - 1;
    const bool selected = (flags[index] & ChannelSelected) != 0;
    switch (mode) {
    case PickToggle:
        SetSelected(flags, index, !selected);
        break;
    // A click on an unselected channel makes it the only one selected; a click on a selected
    // channel removes just that one and keeps the rest.
    case PickClick:
        if (!selected)
            DeselectAll(flags);
        SetSelected(flags, index, !selected);
        break;
    case PickAdd:
        SetSelected(flags, index, true);
        break;
    case PickOnly:
        DeselectAll(flags);
        SetSelected(flags, index, true);
        break;
    default:
        break;
    }
}

void AdjustSelected(uint8_t* levels, uint8_t* flags, int delta)
{
    for (int i = 0; i < kChannels; ++i) {
        if (!(flags[i] & ChannelSelected))
            continue;
        // The sum is an int, so it is limited before it is narrowed: 250 + 20 gives 255 and does
        // not wrap.
        levels[i] = static_cast<uint8_t>(std::clamp(levels[i] + delta, 0, kMaxLevel));
        flags[i] |= ChannelDirty;
    }
}

void ExecuteCommandLine(const uint8_t* tokens, int count, uint8_t* levels, uint8_t* flags)
{
    count = LimitCount(count);
    if (count == 0)
        return;
    const int levelStart = ApplyChannelGroups(tokens, count, flags);

    int percent = 0;
    Sign sign = Sign::None;
    ReadLevel(tokens + levelStart, count - levelStart, percent, sign);
    // Integer division rounds down: 50 per cent is 127, and 100 per cent is exactly 255.
    const int amount = percent * kMaxLevel / kFullPercent;
    switch (sign) {
    case Sign::None:
        for (int i = 0; i < kChannels; ++i) {
            if (flags[i] & ChannelSelected) {
                levels[i] = static_cast<uint8_t>(amount);
                flags[i] |= ChannelDirty;
            }
        }
        break;
    case Sign::Plus:
        AdjustSelected(levels, flags, amount);
        break;
    case Sign::Minus:
        AdjustSelected(levels, flags, -amount);
        break;
    }
}

// Tokens 1, thru, 4, At, 5, 0 read "1 -> 4 @ 50".
std::string CommandLineText(const uint8_t* tokens, int count)
{
    count = LimitCount(count);
    if (count == 0)
        return "-";
    std::string text;
    for (int i = 0; i < count; ++i) {
        const uint8_t token = tokens[i];
        if (IsDigit(token))
            text += static_cast<char>('0' + token);
        else if (token == TokenPlus)
            text += " + ";
        else if (token == TokenMinus)
            text += " - ";
        else if (token == TokenThru)
            text += " -> ";
        else if (token == TokenAt)
            text += " @ ";
        else if (token == TokenFull)
            text += " Full ";
    }
    return text;
}
