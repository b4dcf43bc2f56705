/*
 * Turns a patch request into fixtures for a rig: it filters the definitions offered, proposes an
 * address and names, says why a request is refused and builds the fixtures. The rig is only read,
 * so adding the fixtures to it is left to the caller. PatchProblem has to accept a request before
 * PatchedFixtures is called, because the latter computes addresses without checking them. Both
 * take each address from FixtureAddress, so the channels checked are the channels patched.
 */
#include "show/patch_plan.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace {

// The cast matters because std::tolower is undefined for negative values, which bytes above 127
// are where char is signed.
std::string Lower(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

// Runs of blanks separate words and never yield an empty one, so a text of blanks gives no words
// at all. Matches and PatchProblem both rely on that.
std::vector<std::string> Words(const std::string& text)
{
    std::vector<std::string> words;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
            ++i;
        size_t end = i;
        while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end])))
            ++end;
        if (end > i)
            words.push_back(text.substr(i, end - i));
        i = end;
    }
    return words;
}

std::string Range(int first, int last)
{
    return first == last ? std::to_string(first)
                         : std::to_string(first) + "-" + std::to_string(last);
}

// The first channel of fixture i of the request.
int FixtureAddress(const PatchRequest& request, int i)
{
    // With address 1, width 4 and gap 2 the fixtures start at 1, 7 and 13.
    return request.address + i * (request.width + request.gap);
}

}  // namespace

FixtureDefinition GenericDimmerDefinition(int channels)
{
    channels = std::clamp(channels, 1, kMaxGenericDimmers);
    FixtureDefinition definition;
    definition.maker = "Generic";
    definition.model = "Generic";
    definition.type = "Dimmer";
    FixtureMode mode;
    mode.name = std::to_string(channels) + (channels == 1 ? " Channel" : " Channels");
    mode.channels.reserve(static_cast<size_t>(channels));
    for (int c = 0; c < channels; ++c) {
        FixtureChannel channel;
        channel.name = "Dimmer " + std::to_string(c + 1);
        channel.kind = ChannelKind::Dimmer;
        mode.channels.push_back(channel);
    }
    definition.modes.push_back(std::move(mode));
    return definition;
}

// Keeps only a pointer to definitions, so the vector must outlive the catalogue. Adding, removing
// or reordering its elements afterwards would put m_keys out of step with it, as entry i is read
// from definitions[i - 1].
PatchCatalogue::PatchCatalogue(const std::vector<FixtureDefinition>& definitions)
    : m_definitions(&definitions)
{
    m_keys.reserve(definitions.size() + 1);
    m_keys.push_back(Lower(kGenericDimmer));
    for (const FixtureDefinition& definition : definitions)
        m_keys.push_back(Lower(definition.maker + " " + definition.model));
}

const FixtureDefinition* PatchCatalogue::Definition(size_t entry) const
{
    // An entry past the end gives null just as the dimmer pack does, so Maker and Model answer
    // "Generic" and "Dimmer" for both.
    if (entry == 0 || entry >= m_keys.size())
        return nullptr;
    return &(*m_definitions)[entry - 1];
}

std::string PatchCatalogue::Maker(size_t entry) const
{
    const FixtureDefinition* definition = Definition(entry);
    return definition ? definition->maker : std::string("Generic");
}

std::string PatchCatalogue::Model(size_t entry) const
{
    const FixtureDefinition* definition = Definition(entry);
    return definition ? definition->model : std::string("Dimmer");
}

std::vector<size_t> PatchCatalogue::Matches(std::string_view text) const
{
    const std::vector<std::string> words = Words(Lower(text));
    std::vector<size_t> matches;
    matches.reserve(m_keys.size());
    for (size_t entry = 0; entry < m_keys.size(); ++entry) {
        const std::string& key = m_keys[entry];
        bool all = true;
        // Words match anywhere in the key and in any order, so "dim gen" finds "generic dimmer".
        // Without words the loop does not run and the entry is kept.
        for (const std::string& word : words)
            if (key.find(word) == std::string::npos) {
                all = false;
                break;
            }
        if (all)
            matches.push_back(entry);
    }
    return matches;
}

