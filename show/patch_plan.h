#ifndef CORVANE_SHOW_PATCH_PLAN_H
#define CORVANE_SHOW_PATCH_PLAN_H

#include <string>
#include <string_view>
#include <vector>

#include "show/fixture_definition.h"
#include "show/rig.h"

// The rules of the patch dialog without a window: the definitions it offers and how the search
// field filters them, the address and names it proposes, the fixtures a patch makes and why a
// patch is refused.

// The most channels QLC+'s dimmer pack is given here: one universe.
constexpr int kMaxGenericDimmers = kRigChannels;

// QLC+'s dimmer pack ("Generic"/"Generic" in a workspace): one mode of channels dimmer channels,
// "Dimmer 1" .. "Dimmer N", named "N Channels" ("1 Channel"). channels is held to 1..512.
FixtureDefinition GenericDimmerDefinition(int channels);

// The definitions the patch dialog offers: "Generic Dimmer" first, then those of a library in
// its order. A search text keeps the entries whose maker and model hold every one of its words,
// ignoring case.
class PatchCatalogue {
public:
    // The label of the dimmer pack's entry, which has no definition of its own: its width is
    // chosen in the dialog.
    static constexpr const char* kGenericDimmer = "Generic Dimmer";

    explicit PatchCatalogue(const std::vector<FixtureDefinition>& definitions);

    // Every entry: 0 is the dimmer pack, i > 0 is definitions[i - 1].
    size_t size() const { return m_keys.size(); }
    bool IsGenericDimmer(size_t entry) const { return entry == 0; }
    // Null for the dimmer pack.
    const FixtureDefinition* Definition(size_t entry) const;
    std::string Maker(size_t entry) const;
    std::string Model(size_t entry) const;

    // The entries that match text, in order; an empty text (or one of blanks) keeps them all.
    std::vector<size_t> Matches(std::string_view text) const;

private:
    const std::vector<FixtureDefinition>* m_definitions;
    std::vector<std::string> m_keys;  // "maker model" in lower case
};

// What the user asks the patch dialog for: count fixtures of width channels each, the first at
// address, gap free channels between one and the next, named from name.
struct PatchRequest {
    int width = 1;
    int count = 1;
    int address = 1;
    int gap = 0;
    std::string name;
};

// The most fixtures of width channels, gap apart, that one universe holds (at least 1).
int MaxPatchCount(int width, int gap);

// The channels a request takes from its first to its last, gaps included.
int PatchSpan(const PatchRequest& request);

// The lowest address from which the whole span of the request (its fixtures and the gaps between
// them) is unpatched and within 512; 0 when there is none.
int ProposePatchAddress(const Rig& rig, const PatchRequest& request);

// The names of the fixtures: name itself for one fixture whose name is not taken; otherwise
// "name 1", "name 2", ... from the lowest number from which count names in a row are free.
std::vector<std::string> PatchNames(const Rig& rig, const std::string& name, int count);

// Why the request cannot be patched into rig, as the dialog says it: no name, a count or a gap
// out of range, an address outside 1..512, a block passing 512, or a block overlapping a patched
// fixture, named with its channels. Empty when it can.
std::string PatchProblem(const Rig& rig, const PatchRequest& request);

// The channels the request takes, as the dialog shows them: "Channels 1-56" ("Channel 7").
std::string PatchRangeText(const PatchRequest& request);

// The fixtures of the request in mode of definition, in address order, named by PatchNames.
std::vector<RigFixture> PatchedFixtures(const Rig& rig, const FixtureDefinition& definition,
                                        const FixtureMode& mode, const PatchRequest& request);

#endif
