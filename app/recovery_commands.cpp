#include <ctime>
#include <string>
#include <utility>

#include <wx/filename.h>
#include <wx/modalhook.h>

#include "app/editor_frame.h"
#include "app/recovery_question.h"
#include "document/recovery.h"
#include "widgets/channel_editor.h"

namespace {

// Counts the modal dialogs on screen: a window must not be destroyed under one.
class ModalDialogCount : public wxModalDialogHook {
public:
    ModalDialogCount() { Register(); }
    int Open() const { return m_open; }

protected:
    int Enter(wxDialog*) override
    {
        ++m_open;
        return wxID_NONE;
    }
    void Exit(wxDialog*) override { m_open = m_open > 0 ? m_open - 1 : 0; }

private:
    int m_open = 0;
};

const ModalDialogCount& ModalDialogs()
{
    static ModalDialogCount count;
    return count;
}

}  // namespace

void dxEditorFrame::StartUp(const wxString& file)
{
    wxString recoveredPath;
    const bool recovered = OfferLeftBehindShows(&recoveredPath);
    if (file.empty())
        return;
    if (recovered) {
        // The recovered show is newer than the file it came from: opening that file again would
        // only lose the changes. Another file replaces the recovered show as Open does, after
        // the "Save Changes" question.
        if (!recoveredPath.empty() && wxFileName(file).SameAs(wxFileName(recoveredPath)))
            return;
        if (!ConfirmLeaving(Leaving::Open))
            return;
    }
    OpenFile(file);
}

bool dxEditorFrame::OfferLeftBehindShows(wxString* recoveredPath)
{
    for (const LeftBehindShow& left : m_recovery->FindLeftBehind()) {
        const wxString originalPath = wxString::FromUTF8(left.originalPath);
        const int answer = dxAskToRecoverShow(this, originalPath, left.savedAt);
        if (answer == wxID_NO) {
            m_recovery->Discard(left);
            continue;
        }
        if (answer != wxID_YES)
            continue;  // closed without an answer: offered again at the next start
        auto show = NewEmptyShow();
        ShowRef ref = show->Ref();
        std::string error;
        if (!m_recovery->Load(left, ref, &error)) {
            ShowMessage({"The show left for recovery could not be read: " + error + ".",
                         "Recover Show"});
            continue;
        }
        m_document.Adopt(std::move(show), left.originalPath, true);
        m_recovery->Discard(left);
        m_editor->ClearLevels();
        ApplyViewMode(m_viewMode);
        UpdateTitle();
        *recoveredPath = originalPath;
        // One show is open at a time: any others stay for the next start.
        return true;
    }
    return false;
}

void dxEditorFrame::TickRecovery(std::chrono::steady_clock::time_point now)
{
    const ModalDialogCount& modalDialogs = ModalDialogs();  // counting from the first tick on
    const std::string& path = m_document.Path();
    m_recovery->Tick(m_document.ReadRef(), path, m_document.Revision(), m_document.IsModified(),
                     now);
    if (TerminationRequested() == 0)
        return;
    // Ended from outside (kill, logout): the changes go to the recovery file at once, and the
    // window closes without a question nobody would answer. Under a modal dialog the window
    // closes once the dialog has ended; the show is on disk already.
    if (m_document.IsModified() && !m_terminationWritten)
        m_recovery->Write(m_document.ReadRef(), path, std::time(nullptr));
    m_terminationWritten = true;
    if (modalDialogs.Open() > 0)
        return;
    m_timer.Stop();
    Close(true);
}
