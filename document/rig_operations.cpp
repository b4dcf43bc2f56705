// The document's operations on the rig: patch, remove, rename, re-address and change mode. Each
// builds the rig it leaves aside, checks it whole and takes it in one history entry, so a
// refusal leaves the rig and the show as they were.

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "document/show_document.h"

namespace {

// Each operation copies m_rig (a removal builds a new rig from the fixtures it keeps), edits the
// copy and hands it to ReplaceRig, which is the one place here where m_rig and m_show change.
// Indexes are checked against the current rig first, and in most edits RigFixtureProblem judges
// the changed fixture before RigProblem judges the whole. Moving a fixture can also carry its
// levels: a copy of the show is then changed and swapped in together with the rig, so one history
// entry covers both. Fixture indexes count from 0 and addresses from 1.
constexpr char kPatchCaption[] = "Patch Fixtures";
constexpr char kEditCaption[] = "Edit Fixture";
constexpr char kRemoveCaption[] = "Remove Fixtures";

Outcome Refusal(std::string text, const char* caption)
{
    Outcome outcome;
    outcome.message = Message{std::move(text), caption};
    return outcome;
}

// Names the history entry: one fixture gives "Patch Fixture", three give "Patch 3 Fixtures".
std::string Counted(size_t count, const char* what)
{
    return count == 1 ? std::string(what) + " Fixture"
                      : std::string(what) + " " + std::to_string(count) + " Fixtures";
}

// Indexes are shown counted from 1: index 4 in a rig of three reads "There is no fixture 5 in the
// rig of 3."
std::string NoFixture(int index, const Rig& rig)
{
    return "There is no fixture " + std::to_string(index + 1) + " in the rig of " +
           std::to_string(rig.fixtures.size()) + ".";
}

bool ValidIndex(const Rig& rig, int index)
{
    return index >= 0 && static_cast<size_t>(index) < rig.fixtures.size();
}

// Moves the levels of the count channels from channel from to channel to (both 1-based) in
// levels; the channels left are set to 0.
void MoveChannels(uint8_t* levels, int from, int to, int count)
{
    // Both ranges must lie within kChannels, since nothing is checked here; callers run
    // RigFixtureProblem on the new address first.
    uint8_t moved[kChannels];
    std::copy(levels + from - 1, levels + from - 1 + count, moved);
    // The ranges may overlap, so the old one is cleared before the new one is written. Moving 4
    // channels from 10 to 12 clears 10 to 13 and fills 12 to 15, leaving 10 and 11 at 0; clearing
    // last would wipe 12 and 13. Levels already at the target are overwritten.
    std::fill(levels + from - 1, levels + from - 1 + count, uint8_t{0});
    std::copy(moved, moved + count, levels + to - 1);
}

}  // namespace

// Takes ownership of after and show; a null show means that only the rig changes. The check comes
// before any member is moved from, so a refusal has nothing to restore.
Outcome ShowDocument::ReplaceRig(std::string name, const char* caption, Rig after,
                                 std::unique_ptr<ShowData> show)
{
    const std::string problem = RigProblem(after);
    if (!problem.empty())
        return Refusal(problem.substr(problem.find(": ") + 2) + ".", caption);
    // An unchanged rig counts as done but makes no history entry. A show passed in always makes
    // one, even when its levels are equal.
    if (after == m_rig && !show) {
        Outcome outcome;
        outcome.done = true;
        return outcome;
    }
    auto before = std::make_unique<RigState>();
    before->rig = std::move(m_rig);
    m_rig = std::move(after);
    ChangeScope scope = ChangeScope::Rig;
    // The old show goes into the entry only when a new one replaces it, and the wider scope tells
    // Commit that more than the rig changed.
    if (show) {
        before->show = std::move(m_show);
        m_show = std::move(show);
        scope = ChangeScope::Show;
    }
    return Commit(std::move(name), scope, -1, -1, std::move(before));
}

Outcome ShowDocument::PatchFixtures(const std::vector<RigFixture>& fixtures)
{
    if (fixtures.empty())
        return Refusal("There are no fixtures to patch.", kPatchCaption);
    Rig after = m_rig;
    for (const RigFixture& fixture : fixtures) {
        // Checked against the rig plus the fixtures accepted earlier in this batch; one refusal
        // drops the whole batch.
        const std::string problem = RigFixtureProblem(after, fixture);
        if (!problem.empty())
            return Refusal("The fixtures cannot be patched: " + problem + ".", kPatchCaption);
        after.fixtures.push_back(fixture);
    }
    return ReplaceRig(Counted(fixtures.size(), "Patch"), kPatchCaption, std::move(after));
}

Outcome ShowDocument::RemoveFixtures(const std::vector<int>& indexes)
{
    if (indexes.empty())
        return Refusal("There are no fixtures to remove.", kRemoveCaption);
    // A set, so an index given twice counts once: {2, 2} removes one fixture and is named "Remove
    // Fixture". All indexes refer to the rig before the removal.
    std::set<int> removed;
    for (const int index : indexes) {
        if (!ValidIndex(m_rig, index))
            return Refusal(NoFixture(index, m_rig), kRemoveCaption);
        removed.insert(index);
    }
    Rig after;
    for (size_t i = 0; i < m_rig.fixtures.size(); ++i)
        if (!removed.count(static_cast<int>(i)))
            after.fixtures.push_back(m_rig.fixtures[i]);
    return ReplaceRig(Counted(removed.size(), "Remove"), kRemoveCaption, std::move(after));
}

