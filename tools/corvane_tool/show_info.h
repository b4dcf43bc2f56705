#ifndef CORVANE_TOOLS_SHOW_INFO_H
#define CORVANE_TOOLS_SHOW_INFO_H

#include <cstdint>
#include <string>
#include <vector>

#include "show/device_image.h"

// A plain-text account of show, one item to a line: the layout version names, each memory that
// holds steps with its number of steps and its running time as the player plays it, the steps
// an image leaves out (in the words of the editor's question before a save), the options by
// name, the special tables in use, and the pages the show takes in an image against its page
// limit. A JSON show is described with its times exactly as written, as the layout build
// writes. Of a version that names no layout only that is said, as nothing else can be read.
std::string DescribeShow(ShowData& show, uint8_t version);

// DescribeShow of the show the editor would load from the kImageSize bytes at image, under the
// layout its version byte names.
std::string DescribeShowImage(const uint8_t* image);

// DescribeLeftOutSteps's lines, each indented by two spaces and ended by a newline.
std::string IndentedLeftOutSteps(const std::vector<LeftOutSteps>& leftOut);

#endif
