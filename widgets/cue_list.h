#ifndef CORVANE_WIDGETS_CUE_LIST_H
#define CORVANE_WIDGETS_CUE_LIST_H

#include <wx/listctrl.h>

#include "show/show_model.h"

// Shows the steps of one memory, one row per used slot; the memory itself belongs to the show
// document. Rows are found by their item data (the slot index), never by position.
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
    // Selects the row of slot index alone; index -1, or a slot without a row, selects none.
    void SelectStep(int index);

    // Shows the row of slot index in bold, as the step a preview plays, without selecting it;
    // index -1 marks none.
    void MarkPlaying(int index);
    // The slot whose row is bold, or -1.
    int PlayingStep() const;

private:
    long FindRow(int index);
    long InsertRow(int index, long position);
    void ShowTimes(long row, const StepSlots& memory, int index);
};

#endif
