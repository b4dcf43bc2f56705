/*
 * Works out the next selection from the present one. The functions that move it return a changed
 * copy and leave the object untouched, so the caller must keep the result. A memory index is
 * checked before it reaches m_rows, and a step outside its range is stored as -1. AfterChange and
 * AfterHistory take the Outcome of a document operation and expect the show as it stands after
 * that operation, because they ask which slots are still used.
 */
#include "document/selection.h"

namespace {

bool IsMemory(int memory)
{
    return memory >= 0 && memory < kMemories;
}

bool IsStep(int step)
{
    return step >= 0 && step < kSlots;
}

}  // namespace

const SelectedRows& Selection::Rows(int memory) const
{
    // Static because a reference to it is returned: an index that is no memory reads as an empty
    // row set.
    static const SelectedRows kNone;
    return IsMemory(memory) ? m_rows[memory] : kNone;
}

int Selection::FirstRow(int memory) const
{
    const SelectedRows& rows = Rows(memory);
    for (int step = 0; step < kSlots; ++step)
        if (rows.test(step))
            return step;
    return -1;
}

bool Selection::operator==(const Selection& other) const
{
    return m_memory == other.m_memory && m_step == other.m_step && m_rows == other.m_rows;
}

Selection Selection::PageShown(int memory) const
{
    Selection next = *this;
    if (!IsMemory(memory)) {
        next.m_memory = -1;
        return next;
    }
    next.m_memory = memory;
    // The step goes even when memory was current already.
    next.m_step = -1;
    return next;
}

Selection Selection::PickRow(int memory, int step, const SelectedRows& rows) const
{
    if (!IsMemory(memory))
        return *this;
    Selection next = *this;
    next.m_memory = memory;
    next.m_step = IsStep(step) ? step : -1;
    next.m_rows[memory] = rows;
    return next;
}

Selection Selection::RowsChanged(int memory, const SelectedRows& rows) const
{
    if (!IsMemory(memory))
        return *this;
    Selection next = *this;
    next.m_rows[memory] = rows;
    return next;
}

Selection Selection::ForCommand(int memory, int stepIfNew) const
{
    // With memory 3 current at step 7, ForCommand(3, 0) keeps step 7, while ForCommand(4, 0) gives
    // memory 4 and step 0.
    if (!IsMemory(memory) || memory == m_memory)
        return *this;
    Selection next = *this;
    next.m_memory = memory;
    next.m_step = IsStep(stepIfNew) ? stepIfNew : -1;
    return next;
}

Selection Selection::AtStep(int step) const
{
    Selection next = *this;
    next.m_step = IsStep(step) ? step : -1;
    return next;
}

Selection Selection::AfterChange(const Outcome& change, const ShowData& show) const
{
    Selection next = *this;
    switch (change.scope) {
    case ChangeScope::Step:
        if (!IsMemory(change.memory))
            break;
        // Undo and Redo show the memory's rows again as loaded; a step stored or deleted only
        // takes or leaves its own row.
        if (change.fromHistory)
            next.m_rows[change.memory].reset();
        else if (IsStep(change.step) && !show.memories[change.memory].IsUsed(change.step))
            next.m_rows[change.memory].reset(change.step);
        break;
    case ChangeScope::Memory:
        if (IsMemory(change.memory))
            next.m_rows[change.memory].reset();
        break;
    case ChangeScope::Show:
        for (SelectedRows& rows : next.m_rows)
            rows.reset();
        break;
    // These scopes touch no memory's steps, so the selected rows still match.
    case ChangeScope::Tables:
    case ChangeScope::Settings:
    case ChangeScope::Rig:
    case ChangeScope::None:
        break;
    }
    return next;
}

Selection Selection::AfterHistory(const Outcome& outcome, const ShowData& show) const
{
    if (!outcome.done || !IsMemory(outcome.memory) ||
        (outcome.scope != ChangeScope::Step && outcome.scope != ChangeScope::Memory))
        return *this;
    Selection next = *this;
    next.m_memory = outcome.memory;
    // Undoing an added step leaves its slot unused; the memory then becomes current with step -1
    // and no row selected.
    next.m_step = outcome.scope == ChangeScope::Step &&
                          IsStep(outcome.step) &&
                          show.memories[outcome.memory].IsUsed(outcome.step)
                      ? outcome.step
                      : -1;
    next.m_rows[outcome.memory].reset();
    if (next.m_step >= 0)
        next.m_rows[outcome.memory].set(next.m_step);
    return next;
}
