#ifndef CORVANE_DOCUMENT_SELECTION_H
#define CORVANE_DOCUMENT_SELECTION_H

#include <array>
#include <bitset>

#include "document/outcome.h"
#include "show/show_model.h"

// The steps whose rows are selected in one memory's cue list, by step index.
using SelectedRows = std::bitset<kSlots>;

// What the window's commands act on: the current memory, its current step, and the rows
// selected in every cue list. The window holds one Selection and changes it only through the
// functions below; each cue list shows the rows of its memory, and a list's own selection event
// becomes a call of PickRow. A value, so every rule of how it moves is tested without a window.
//
// The current step is the step the commands last chose or the user last picked; it need not be a
// selected row (a step stored under another number, a row deleted) and stays when rows are only
// deselected.
class Selection {
public:
    // Memory 0 current, no current step, no row selected.
    Selection() = default;

    int Memory() const { return m_memory; }  // 0..29; -1 when no page is shown
    int Step() const { return m_step; }      // 0..99; -1 for none
    const SelectedRows& Rows(int memory) const;
    // The lowest selected step of memory, or -1 when no row of it is selected.
    int FirstRow(int memory) const;

    bool operator==(const Selection& other) const;
    bool operator!=(const Selection& other) const { return !(*this == other); }

    // The notebook shows the page of memory: it becomes current without a current step. With
    // memory -1 (no page shown) the step is kept.
    Selection PageShown(int memory) const;
    // The user selected the row of step in memory's list, which now has rows selected: memory
    // and step become current.
    Selection PickRow(int memory, int step, const SelectedRows& rows) const;
    // The user deselected rows of memory's list, which now has rows selected; the current
    // memory and step stay.
    Selection RowsChanged(int memory, const SelectedRows& rows) const;
    // Makes memory current for a step command. When it was not current already, the current
    // step becomes stepIfNew; the rows stay.
    Selection ForCommand(int memory, int stepIfNew) const;
    // step becomes the current step of the current memory; the rows stay.
    Selection AtStep(int step) const;
    // The selection after change of the document: a row that lost its step goes, and a memory
    // whose rows were all shown again (a whole memory or show changed, Undo or Redo) keeps no
    // selected row. The current memory and step stay.
    Selection AfterChange(const Outcome& change, const ShowData& show) const;
    // After Undo or Redo of one memory's step or steps: that memory becomes current, and the step
    // changed becomes current with its row alone selected when it still holds a step. Other
    // outcomes leave the selection as it is.
    Selection AfterHistory(const Outcome& outcome, const ShowData& show) const;

private:
    int m_memory = 0;
    int m_step = -1;
    std::array<SelectedRows, kMemories> m_rows{};
};

#endif
