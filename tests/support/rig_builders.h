#ifndef CORVANE_TESTS_SUPPORT_RIG_BUILDERS_H
#define CORVANE_TESTS_SUPPORT_RIG_BUILDERS_H

#include <string>
#include <utility>
#include <vector>

#include "show/rig.h"

namespace testsupport {

// A fixture named name at address with the channels given, of maker "Maker", model "Model" and
// mode "Mode".
inline RigFixture RigFixtureOf(const std::string& name, int address,
                               std::vector<RigChannel> channels)
{
    RigFixture fixture;
    fixture.name = name;
    fixture.maker = "Maker";
    fixture.model = "Model";
    fixture.mode = "Mode";
    fixture.address = address;
    fixture.channels = std::move(channels);
    return fixture;
}

}  // namespace testsupport

#endif
