// Reads any bytes as a rig file the way the editor opens one. Aborts when a refusal comes without
// a reason or leaves fixtures behind, when an accepted rig is not valid (fixtures within 1..512,
// none sharing a channel, unique names, fine links inside their fixture), or when an accepted rig
// written again does not read back as the same rig and the same text.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "files/rig_json.h"

namespace {

constexpr char kFuzzer[] = "rig_file_fuzzer";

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
    const std::string text(reinterpret_cast<const char*>(data), size);
    Rig rig;
    std::string problem;
    if (!ParseRigFile(text, &rig, &problem)) {
        Expect(!problem.empty(), "a refusal without a reason");
        Expect(rig.empty(), "a refusal that keeps fixtures");
        return 0;
    }
    Expect(RigProblem(rig).empty(), "an accepted rig that is not valid");
    const std::string written = RigFileText(rig);
    Rig again;
    Expect(ParseRigFile(written, &again, &problem), "a written rig that does not read back");
    Expect(again == rig, "a rig that reads back changed");
    Expect(RigFileText(again) == written, "a rig whose text changes when written again");
    return 0;
}
