// The document's import of memories and a rig from elsewhere, as one change: the show and the
// rig it leaves are built aside and checked whole, so a refusal changes nothing.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "document/show_document.h"
#include "show/device_image.h"

// Each memory given is replaced whole, and those not named keep their steps. A null rig keeps the
// present one.
Outcome ShowDocument::ImportMemories(const std::string& name, const char* caption,
                                     const std::vector<ImportedMemory>& memories, const Rig* rig)
{
    const auto refusal = [caption](std::string text) {
        // done and changed keep their default of false.
        Outcome outcome;
        outcome.message = Message{std::move(text), caption};
        return outcome;
    };
    auto show = std::make_unique<ShowData>(*m_show);
    std::vector<bool> taken(kMemories, false);
    for (const ImportedMemory& imported : memories) {
        if (imported.memory < 0 || imported.memory >= kMemories)
            return refusal("There is no memory " + std::to_string(imported.memory + 1) + ".");
        // Without this check the later entry would silently overwrite the earlier one.
        if (taken[imported.memory])
            return refusal("Memory " + std::to_string(imported.memory + 1) +
                           " is given twice.");
        taken[imported.memory] = true;
        if (imported.steps.size() > static_cast<size_t>(kSlots))
            return refusal("Memory " + std::to_string(imported.memory + 1) + " would get " +
                           std::to_string(imported.steps.size()) + " steps, and it holds " +
                           std::to_string(kSlots) + ".");
        StepSlots& slots = show->memories[imported.memory];
        // Emptied first: a memory of 8 steps that is given 3 ends with 3, and one given none ends
        // empty.
        slots = StepSlots();
        for (size_t k = 0; k < imported.steps.size(); ++k) {
            const CueStep& step = imported.steps[k];
            slots.SetStep(static_cast<int>(k), step.fadeTime, step.duration, step.levels);
        }
    }
    const ImagePages now = Pages();
    // Counted once all memories are in place, so no state halfway through the loop can cause a
    // refusal.
    const ImagePages then = CountImagePages(show->Ref());
    if (NoLongerFits(now, then))
        return refusal(NoLongerFitsText(now, then));
    Rig after = rig ? *rig : m_rig;
    // Nothing differs, so the import succeeds with changed left false, and ReplaceRig is not
    // called.
    if (SameShow(*show, *m_show) && after == m_rig) {
        Outcome outcome;
        outcome.done = true;
        return outcome;
    }
    // The copy and the rig are handed over here; neither may be used afterwards.
    return ReplaceRig(name, caption, std::move(after), std::move(show));
}
