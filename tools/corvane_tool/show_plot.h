#ifndef CORVANE_TOOLS_SHOW_PLOT_H
#define CORVANE_TOOLS_SHOW_PLOT_H

#include <string>
#include <vector>

#include "show/show_model.h"

// The fill colour of a level in the plot, "#rrggbb": from a dark grey at 0 to amber at 255, each
// colour channel linear in the level, so a linear gradient between two levels passes through the
// colours of the levels between them.
std::string LevelColour(int level);

// Draws how memory plays as an SVG document: running time across, one row for each channel that
// the memory takes above 0, the level as the row's colour. Levels and times come from the player
// at the Cuebank export's period, so fades and times are the export's; a hold is one rectangle
// per channel and a fade one rectangle filled with a linear gradient. Where playing waits (a
// STOP, OFF or a step without duration) a narrow band marks the wait and the picture goes on
// with the steps the player plays after it. Every step start is a line labelled with the step
// number, fade and duration. title heads the picture. An empty memory gives a picture without
// steps that says so. labels, when given, names what each channel is (by index 0..511, empty
// for none): a row's label is then its number and that name ("37 Spot 2 Pan").
std::string PlotMemory(const StepMemory& memory, const std::string& title,
                       const std::vector<std::string>* labels = nullptr);

#endif
