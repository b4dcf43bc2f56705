// Reads any bytes as a QLC+ fixture definition the way the fixture library does. Aborts when a
// refusal comes without a reason, or when an accepted definition breaks what the library promises
// its users: a maker, a model and at least one mode, each mode named with 1..512 named channels,
// every capability a range within 0..255 with Min not above Max, every head's channels inside its
// mode, and every fine link pointing at a coarse channel of the same kind and head (and none from
// a channel that is not fine).

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "files/fixture_library.h"

namespace {

constexpr char kFuzzer[] = "fixture_definition_fuzzer";

void Expect(bool holds, const char* what)
{
    if (holds)
        return;
    std::fprintf(stderr, "%s: broken: %s\n", kFuzzer, what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FixtureDefinition definition;
    std::string problem;
    if (!ReadFixtureDefinition(reinterpret_cast<const char*>(data), size, &definition, &problem)) {
        Expect(!problem.empty(), "a refusal without a reason");
        return 0;
    }
    Expect(!definition.maker.empty() && !definition.model.empty(), "an empty maker or model");
    Expect(!definition.modes.empty(), "a definition without a mode");
    for (const FixtureMode& mode : definition.modes) {
        Expect(!mode.name.empty(), "a mode without a name");
        Expect(!mode.channels.empty() && mode.channels.size() <= kMaxModeChannels,
               "a mode's channel count");
        const int count = static_cast<int>(mode.channels.size());
        for (const std::vector<int>& head : mode.heads)
            for (const int index : head)
                Expect(index >= 0 && index < count, "a head's channel outside its mode");
        for (const FixtureChannel& channel : mode.channels) {
            Expect(!channel.name.empty(), "a channel without a name");
            Expect(channel.head >= -1 && channel.head < static_cast<int>(mode.heads.size()),
                   "a channel's head");
            Expect(channel.capabilities != nullptr, "a channel without its capability list");
            for (const FixtureCapability& capability : *channel.capabilities)
                Expect(0 <= capability.min && capability.min <= capability.max &&
                           capability.max <= 255,
                       "a capability's range");
            if (channel.fineOf < 0)
                continue;
            Expect(channel.fine, "a link from a channel that is not fine");
            Expect(channel.fineOf < count, "a fine link outside its mode");
            const FixtureChannel& coarse = mode.channels[static_cast<std::size_t>(channel.fineOf)];
            Expect(!coarse.fine && coarse.kind == channel.kind && coarse.head == channel.head,
                   "a fine link to another kind, head or a fine channel");
        }
    }
    return 0;
}
