#ifndef CORVANE_TOOLS_SHOW_INFO_H
#define CORVANE_TOOLS_SHOW_INFO_H

#include <cstdint>
#include <string>
#include <vector>

#include "show/device_image.h"

// A plain-text account of the kImageSize bytes at image, one item to a line: the layout its
// version byte names, each memory that holds steps with its number of steps and running time,
// the options by name, the special tables in use, and the pages the show takes in an image
// against its page limit. The show is the one the editor would load from these bytes. Then the
// steps an image leaves out, in the words of the editor's question before a save: those of
// *leftOut when given (the show the image was made from), else those of the show read.
std::string DescribeShowImage(const uint8_t* image,
                              const std::vector<LeftOutSteps>* leftOut = nullptr);

// DescribeLeftOutSteps's lines, each indented by two spaces and ended by a newline.
std::string IndentedLeftOutSteps(const std::vector<LeftOutSteps>& leftOut);

#endif
