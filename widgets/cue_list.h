#ifndef CORVANE_WIDGETS_CUE_LIST_H
#define CORVANE_WIDGETS_CUE_LIST_H

#include <bitset>

#include <wx/listctrl.h>

#include "show/show_model.h"

// Shows the steps of one memory, one row per used slot; the memory itself belongs to the show
// document. Rows are found by their item data (the slot index), never by position.
//
// The list's selection events (wxEVT_LIST_ITEM_SELECTED and _DESELECTED) tell of the user's
// choice, and of SelectStep, which selects as a click does. What the program only shows (rows
// brought up to date, ShowSelectedRows) sends none: a view that follows the window's selection
// must not feed it back as a choice.
class dxCueList : public wxListCtrl {
public:
    dxCueList(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style);

    // Brings the row of slot index up to date with memory: a step stored in a slot without a row
    // gets one at the position of its index (at the end when there are fewer rows), an existing
    // row keeps its place, and the row of an emptied slot goes.
    void ShowStep(const StepSlots& memory, int index);
    // Shows every step of memory in slot order, as after loading a show. The selection goes.
    void ShowMemory(const StepSlots& memory);

    // The slot index of the first selected row, or -1 when no row is selected.
    int SelectedStep() const;
    // Selects the row of slot index alone, as a click on it does; index -1, or a slot without a
    // row, selects none.
    void SelectStep(int index);
    // The slots whose rows are selected.
    std::bitset<kSlots> SelectedSteps() const;
    // Selects exactly the rows of the slots in steps (slots without a row are passed over),
    // without a selection event; the row of slot current, when it is one of them, gets the focus
    // and is scrolled into view.
    void ShowSelectedRows(const std::bitset<kSlots>& steps, int current = -1);

    // Shows the row of slot index in bold, as the step a preview plays, without selecting it;
    // index -1 marks none.
    void MarkPlaying(int index);
    // The slot whose row is bold, or -1.
    int PlayingStep() const;

private:
    // Holds back the list's selection events while the program changes the rows.
    class QuietChange;
    void OnSelectionEvent(wxListEvent& event);

    long FindRow(int index);
    long InsertRow(int index, long position);
    void ShowTimes(long row, const StepSlots& memory, int index);

    int m_quiet = 0;
};

#endif
