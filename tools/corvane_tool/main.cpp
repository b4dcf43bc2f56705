#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include <unistd.h>

#include "tool_commands.h"

int main(int argc, char** argv)
{
    // A file size limit makes a write fail with EFBIG, reported as any failed write, rather than
    // kill the program with its temporary file left behind.
    std::signal(SIGXFSZ, SIG_IGN);
    const std::vector<std::string> args(argv + 1, argv + argc);
    return RunTool(args, std::cout, std::cerr, isatty(STDERR_FILENO) == 1);
}