Outcome ShowDocument::RenameFixture(int index, const std::string& name)
{
    if (!ValidIndex(m_rig, index))
        return Refusal(NoFixture(index, m_rig), kEditCaption);
    Rig after = m_rig;
    // The name is judged only by the whole-rig check in ReplaceRig.
    after.fixtures[static_cast<size_t>(index)].name = name;
    return ReplaceRig("Rename Fixture", kEditCaption, std::move(after));
}

Outcome ShowDocument::ReaddressFixture(int index, int address, bool moveLevels)
{
    if (!ValidIndex(m_rig, index))
        return Refusal(NoFixture(index, m_rig), kEditCaption);
    Rig after = m_rig;
    RigFixture& fixture = after.fixtures[static_cast<size_t>(index)];
    // Read before the next line overwrites it, because fixture refers into after.
    const int from = fixture.address;
    fixture.address = address;
    // The fixture already stands in after, so its index goes along to identify it.
    const std::string problem = RigFixtureProblem(after, fixture, index);
    if (!problem.empty())
        return Refusal("The fixture cannot move: " + problem + ".", kEditCaption);
    // With the address unchanged no show is passed, so ReplaceRig can still recognise an edit that
    // changes nothing.
    if (!moveLevels || from == address)
        return ReplaceRig("Re-address Fixture", kEditCaption, std::move(after));

    const int count = static_cast<int>(fixture.channels.size());
    // m_show stays untouched until ReplaceRig takes this copy.
    auto show = std::make_unique<ShowData>(*m_show);
    for (StepSlots& memory : show->memories)
        for (int j = 0; j < kSlots; ++j) {
            if (!memory.IsUsed(j))
                continue;
            CueStep step = memory.Slot(j);
            MoveChannels(step.levels, from, address, count);
            memory.ExchangeSlot(j, step);
        }
    // A fine channel's entry is an offset to its coarse channel's, so it moves as it is.
    MoveChannels(show->mask16, from, address, count);
    return ReplaceRig("Re-address Fixture", kEditCaption, std::move(after), std::move(show));
}

Outcome ShowDocument::EditFixture(int index, const std::string& name, int address,
                                  const FixtureMode* mode, bool moveLevels)
{
    if (!ValidIndex(m_rig, index))
        return Refusal(NoFixture(index, m_rig), kEditCaption);
    Rig after = m_rig;
    RigFixture& fixture = after.fixtures[static_cast<size_t>(index)];
    // A copy, not a reference: the old address and channel count are needed after fixture has
    // changed.
    const RigFixture before = fixture;
    std::vector<std::string> changes;
    if (name != fixture.name) {
        fixture.name = name;
        changes.push_back("Rename Fixture");
    }
    // A null mode keeps the current one. Channels are compared too, so a mode of the same name
    // with different channels counts as a change.
    if (mode && (mode->name != fixture.mode || RigChannelsOf(*mode) != fixture.channels)) {
        fixture.mode = mode->name;
        fixture.channels = RigChannelsOf(*mode);
        changes.push_back("Change Mode");
    }
    if (address != fixture.address) {
        fixture.address = address;
        changes.push_back("Re-address Fixture");
    }
    // Checked once with all changes in place, so a new address is judged together with the new
    // mode's channels.
    const std::string problem = RigFixtureProblem(after, fixture, index);
    if (!problem.empty())
        return Refusal("The fixture cannot change: " + problem + ".", kEditCaption);
    // Two or more changes share the general name. With none, the name goes unused, since
    // ReplaceRig then makes no entry.
    const std::string entry = changes.size() == 1 ? changes.front() : "Edit Fixture";
    if (!moveLevels || before.address == address)
        return ReplaceRig(entry, kEditCaption, std::move(after));

    // Only channels that both modes have are moved, by position. Going from 16 channels to 8 moves
    // the first 8 and leaves the levels of the other 8 at the old address; going from 8 to 16 also
    // moves 8.
    const int count = static_cast<int>(std::min(before.channels.size(), fixture.channels.size()));
    auto show = std::make_unique<ShowData>(*m_show);
    for (StepSlots& memory : show->memories)
        for (int j = 0; j < kSlots; ++j) {
            if (!memory.IsUsed(j))
                continue;
            CueStep step = memory.Slot(j);
            MoveChannels(step.levels, before.address, address, count);
            memory.ExchangeSlot(j, step);
        }
    MoveChannels(show->mask16, before.address, address, count);
    return ReplaceRig(entry, kEditCaption, std::move(after), std::move(show));
}

// Replaces the rig as a whole and leaves the show's levels where they are.
Outcome ShowDocument::LoadRig(const Rig& rig)
{
    return ReplaceRig("Load Rig", "Load Rig", rig);
}

Outcome ShowDocument::ChangeFixtureMode(int index, const FixtureMode& mode)
{
    if (!ValidIndex(m_rig, index))
        return Refusal(NoFixture(index, m_rig), kEditCaption);
    Rig after = m_rig;
    RigFixture& fixture = after.fixtures[static_cast<size_t>(index)];
    // Address and levels stay as they are, so existing levels now fall to whatever channels the
    // new mode puts there.
    fixture.mode = mode.name;
    fixture.channels = RigChannelsOf(mode);
    const std::string problem = RigFixtureProblem(after, fixture, index);
    if (!problem.empty())
        return Refusal("The fixture cannot take the mode \"" + mode.name + "\": " + problem + ".",
                       kEditCaption);
    return ReplaceRig("Change Mode", kEditCaption, std::move(after));
}
