#include <algorithm>
#include <cstdio>
#include <ctime>
#include <iterator>
#include <vector>
#include <string>
#include <utility>

#include <wx/filename.h>
#include <wx/modalhook.h>
#include <wx/statusbr.h>

#include "app/editor_frame.h"
#include "app/recovery_question.h"
#include "document/recovery.h"
#include "widgets/channel_editor.h"
#include "widgets/gtk_workarounds.h"

namespace {

// The modal dialogs on screen, innermost last: a window must not be destroyed under one, and an
// editor asked to end ends them first.
class OpenModalDialogs : public wxModalDialogHook {
public:
    OpenModalDialogs() { Register(); }
    bool Any() const { return !m_open.empty(); }
    // Ends the innermost dialog as cancelled, once: the dialogs around it follow at later
    // calls, after its own run has returned, as they would one by one under the user's hand.
    void EndInnermost()
    {
        if (!m_open.empty() && m_open.back() != m_ended && EndModalAsCancelled(m_open.back()))
            m_ended = m_open.back();
    }

protected:
    int Enter(wxDialog* dialog) override
    {
        m_open.push_back(dialog);
        return wxID_NONE;
    }
    void Exit(wxDialog* dialog) override
    {
        const auto found = std::find(m_open.rbegin(), m_open.rend(), dialog);
        if (found != m_open.rend())
            m_open.erase(std::next(found).base());
        if (dialog == m_ended)
            m_ended = nullptr;
    }

private:
    std::vector<wxDialog*> m_open;
    wxDialog* m_ended = nullptr;
};

OpenModalDialogs& ModalDialogs()
{
    static OpenModalDialogs dialogs;
    return dialogs;
}

// Asks the window every 100 ms whether the editor was asked to end.
class TerminationWatch : public wxTimer {
public:
    static constexpr int kIntervalMs = 100;
    explicit TerminationWatch(dxEditorFrame* frame) : m_frame(frame) {}
    void Notify() override { m_frame->EndIfTerminated(); }

private:
    dxEditorFrame* m_frame;
};

// A path as the user sees it: the bytes as UTF-8, or one character per byte where they are not,
// so that a name is never shown as nothing.
wxString DisplayedPath(const std::string& path)
{
    const wxString utf8 = wxString::FromUTF8(path);
    return utf8.empty() ? wxString::From8BitData(path.c_str()) : utf8;
}

}  // namespace

void dxEditorFrame::StartTerminationWatch()
{
    m_terminationWatch = std::make_unique<TerminationWatch>(this);
    m_terminationWatch->Start(TerminationWatch::kIntervalMs, wxTIMER_CONTINUOUS);
}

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
    std::vector<std::string> movedAside;
    const std::vector<LeftBehindShow> found = m_recovery->FindLeftBehind(&movedAside);
    if (!movedAside.empty()) {
        std::string text = "A recovery file that could not be read was moved aside, so that it is "
                           "not offered again:";
        for (const std::string& path : movedAside)
            text += "\n" + path;
        ShowMessage({text, "Recover Show"});
    }
    for (const LeftBehindShow& left : found) {
        const wxString originalPath = DisplayedPath(left.originalPath);
        const int answer = dxAskToRecoverShow(this, originalPath, left.pathKnown, left.savedAt);
        if (answer == wxID_NO) {
            m_recovery->Discard(left);
            continue;
        }
        if (answer != wxID_YES)
            continue;  // closed without an answer: offered again at the next start
        auto show = NewEmptyShow();
        ShowRef ref = show->Ref();
        Rig rig;
        std::string error;
        std::string rigProblem;
        if (!m_recovery->Load(left, ref, &rig, &error, &rigProblem)) {
            ShowMessage({"The show left for recovery could not be read: " + error + ".",
                         "Recover Show"});
            continue;
        }
        if (!rigProblem.empty())
            ShowMessage({"The rig of the show left for recovery could not be read: " + rigProblem +
                             ".\nThe show is recovered with an empty rig.",
                         "Recover Show"});
        m_document.Adopt(std::move(show), left.originalPath, true, left.originalStamp,
                         std::move(rig));
        m_recovery->Discard(left);
        ShowOtherShow();
        *recoveredPath = wxString::FromUTF8(left.originalPath);
        // One show is open at a time: any others stay for the next start.
        return true;
    }
    return false;
}

