#ifndef CORVANE_SHOW_KEYPAD_LINE_H
#define CORVANE_SHOW_KEYPAD_LINE_H

#include <cstdint>
#include <string>

// The keypad command line of the channel editor and the selection rules of its mouse gestures,
// over plain arrays of 512 levels and 512 channel flags (ChannelDirty, ChannelSelected).

constexpr int kMaxCommandTokens = 128;

// Token codes of the command line. Digits are the values 0..9 themselves.
constexpr uint8_t TokenPlus = '+';
constexpr uint8_t TokenMinus = '-';
constexpr uint8_t TokenThru = '>';
constexpr uint8_t TokenAt = '@';
constexpr uint8_t TokenFull = 'f';

// How a mouse gesture picks a channel.
enum PickMode {
    PickToggle = 0,  // control-click
    PickClick = 1,   // click
    PickAdd = 2,     // control-drag start
    PickOnly = 3,    // drag start
};

// Changes the selection for a gesture on channel (1-based); channels outside 1..512 and
// unknown modes do nothing.
void PickChannel(uint8_t* flags, int channel, int mode);

// Adds delta to the level of every selected channel, limited to 0..255, and marks it dirty.
void AdjustSelected(uint8_t* levels, uint8_t* flags, int delta);

// Applies a command line of count tokens to the selection and the levels. A negative count is
// an empty line; a count above kMaxCommandTokens reads only the first kMaxCommandTokens tokens.
void ExecuteCommandLine(const uint8_t* tokens, int count, uint8_t* levels, uint8_t* flags);

// The line as the status bar shows it: "-" when empty, else the token texts joined. Codes that
// are no token add nothing. The count is limited as for ExecuteCommandLine.
std::string CommandLineText(const uint8_t* tokens, int count);

#endif
