#ifndef CORVANE_SHOW_VIEW_PAGES_H
#define CORVANE_SHOW_VIEW_PAGES_H

#include <string>
#include <vector>

#include "show/show_model.h"

// The controller models of the family, which differ in the controls that play their memories.
// In the order of the View Mode menu.
enum class ControllerModel { Pad, Slide, PadSlide, Rail, FerroMini, Orbis };

// One page of the editor's notebook: its caption, named after the control that plays the memory
// on the model ("Button 3", "Fader 2", "Button Up"), and the memory it shows (0..29).
struct ViewPage {
    std::string caption;
    int memory;
};

// The pages a model shows, in page order. The Pad, Slide and PadSlide models add their Up, Down
// (Out) and Store buttons' pages when the playback option is on (PlaybackOptionOn); the other
// models do not read it. A memory's page position is not its number: in the Slide model the
// page of memory 16 is the eighth.
std::vector<ViewPage> ViewModePages(ControllerModel model, const DeviceSettings& settings);

#endif
