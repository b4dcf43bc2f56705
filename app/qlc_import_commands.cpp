// File > Import QLC+ Workspace…: a workspace's functions into memories and its rig into the
// show, as one change of the document, then its report.

#include <memory>
#include <string>
#include <vector>

#include <wx/filedlg.h>
#include <wx/msgdlg.h>

#include "app/editor_frame.h"
#include "dialogs/qlc_import_dlg.h"
#include "files/fixture_library.h"
#include "files/qlc_import.h"
#include "files/qlc_workspace.h"

namespace {

constexpr char kCaption[] = "Import QLC+ Workspace";

// Only exactly one takes the singular, so an empty rig reads "0 fixtures".
std::string Fixtures(size_t count)
{
    return count == 1 ? std::string("1 fixture") : std::to_string(count) + " fixtures";
}

}  // namespace

void dxEditorFrame::OnImportQlcWorkspace(wxCommandEvent&)
{
    wxFileDialog files(this, kCaption, "", "", "QLC+ workspace (*.qxw)|*.qxw|All files|*",
                       wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (files.ShowModal() != wxID_OK)
        return;
    ImportQlcWorkspaceFile(files.GetPath());
}

// Returns true only once the document has taken the import. An unreadable file, a workspace
// without memories, a cancelled dialog and a refused change all return false, and the document is
// not touched before ImportMemories.
bool dxEditorFrame::ImportQlcWorkspaceFile(const wxString& path)
{
    QlcWorkspace workspace;
    std::string problem;
    if (!ReadQlcWorkspaceFile(path.utf8_string(), &workspace, &problem)) {
        ShowMessage({"The workspace \"" + path.utf8_string() + "\" could not be read: " + problem +
                         ".",
                     kCaption});
        return false;
    }
    const FixtureLibrary& library = InstalledFixtureLibrary();
    // This first conversion only feeds the dialog; what is imported comes from a second one, made
    // with the default duration chosen there.
    const QlcImport proposal = ImportQlcWorkspace(workspace, &library);
    // Judged by the memories alone: a workspace that holds just a rig is turned down as well.
    if (proposal.memories.empty()) {
        ShowMessage({"The workspace \"" + path.utf8_string() +
                         "\" has no chaser, sequence or scene to import.",
                     kCaption});
        return false;
    }
    dxQlcImportDlg dialog(this, proposal, m_document.ReadRef());
    if (dialog.ShowModal() != wxID_OK)
        return false;
    const std::vector<QlcPlacement> placed = dialog.GetChosen();
    // The placements' indexes are used on this second result, so both conversions must list the
    // same memories in the same order.
    const QlcImport import = ImportQlcWorkspace(workspace, &library, dialog.GetDefaultDuration());

    // The workspace's rig replaces the show's; a different one only when the user says so.
    const Rig& current = m_document.CurrentRig();
    // Null means that the show's rig stays. Otherwise it points into import, which must outlive
    // the call to ImportMemories.
    const Rig* rig = import.rig.empty() ? nullptr : &import.rig;
    // No question is needed when the show has no rig yet or already has the same one.
    if (rig && !current.empty() && current != import.rig) {
        wxMessageDialog question(
            this,
            wxString::FromUTF8("The workspace's rig (" + Fixtures(import.rig.fixtures.size()) +
                               ") differs from the show's (" + Fixtures(current.fixtures.size()) +
                               "). Replace the show's rig with it?\n\nNo keeps the show's rig; "
                               "the levels land on the same channels all the same."),
            "Replace Rig", wxYES_NO | wxCANCEL | wxCENTRE);
        const int answer = question.ShowModal();
        // Cancel gives up the whole import, while No drops only the rig and still brings in the
        // memories.
        if (answer == wxID_CANCEL)
            return false;
        if (answer == wxID_NO)
            rig = nullptr;
    }
    std::vector<ImportedMemory> memories;
    for (const QlcPlacement& place : placed)
        memories.push_back({place.target, import.memories[place.index].steps});
    // Memories and rig go in by one call, so they form a single change; if it fails, no report
    // follows.
    if (!ShowOutcome(m_document.ImportMemories(kCaption, kCaption, memories, rig)))
        return false;
    std::vector<std::string> report = QlcImportReport(import, placed);
    // A workspace rig with a null pointer can only come from the answer No, and the report then
    // opens with that.
    if (!import.rig.empty() && !rig)
        report.insert(report.begin(), "The show keeps its own rig: the workspace's fixtures were "
                                      "not patched, their levels landed on the same channels.");
    dxImportReportDlg(this, "QLC+ Import Report", report).ShowModal();
    return true;
}
