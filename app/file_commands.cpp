#include <unistd.h>

#include <climits>
#include <cstring>
#include <memory>
#include <vector>

#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/progdlg.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>

#include "app/editor_frame.h"
#include "files/cuebank_export.h"
#include "files/settings_file.h"
#include "show/device_image.h"
#include "show/time_value.h"
#include "widgets/channel_editor.h"
#include "widgets/cue_list.h"

namespace {

// An export that has run this long shows its progress and can be cancelled.
constexpr long kProgressDelayMs = 500;
// The shown progress is brought up to date at most this often: each update lets the toolkit
// run, which would slow a fast export down.
constexpr long kProgressUpdateMs = 50;

// Where a file dialog proposing name starts. wxFileDialog makes a relative name absolute against
// the working folder, and where that folder was removed wxWidgets only reports "Failed to get the
// working directory". Then the user is told what happened and what to do, and the dialog starts
// in the home folder with the name alone.
void PlaceFileDialog(wxWindow* parent, wxString* folder, wxString* name)
{
    char working[PATH_MAX];
    if (wxIsAbsolutePath(*name) || getcwd(working, sizeof working))
        return;
    wxMessageBox("The folder the editor was working in no longer exists: it was removed or "
                 "renamed while the editor ran.\n\nThe file dialog opens in your home folder. "
                 "Choose there the folder for the show.",
                 "Working Folder Missing", wxOK | wxCENTRE, parent);
    *folder = wxGetHomeDir();
    *name = wxFileName(*name).GetFullName();
}

}  // namespace

bool dxEditorFrame::ConfirmLeftOutSteps(const char* question)
{
    const std::vector<LeftOutSteps> lost = FindLeftOutSteps(Document());
    if (lost.empty())
        return true;
    const wxString text = wxString::FromUTF8(DescribeLeftOutSteps(lost));
    return wxMessageBox(wxString::Format("These steps would be left out:\n\n%s\n\n%s", text,
                                         question),
                        "Steps Left Out", wxYES_NO | wxNO_DEFAULT | wxCENTRE, this) == wxYES;
}

void dxEditorFrame::OnOpen(wxCommandEvent&)
{
    wxFileDialog dialog(this, "Load file", "", m_filePath, kSettingsFileWildcard,
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() == wxID_OK)
        LoadSettingsFile(dialog.GetPath());
}

void dxEditorFrame::OnSave(wxCommandEvent&)
{
    if (m_filePath.empty()) {
        wxFileDialog dialog(this, "Save file", "", kSettingsFileName, kSettingsFileWildcard,
                            wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
        if (dialog.ShowModal() == wxID_OK)
            SaveSettingsFile(dialog.GetPath());
        return;
    }
    SaveSettingsFile(m_filePath);
}

void dxEditorFrame::OnSaveAs(wxCommandEvent&)
{
    wxString folder, name = m_filePath;
    PlaceFileDialog(this, &folder, &name);
    wxFileDialog dialog(this, "Save file", folder, name, kSettingsFileWildcard,
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dialog.ShowModal() == wxID_OK)
        SaveSettingsFile(dialog.GetPath());
}

bool dxEditorFrame::LoadSettingsFile(const wxString& path)
{
    ShowRef show = Document();
    InputFile input;
    if (!LoadShowFile(show, path.utf8_string(), &input)) {
        // A file too short to be an image is ignored; one that cannot be read at all is reported.
        if (input.result != InputResult::Read) {
            const wxString reason =
                wxString::FromUTF8(input.result == InputResult::NotAFile
                                       ? "it is " + input.what + ", not a file"
                                       : std::string(std::strerror(input.error)));
            wxMessageBox(wxString::Format("Cannot read the file \"%s\": %s.", path, reason),
                         "Open Error", wxOK | wxCENTRE);
        }
        return false;
    }
    m_editor->ClearLevels();
    m_filePath = path;
    UpdateTitle();
    ApplyViewMode(m_viewMode);
    return true;
}

bool dxEditorFrame::SaveSettingsFile(const wxString& path)
{
    // A show that does not fit is refused before the question about left-out steps.
    const ImagePages pages = CountImagePages(Document());
    if (pages.used > pages.limit) {
        wxMessageBox(wxString::FromUTF8(TooManyStepsMessage(pages.limit)), "Export Error",
                     wxOK | wxCENTRE);
        return false;
    }
    if (!ConfirmLeftOutSteps("Save anyway?"))
        return false;
    std::string error;
    if (!SaveShowFile(Document(), path.utf8_string(), &error, nullptr)) {
        wxMessageBox(wxString::Format("The show could not be saved to \"%s\": %s.\n"
                                      "The file on disk was not changed.",
                                      path, wxString::FromUTF8(error)),
                     "Save Error", wxOK | wxCENTRE);
        return false;
    }
    m_filePath = path;
    UpdateTitle();
    return true;
}

void dxEditorFrame::OnExportCuebank(wxCommandEvent&)
{
    wxFileDialog dialog(this, "Export file", "",
                        wxString::FromUTF8(CuebankFileName(m_currentMemory)),
                        "Cuebank file(*.s*)|*.*", wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dialog.ShowModal() == wxID_OK)
        ExportCuebank(dialog.GetPath());
}

bool dxEditorFrame::ExportCuebank(const wxString& path)
{
    if (m_currentMemory < 0 || m_currentMemory >= kMemories)
        return false;

    std::unique_ptr<wxProgressDialog> progress;
    bool cancelled = false;
    wxStopWatch watch;
    long lastUpdate = 0;
    auto onProgress = [&](uint64_t recordedMs) {
        const long now = watch.Time();
        if (!progress) {
            if (now < kProgressDelayMs)
                return true;
            progress = std::make_unique<wxProgressDialog>(
                "Export to Cuebank", "Recorded 0s", 100, this,
                wxPD_APP_MODAL | wxPD_CAN_ABORT | wxPD_ELAPSED_TIME);
        } else if (now - lastUpdate < kProgressUpdateMs) {
            return true;
        }
        lastUpdate = now;
        const TimeValue shown = recordedMs > static_cast<uint64_t>(INT32_MAX)
                                    ? INT32_MAX
                                    : static_cast<TimeValue>(recordedMs);
        cancelled = !progress->Pulse("Recorded " + wxString::FromUTF8(TimeText(shown)));
        return !cancelled;
    };

    std::string error;
    const bool written = ::ExportCuebank(*m_cueLists[m_currentMemory], path.utf8_string(), &error,
                                         onProgress, m_cuebankWriteCheck);
    progress.reset();
    if (!written && !cancelled)
        wxMessageBox(wxString::Format("The Cuebank file \"%s\" could not be written: %s.", path,
                                      wxString::FromUTF8(error)),
                     "Export Error", wxOK | wxCENTRE);
    return written;
}
