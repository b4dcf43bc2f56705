#ifndef CORVANE_DIALOGS_QLC_IMPORT_DLG_H
#define CORVANE_DIALOGS_QLC_IMPORT_DLG_H

#include <string>
#include <vector>

#include <wx/dialog.h>

#include "files/qlc_import.h"
#include "show/show_model.h"

class wxListCtrl;
class wxListEvent;
class wxSpinCtrl;
class wxSpinEvent;
class wxStaticText;
class wxTextCtrl;

// Chooses what of a QLC+ workspace is imported: a row for each chaser, sequence and scene (name,
// type, steps, pages; chasers and sequences first, then scenes, each in the workspace's order)
// with a check box and the memory it goes into, the duration of a step paced
// from QLC+'s console, and the pages the choice takes against what the show has. The chasers and
// sequences are chosen at first, into the memories that are empty, from memory 1 up in the
// workspace's order. OK is refused with a message, and the dialog stays open, while the choice
// does not fit: nothing chosen, a memory taken twice or none, more than 100 steps, more pages
// than the controller has.
class dxQlcImportDlg : public wxDialog {
public:
    static constexpr int kListId = 6000;
    static constexpr int kMemoryId = 6002;
    static constexpr int kDurationId = 6003;
    static constexpr int kPagesId = 6004;

    // show is the show the import goes onto; it must outlive the dialog.
    dxQlcImportDlg(wxWindow* parent, const QlcImport& import, const ShowRef& show);

    // Chooses the row of the list or leaves it out; a row chosen without a
    // memory gets the lowest empty memory no other row takes.
    void Choose(size_t row, bool chosen);
    // The memory (0..29) the row goes into.
    void SetTarget(size_t row, int memory);
    bool IsChosen(size_t row) const { return m_chosen[row]; }
    int Target(size_t row) const { return m_targets[row]; }

    // The chosen rows' functions (their index in the import's memories) with their memories, in
    // the list's order.
    std::vector<QlcPlacement> GetChosen() const;
    // The duration of a step paced from the console; meaningful after OK.
    TimeValue GetDefaultDuration() const { return m_duration; }
    // Why the choice cannot be imported; empty when it can.
    std::string ChoiceProblem() const;

    bool Validate() override;

private:
    void OnChecked(wxListEvent& event);
    void OnUnchecked(wxListEvent& event);
    void OnSelected(wxListEvent& event);
    void OnMemory(wxSpinEvent& event);
    // Brings the row's memory column and the pages line up to date.
    void ShowRow(size_t row);
    void ShowPages();
    int LowestFreeMemory() const;

    const QlcImport& m_import;
    ShowRef m_show;
    std::vector<size_t> m_order;  // the index in m_import.memories of each row
    std::vector<bool> m_chosen;   // by row
    std::vector<int> m_targets;   // by row; -1 for none
    TimeValue m_duration = kDefaultImportDuration;
    bool m_updating = false;
    wxListCtrl* m_list;
    wxSpinCtrl* m_memory;
    wxTextCtrl* m_durationField;
    wxStaticText* m_pages;
};

// The report of an import, one line each, with a "Copy" button that puts it on the clipboard.
class dxImportReportDlg : public wxDialog {
public:
    static constexpr int kReportId = 6000;
    static constexpr int kCopyId = 6001;

    dxImportReportDlg(wxWindow* parent, const wxString& title, const std::vector<std::string>& lines);

    const wxString& Text() const { return m_text; }
    // Puts the report on the clipboard as text; false when the clipboard cannot be opened.
    bool CopyToClipboard() const;

private:
    wxString m_text;
};

#endif
