/*
 * Asks which memory to copy into, offering each one except the source. Leaving the source out
 * makes list rows and memory indexes differ, so m_memories holds the memory index of each row, and
 * Choose() and GetChosen() translate through it. OK and a double click both go through Validate(),
 * which insists on a selected row.
 */
#include "dialogs/copy_memory_dlg.h"

#include <wx/listbox.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {

wxString Steps(int count)
{
    if (count == 0)
        return "no steps";
    // The explicit wxString gives both arms of the conditional the same type.
    return count == 1 ? wxString("1 step") : wxString::Format("%d steps", count);
}

// "Memory 3 (Button 3)", or "Memory 3" for a memory without a caption.
wxString MemoryName(int memory, const std::vector<wxString>& captions)
{
    wxString name = wxString::Format("Memory %d", memory + 1);
    // The captions may be fewer than the memories; a missing one counts as empty.
    if (memory < static_cast<int>(captions.size()) && !captions[memory].empty())
        name << " (" << captions[memory] << ")";
    return name;
}

}  // namespace

dxCopyMemoryDlg::dxCopyMemoryDlg(wxWindow* parent, const std::vector<int>& stepCounts, int from,
                                 const std::vector<wxString>& captions)
    : wxDialog(parent, wxID_ANY, "Copy Memory To", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    const int border = 5;
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    const int copied = from >= 0 && from < static_cast<int>(stepCounts.size()) ? stepCounts[from] : 0;
    sizer->Add(new wxStaticText(this, wxID_ANY,
                                wxString::Format("Copy the %s of %s into:", Steps(copied),
                                                 MemoryName(from, captions))),
               0, wxALL, border * 2);

    wxArrayString lines;
    int firstEmpty = -1;
    for (int m = 0; m < static_cast<int>(stepCounts.size()); ++m) {
        if (m == from)
            continue;
        // The size before push_back is the row this memory is about to get. With from 0 and counts
        // 5, 3, 0, memory 1 takes row 0 and memory 2 takes row 1, so firstEmpty is 1, not 2.
        if (firstEmpty < 0 && stepCounts[m] == 0)
            firstEmpty = static_cast<int>(m_memories.size());
        m_memories.push_back(m);
        lines.Add(MemoryName(m, captions) + ": " + Steps(stepCounts[m]));
    }
    m_list = new wxListBox(this, kListId, wxDefaultPosition, wxSize(240, 320), lines, wxLB_SINGLE);
    // With no empty memory nothing is selected beforehand, so overwriting steps takes a deliberate
    // choice.
    if (firstEmpty >= 0)
        m_list->SetSelection(firstEmpty);
    // Goes through the same checks as OK before closing.
    m_list->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) {
        if (Validate() && TransferDataFromWindow())
            EndModal(wxID_OK);
    });
    sizer->Add(m_list, 1, wxLEFT | wxRIGHT | wxBOTTOM | wxEXPAND, border * 2);
    sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxBOTTOM, border);
    SetSizerAndFit(sizer);
    m_list->SetFocus();
}

// Takes a memory index, not a row. The source, or an index not in the list, clears the selection.
void dxCopyMemoryDlg::Choose(int memory)
{
    for (size_t line = 0; line < m_memories.size(); ++line)
        if (m_memories[line] == memory) {
            m_list->SetSelection(static_cast<int>(line));
            return;
        }
    m_list->SetSelection(wxNOT_FOUND);
}

// Gives the memory index of the selected row, or -1 when none is selected, which Validate() relies
// on.
int dxCopyMemoryDlg::GetChosen() const
{
    const int line = m_list->GetSelection();
    return line == wxNOT_FOUND ? -1 : m_memories[line];
}

bool dxCopyMemoryDlg::Validate()
{
    if (GetChosen() >= 0)
        return true;
    wxMessageBox("Choose the memory to copy into.", "Copy Memory To", wxOK | wxCENTRE);
    m_list->SetFocus();
    return false;
}
