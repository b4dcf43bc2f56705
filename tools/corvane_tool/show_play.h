#ifndef CORVANE_TOOLS_SHOW_PLAY_H
#define CORVANE_TOOLS_SHOW_PLAY_H

#include <ostream>
#include <string>

#include "tool_arguments.h"
#include "show/show_model.h"

// Exit status of play after Ctrl+C, as a shell reports a command ended by SIGINT.
constexpr int kExitInterrupted = 130;

// Plays request.memory of memory's show into OLA universe request.universe in real time, as
// `corvane-tool play` does: frames every 40 ms on absolute deadlines, a progress line on err when
// showProgress, waits for Enter on standard input when it is a terminal. name is the show's file
// for messages. Returns the exit status: 0 at the end, 1 when olad cannot be reached or goes
// away or the memory holds nothing to play, 130 after SIGINT.
int PlayMemory(const StepMemory& memory, const ToolRequest& request, const std::string& name,
               std::ostream& err, bool showProgress);

#endif
