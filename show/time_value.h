#ifndef CORVANE_SHOW_TIME_VALUE_H
#define CORVANE_SHOW_TIME_VALUE_H

#include <cstdint>
#include <string>

// A time in milliseconds. Ordinary times are 0 or positive; three negative values are special.
using TimeValue = int32_t;

constexpr TimeValue kNoTime = -1;    // empty slot, unreadable text, "-"
constexpr TimeValue kTimeStop = -2;  // "STOP", passed to the controller unchanged
constexpr TimeValue kTimeOff = -3;   // "OFF", passed to the controller unchanged

constexpr TimeValue kMsPerSecond = 1000;
constexpr TimeValue kMsPerMinute = 60 * kMsPerSecond;
constexpr TimeValue kMsPerHour = 60 * kMsPerMinute;

// An image word counts 100 ms up to kLongestTimeWord; the words above it are special values.
constexpr TimeValue kMsPerTimeWord = 100;
constexpr uint16_t kLongestTimeWord = 0xFFFC;
// The longest ordinary time an image word can hold (1h49:13.2).
constexpr TimeValue kMaxWordTime = kLongestTimeWord * kMsPerTimeWord;

// The display text of a time: "0s", "2.5s", "12:34", "1h02:03", "-", "STOP", "OFF".
std::string TimeText(TimeValue value);

// The text of a time in a field where it is edited: TimeText's, with the tenths also from one
// minute on where the value has them ("1:01.5", "1h49:13.2"), so that the text reads back as the
// value to the 100 ms an image keeps.
std::string TimeFieldText(TimeValue value);

// The display text of a running time counted in milliseconds, as TimeText writes it; a count
// too large for a TimeValue shows as the longest one.
std::string ElapsedTimeText(uint64_t ms);

// The time a 16-bit image word stands for: a count of 100 ms, or one of the special values.
TimeValue WordToTime(uint16_t word);

// The image word of a time. Times too long for a word become kLongestTimeWord,
// except that a word of 0xFFFE (an older layout's STOP duration read as 6 553 400 ms) stays STOP;
// no other time ever turns into a special value.
uint16_t TimeToWord(TimeValue value);

// The time a typed text stands for, or kNoTime when it cannot be read.
TimeValue ParseTimeText(const std::string& text);

#endif
