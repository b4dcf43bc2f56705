/*
 * Measures undo entries and keeps a running byte total, which Add uses to trim the history to its
 * budget.
 */
#include "document/undo_history.h"

#include <utility>

namespace {

template <class T>
size_t HeldBytes(const std::unique_ptr<T>& held)
{
    return held ? sizeof(T) : 0;
}

size_t HeldBytes(const std::unique_ptr<RigState>& held)
{
    if (!held)
        return 0;
    // Strings count by length, not capacity, so this is an estimate.
    size_t bytes = sizeof(RigState) + (held->show ? sizeof(ShowData) : 0);
    for (const RigFixture& fixture : held->rig.fixtures)
        bytes += sizeof(RigFixture) + fixture.name.size() + fixture.maker.size() +
                 fixture.model.size() + fixture.mode.size() +
                 fixture.channels.size() * sizeof(RigChannel);
    for (const RigFixture& fixture : held->rig.fixtures)
        for (const RigChannel& channel : fixture.channels)
            bytes += channel.name.size();
    return bytes;
}

// The variant holds a CueStep inline, so sizeof(HistoryEntry) already covers it.
size_t HeldBytes(const CueStep&)
{
    return 0;
}

}  // namespace

size_t UndoHistory::EntryBytes(const HistoryEntry& entry)
{
    return sizeof(HistoryEntry) +
           std::visit([](const auto& held) { return HeldBytes(held); }, entry.payload);
}

void UndoHistory::Add(HistoryEntry entry)
{
    // With 5 entries and m_done at 3, the last two go.
    while (m_entries.size() > m_done) {
        m_bytes -= EntryBytes(m_entries.back());
        m_entries.pop_back();
    }
    m_bytes += EntryBytes(entry);
    m_entries.push_back(std::move(entry));
    ++m_done;
    // Every entry is undoable by now, so each drop from the front must also lower m_done.
    while (m_bytes > m_budget && !m_entries.empty()) {
        m_bytes -= EntryBytes(m_entries.front());
        m_entries.pop_front();
        --m_done;
    }
    // Taken after trimming, so a passing overshoot is not recorded.
    if (m_bytes > m_peakBytes)
        m_peakBytes = m_bytes;
}

void UndoHistory::Clear()
{
    // m_peakBytes stays, as it spans the history's whole life.
    m_entries.clear();
    m_done = 0;
    m_bytes = 0;
}
