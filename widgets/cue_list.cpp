/*
 * Keeps a three-column list of a memory's used steps, with the slot index as each row's item data,
 * so lookups work even when rows stand out of slot order. ShowStep updates one slot and ShowMemory
 * rebuilds the list; both fill the time columns through ShowTimes. Changes that are not a choice
 * run inside a QuietChange, which raises m_quiet so that OnSelectionEvent holds the resulting
 * events back. The playing mark has no field of its own: it is the bold font of the row.
 */
#include "widgets/cue_list.h"

#include <algorithm>

// A count instead of a flag lets scopes nest: when an inner one ends and takes it from 2 to 1,
// events are still held back.
class dxCueList::QuietChange {
public:
    explicit QuietChange(dxCueList& list) : m_list(list) { ++m_list.m_quiet; }
    ~QuietChange() { --m_list.m_quiet; }
    QuietChange(const QuietChange&) = delete;
    QuietChange& operator=(const QuietChange&) = delete;

private:
    dxCueList& m_list;
};

dxCueList::dxCueList(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                     long style)
    : wxListCtrl(parent, id, pos, size, style, wxDefaultValidator, "listCtrl")
{
    InsertColumn(0, "Nr", wxLIST_FORMAT_LEFT, 80);
    InsertColumn(1, "X-Fade", wxLIST_FORMAT_LEFT, 100);
    InsertColumn(2, "Duration", wxLIST_FORMAT_LEFT, 100);
    // Bound on the list itself, so these run before the event goes on to the window.
    Bind(wxEVT_LIST_ITEM_SELECTED, &dxCueList::OnSelectionEvent, this);
    Bind(wxEVT_LIST_ITEM_DESELECTED, &dxCueList::OnSelectionEvent, this);
}

// An event that is not skipped counts as handled and goes no further, so the window hears nothing
// while m_quiet is above zero.
void dxCueList::OnSelectionEvent(wxListEvent& event)
{
    if (m_quiet == 0)
        event.Skip();
}

long dxCueList::FindRow(int index)
{
    return FindItem(-1, static_cast<wxUIntPtr>(index));
}

// Slot 4 is shown as 5, while the item data keeps the 4 that FindRow looks for.
long dxCueList::InsertRow(int index, long position)
{
    const long row = InsertItem(position, wxString::Format("%d", index + 1));
    SetItemData(row, index);
    return row;
}

void dxCueList::ShowTimes(long row, const StepSlots& memory, int index)
{
    // A slot read as empty can still have been stored with a fade of kNoTime: its raw times show.
    const CueStep& step = memory.Slot(index);
    SetItem(row, 1, wxString::FromUTF8(TimeText(step.fadeTime)));
    SetItem(row, 2, wxString::FromUTF8(TimeText(step.duration)));
}

void dxCueList::ShowStep(const StepSlots& memory, int index)
{
    // The cast turns a negative index into a large number, so one comparison covers both ends.
    if (static_cast<unsigned>(index) >= kSlots)
        return;
    QuietChange quiet(*this);
    long row = FindRow(index);
    if (!memory.IsUsed(index)) {
        if (row >= 0)
            DeleteItem(row);
        return;
    }
    // With 3 rows shown, a new slot 10 goes in at position 3 and a new slot 1 at position 1.
    if (row < 0)
        row = InsertRow(index, std::min<long>(index, GetItemCount()));
    ShowTimes(row, memory, index);
}

void dxCueList::ShowMemory(const StepSlots& memory)
{
    QuietChange quiet(*this);
    DeleteAllItems();
    for (int index = 0; index < kSlots; ++index)
        if (memory.IsUsed(index))
            ShowTimes(InsertRow(index, GetItemCount()), memory, index);
}

int dxCueList::SelectedStep() const
{
    const long row = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    return row < 0 ? -1 : static_cast<int>(GetItemData(row));
}

// No QuietChange here: clearing the old rows and selecting the new one both send events to the
// window.
void dxCueList::SelectStep(int index)
{
    for (long row = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row >= 0;
         row = GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        SetItemState(row, 0, wxLIST_STATE_SELECTED);
    const long row = index < 0 ? -1 : FindRow(index);
    if (row >= 0) {
        SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                     wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        EnsureVisible(row);
    }
}

std::bitset<kSlots> dxCueList::SelectedSteps() const
{
    std::bitset<kSlots> steps;
    for (long row = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row >= 0;
         row = GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) {
        const auto index = static_cast<size_t>(GetItemData(row));
        if (index < kSlots)
            steps.set(index);
    }
    return steps;
}

void dxCueList::ShowSelectedRows(const std::bitset<kSlots>& steps, int current)
{
    QuietChange quiet(*this);
    for (long row = 0; row < GetItemCount(); ++row) {
        const auto index = static_cast<size_t>(GetItemData(row));
        const bool selected = index < kSlots && steps.test(index);
        if (selected != (GetItemState(row, wxLIST_STATE_SELECTED) != 0))
            SetItemState(row, selected ? wxLIST_STATE_SELECTED : 0, wxLIST_STATE_SELECTED);
    }
    // The range is checked first because test throws for a position outside the bitset.
    const long row = current >= 0 && current < kSlots && steps.test(current) ? FindRow(current) : -1;
    if (row >= 0) {
        SetItemState(row, wxLIST_STATE_FOCUSED, wxLIST_STATE_FOCUSED);
        EnsureVisible(row);
    }
}

namespace {

// Whether a row's own font is bold; a row without a font of its own is not.
bool IsBold(const wxFont& font)
{
    return font.IsOk() && font.GetWeight() >= wxFONTWEIGHT_BOLD;
}

}  // namespace

void dxCueList::MarkPlaying(int index)
{
    for (long row = 0; row < GetItemCount(); ++row) {
        const bool playing = static_cast<int>(GetItemData(row)) == index;
        if (playing == IsBold(GetItemFont(row)))
            continue;
        // Starting from the list's own font is what takes the bold off a row that has stopped
        // playing.
        wxFont font = GetFont();
        if (playing)
            font.MakeBold();
        SetItemFont(row, font);
    }
}

// Rows inserted anew have no font of their own, so after ShowMemory this gives -1 until
// MarkPlaying is called again.
int dxCueList::PlayingStep() const
{
    for (long row = 0; row < GetItemCount(); ++row)
        if (IsBold(GetItemFont(row)))
            return static_cast<int>(GetItemData(row));
    return -1;
}
