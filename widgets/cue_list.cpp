#include "widgets/cue_list.h"

dxCueList::dxCueList(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                     long style)
    : wxListCtrl(parent, id, pos, size, style, wxDefaultValidator, "listCtrl")
{
    InsertColumn(0, "Nr", wxLIST_FORMAT_LEFT, 80);
    InsertColumn(1, "X-Fade", wxLIST_FORMAT_LEFT, 100);
    InsertColumn(2, "Duration", wxLIST_FORMAT_LEFT, 100);
}

long dxCueList::FindRow(int index)
{
    return FindItem(-1, static_cast<wxUIntPtr>(index));
}

void dxCueList::SetStep(int index, TimeValue fadeTime, TimeValue duration, const uint8_t* levels)
{
    if (static_cast<unsigned>(index) >= kSlots)
        return;
    long row = FindRow(index);
    if (row < 0) {
        row = InsertItem(std::min<long>(index, GetItemCount()), wxString::Format("%d", index + 1));
        SetItemData(row, index);
    }
    m_slots.SetStep(index, fadeTime, duration, levels);
    SetItem(row, 1, wxString::FromUTF8(TimeText(fadeTime)));
    SetItem(row, 2, wxString::FromUTF8(TimeText(duration)));
}

void dxCueList::ClearStep(int index)
{
    if (static_cast<unsigned>(index) >= kSlots)
        return;
    m_slots.ClearStep(index);
    const long row = FindRow(index);
    if (row >= 0)
        DeleteItem(row);
}

int dxCueList::SelectedStep() const
{
    const long row = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    return row < 0 ? -1 : static_cast<int>(GetItemData(row));
}
