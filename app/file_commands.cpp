#include <unistd.h>

#include <cctype>
#include <climits>
#include <memory>
#include <vector>

#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/progdlg.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>

#include "app/editor_frame.h"
#include "document/progress_pacer.h"
#include "files/cuebank_export.h"
#include "files/settings_file.h"
#include "show/time_value.h"
#include "widgets/channel_editor.h"

namespace {

// Where a file dialog proposing name starts. wxFileDialog makes a relative name absolute against
// the working folder, and where that folder was removed wxWidgets only reports "Failed to get the
// working directory". Then the dialog starts in the home folder with the name alone, and the
// result is true so that the user is told what happened and what to do.
bool PlaceFileDialog(wxString* folder, wxString* name)
{
    char working[PATH_MAX];
    // getcwd gives null when the working folder cannot be named, for example after it was removed.
    // An absolute name needs no working folder, so it is left as it is.
    if (wxIsAbsolutePath(*name) || getcwd(working, sizeof working))
        return false;
    *folder = wxGetHomeDir();
    *name = wxFileName(*name).GetFullName();
    return true;
}

}  // namespace

void dxEditorFrame::OnOpen(wxCommandEvent&)
{
    if (!ConfirmLeaving(Leaving::Open))
        return;
    wxFileDialog dialog(this, "Load file", "", FilePath(), kSettingsFileWildcard,
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() == wxID_OK)
        OpenFile(dialog.GetPath());
}

void dxEditorFrame::OnSave(wxCommandEvent&)
{
    ShowOutcome(m_document.Save(*this));
}

void dxEditorFrame::OnSaveAs(wxCommandEvent&)
{
    const wxString path = ChooseShowPath(FilePath());
    if (!path.empty())
        SaveFile(path);
}

wxString dxEditorFrame::ChooseShowPath(const wxString& proposedName)
{
    wxString folder, name = proposedName;
    if (PlaceFileDialog(&folder, &name))
        ShowMessage({"The folder the editor was working in no longer exists: it was removed or "
                     "renamed while the editor ran.\n\nThe file dialog opens in your home folder. "
                     "Choose there the folder for the show.",
                     "Working Folder Missing"});
    // The dialog's own question about an existing file would see only the name typed, not the
    // one written, so the question is asked here once the extension is on.
    wxFileDialog dialog(this, "Save file", folder, name, kSettingsFileWildcard, wxFD_SAVE);
    if (dialog.ShowModal() != wxID_OK)
        return {};
    const wxString path = wxString::FromUTF8(WithShowExtension(dialog.GetPath().utf8_string()));
    const wxFileName file(path);
    if (!file.Exists(wxFILE_EXISTS_ANY))
        return path;
    wxMessageDialog replace(this,
                            "A file named \"" + file.GetFullName() + "\" already exists in \"" +
                                file.GetPath() + "\".\n\nReplace it?",
                            "Replace File", wxYES_NO | wxNO_DEFAULT);
    replace.SetYesNoLabels("&Replace", "&Cancel");
    return replace.ShowModal() == wxID_YES ? path : wxString();
}

bool dxEditorFrame::OpenFile(const wxString& path)
{
    if (!ShowOutcome(m_document.LoadSettingsFile(path.utf8_string())))
        return false;
    ShowOtherShow();
    return true;
}

bool dxEditorFrame::SaveFile(const wxString& path)
{
    return ShowOutcome(m_document.SaveSettingsFile(path.utf8_string(), *this));
}

void dxEditorFrame::OnExportCuebank(wxCommandEvent&)
{
    wxFileDialog dialog(this, "Export file", "",
                        wxString::FromUTF8(CuebankFileName(CurrentMemory())),
                        "Cuebank file(*.s*)|*.*", wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dialog.ShowModal() == wxID_OK)
        ExportCuebank(dialog.GetPath());
}

bool dxEditorFrame::ExportCuebank(const wxString& path)
{
    if (CurrentMemory() < 0 || CurrentMemory() >= kMemories)
        return false;
    const std::string sameFile = OutputIsInputProblem(path.utf8_string(), FilePath().utf8_string());
    if (!sameFile.empty()) {
        ShowMessage({"The Cuebank file could not be written: " + sameFile + ".", "Export Error"});
        return false;
    }

    std::unique_ptr<wxProgressDialog> progress;
    bool cancelled = false;
    wxStopWatch watch;
    ProgressPacer pacer(m_cuebankClock ? m_cuebankClock : [&watch] {
        return static_cast<int64_t>(watch.Time());
    });
    auto onProgress = [&](uint64_t recordedMs) {
        if (!pacer.Due())
            return true;
        if (!progress)
            progress = std::make_unique<wxProgressDialog>(
                "Export to Cuebank", "Recorded 0s", 100, this,
                wxPD_APP_MODAL | wxPD_CAN_ABORT | wxPD_ELAPSED_TIME);
        const wxString recorded = wxString::FromUTF8(ElapsedTimeText(recordedMs));
        cancelled = !progress->Pulse("Recorded " + recorded);
        return !cancelled;
    };

    std::string error;
    const bool written = ::ExportCuebank(m_document.Memory(CurrentMemory()), path.utf8_string(),
                                         &error, onProgress, m_cuebankWriteCheck);
    progress.reset();
    if (!written && !cancelled)
        ShowMessage({"The Cuebank file \"" + path.utf8_string() + "\" could not be written: " +
                         error + ".",
                     "Export Error"});
    // The recording ends at the first wait: the steps after it are named, as the file lacks them.
    if (written) {
        std::string notRecorded = StepsNotRecorded(m_document.Memory(CurrentMemory()));
        if (!notRecorded.empty()) {
            const auto first = static_cast<unsigned char>(notRecorded[0]);
            notRecorded[0] = static_cast<char>(std::toupper(first));
            ShowMessage({notRecorded + ".", "Export to Cuebank"});
        }
    }
    return written;
}
