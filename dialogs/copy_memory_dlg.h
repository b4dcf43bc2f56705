#ifndef CORVANE_DIALOGS_COPY_MEMORY_DLG_H
#define CORVANE_DIALOGS_COPY_MEMORY_DLG_H

#include <vector>

#include <wx/dialog.h>

class wxListBox;

// Asks which memory Copy Memory To copies the memory from into: a list of every other memory
// with the steps it holds, the first one without steps chosen at first. OK without a memory
// chosen is refused with a message and the dialog stays open.
class dxCopyMemoryDlg : public wxDialog {
public:
    static constexpr int kListId = 6000;

    // stepCounts holds the steps of each memory (0-based), from is the memory copied.
    dxCopyMemoryDlg(wxWindow* parent, const std::vector<int>& stepCounts, int from);

    // Chooses memory (0-based) as a click on its line does; the memory copied chooses none.
    void Choose(int memory);
    // The memory chosen (0-based), or -1.
    int GetChosen() const;

    bool Validate() override;

private:
    wxListBox* m_list;
    std::vector<int> m_memories;  // the memory of each line
};

#endif
