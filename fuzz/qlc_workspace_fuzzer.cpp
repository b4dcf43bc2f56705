// Reads any bytes as a QLC+ workspace and imports what it reads, as corvane-tool import-qlc and
// the editor do (without a fixture library, so every fixture is generic). Aborts when a refusal
// comes without a reason or leaves fixtures behind, when the rig is not valid, when a memory's
// steps do not match its count (built up to 100 steps, none beyond), when a step's times are none
// an image holds, or when a line of the report is empty.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "files/qlc_import.h"
#include "files/qlc_workspace.h"
#include "show/device_image.h"

namespace {

constexpr char kFuzzer[] = "qlc_workspace_fuzzer";

void Expect(bool holds, const char* what)
{
    if (holds)
        return;
    std::fprintf(stderr, "%s: broken: %s\n", kFuzzer, what);
    std::abort();
}

bool HeldTime(TimeValue time, bool fade)
{
    return (time >= 0 && time <= kMaxWordTime) || (!fade && (time == kTimeStop || time == kTimeOff));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QlcWorkspace workspace;
    std::string problem;
    if (!ReadQlcWorkspace(reinterpret_cast<const char*>(data), size, &workspace, &problem)) {
        Expect(!problem.empty(), "a refusal without a reason");
        Expect(workspace.fixtures.empty() && workspace.functions.empty(), "a refusal with content");
        return 0;
    }
    const QlcImport import = ImportQlcWorkspace(workspace, nullptr, 1500);
    Expect(RigProblem(import.rig).empty(), "a rig that is not valid");
    std::vector<QlcPlacement> placed;
    for (size_t i = 0; i < import.memories.size(); ++i) {
        const QlcMemory& memory = import.memories[i];
        Expect(memory.stepCount >= 0, "a negative step count");
        Expect(memory.stepCount > kSlots ? memory.steps.empty()
                                         : memory.steps.size() == static_cast<size_t>(memory.stepCount),
               "steps that do not match their count");
        for (const CueStep& step : memory.steps)
            Expect(HeldTime(step.fadeTime, true) && HeldTime(step.duration, false),
                   "a time an image does not hold");
        if (placed.size() < static_cast<size_t>(kMemories))
            placed.push_back({i, static_cast<int>(placed.size())});
    }
    for (const std::string& line : QlcImportReport(import, placed))
        Expect(!line.empty(), "an empty line in the report");
    return 0;
}
