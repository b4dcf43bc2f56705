#ifndef CORVANE_TOOLS_FIXTURE_LIST_H
#define CORVANE_TOOLS_FIXTURE_LIST_H

#include <ostream>
#include <string>

#include "files/fixture_library.h"

// fixtures: the library's definitions that hold every word of text, one line each ("Maker<TAB>
// Model<TAB>Mode (N ch); Mode (N ch)") or as JSON; with problems, the files it skipped instead.
// A library without any file gets one line on err naming the folders looked in. Returns the exit
// status, which is kExitDone: no match is no failure.
int ListFixtures(const FixtureLibrary& library, const std::string& text, bool json, bool problems,
                 std::ostream& out, std::ostream& err);

#endif
