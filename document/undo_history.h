#ifndef CORVANE_DOCUMENT_UNDO_HISTORY_H
#define CORVANE_DOCUMENT_UNDO_HISTORY_H

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <variant>

#include "document/outcome.h"
#include "show/rig.h"
#include "show/show_model.h"

// A table with the options that go with it: a mask store also sets or clears mask present.
struct TableState {
    int table;  // which table, see ShowDocument's Table
    uint8_t bytes[kChannels];
    DeviceSettings settings;
};

// The rig, and the whole show when an operation changed it with the rig (a fixture re-addressed
// with its levels); show is null when only the rig changed.
struct RigState {
    Rig rig;
    std::unique_ptr<ShowData> show;
};

// What one operation changed, kept as the other side of the change: undo and redo both swap it
// with the show, so an entry holds one copy whichever way it was last applied.
using HistoryPayload = std::variant<CueStep, std::unique_ptr<StepSlots>,
                                    std::unique_ptr<TableState>, std::unique_ptr<DeviceSettings>,
                                    std::unique_ptr<ShowData>, std::unique_ptr<RigState>>;

struct HistoryEntry {
    std::string name;  // the operation as the Edit menu names it ("Paste 4 Steps")
    ChangeScope scope;
    int memory;
    int step;
    uint64_t revisionBefore;
    uint64_t revisionAfter;
    HistoryPayload payload;
};

// The entries that Undo and Redo walk, within a budget of bytes. A new entry drops the entries
// that could be redone, then the oldest ones until the whole history fits the budget again; an
// entry larger than the budget is not kept at all.
class UndoHistory {
public:
    static constexpr size_t kDefaultBudget = size_t{64} << 20;

    explicit UndoHistory(size_t budget = kDefaultBudget) : m_budget(budget) {}

    void Add(HistoryEntry entry);
    void Clear();

    bool CanUndo() const { return m_done > 0; }
    bool CanRedo() const { return m_done < m_entries.size(); }
    // The entry the next Undo or Redo applies; only when CanUndo or CanRedo.
    HistoryEntry& NextUndo() { return m_entries[m_done - 1]; }
    HistoryEntry& NextRedo() { return m_entries[m_done]; }
    const HistoryEntry& NextUndo() const { return m_entries[m_done - 1]; }
    const HistoryEntry& NextRedo() const { return m_entries[m_done]; }
    // Moves past the entry after it was undone or redone.
    void Undone() { --m_done; }
    void Redone() { ++m_done; }

    size_t Size() const { return m_entries.size(); }
    size_t UndoCount() const { return m_done; }
    // The bytes the entries take, and the most they took since the history was made.
    size_t Bytes() const { return m_bytes; }
    size_t PeakBytes() const { return m_peakBytes; }
    size_t Budget() const { return m_budget; }

    // The bytes one entry takes: the entry and what its payload holds elsewhere.
    static size_t EntryBytes(const HistoryEntry& entry);

private:
    std::deque<HistoryEntry> m_entries;
    size_t m_done = 0;  // entries before this index can be undone, the rest redone
    size_t m_bytes = 0;
    size_t m_peakBytes = 0;
    size_t m_budget;
};

#endif