int MaxPatchCount(int width, int gap)
{
    // A width of at least 1 and a gap of at least 0 keep the divisor below from being zero.
    width = std::max(width, 1);
    gap = std::max(gap, 0);
    // The last fixture needs no gap after it, so one gap is added to the channels before dividing.
    // Width 10 and gap 2 give 514 / 12 = 42 fixtures, which take 420 + 82 = 502 channels; a 43rd
    // would end at 514.
    return std::max(1, (kRigChannels + gap) / (width + gap));
}

int PatchSpan(const PatchRequest& request)
{
    return request.count * request.width + (request.count - 1) * request.gap;
}

int ProposePatchAddress(const Rig& rig, const PatchRequest& request)
{
    // The gaps have to be free here as well, which is stricter than PatchProblem: that one lets
    // other fixtures lie in the gaps.
    const int span = PatchSpan(request);
    if (span < 1 || span > kRigChannels)
        return 0;
    return FirstFreeAddress(rig, span);
}

std::vector<std::string> PatchNames(const Rig& rig, const std::string& name, int count)
{
    std::set<std::string> taken;
    for (const RigFixture& fixture : rig.fixtures)
        taken.insert(fixture.name);
    if (count == 1 && !taken.count(name))
        return {name};
    // A taken number cuts the run short and the search starts again one higher. With "Par 2" taken
    // and a count of 2, first = 1 yields only "Par 1", first = 2 nothing, and first = 3 gives "Par
    // 3" and "Par 4". The rig holds finitely many names, so a free run is found.
    for (int first = 1;; ++first) {
        std::vector<std::string> names;
        for (int n = first; n < first + count; ++n) {
            std::string numbered = name + " " + std::to_string(n);
            if (taken.count(numbered))
                break;
            names.push_back(std::move(numbered));
        }
        if (static_cast<int>(names.size()) == count)
            return names;
    }
}

std::string PatchProblem(const Rig& rig, const PatchRequest& request)
{
    if (Words(request.name).empty())
        return "Give the fixtures a name.";
    if (request.width < 1 || request.width > kRigChannels)
        return "A fixture of " + std::to_string(request.width) + " channels cannot be patched.";
    // The width has been checked by now, and MaxPatchCount takes a negative gap as 0, so the limit
    // is usable before the gap's own check.
    const int most = MaxPatchCount(request.width, request.gap);
    if (request.count < 1 || request.count > most)
        return "The count must be between 1 and " + std::to_string(most) + ".";
    if (request.gap < 0 || request.gap > kRigChannels - 1)
        return "The gap must be between 0 and " + std::to_string(kRigChannels - 1) + ".";
    if (request.address < 1 || request.address > kRigChannels)
        return "The address must be between 1 and " + std::to_string(kRigChannels) + ".";
    // Count, gap and address must be in range before this sum. Four fixtures of 4 channels from
    // address 500 without gaps end at 515 and are refused.
    const int last = FixtureAddress(request, request.count - 1) + request.width - 1;
    if (last > kRigChannels)
        return "The fixtures would take channels " + Range(request.address, last) +
               ", past channel " + std::to_string(kRigChannels) + ".";
    for (int i = 0; i < request.count; ++i) {
        const int first = FixtureAddress(request, i);
        const int end = first + request.width - 1;
        // Two ranges share a channel exactly when each starts no later than the other ends.
        // Testing fixture by fixture leaves the gaps out.
        for (const RigFixture& other : rig.fixtures)
            if (first <= other.LastAddress() && other.address <= end)
                return (first == end ? "Channel " + Range(first, end) + " overlaps"
                                     : "Channels " + Range(first, end) + " overlap") +
                       " the fixture \"" + other.name + "\" at " +
                       Range(other.address, other.LastAddress()) + ".";
    }
    return {};
}

std::string PatchRangeText(const PatchRequest& request)
{
    const int last = FixtureAddress(request, request.count - 1) + request.width - 1;
    return (last == request.address ? "Channel " : "Channels ") + Range(request.address, last);
}

std::vector<RigFixture> PatchedFixtures(const Rig& rig, const FixtureDefinition& definition,
                                        const FixtureMode& mode, const PatchRequest& request)
{
    const std::vector<std::string> names = PatchNames(rig, request.name, request.count);
    std::vector<RigFixture> fixtures;
    fixtures.reserve(names.size());
    // PatchNames returns exactly count names, so names[i] exists for each fixture.
    for (int i = 0; i < request.count; ++i)
        fixtures.push_back(PatchedFixture(names[static_cast<size_t>(i)], definition, mode,
                                          FixtureAddress(request, i)));
    return fixtures;
}
