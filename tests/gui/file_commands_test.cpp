/*
 * Checks how the editor window reads and writes show files: saving, saving under a new name,
 * opening, and the questions or refusals that come before a file is touched. Each fixture test
 * works in a temporary folder, sends menu commands or calls SaveFile and OpenFile, and answers the
 * modal dialogs with expectations listed in the order the dialogs must appear. The outcome is read
 * from the bytes on disk, from the window's path and title, and from the document. A save that is
 * refused or answered No is expected to leave the file, the path and the title as they were.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <iterator>
#include <memory>
#include <vector>

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/stdpaths.h>

#include "app/command_ids.h"
#include "app/editor_frame.h"
#include "document/show_document.h"
#include "show/device_image.h"
#include "tests/gui/gui_test.h"
#include "tests/gui/message_box_expectation.h"
#include "tests/gui/question_expectation.h"
#include "tests/gui/steps_left_out_expectation.h"
#include "tests/gui/store_cue_expectation.h"
#include "widgets/channel_editor.h"
#include "widgets/cue_list.h"

namespace {

using guitest::ExpectFileDialog;
using guitest::ExpectMessageBox;
using guitest::ExpectStepsLeftOut;
using guitest::SendCommand;

// Answers the "Open Error" box after checking its text, and while it is up runs the event loop
// until the window's poll timer has ticked twice more: the controller link goes on meanwhile.
class ExpectOpenErrorWhileTicking
    : public wxExpectModalBase<wxMessageDialog, ExpectOpenErrorWhileTicking> {
public:
    // The counter and the flag belong to the test and must outlive this object, which keeps just
    // their addresses. The description is what wxWidgets prints when the expected dialog does not
    // appear.
    ExpectOpenErrorWhileTicking(const wxString& message, const int* ticks, bool* ticked)
        : m_message(message), m_ticks(ticks), m_ticked(ticked)
    {
        m_description = "Open Error \"" + message + "\"";
    }

protected:
    // wxWidgets calls this in place of showing the dialog. The method is const, so the result
    // leaves through the m_ticked pointer.
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        EXPECT_EQ(dialog->GetMessage(), m_message);
        EXPECT_EQ(dialog->GetCaption(), "Open Error");
        // Ticks counted before the box came up must not help: with 5 on entry, the wait ends at 7.
        const int start = *m_ticks;
        *m_ticked = guitest::PumpUntil([&] { return *m_ticks >= start + 2; });
        return wxID_OK;
    }

private:
    wxString m_message;
    const int* m_ticks;
    bool* m_ticked;
};

// The title of a show without a file. Once there is one, the tests expect " - " and the file's
// name after it, without folder or extension.
constexpr char kTitle[] = "Corvane Editor by Varden lighting";

// googletest builds a new fixture object for each test, so each test has its own temp member.
class FileCommandsTest : public guitest::FrameTest {
protected:
    wxString Path(const char* name) const { return temp.Path(name); }

    guitest::TempFolder temp;
};

TEST_F(FileCommandsTest, SaveAsksOnceThenSavesToTheSamePath)
{
    std::vector<uint8_t> levels(kChannels, 33);
    guitest::PutStep(frame, 2, 0, 2000, 5000, levels.data());

    wxString proposed, message;
    const wxString path = Path("club.cvn");
    wxTEST_DIALOG(SendCommand(frame, wxID_SAVE), ExpectFileDialog(path, &proposed, &message));
    EXPECT_EQ(proposed, "settings.cvn");
    EXPECT_EQ(message, "Save file");
    EXPECT_EQ(frame->FilePath(), path);
    EXPECT_EQ(frame->GetTitle(), "Corvane Editor by Varden lighting - club");
    ASSERT_EQ(guitest::ReadFileBytes(path).size(), static_cast<size_t>(kImageSize));

    // A second step makes the next save differ from the first. New then clears the window's show,
    // so the duration of 200 read after OpenFile must come from the file, which proves that the
    // second save reached it.
    guitest::PutStep(frame, 2, 1, 100, 200, levels.data());
    SendCommand(frame, wxID_SAVE);  // no dialog: the test harness fails on an unexpected one
    SendCommand(frame, wxID_NEW);
    EXPECT_EQ(frame->GetTitle(), "Corvane Editor by Varden lighting");
    ASSERT_TRUE(frame->OpenFile(path));
    EXPECT_EQ(frame->Doc().Memory(2).GetDuration(1), 200);
    EXPECT_EQ(frame->CueList(2)->GetItemCount(), 2);
}

TEST_F(FileCommandsTest, SavedShowOpensAsTheSameShow)
{
    guitest::EditShow(frame, [&](ShowData& show) { show.settings.mergeMode = 2; });
    guitest::EditShow(frame, [&](ShowData& show) { show.settings.playbackOption = 1; });
    guitest::EditShow(frame, [&](ShowData& show) { show.settings.groups[3] = 7; });
    guitest::EditShow(frame, [&](ShowData& show) { show.preheat[10] = 99; });
    std::vector<uint8_t> levels(kChannels);
    // From index 37 on, c * 7 is above 255 and the cast keeps the low 8 bits: index 100 holds 700
    // - 512 = 188. Neighbouring channels differ, so shifted levels would show.
    for (int c = 0; c < kChannels; ++c)
        levels[c] = static_cast<uint8_t>(c * 7);
    guitest::PutStep(frame, 0, 0, 2050, kTimeStop, levels.data());
    const wxString path = Path("show.cvn");
    // SaveFile is given its path, so no file dialog comes, but the time question does. A fade of
    // 2050 ms lies between two multiples of 100 ms and is cut to 20 of them, 2.0 s. The kTimeStop
    // duration comes back as it was, so the question does not name it.
    wxTEST_DIALOG(ASSERT_TRUE(frame->SaveFile(path)),
                  ExpectMessageBox("These times would change:\n\nMemory 1: step 1's fade 2.050s "
                                   "becomes 2.0s.\n\nSave anyway?",
                                   "Times Changed", wxYES_NO | wxNO_DEFAULT | wxCENTRE, wxID_YES));

    SendCommand(frame, wxID_NEW);
    wxTEST_DIALOG(SendCommand(frame, wxID_OPEN), ExpectFileDialog(path));
    EXPECT_EQ(frame->Doc().Show().settings.mergeMode, 2);
    EXPECT_EQ(frame->Doc().Show().settings.groups[3], 7);
    EXPECT_EQ(frame->Doc().Show().preheat[10], 99);
    EXPECT_EQ(frame->Doc().Memory(0).GetFadeTime(0), 2000) << "times are kept in 100 ms";
    EXPECT_EQ(frame->Doc().Memory(0).GetDuration(0), kTimeStop);
    EXPECT_EQ(frame->Doc().Memory(0).GetLevels(0)[100], levels[100]);
    EXPECT_EQ(frame->Doc().Memory(1).GetDuration(0), kNoTime) << "an empty memory has its placeholder";
    EXPECT_EQ(frame->Notebook().GetPageCount(), 16u) << "the loaded playback option shows its pages";
    EXPECT_EQ(frame->GetTitle(), "Corvane Editor by Varden lighting - show");
}

TEST_F(FileCommandsTest, SaveAsProposesTheCurrentPath)
{
    const wxString first = Path("first.cvn");
    // Gives the show a path without a dialog, so that Save As has one to propose.
    ASSERT_TRUE(frame->SaveFile(first));
    wxString proposed;
    wxTEST_DIALOG(SendCommand(frame, wxID_SAVEAS), ExpectFileDialog(Path("second.cvn"), &proposed));
    EXPECT_EQ(proposed, first);
    EXPECT_EQ(frame->FilePath(), Path("second.cvn"));
}

// A file that is not a show (a JSON dump, a short or long file, an unknown layout byte) is refused
// with a box; the open show, its path and its title stay, so that Save cannot write over it.
TEST_F(FileCommandsTest, FilesThatAreNotShowsAreRefusedAndTheShowStays)
{
    std::vector<uint8_t> levels(kChannels, 1);
    guitest::PutStep(frame, 0, 0, 0, 700, levels.data());
    const wxString show = Path("show.cvn");
    ASSERT_TRUE(frame->SaveFile(show));
    const wxString title = frame->GetTitle();

    // Right length, wrong last byte: this content gets past the length check, so the layout byte
    // is what the box reports.
    std::string layout(kImageSize, '\0');
    layout[kImageSize - 1] = 7;
    // Lengths one byte below and one above kImageSize pin the check to an exact match. The problem
    // text is the end of the message, after the path.
    const struct {
        const char* name;
        std::string bytes;
        const char* problem;
    } cases[] = {
        {"show.json", "{ \"settings\": {} }\n",
         "it is 19 bytes long, a show file is 65 536."},
        {"short.cvn", std::string(kImageSize - 1, '\0'),
         "it is 65 535 bytes long, a show file is 65 536."},
        {"long.cvn", std::string(kImageSize + 1, '\0'),
         "it is 65 537 bytes long, a show file is 65 536."},
        {"layout.cvn", layout, "its layout byte is 7."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const wxString path = Path(c.name);
        // The temporary stream is closed at the end of this statement, so the bytes are on disk
        // before Open reads them.
        std::ofstream(path.ToStdString(), std::ios::binary) << c.bytes;
        wxTEST_DIALOG(SendCommand(frame, wxID_OPEN), ExpectFileDialog(path),
                      ExpectMessageBox("\"" + path + "\" is not a show file: " + c.problem,
                                       "Open Error", wxOK | wxCENTRE, wxID_OK));
        EXPECT_EQ(frame->Doc().Memory(0).GetDuration(0), 700) << "the show is untouched";
        EXPECT_EQ(frame->FilePath(), show);
        EXPECT_EQ(frame->GetTitle(), title);
    }
}

TEST_F(FileCommandsTest, NonAsciiNamesAreKeptOnDisk)
{
    std::vector<uint8_t> levels(kChannels, 40);
    guitest::PutStep(frame, 0, 0, 0, 1500, levels.data());
    // A hex escape takes in every hex digit that follows, so it matters that an h comes after \xBC
    // and a space after \x93. A letter from a to f there would need the literal split in two.
    const std::string name = "B\xC3\xBChne \xE2\x80\x93 Probe";  // as UTF-8 bytes
    const std::string folder = temp.Path().utf8_string() + "/";

    const wxString path = temp.Path(wxString::FromUTF8(name + ".cvn"));
    ASSERT_TRUE(frame->SaveFile(path));
    // std::filesystem gets the raw UTF-8 bytes here, with no wxString in between. A name converted
    // wrongly in the same way on saving and on opening would pass the round trip below but fail
    // this check.
    EXPECT_TRUE(std::filesystem::is_regular_file(folder + name + ".cvn"));
    EXPECT_EQ(frame->GetTitle(), wxString::FromUTF8("Corvane Editor by Varden lighting - " + name));

    SendCommand(frame, wxID_NEW);
    ASSERT_TRUE(frame->OpenFile(path));
    EXPECT_EQ(frame->Doc().Memory(0).GetDuration(0), 1500);

    ASSERT_TRUE(frame->ExportCuebank(temp.Path(wxString::FromUTF8(name + ".s01"))));
    EXPECT_TRUE(std::filesystem::is_regular_file(folder + name + ".s01"));
}

TEST_F(FileCommandsTest, OpeningAPipeIsRefusedAtOnceWhileTheLinkGoesOn)
{
    const wxString pipe = Path("pipe.cvn");
    // Opening a named pipe for reading normally blocks until something opens it for writing, and
    // nothing does here. An editor that simply opened the path would hang, so the refusal has to
    // come from looking at the file type first.
    ASSERT_EQ(mkfifo(pipe.utf8_string().c_str(), 0600), 0);
    // Shared with the handler, which lives as long as the window.
    const auto ticks = std::make_shared<int>(0);
    // The handler is bound without an id, so it sees the frame's timer events and has to pick out
    // the poll timer itself. Skip passes the event on; without it the frame's own handler, bound
    // earlier, would no longer run and the test would disturb the link it watches.
    frame->Bind(wxEVT_TIMER, [ticks](wxTimerEvent& event) {
        if (event.GetId() == ID_PollTimer)
            ++*ticks;
        event.Skip();
    });
    // Without a running timer the wait inside the box could not see its two ticks, so this is
    // settled first.
    ASSERT_TRUE(frame->PollTimer().IsRunning());
    std::vector<uint8_t> levels(kChannels, 1);
    guitest::PutStep(frame, 0, 0, 0, 100, levels.data());

    bool ticked = false;
    wxTEST_DIALOG(SendCommand(frame, wxID_OPEN), ExpectFileDialog(pipe),
                  ExpectOpenErrorWhileTicking("Cannot read the file \"" + pipe +
                                                  "\": it is a named pipe, not a file.",
                                              ticks.get(), &ticked));
    EXPECT_TRUE(ticked) << "the poll timer stopped while the box was up";
    EXPECT_TRUE(frame->FilePath().empty());
    EXPECT_EQ(frame->Doc().Memory(0).GetDuration(0), 100) << "the show is untouched";

    // A path with nothing behind it gets the same box with the system's own error text. Calling
    // OpenFile directly lets the test check its false result as well.
    const wxString missing = Path("gone.cvn");
    wxTEST_DIALOG(EXPECT_FALSE(frame->OpenFile(missing)),
                  ExpectMessageBox("Cannot read the file \"" + missing +
                                       "\": No such file or directory.",
                                   "Open Error", wxOK | wxCENTRE, wxID_OK));
}

TEST_F(FileCommandsTest, SaveOverAReadOnlyFileIsRefusedAndSaveAsStillWritesBeside)
{
    const wxString path = Path("venue.cvn");
    ASSERT_TRUE(frame->SaveFile(path));
    // Mode 0444 forbids writing into the file, but on POSIX whoever may write to the folder could
    // still rename it or put another in its place. That is why the test looks for a new "~" file
    // too and not just at the bytes.
    ASSERT_EQ(chmod(path.utf8_string().c_str(), 0444), 0);
    const std::vector<char> before = guitest::ReadFileBytes(path);
    std::vector<uint8_t> levels(kChannels, 9);
    guitest::PutStep(frame, 4, 0, 0, 300, levels.data());

    wxTEST_DIALOG(SendCommand(frame, wxID_SAVE),
                  ExpectMessageBox("The show could not be saved to \"" + path +
                                       "\": the file is read-only.\nThe file on disk was not "
                                       "changed.",
                                   "Save Error", wxOK | wxCENTRE, wxID_OK));
    EXPECT_EQ(guitest::ReadFileBytes(path), before);
    EXPECT_FALSE(wxFileName::Exists(path + "~")) << "nothing on disk changes";
    EXPECT_EQ(frame->FilePath(), path);

    const wxString beside = Path("venue-2.cvn");
    // The new name lies in the same folder, which is still writable, so this save succeeds and
    // moves the path and title to it while the read-only file keeps its bytes.
    wxTEST_DIALOG(SendCommand(frame, wxID_SAVEAS), ExpectFileDialog(beside));
    EXPECT_EQ(frame->FilePath(), beside);
    EXPECT_EQ(frame->GetTitle(), "Corvane Editor by Varden lighting - venue-2");
    EXPECT_EQ(guitest::ReadFileBytes(path), before);
}

TEST_F(FileCommandsTest, EachSaveKeepsTheVersionItReplacesBesideTheFile)
{
    const wxString path = Path("show.cvn");
    std::vector<std::vector<char>> versions;
    std::vector<uint8_t> levels(kChannels, 0);
    ASSERT_TRUE(frame->SaveFile(path));
    versions.push_back(guitest::ReadFileBytes(path));
    // Each pass changes the first level and the duration, 1 and 100 ms, then 2 and 200 ms, so the
    // three versions differ. The first save in the loop replaces versions[0], the second replaces
    // versions[1], and the "~" file is expected to hold the latter.
    for (int i = 1; i < 3; ++i) {
        levels[0] = static_cast<uint8_t>(i);
        guitest::PutStep(frame, 0, 0, 0, 100 * i, levels.data());
        SendCommand(frame, wxID_SAVE);
        versions.push_back(guitest::ReadFileBytes(path));
    }
    // If the last two versions were equal, the check below could not tell the replaced one from
    // the current one.
    ASSERT_NE(versions[1], versions[2]);
    EXPECT_EQ(guitest::ReadFileBytes(path + "~"), versions[1]);
}

TEST_F(FileCommandsTest, FailedSaveKeepsTheFileAndThePath)
{
    const wxString path = Path("kept.cvn");
    ASSERT_TRUE(frame->SaveFile(path));
    const std::vector<char> before = guitest::ReadFileBytes(path);

    const wxString missing = Path("no-such-folder/show.cvn");
    // Describe names the expectation for a failure report; it does not compare the dialog's text.
    // Any message box is answered with OK here, and the test relies on the false result and the
    // unchanged path, title and bytes.
    wxTEST_DIALOG(EXPECT_FALSE(frame->SaveFile(missing)),
                  wxExpectModal<wxMessageDialog>(wxID_OK).Describe("Save Error"));
    EXPECT_EQ(frame->FilePath(), path);
    EXPECT_EQ(frame->GetTitle(), "Corvane Editor by Varden lighting - kept");
    EXPECT_EQ(guitest::ReadFileBytes(path), before);
}

TEST_F(FileCommandsTest, ShowTooLargeIsRefusedWithoutTouchingTheFile)
{
    const wxString path = Path("big.cvn");
    ASSERT_TRUE(frame->SaveFile(path));
    const std::vector<char> before = guitest::ReadFileBytes(path);

    std::vector<uint8_t> levels(kChannels, 5);
    // Fills two memories completely: 2 times 100 steps need 200 pages, and the other 28 memories
    // take one page each for being empty, which gives the 228 in the message.
    for (int s = 0; s < kSlots; ++s) {
        guitest::PutStep(frame, 0, s, 0, 100, levels.data());
        guitest::PutStep(frame, 1, s, 0, 100, levels.data());
    }
    const wxString tooBig =
        "Total Maximum number of steps is 126\n"
        "The show was not saved.\n"
        "It needs 228 step pages, one for each step and one for each memory without steps; the "
        "image holds 126.\n"
        "The memories with the most steps: memory 1 with 100, memory 2 with 100.";
    wxTEST_DIALOG(EXPECT_FALSE(frame->SaveFile(path)),
                  ExpectMessageBox(tooBig, "Export Error", wxOK | wxCENTRE, wxID_OK));
    EXPECT_EQ(guitest::ReadFileBytes(path), before);
    // The Save command must meet the same limit as the direct call above, with the same box and
    // the same untouched file.
    wxTEST_DIALOG(SendCommand(frame, wxID_SAVE),
                  ExpectMessageBox(tooBig, "Export Error", wxOK | wxCENTRE, wxID_OK));
    EXPECT_EQ(guitest::ReadFileBytes(path), before);
}

// A file in the older layout keeps its times in milliseconds: 2 hours and 1 234 ms read back as
// they are, but the image can hold neither. Save asks first, naming both; No leaves the file as
// it was, Yes writes the times the image holds.
TEST_F(FileCommandsTest, SaveAsksBeforeItChangesTimesOfAnOlderFile)
{
    // Builds a file of the older layout by hand. Bytes not written below stay 0xFF, and the
    // question expected later names no step outside memory 1.
    std::vector<uint8_t> older(kImageSize, 0xFF);
    older[kVersionOffset] = kImageVersionOlder;
    const uint32_t times[] = {2000, 7200000, 1234, 5000};  // fade, duration of steps 1 and 2
    // Writes the times as little-endian 32-bit values: i / 2 picks the step, i % 2 the fade or the
    // duration 4 bytes after it, and b the byte. For i = 1, 7200000 is 0x6DDD00, so the bytes 00
    // DD 6D 00 go to offsets 4 to 7; 1234 starts at kOlderTimePlaceStride with D2 04.
    for (int i = 0; i < 4; ++i)
        for (int b = 0; b < 4; ++b)
            older[(i / 2) * kOlderTimePlaceStride + (i % 2) * 4 + b] =
                static_cast<uint8_t>(times[i] >> (8 * b));
    // Two pages of zero levels, one for each of the two steps.
    std::fill_n(older.begin() + kOlderLevelsOffset, 2 * kPageSize, 0);
    const wxString path = Path("older.cvn");
    {
        // The braces end the stream's life, which flushes and closes the file before OpenFile
        // reads it.
        std::ofstream out(path.utf8_string(), std::ios::binary);
        out.write(reinterpret_cast<const char*>(older.data()), kImageSize);
    }
    ASSERT_TRUE(frame->OpenFile(path));
    const std::vector<char> before = guitest::ReadFileBytes(path);
    // The image counts tenths of a second: 1h49:13.2 is 65 532 of them, and 1234 ms is cut to 12,
    // or 1.2 s. The fade of 2000 ms and the duration of 5000 ms are whole tenths and within range,
    // so they are not named.
    const wxString question =
        "These times would change:\n\n"
        "Memory 1: step 1's duration 2h00:00 becomes 1h49:13.2; step 2's fade 1.234s becomes "
        "1.2s.\n\n"
        "Save anyway?";

    wxTEST_DIALOG(SendCommand(frame, wxID_SAVE),
                  ExpectMessageBox(question, "Times Changed", wxYES_NO | wxNO_DEFAULT | wxCENTRE,
                                   wxID_NO));
    EXPECT_EQ(guitest::ReadFileBytes(path), before);

    // Encoding the open show gives the bytes the file must hold after Yes. Nothing is asked here,
    // as the question belongs to the save and not to EncodeImage.
    std::vector<uint8_t> image(kImageSize);
    ASSERT_TRUE(EncodeImage(frame->Doc().ReadRef(), image.data()));
    wxTEST_DIALOG(SendCommand(frame, wxID_SAVE),
                  ExpectMessageBox(question, "Times Changed", wxYES_NO | wxNO_DEFAULT | wxCENTRE,
                                   wxID_YES));
    EXPECT_EQ(guitest::ReadFileBytes(path),
              std::vector<char>(image.begin(), image.end()));
    EXPECT_EQ(frame->Doc().Memory(0).GetDuration(0), 7200000) << "the show keeps its own times";
}

// ReadFileBytes returns char while EncodeImage fills uint8_t, and vectors of different element
// types cannot be compared with ==.
std::vector<char> Bytes(const std::vector<uint8_t>& image)
{
    return std::vector<char>(image.begin(), image.end());
}

// Memory 3 holds steps 1 and 3; the image keeps step 1 only. The question is asked after the
// file dialog; No writes nothing and leaves the path and the title, Yes saves as without it.
TEST_F(FileCommandsTest, SaveAndSaveAsAskBeforeLeavingStepsOut)
{
    const char* const gap = "Memory 3: step 3 comes after step 2, which is empty.";
    std::vector<uint8_t> levels(kChannels, 60);
    guitest::PutStep(frame, 2, 0, 1000, 2000, levels.data());
    guitest::PutStep(frame, 2, 2, 0, 500, levels.data());
    const wxString path = Path("venue.cvn");

    // The show is untitled, so Save asks for a name first. The No comes after a path was chosen,
    // which is why the test checks that this path was neither written nor taken over.
    wxTEST_DIALOG(SendCommand(frame, wxID_SAVE), ExpectFileDialog(path),
                  ExpectStepsLeftOut(frame, gap, "Save anyway?", wxID_NO));
    EXPECT_FALSE(wxFileName::Exists(path));
    EXPECT_TRUE(frame->FilePath().empty());
    EXPECT_EQ(frame->GetTitle(), kTitle);

    std::vector<uint8_t> image(kImageSize);
    // EncodeImage succeeds in spite of the gap, so its result can stand for the file expected
    // after Yes.
    ASSERT_TRUE(EncodeImage(frame->Doc().ReadRef(), image.data()));
    wxTEST_DIALOG(SendCommand(frame, wxID_SAVE), ExpectFileDialog(path),
                  ExpectStepsLeftOut(frame, gap, "Save anyway?", wxID_YES));
    EXPECT_EQ(guitest::ReadFileBytes(path), Bytes(image));
    EXPECT_EQ(frame->GetTitle(), wxString(kTitle) + " - venue");

    // Step 2 closes the old gap and step 6 opens a new one, since step 4 is empty. A save would
    // now write more steps than the file has, so the unchanged bytes after No prove that nothing
    // was written.
    guitest::PutStep(frame, 2, 1, 0, 700, levels.data());
    guitest::PutStep(frame, 2, 5, 0, 700, levels.data());
    const char* const later = "Memory 3: step 6 comes after step 4, which is empty.";
    wxTEST_DIALOG(SendCommand(frame, wxID_SAVE),
                  ExpectStepsLeftOut(frame, later, "Save anyway?", wxID_NO));
    EXPECT_EQ(guitest::ReadFileBytes(path), Bytes(image)) << "the file is untouched";

    const wxString other = Path("other.cvn");
    wxTEST_DIALOG(SendCommand(frame, wxID_SAVEAS), ExpectFileDialog(other),
                  ExpectStepsLeftOut(frame, later, "Save anyway?", wxID_NO));
    EXPECT_FALSE(wxFileName::Exists(other));
    EXPECT_EQ(frame->FilePath(), path);
    EXPECT_EQ(frame->GetTitle(), wxString(kTitle) + " - venue");

    // The image has to be encoded again, because the steps added since the first one belong in the
    // new file. Comparing with the old bytes would fail.
    ASSERT_TRUE(EncodeImage(frame->Doc().ReadRef(), image.data()));
    wxTEST_DIALOG(SendCommand(frame, wxID_SAVEAS), ExpectFileDialog(other),
                  ExpectStepsLeftOut(frame, later, "Save anyway?", wxID_YES));
    EXPECT_EQ(guitest::ReadFileBytes(other), Bytes(image));
    EXPECT_EQ(frame->FilePath(), other);
    EXPECT_EQ(frame->GetTitle(), wxString(kTitle) + " - other");
}

// After Open every empty memory shows the placeholder as its step 1, so Add Step gives step 2,
// which no image can hold: Save names it, and on Yes writes the file as before.
// An empty memory comes back from a show file as its placeholder step; Add Step replaces it with
// step 1, which the next save keeps without a "Steps Left Out" question.
TEST_F(FileCommandsTest, StepAddedToAnEmptyMemoryOfAnOpenedShowReplacesThePlaceholder)
{
    const wxString path = Path("venue.cvn");
    ASSERT_TRUE(frame->SaveFile(path));
    frame->ApplyViewMode(ID_ViewOrbis);
    SendCommand(frame, wxID_NEW);
    wxTEST_DIALOG(SendCommand(frame, wxID_OPEN), ExpectFileDialog(path));
    // Page 3 is memory 4, and selecting it makes that memory the target of Add Step.
    frame->Notebook().SetSelection(3);
    guitest::Pump();
    ASSERT_EQ(frame->CueList(3)->GetItemCount(), 1) << "the placeholder shows as a step";

    const std::vector<uint8_t> levels(kChannels, 77);
    // The levels go in through the channel editor because Add Step takes them from there, as the
    // comparison after reopening shows.
    for (int c = 0; c < kChannels; ++c)
        frame->Editor()->SetLevel(c, levels[c]);
    guitest::StoreDialogView seen;
    // seen records what the dialog offered. Number and minimum are both 1, so the placeholder does
    // not count as a step, and the list still has one row afterwards.
    wxTEST_DIALOG(SendCommand(frame, ID_AddStep), wxExpectModal<dxStoreCueDlg>(&seen));
    EXPECT_EQ(seen.number, 1);
    EXPECT_EQ(seen.minimum, 1);
    ASSERT_EQ(frame->CueList(3)->GetItemCount(), 1);

    SendCommand(frame, wxID_SAVE);  // any question would fail the test
    EXPECT_FALSE(frame->Doc().IsModified());
    ASSERT_TRUE(frame->OpenFile(path));
    const StepSlots& memory = frame->Doc().Memory(3);
    EXPECT_EQ(memory.GetDuration(0), 5000);
    // Asserted because std::equal below would read through the pointer.
    ASSERT_NE(memory.GetLevels(0), nullptr);
    EXPECT_TRUE(std::equal(levels.begin(), levels.end(), memory.GetLevels(0)));
}

// Keeps the errors logged while it is the log target.
class ErrorLog : public wxLog {
public:
    // SetActiveTarget returns the target it replaces without deleting it, so the destructor can
    // put it back. Without that, wxLog would go on using a destroyed object. errors is declared
    // before m_previous and so is already built when this object becomes the target.
    ErrorLog() : m_previous(wxLog::SetActiveTarget(this)) {}
    ~ErrorLog() override { wxLog::SetActiveTarget(m_previous); }

    std::vector<wxString> errors;

protected:
    void DoLogRecord(wxLogLevel level, const wxString& message, const wxLogRecordInfo&) override
    {
        // wxLog's levels grow as severity falls, so this keeps warnings as well as errors and
        // drops plain messages.
        if (level <= wxLOG_Warning)
            errors.push_back(message);
    }

private:
    wxLog* m_previous;
};

// Save As of an untitled show, and the first Save, which asks for a name as Save As does.
TEST_F(FileCommandsTest, SaveAsWithoutTheWorkingFolderSaysWhatHappenedAndStartsAtHome)
{
    // The commands differ in the name they propose: Save has a default file name for an untitled
    // show, Save As offers none.
    const struct {
        int command;
        const char* file;
        const char* proposed;
    } cases[] = {{wxID_SAVEAS, "saved.cvn", ""}, {wxID_SAVE, "first.cvn", "settings.cvn"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // The first pass leaves the show with a path; New makes it untitled again for the second.
        SendCommand(frame, wxID_NEW);
        // The working folder belongs to the whole process, so it is remembered here and restored
        // straight after the dialogs, before the checks, for the sake of later tests.
        const std::filesystem::path working = std::filesystem::current_path();
        const wxString gone = Path("gone");
        ASSERT_EQ(mkdir(gone.utf8_str(), 0700), 0);
        ASSERT_EQ(chdir(gone.utf8_str()), 0);
        // Linux lets a process remove the folder it stands in; asking for the current folder then
        // fails. The folder's name is free again, so the next pass can create it anew.
        ASSERT_EQ(rmdir(gone.utf8_str()), 0);
        ErrorLog log;
        const wxString path = Path(c.file);
        wxString proposed;
        // The notice has to come before the file dialog; the other order would fail, as
        // expectations are met in turn.
        wxTEST_DIALOG(SendCommand(frame, c.command),
                      ExpectMessageBox("The folder the editor was working in no longer exists: "
                                       "it was removed or renamed while the editor ran.\n\nThe "
                                       "file dialog opens in your home folder. Choose there the "
                                       "folder for the show.",
                                       "Working Folder Missing", wxOK | wxCENTRE, wxID_OK),
                      ExpectFileDialog(path, &proposed));
        std::filesystem::current_path(working);
        // The streamed text is evaluated just when the check fails, so front() is not called on an
        // empty vector.
        EXPECT_TRUE(log.errors.empty()) << "logged: " << log.errors.front();
        EXPECT_EQ(proposed, c.proposed);
        EXPECT_TRUE(wxFileName::FileExists(path));
        EXPECT_EQ(frame->FilePath(), path);
    }
}

// The questions of a second editor working without a window, all answered Yes.
class YesToAll : public ShowQuestions {
public:
    Answer Ask(const Question&) override { return Answer::Yes; }
    std::string ChooseSavePath(const std::string&) override { return {}; }
};

// A second editor saved changes to the open show's file: Save asks "File Changed" with Overwrite
// and Cancel, Cancel the default, and Cancel leaves the other editor's file as it saved it.
TEST_F(FileCommandsTest, SaveAsksBeforeOverwritingChangesAnotherEditorSaved)
{
    const wxString path = Path("club.cvn");
    std::vector<uint8_t> levels(kChannels, 33);
    guitest::PutStep(frame, 0, 0, 2000, 5000, levels.data());
    ASSERT_TRUE(frame->SaveFile(path));

    // A separate ShowDocument plays the other editor. It loads the same file, clears memory 1 and
    // saves, so the file changes behind the window's back.
    ShowDocument other;
    YesToAll none;
    ASSERT_TRUE(other.LoadSettingsFile(path.utf8_string()).done);
    other.ClearMemory(0, none);
    ASSERT_TRUE(other.Save(none).done);
    const std::vector<char> theirs = guitest::ReadFileBytes(path);

    frame->Editor()->SetLevel(0, 50);
    // Storing the preheat modifies the window's show, so there is something to save that the other
    // editor's file does not have.
    SendCommand(frame, ID_PreheatStore);
    ASSERT_TRUE(frame->Doc().IsModified());
    const wxString question = "The file \"" + path +
                              "\" was changed by another program since this show was opened or "
                              "saved.\n\nOverwrite it? The changes made there would be lost.";
    // The two buttons answer as Yes and No under other labels: wxID_NO is Cancel here and
    // wxID_YES, used below, is Overwrite.
    wxTEST_DIALOG(SendCommand(frame, wxID_SAVE),
                  guitest::ExpectTwoButtonQuestion("File Changed", question, "&Overwrite",
                                                   "&Cancel", wxID_NO));
    EXPECT_EQ(guitest::ReadFileBytes(path), theirs);
    EXPECT_TRUE(frame->Doc().IsModified());

    wxTEST_DIALOG(SendCommand(frame, wxID_SAVE),
                  guitest::ExpectTwoButtonQuestion("File Changed", question, "&Overwrite",
                                                   "&Cancel", wxID_YES));
    // After Overwrite the show counts as saved and the other editor's bytes are gone, so the
    // answer was carried out and not just accepted.
    EXPECT_FALSE(frame->Doc().IsModified());
    EXPECT_NE(guitest::ReadFileBytes(path), theirs);
    SendCommand(frame, wxID_SAVE);  // its own save is no change: no question
}

// Save As of a name without an extension writes NAME.cvn, which the Open dialog lists, and asks
// before it replaces an existing file of that name; Cancel, the default, writes nothing.
TEST_F(FileCommandsTest, SaveAsAddsTheShowExtensionAndAsksBeforeReplacing)
{
    std::vector<uint8_t> levels(kChannels, 33);
    guitest::PutStep(frame, 0, 0, 2000, 5000, levels.data());
    // The file dialog returns a name without an extension and the window adds it, so the checks
    // look for club.cvn and make sure that no plain club was written.
    wxTEST_DIALOG(SendCommand(frame, wxID_SAVEAS), ExpectFileDialog(Path("club")));
    EXPECT_EQ(frame->FilePath(), Path("club.cvn"));
    EXPECT_EQ(guitest::ReadFileBytes(Path("club.cvn")).size(), static_cast<size_t>(kImageSize));
    EXPECT_FALSE(wxFileName::Exists(Path("club")));

    const std::vector<char> old = {'o', 'l', 'd'};
    // Three bytes that are no show stand in the way, so it is easy to see from content or size
    // whether the file was replaced.
    std::ofstream(Path("venue.cvn").utf8_string(), std::ios::binary).write(old.data(), old.size());
    const wxString question = "A file named \"venue.cvn\" already exists in \"" + temp.Path() +
                              "\".\n\nReplace it?";
    // The dialog returns "venue", which does not exist; the file in the way is venue.cvn. So the
    // question has to come after the extension is added.
    wxTEST_DIALOG(SendCommand(frame, wxID_SAVEAS), ExpectFileDialog(Path("venue")),
                  guitest::ExpectTwoButtonQuestion("Replace File", question, "&Replace",
                                                   "&Cancel", wxID_NO));
    EXPECT_EQ(guitest::ReadFileBytes(Path("venue.cvn")), old);
    EXPECT_EQ(frame->FilePath(), Path("club.cvn"));

    wxTEST_DIALOG(SendCommand(frame, wxID_SAVEAS), ExpectFileDialog(Path("venue")),
                  guitest::ExpectTwoButtonQuestion("Replace File", question, "&Replace",
                                                   "&Cancel", wxID_YES));
    EXPECT_EQ(guitest::ReadFileBytes(Path("venue.cvn")).size(), static_cast<size_t>(kImageSize));
    EXPECT_EQ(frame->FilePath(), Path("venue.cvn"));

    // The first Save of an untitled show chooses its name the same way.
    SendCommand(frame, wxID_NEW);
    guitest::PutStep(frame, 0, 0, 2000, 5000, levels.data());
    // Nothing is called first.cvn yet, so the file dialog is the one dialog expected and no
    // replace question follows.
    wxTEST_DIALOG(SendCommand(frame, wxID_SAVE), ExpectFileDialog(Path("first")));
    EXPECT_EQ(frame->FilePath(), Path("first.cvn"));
}

}  // namespace
