#ifndef CORVANE_TOOLS_SHOW_PLOT_H
#define CORVANE_TOOLS_SHOW_PLOT_H

#include <string>

#include "show/show_model.h"

// The fill colour of a level in the plot, "#rrggbb": from a dark grey at 0 to amber at 255, each
// colour channel linear in the level, so a linear gradient between two levels passes through the
// colours of the levels between them.
std::string LevelColour(int level);

// Draws how memory plays as an SVG document: running time across, one row for each channel that
// the memory takes above 0, the level as the row's colour. Levels come from the Cuebank frame
// builder, so fades follow the export's rules; a hold is one rectangle per channel and a fade one
// rectangle filled with a linear gradient. A STOP, OFF or a step without duration would end the
// export: the plot marks the wait with a narrow band and goes on with the following steps, the
// next one fading from the waiting step's levels, as the controller does when the operator goes
// on. Every step start is a line labelled with the step number, fade and duration. title heads
// the picture. False, with *svg untouched, when the memory holds no step to play (an empty
// memory or only the image's placeholder step).
bool PlotMemory(const StepMemory& memory, const std::string& title, std::string* svg);

#endif
