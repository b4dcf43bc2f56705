#ifndef CORVANE_DIALOGS_COPY_MEMORY_DLG_H
#define CORVANE_DIALOGS_COPY_MEMORY_DLG_H

#include <vector>

#include <wx/dialog.h>
#include <wx/string.h>

class wxListBox;

// Asks which memory Copy Memory To copies the memory from into: a list of every other memory
// with the caption of its page where one shows it and the steps it holds ("Memory 3 (Button 3):
// 2 steps"), the first one without steps chosen at first. OK without a memory
// chosen is refused with a message and the dialog stays open.
class dxCopyMemoryDlg : public wxDialog {
public:
    static constexpr int kListId = 6000;

    // stepCounts holds the steps of each memory (0-based), captions the caption of each one's
    // page (empty, or missing, for a memory no page shows); from is the memory copied.
    dxCopyMemoryDlg(wxWindow* parent, const std::vector<int>& stepCounts, int from,
                    const std::vector<wxString>& captions = {});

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
