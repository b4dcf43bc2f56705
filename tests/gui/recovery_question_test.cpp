#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ctime>
#include <vector>

#include <wx/filefn.h>
#include <wx/msgdlg.h>
#include <wx/statusbr.h>

#include "app/editor_frame.h"
#include "app/recovery_question.h"
#include "document/recovery.h"
#include "document/show_document.h"
#include "show/device_image.h"
#include "tests/gui/gui_test.h"
#include "tests/gui/message_box_expectation.h"
#include "tests/gui/question_expectation.h"
#include "tests/gui/save_changes_expectation.h"
#include "widgets/cue_list.h"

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

// Records what it sees instead of checking it, so one hook serves all cases and the test compares
// afterwards. OnInvoked is const, so the findings leave through seen, which must outlive the
// dialog call.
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

// The time_t of a local wall-clock time on 5 March 2026.
time_t LocalTime(int hour, int minute, int second = 30)
{
    std::tm parts{};
    parts.tm_year = 2026 - 1900;
    parts.tm_mon = 2;
    parts.tm_mday = 5;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = second;
    parts.tm_isdst = -1;
    return std::mktime(&parts);
}

class RecoveryQuestionTest : public guitest::FrameTest {};

// Two copies of one show differ in their folder or their time, so both are named in full.
TEST_F(RecoveryQuestionTest, NamesTheShowsFullPathAndTheTimeToTheSecondAndOffersRecoverFirst)
{
    const struct {
        wxString path;
        bool pathKnown;
        int hour, minute, second;
        wxString expected;
    } cases[] = {
        {"/home/op/shows/club.cvn", true, 21, 47, 9,
         "The editor ended with unsaved changes to \"club\".\n\n"
         "File: /home/op/shows/club.cvn\nSaved for recovery: 2026-03-05 21:47:09\n\nRecover them?"},
        {"/home/op/backup/club.cvn", true, 21, 47, 10,
         "The editor ended with unsaved changes to \"club\".\n\n"
         "File: /home/op/backup/club.cvn\nSaved for recovery: 2026-03-05 21:47:10\n\nRecover them?"},
        {"", true, 9, 5, 0,
         "The editor ended with unsaved changes to \"Untitled\".\n\n"
         "File: none (never saved)\nSaved for recovery: 2026-03-05 09:05:00\n\nRecover them?"},
        {"", false, 0, 0, 59,
         "The editor ended with unsaved changes to a show.\n\n"
         "File: not known (the note of where it came from was lost)\n"
         "Saved for recovery: 2026-03-05 00:00:59\n\nRecover them?"},
    };
    for (const auto& c : cases) {
        SeenQuestion seen;
        int answer = 0;
        wxTEST_DIALOG(answer = dxAskToRecoverShow(frame, c.path, c.pathKnown,
                                                  LocalTime(c.hour, c.minute, c.second)),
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
        wxTEST_DIALOG(answer = dxAskToRecoverShow(frame, "/a/b.cvn", true, LocalTime(12, 0)),
                      AnswerRecoverShow(c.given, &seen));
        EXPECT_EQ(answer, c.returned) << c.given;
    }
}

// The window keeps its changed show in its recovery file and gives it up when the changes are
// saved or given up.
class RecoveryFileTest : public guitest::FrameTest {
protected:
    // The show saved as club.cvn with one step in memory 1, then changed by a second step.
    void ChangeSavedShow()
    {
        frame->Doc().Adopt(NewEmptyShow(), "", false);
        guitest::PutStep(frame, 0, 0, 1000, 2000, kLevels.data());
        ASSERT_TRUE(frame->SaveFile(path));
        frame->Doc().RecordStep(0, 1, 0, 3000, kLevels.data());
        ASSERT_TRUE(frame->Doc().IsModified());
    }
    wxString RecoveryFile(const char* suffix) const
    {
        RecoveryStore& store = frame->Recovery();
        return wxString::FromUTF8(store.Folder() + "/" + store.Id() + suffix);
    }
    // Ticks at now until a write the tick started has been written and its outcome collected
    // by a tick, as the window's timer would.
    void TickUntilSettled(std::chrono::steady_clock::time_point now)
    {
        frame->TickRecovery(now);
        EXPECT_TRUE(guitest::PumpUntil([&] {
            if (frame->Recovery().Writing())
                frame->TickRecovery(now);
            return !frame->Recovery().Writing();
        }));
    }
    bool WindowGone(wxWindow* window)
    {
        const bool gone = guitest::PumpUntil([&] { return !wxTopLevelWindows.Find(window); }, 2000);
        if (gone)
            frame = nullptr;
        return gone;
    }

    const std::vector<uint8_t> kLevels = std::vector<uint8_t>(kChannels, 70);
    guitest::TempFolder temp;
    // Must stay below temp: members are initialised in the order of declaration, and this one asks
    // temp for its path.
    const wxString path = temp.Path("club.cvn");
};

TEST_F(RecoveryFileTest, AChangeIsWrittenWithinTheIntervalAndLaterChangesFollow)
{
    ChangeSavedShow();
    EXPECT_FALSE(wxFileExists(RecoveryFile(".json"))) << "written by the tick, not by the change";
    TickUntilSettled(std::chrono::steady_clock::now());
    ASSERT_TRUE(wxFileExists(RecoveryFile(".json")));
    const std::vector<char> first = guitest::ReadFileBytes(RecoveryFile(".json"));
    EXPECT_NE(guitest::ReadFileBytes(RecoveryFile(".info")), std::vector<char>());

    // A change right after a write waits for the interval, then is on disk.
    const auto now = std::chrono::steady_clock::now();
    frame->Doc().RecordStep(0, 2, 0, 4000, kLevels.data());
    TickUntilSettled(now);
    EXPECT_EQ(guitest::ReadFileBytes(RecoveryFile(".json")), first);
    TickUntilSettled(now + RecoverySchedule::kInterval);
    EXPECT_NE(guitest::ReadFileBytes(RecoveryFile(".json")), first);
}

TEST_F(RecoveryFileTest, SavingOrGivingUpTheChangesRemovesTheFile)
{
    const struct {
        const char* name;
        int command;  // 0: close the window
        int answer;   // to the "Save Changes" question; 0 for none
        const char* words;
    } cases[] = {
        {"Save", wxID_SAVE, 0, ""},
        {"New, Don't Save", wxID_NEW, wxID_NO, "before starting a new show?"},
        {"Close, Save", 0, wxID_YES, "before closing?"},
        {"Close, Don't Save", 0, wxID_NO, "before closing?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!frame)
            FrameTest::SetUp();
        ChangeSavedShow();
        TickUntilSettled(std::chrono::steady_clock::now());
        const wxString file = RecoveryFile(".json");
        ASSERT_TRUE(wxFileExists(file));
        wxWindow* window = frame;
        if (c.command == 0) {
            wxTEST_DIALOG(frame->Close(),
                          guitest::ExpectSaveChanges(frame, "club", c.words, c.answer));
            EXPECT_TRUE(WindowGone(window));
        } else if (c.answer != 0) {
            wxTEST_DIALOG(guitest::SendCommand(frame, c.command),
                          guitest::ExpectSaveChanges(frame, "club", c.words, c.answer));
        } else {
            guitest::SendCommand(frame, c.command);
        }
        EXPECT_FALSE(wxFileExists(file));
        if (frame) {
            frame->PollTick();
            EXPECT_FALSE(wxFileExists(file)) << "the show is not modified now";
        }
    }
}

// An editor that ended with a changed show (a frame destroyed without closing, as a kill leaves
// it) offers the show at the next start; the file named at start does not replace it.
TEST_F(RecoveryFileTest, TheNextStartOffersTheShowLeftBehind)
{
    ChangeSavedShow();
    // A step after a gap, which no image holds: the copy is the whole document.
    frame->Doc().RecordStep(0, 4, 1234, kNoTime, kLevels.data());
    // The rig goes with the copy.
    RigFixture par{"Par 1", "Maker", "Par", "RGB", 7, {}};
    par.channels = {{"Red", ChannelKind::Red, -1}, {"Green", ChannelKind::Green, -1},
                    {"Blue", ChannelKind::Blue, -1}};
    ASSERT_TRUE(frame->Doc().PatchFixtures({par}).done);
    const Rig rig = frame->Doc().CurrentRig();
    const ShowData changed = frame->Doc().Show();
    frame->PollTick();
    frame->Destroy();
    frame = nullptr;
    guitest::Pump();

    const struct {
        const char* name;
        int answer;
        bool recovered;
        bool offeredAgain;
    } cases[] = {
        {"closed", wxID_CANCEL, false, true},
        {"Recover", wxID_YES, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FrameTest::SetUp();
        SeenQuestion seen;
        wxTEST_DIALOG(frame->StartUp(path), AnswerRecoverShow(c.answer, &seen));
        EXPECT_EQ(seen.caption, "Recover Show");
        EXPECT_EQ(frame->Doc().IsModified(), c.recovered);
        EXPECT_EQ(frame->FilePath(), path) << "the original path, or the file named at start";
        EXPECT_EQ(SameShow(frame->Doc().Show(), changed), c.recovered);
        EXPECT_EQ(frame->Doc().Show().memories[0].IsUsed(4), c.recovered);
        EXPECT_EQ(frame->Doc().CurrentRig() == rig, c.recovered);
        EXPECT_EQ(frame->GetTitle(), wxString(c.recovered ? "*" : "") +
                                         "Corvane Editor by Varden lighting - club");
        EXPECT_EQ(frame->Recovery().FindLeftBehind().size(), c.offeredAgain ? 1u : 0u);
        // This frame may have written its own file by now: an unchanged show removes it.
        frame->Doc().Adopt(NewEmptyShow(), "", false);
        frame->PollTick();
        frame->Destroy();
        frame = nullptr;
        guitest::Pump();
    }
    // Discarded: gone for good.
    FrameTest::SetUp();
    ChangeSavedShow();
    frame->PollTick();
    frame->Destroy();
    guitest::Pump();
    FrameTest::SetUp();
    SeenQuestion seen;
    wxTEST_DIALOG(frame->StartUp(""), AnswerRecoverShow(wxID_NO, &seen));
    EXPECT_FALSE(frame->Doc().IsModified());
    EXPECT_TRUE(frame->Recovery().FindLeftBehind().empty());
}

// Asks nothing: a second editor working on the show's file without a window.
class NoQuestions : public ShowQuestions {
public:
    Answer Ask(const Question& question) override
    {
        ADD_FAILURE() << "unexpected question " << question.caption;
        return Answer::Cancel;
    }
    std::string ChooseSavePath(const std::string&) override { return {}; }
};

// The copy keeps the state of the show's file when it was last saved: after Recover, Save still
// sees that a second editor saved changes there since the crash, and asks "File Changed".
TEST_F(RecoveryFileTest, ARecoveredShowAsksBeforeOverwritingAFileChangedSinceTheCrash)
{
    ChangeSavedShow();
    frame->PollTick();
    frame->Destroy();
    frame = nullptr;
    guitest::Pump();

    ShowDocument other;
    NoQuestions none;
    ASSERT_TRUE(other.LoadSettingsFile(path.utf8_string()).done);
    other.StorePreheat(kLevels.data());
    ASSERT_TRUE(other.Save(none).done);
    const std::vector<char> theirs = guitest::ReadFileBytes(path);

    FrameTest::SetUp();
    SeenQuestion seen;
    wxTEST_DIALOG(frame->StartUp(""), AnswerRecoverShow(wxID_YES, &seen));
    ASSERT_TRUE(frame->Doc().IsModified());
    ASSERT_EQ(frame->FilePath(), path);
    const wxString question = "The file \"" + path +
                              "\" was changed by another program since this show was opened or "
                              "saved.\n\nOverwrite it? The changes made there would be lost.";
    wxTEST_DIALOG(guitest::SendCommand(frame, wxID_SAVE),
                  guitest::ExpectTwoButtonQuestion("File Changed", question, "&Overwrite",
                                                   "&Cancel", wxID_NO));
    EXPECT_EQ(guitest::ReadFileBytes(path), theirs);
    EXPECT_TRUE(frame->Doc().IsModified());
}

// Neither recovery folder can be written: the user hears it once, while there is still time to
// save, and the status bar says so until a copy is written again or the show is saved.
TEST_F(RecoveryFileTest, AChangeThatCannotBeKeptIsSaidOnceAndShownWhileItLasts)
{
    const std::string state = std::string(std::getenv("XDG_STATE_HOME")) + "/corvane-editor";
    const std::string cache = std::string(std::getenv("XDG_CACHE_HOME")) + "/corvane-editor";
    const auto block = [](const std::string& folder) {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(std::filesystem::path(folder).parent_path());
        std::ofstream(folder) << "a file where the folder belongs";
    };
    const auto status = [&] { return frame->GetStatusBar()->GetStatusText(3); };
    ChangeSavedShow();
    block(state);
    block(cache);
    const wxString message = wxString::FromUTF8(
        "The unsaved changes cannot be kept for recovery, so a crash or a kill would lose them: " +
        state + " is not a folder; " + cache + " is not a folder.\n\nSave the show to keep them.");
    const auto now = std::chrono::steady_clock::now() + std::chrono::hours(1);
    wxTEST_DIALOG({
        TickUntilSettled(now);
        guitest::Pump();
    }, guitest::ExpectMessageBox(message, "Recovery Error", wxOK | wxCENTRE, wxID_OK));
    EXPECT_EQ(status(), "Changes not kept for recovery");
    EXPECT_GT(frame->GetStatusBar()->GetStatusWidth(3), 0);

    // Failing again says nothing more (an unexpected box fails the test) and keeps the status.
    frame->Doc().RecordStep(0, 2, 0, 4000, kLevels.data());
    TickUntilSettled(now + RecoverySchedule::kInterval);
    guitest::Pump();
    EXPECT_EQ(status(), "Changes not kept for recovery");

    // A folder that works again: the copy is written and the status goes.
    std::filesystem::remove(cache);
    TickUntilSettled(now + 2 * RecoverySchedule::kInterval);
    EXPECT_TRUE(wxFileExists(RecoveryFile(".json")));
    EXPECT_EQ(frame->Recovery().Folder(), cache);
    EXPECT_EQ(status(), "");
    EXPECT_EQ(frame->GetStatusBar()->GetStatusWidth(3), 0);

    // Failing anew is said anew; a save ends it as well.
    block(cache);
    frame->Doc().RecordStep(0, 3, 0, 4000, kLevels.data());
    wxTEST_DIALOG({
        TickUntilSettled(now + 3 * RecoverySchedule::kInterval);
        guitest::Pump();
    }, guitest::ExpectMessageBox(message, "Recovery Error", wxOK | wxCENTRE, wxID_OK));
    EXPECT_EQ(status(), "Changes not kept for recovery");
    ASSERT_TRUE(frame->SaveFile(path));
    TickUntilSettled(now + 4 * RecoverySchedule::kInterval);
    EXPECT_EQ(status(), "");
}

// A copy left behind that cannot be read is not offered, is moved aside whole, and the start
// says where it went; a copy whose note of its path is lost is offered by its file's time.
TEST_F(RecoveryFileTest, ACopyThatCannotBeReadIsMovedAsideWithAWord)
{
    const std::string folder = std::string(std::getenv("XDG_STATE_HOME")) + "/corvane-editor";
    std::ofstream(folder + "/1-ab.cvn") << "not a whole show";
    std::ofstream(folder + "/1-ab.info") << "Corvane editor recovery 1\n";
    const wxString moved = wxString::FromUTF8(folder + "/damaged/1-ab.cvn");
    const wxString message =
        "A recovery file that could not be read was moved aside, so that it is not offered "
        "again:\n" + moved + "\n" + wxString::FromUTF8(folder + "/damaged/1-ab.info");
    wxTEST_DIALOG(frame->StartUp(""),
                  guitest::ExpectMessageBox(message, "Recover Show", wxOK | wxCENTRE, wxID_OK));
    EXPECT_EQ(guitest::ReadFileBytes(moved).size(), 16u);
    EXPECT_FALSE(frame->Doc().IsModified());
}

}  // namespace
