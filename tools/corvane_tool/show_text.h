#ifndef CORVANE_TOOLS_SHOW_TEXT_H
#define CORVANE_TOOLS_SHOW_TEXT_H

#include <string>

#include "show/show_model.h"

// A time as the editor shows it ("0s", "2.0s", "12:34", "STOP", "-"). Where that text stands for
// another time than the exact one (the editor rounds down to 100 ms, and to whole seconds from a
// minute on), the milliseconds follow, so that two different times never read the same:
// "1:15 (75300 ms)".
std::string ShownTime(TimeValue value);

// "channel 7" or "channels 10-20", numbered from 1.
std::string ChannelRange(int first, int last);

// The show in a compact text form for reading and for version control: one line for each option,
// for each table of the settings and of the channels, and for each used step, so that a change of
// a step changes one line. Levels are runs of consecutive channels with one level
// ("10-20:255"), channels at 0 left out. Ends with a newline.
std::string ShowToText(const ShowData& show);

#endif
