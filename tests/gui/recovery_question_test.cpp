#include <ctime>

#include <wx/msgdlg.h>

#include "app/editor_frame.h"
#include "app/recovery_question.h"
#include "tests/gui/gui_test.h"

namespace {

// What the question showed, and the answer given to it.
struct SeenQuestion {
    wxString message;
    wxString caption;
    long style = 0;
    wxString yes;
    wxString no;
    wxWindow* parent = nullptr;
};

class AnswerRecoverShow : public wxExpectModalBase<wxMessageDialog, AnswerRecoverShow> {
public:
    AnswerRecoverShow(int answer, SeenQuestion* seen) : m_answer(answer), m_seen(seen) {}

protected:
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        m_seen->message = dialog->GetMessage();
        m_seen->caption = dialog->GetCaption();
        m_seen->style = dialog->GetMessageDialogStyle();
        m_seen->yes = dialog->GetYesLabel();
        m_seen->no = dialog->GetNoLabel();
        m_seen->parent = dialog->GetParent();
        return m_answer;
    }

private:
    int m_answer;
    SeenQuestion* m_seen;
};

// The time_t of a local wall-clock time today.
time_t LocalTime(int hour, int minute)
{
    const time_t now = std::time(nullptr);
    std::tm parts{};
    localtime_r(&now, &parts);
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = 30;
    parts.tm_isdst = -1;
    return std::mktime(&parts);
}

class RecoveryQuestionTest : public guitest::FrameTest {};

TEST_F(RecoveryQuestionTest, NamesTheShowAndTheTimeAndOffersRecoverFirst)
{
    const struct {
        wxString path;
        int hour, minute;
        wxString expected;
    } cases[] = {
        {"/home/op/shows/club.cvn", 21, 47,
         "The editor ended with unsaved changes to \"club\" (saved for recovery at 21:47). "
         "Recover them?"},
        {"", 9, 5,
         "The editor ended with unsaved changes to \"Untitled\" (saved for recovery at 09:05). "
         "Recover them?"},
        {"/home/op/old.show.cvn", 0, 0,
         "The editor ended with unsaved changes to \"old.show\" (saved for recovery at 00:00). "
         "Recover them?"},
    };
    for (const auto& c : cases) {
        SeenQuestion seen;
        int answer = 0;
        wxTEST_DIALOG(answer = dxAskToRecoverShow(frame, c.path, LocalTime(c.hour, c.minute)),
                      AnswerRecoverShow(wxID_YES, &seen));
        EXPECT_EQ(answer, wxID_YES);
        EXPECT_EQ(seen.message, c.expected);
        EXPECT_EQ(seen.caption, "Recover Show");
        EXPECT_EQ(seen.style & (wxOK | wxCANCEL | wxYES_NO | wxNO_DEFAULT), wxYES_NO)
            << "Yes and No only, Yes the default";
        // GTK keeps the labels "&Recover" and "&Discard" with its own mnemonic mark.
        EXPECT_EQ(seen.yes, "_Recover");
        EXPECT_EQ(seen.no, "_Discard");
        EXPECT_EQ(seen.parent, frame);
    }
}

TEST_F(RecoveryQuestionTest, DiscardIsNoAndClosingTheDialogIsNeither)
{
    const struct {
        int given;
        int returned;
    } cases[] = {
        {wxID_NO, wxID_NO},
        {wxID_CANCEL, wxID_CANCEL},
        {wxID_CLOSE, wxID_CANCEL},
    };
    for (const auto& c : cases) {
        SeenQuestion seen;
        int answer = 0;
        wxTEST_DIALOG(answer = dxAskToRecoverShow(frame, "/a/b.cvn", LocalTime(12, 0)),
                      AnswerRecoverShow(c.given, &seen));
        EXPECT_EQ(answer, c.returned) << c.given;
    }
}

}  // namespace