void dxEditorFrame::TickRecovery(std::chrono::steady_clock::time_point now)
{
    std::string error;
    m_recovery->SetOriginalStamp(m_document.DiskStamp());
    const RecoveryStore::Done done =
        m_recovery->Tick(m_document.Show(), m_document.CurrentRig(), m_document.Path(),
                         m_document.Revision(),
                         m_document.IsModified(), now, &error);
    if (TerminationRequested() == 0)
        ShowRecoveryState(done, error);
}

void dxEditorFrame::EndIfTerminated()
{
    OpenModalDialogs& modalDialogs = ModalDialogs();  // counting from the first check on
    if (TerminationRequested() == 0)
        return;
    // Ended from outside (kill, logout): the changes go to the recovery file at once, and the
    // window closes without a question nobody would answer. An open modal dialog is ended as
    // cancelled first, so that nothing is applied after the copy was written.
    std::string error;
    const std::string& path = m_document.Path();
    m_recovery->SetOriginalStamp(m_document.DiskStamp());
    if (!m_terminationWritten && m_document.IsModified() &&
        !m_recovery->Write(m_document.ReadRef(), m_document.CurrentRig(), path,
                           std::time(nullptr), &error))
        std::fprintf(stderr,
                     "corvane-editor: the unsaved changes to \"%s\" are lost: they could not be "
                     "kept for recovery (%s)\n",
                     ShowName(path).c_str(), error.c_str());
    m_terminationWritten = true;
    if (modalDialogs.Any()) {
        modalDialogs.EndInnermost();
        return;
    }
    m_timer.Stop();
    m_terminationWatch->Stop();
    Close(true);
}

void dxEditorFrame::ShowRecoveryState(RecoveryStore::Done done, const std::string& error)
{
    if (done == RecoveryStore::Done::WriteFailed && !m_recoveryFailureSaid) {
        // Said once while it lasts, the status bar holding it: the user can still save.
        m_recoveryFailureSaid = true;
        SetRecoveryStatus(kNotKeptText);
        const Message message{"The unsaved changes cannot be kept for recovery, so a crash or a "
                              "kill would lose them: " + error + ".\n\nSave the show to keep them.",
                              "Recovery Error"};
        // Shown after the tick: GTK runs no timer again while its own handler is still running,
        // and the ticks must go on under the message (a kill then still ends the editor).
        CallAfter([this, message] { ShowMessage(message); });
    } else if (m_recoveryFailureSaid &&
               (done == RecoveryStore::Done::Written || !m_document.IsModified())) {
        m_recoveryFailureSaid = false;
        SetRecoveryStatus("");
    }
}

void dxEditorFrame::SetRecoveryStatus(const wxString& text)
{
    wxStatusBar* statusBar = GetStatusBar();
    std::vector<int> widths(statusBar->GetFieldsCount());
    for (int field = 0; field < statusBar->GetFieldsCount(); ++field)
        widths[field] = statusBar->GetStatusWidth(field);
    widths[kRecoveryStatusField] = text.empty() ? 0 : statusBar->GetTextExtent(text).GetWidth() + 20;
    // A field is never drawn with text while it has no room: the toolkit's refresh of an empty
    // field would be a rectangle of negative width.
    if (!text.empty())
        statusBar->SetStatusWidths(static_cast<int>(widths.size()), widths.data());
    statusBar->SetStatusText(text, kRecoveryStatusField);
    if (text.empty())
        statusBar->SetStatusWidths(static_cast<int>(widths.size()), widths.data());
}
