#ifndef CORVANE_DOCUMENT_CHASE_PLAN_H
#define CORVANE_DOCUMENT_CHASE_PLAN_H

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "show/chase_pattern.h"
#include "show/device_image.h"
#include "show/rig.h"
#include "show/show_model.h"

class ShowDocument;

// What the Build Chase dialog is opened on: the channels selected in the Editor (0-based,
// ascending), or the fixtures selected in the Fixtures pane (indexes into rig), which then
// count instead; and the Editor's levels, which every channel that is no item's keeps.
struct ChaseSource {
    std::vector<int> channels;
    std::vector<int> fixtures;
    Rig rig;
    std::array<uint8_t, kChannels> base{};
};

// The Build Chase dialog's fields as the user left them. The typed fields are the texts typed,
// read here, so that what a text gives is decided in one place.
struct ChaseForm {
    ChasePattern pattern = ChasePattern::Chase;
    int steps = 0;  // Random, Wave and Rainbow; 0 takes as many as there are items
    int on = 255;
    int off = 0;
    std::string fade = "0s";
    std::string duration = "1s";
    std::string seed = "1";
    int memory = 0;     // 0..29
    int firstStep = 1;  // 1..100
    bool replace = false;
};

// What the dialog shows of its fields, and whether OK may go on.
struct ChasePlan {
    std::vector<ChaseItem> items;
    // The fixtures (indexes into the source's rig) the items are, in order; empty for channels.
    std::vector<int> itemFixtures;
    // "12 channels: 1-12", or for Rainbow "4 lights (red, green, blue): 1-12", or for fixtures
    // "3 fixtures: Par 1, Par 2, Par 3", followed by those left out and why.
    std::string itemsText;
    // The fields that count for the pattern: the step count and the seed.
    bool takesCount = false;
    bool takesSeed = false;
    // The steps built, or the generator's refusal.
    ChaseSteps chase;
    // The slot the chase goes in at (0-based), as ShowDocument::BuildChase takes it.
    int first = 0;
    // Whether the document was asked where the steps go (ShowDocument::FitSteps), and the
    // image's pages before and after them; problem then holds the document's own refusal.
    bool placed = false;
    ImagePages pagesBefore{};
    ImagePages pagesAfter{};
    // "12 steps into memory 3 from step 1, inserted", and the pages: "Needs 11 more step
    // pages; 94 of 126 are left."
    std::string stepsText;
    std::string pagesText;
    // Why OK is refused, as the message says it; empty when OK builds the chase.
    std::string problem;
    // Preview plays chase.steps: the steps are built, whether or not they fit the show.
    bool CanPreview() const { return chase.built; }
};

// Why a chase cannot be built over no item at all.
extern const char kNoChaseChannels[];

// "1-12,15" for channels 0..11 and 14 (0-based in, 1-based out).
std::string ChannelListText(const std::vector<int>& channels);

// The plan of a chase over source with form's settings in document as it is; changes nothing.
ChasePlan PlanChase(const ShowDocument& document, const ChaseSource& source,
                    const ChaseForm& form);

#endif
