#ifndef CORVANE_WIDGETS_CUE_LIST_H
#define CORVANE_WIDGETS_CUE_LIST_H

#include <wx/listctrl.h>

#include "show/show_model.h"

// Shows the steps of one memory, one row per used slot, and holds the memory's slots: the only
// copy of its steps. Rows are found by their item data (the slot index), never by position.
class dxCueList : public wxListCtrl, public StepMemory {
public:
    dxCueList(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style);

    void SetStep(int index, TimeValue fadeTime, TimeValue duration, const uint8_t* levels) override;
    void ClearStep(int index) override;
    TimeValue GetFadeTime(int index) const override { return m_slots.GetFadeTime(index); }
    TimeValue GetDuration(int index) const override { return m_slots.GetDuration(index); }
    const uint8_t* GetLevels(int index) const override { return m_slots.GetLevels(index); }

    int NextFreeSlot() const { return m_slots.NextFreeSlot(); }
    // The slot index of the first selected row, or -1 when no row is selected.
    int SelectedStep() const;

private:
    long FindRow(int index);

    StepSlots m_slots;
};

#endif
