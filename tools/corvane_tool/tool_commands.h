#ifndef CORVANE_TOOLS_TOOL_COMMANDS_H
#define CORVANE_TOOLS_TOOL_COMMANDS_H

#include <ostream>
#include <string>
#include <vector>

// Exit statuses of the program.
constexpr int kExitDone = 0;
constexpr int kExitFailed = 1;  // bad input or a failed write
constexpr int kExitUsage = 2;

// Runs the command that args (without the program name) ask for, writing results to out and
// messages to err; progress lines go to err only when showProgress is set. Returns the exit
// status; diff returns its own, as diff(1) does: kExitDone equal, kExitFailed different,
// kExitUsage for bad input too.
int RunTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
            bool showProgress);

#endif
