#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/menu.h>
#include <wx/statusbr.h>

#include "app/command_ids.h"
#include "app/editor_frame.h"
#include "files/show_json.h"
#include "tests/gui/gui_test.h"
#include "tests/gui/message_box_expectation.h"
#include "widgets/channel_editor.h"
#include "widgets/cue_list.h"

namespace {

using guitest::Pump;
using guitest::PumpUntil;
using guitest::SendCommand;

// Levels that differ from channel to channel and from step to step, so a shifted copy shows.
std::vector<uint8_t> Pattern(int seed)
{
    std::vector<uint8_t> levels(kChannels);
    for (int c = 0; c < kChannels; ++c)
        levels[c] = static_cast<uint8_t>(c * 5 + seed * 11);
    return levels;
}

CueStep MakeStep(TimeValue fade, TimeValue duration, int seed)
{
    CueStep step{fade, duration, {}};
    const std::vector<uint8_t> levels = Pattern(seed);
    std::copy(levels.begin(), levels.end(), step.levels);
    return step;
}

// Answers a message box whose text starts with start, with OK, after checking its caption.
class ExpectRefusal : public wxExpectModalBase<wxMessageDialog, ExpectRefusal> {
public:
    ExpectRefusal(const wxString& start, const wxString& caption)
        : m_start(start), m_caption(caption)
    {
        m_description = "message box starting \"" + start + "\"";
    }

protected:
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        EXPECT_TRUE(dialog->GetMessage().StartsWith(m_start)) << dialog->GetMessage();
        EXPECT_EQ(dialog->GetCaption(), m_caption);
        return wxID_OK;
    }

private:
    wxString m_start;
    wxString m_caption;
};

class ClipboardCommandsTest : public guitest::FrameTest {
protected:
    const StepSlots& Memory(int memory) const { return frame->Doc().Memory(memory); }

    // Selects the rows of steps in memory's page, as clicks with Ctrl held would.
    void SelectRows(int memory, const std::vector<int>& steps)
    {
        frame->Notebook().SetSelection(frame->Notebook().GetPageIndex(frame->CueList(memory)));
        Pump();
        dxCueList* list = frame->CueList(memory);
        for (int step : steps) {
            const long row = list->FindItem(-1, static_cast<wxUIntPtr>(step));
            ASSERT_GE(row, 0) << "no row for step " << step + 1;
            list->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
            Pump();
        }
        ASSERT_EQ(frame->CurrentMemory(), memory);
    }

    void ShowPageOf(int memory)
    {
        frame->Notebook().SetSelection(frame->Notebook().GetPageIndex(frame->CueList(memory)));
        Pump();
        ASSERT_EQ(frame->CurrentMemory(), memory);
    }

    static void PutClipboardText(const std::string& text)
    {
        wxClipboardLocker locker;
        ASSERT_FALSE(!locker);
        wxTheClipboard->SetData(new wxTextDataObject(wxString::FromUTF8(text)));
    }

    wxString PagesField() const
    {
        return frame->GetStatusBar()->GetStatusText(dxEditorFrame::kPagesStatusField);
    }

    // Steps 1 to 3 of memory 1 and step 1 of memory 2, as if loaded with the show.
    void PutShow()
    {
        for (int s = 0; s < 3; ++s) {
            const std::vector<uint8_t> levels = Pattern(s + 1);
            guitest::PutStep(frame, 0, s, 1000 * (s + 1), 5000 + 100 * s, levels.data());
        }
        const std::vector<uint8_t> levels = Pattern(9);
        guitest::PutStep(frame, 1, 0, 0, 2000, levels.data());
    }
};

// The text another program reads from the clipboard, run while this one's loop serves it.
std::string ReadClipboardInOtherProcess()
{
    std::string out;
    std::atomic<bool> done{false};
    std::thread reader([&] {
        if (FILE* pipe = popen("xclip -o -selection clipboard 2>/dev/null", "r")) {
            std::array<char, 4096> buffer;
            for (size_t n; (n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
                out.append(buffer.data(), n);
            pclose(pipe);
        }
        done = true;
    });
    const bool finished = PumpUntil([&] { return done.load(); }, 10000);
    reader.join();
    EXPECT_TRUE(finished) << "xclip did not end";
    return out;
}

TEST_F(ClipboardCommandsTest, CopiedStepsPastedInAnotherMemorySaveAsTheSameStepsMadeByHand)
{
    PutShow();
    const ShowData before = frame->Doc().Show();
    EXPECT_EQ(PagesField(), "Pages 32 of 126");

    SelectRows(0, {2, 0});
    SendCommand(frame, ID_CopySteps);
    ShowPageOf(1);
    // No row selected in memory 2: the steps go after its last step.
    SendCommand(frame, ID_PasteSteps);
    ASSERT_TRUE(frame->Doc().IsModified());
    EXPECT_EQ(PagesField(), "Pages 34 of 126") << "the pages field follows the change";
    guitest::TempFolder folder;
    ASSERT_TRUE(frame->SaveFile(folder.Path("pasted.cvn")));

    // The same show built step by step: memory 1's steps 1 and 3 as memory 2's steps 2 and 3.
    guitest::EditShow(frame, [&](ShowData& show) {
        show = before;
        for (const auto& [from, to] : {std::pair<int, int>{0, 1}, std::pair<int, int>{2, 2}})
            show.memories[1].SetStep(to, before.memories[0].GetFadeTime(from),
                                     before.memories[0].GetDuration(from),
                                     before.memories[0].GetLevels(from));
    });
    ASSERT_TRUE(frame->SaveFile(folder.Path("by-hand.cvn")));
    const std::vector<char> pasted = guitest::ReadFileBytes(folder.Path("pasted.cvn"));
    ASSERT_FALSE(pasted.empty());
    EXPECT_EQ(pasted, guitest::ReadFileBytes(folder.Path("by-hand.cvn")));
}

TEST_F(ClipboardCommandsTest, PasteGoesBeforeTheFirstSelectedRowAndMovesTheRestDown)
{
    PutShow();
    SelectRows(1, {0});
    SendCommand(frame, ID_CopySteps);
    SelectRows(0, {2, 1});
    SendCommand(frame, ID_PasteSteps);
    const std::vector<uint8_t> pasted = Pattern(9);
    ASSERT_NE(Memory(0).GetLevels(1), nullptr);
    EXPECT_TRUE(std::equal(pasted.begin(), pasted.end(), Memory(0).GetLevels(1)));
    EXPECT_EQ(Memory(0).GetDuration(1), 2000);
    for (int s = 1; s < 3; ++s) {
        const std::vector<uint8_t> moved = Pattern(s + 1);
        ASSERT_NE(Memory(0).GetLevels(s + 1), nullptr) << "step " << s + 2;
        EXPECT_TRUE(std::equal(moved.begin(), moved.end(), Memory(0).GetLevels(s + 1)))
            << "step " << s + 1 << " moved to " << s + 2;
    }
}

TEST_F(ClipboardCommandsTest, AnotherProgramReadsTheCopiedStepsAsTheirJsonText)
{
    PutShow();
    SelectRows(0, {0, 1});
    SendCommand(frame, ID_CopySteps);
    const std::string expected = StepListText(frame->Doc().CopySteps(0, {0, 1}));
    EXPECT_EQ(ReadClipboardInOtherProcess(), expected);
    // The text names its steps, so a text editor shows what it holds.
    EXPECT_NE(expected.find("\"steps\""), std::string::npos);
}

TEST_F(ClipboardCommandsTest, CutIsOneChangeThatUndoTakesBackWhole)
{
    PutShow();
    const ShowData before = frame->Doc().Show();
    SelectRows(0, {0, 2});
    SendCommand(frame, ID_CutSteps);
    EXPECT_EQ(Memory(0).GetLevels(0), nullptr);
    EXPECT_EQ(Memory(0).GetLevels(2), nullptr);
    EXPECT_NE(Memory(0).GetLevels(1), nullptr);
    // The cut steps are on the clipboard: pasted into memory 3, they are steps 1 and 2 there.
    ShowPageOf(2);
    SendCommand(frame, ID_PasteSteps);
    EXPECT_EQ(Memory(2).GetFadeTime(0), 1000);
    EXPECT_EQ(Memory(2).GetFadeTime(1), 3000);

    SendCommand(frame, ID_Undo);  // the paste
    SendCommand(frame, ID_Undo);  // the cut, whole
    EXPECT_TRUE(SameShow(frame->Doc().Show(), before));
    EXPECT_FALSE(frame->Doc().IsModified());
}

TEST_F(ClipboardCommandsTest, ARefusedPasteSaysWhyAndChangesNothing)
{
    PutShow();
    const StepList many(kSlots, MakeStep(0, 1000, 4));
    // Memory 3 is empty: 96 steps fit its slots, but take 95 pages more than its placeholder.
    const StepList tooManyPages(96, MakeStep(0, 1000, 5));
    const struct {
        const char* what;
        int memory;
        std::string text;
        const char* start;
        const char* caption;
    } cases[] = {
        {"text that is not JSON", 0, "red, green, blue", "The clipboard holds no steps: ",
         "Paste Steps"},
        {"a level out of range", 0, R"([{"fade": 0, "duration": 1, "levels": [300]}])",
         "The clipboard holds no steps: ", "Paste Steps"},
        {"steps past the last slot", 0, StepListText(many),
         "The 100 steps do not fit: only 97 steps fit before the memory passes step 100.",
         "Paste Steps"},
        {"more pages than the image has", 2, StepListText(tooManyPages),
         "The show would no longer fit the controller: this needs 95 more step pages, and 94 are "
         "left of the 126.",
         "Paste Steps"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const uint64_t revision = frame->Doc().Revision();
        const ShowData before = frame->Doc().Show();
        PutClipboardText(c.text);
        ShowPageOf(c.memory);
        wxTEST_DIALOG(SendCommand(frame, ID_PasteSteps), ExpectRefusal(c.start, c.caption));
        EXPECT_EQ(frame->Doc().Revision(), revision);
        EXPECT_TRUE(SameShow(frame->Doc().Show(), before));
        EXPECT_FALSE(frame->Doc().IsModified());
    }
}

TEST_F(ClipboardCommandsTest, PasteLevelsFillsTheSelectedChannelsOrAllOfThemAndLeavesTheShow)
{
    PutShow();
    SelectRows(0, {1});  // loads Pattern(2) into the editor
    SendCommand(frame, ID_CopySteps);
    const std::vector<uint8_t> copied = Pattern(2);
    const std::vector<uint8_t> base = Pattern(7);
    dxChannelEditor* editor = frame->Editor();
    const uint64_t revision = frame->Doc().Revision();

    // Channels 5 to 9 selected: only they take the step's levels.
    editor->SetLevels(base.data());
    for (int c = 5; c < 10; ++c)
        editor->SetFlags(c, ChannelSelected | ChannelDirty);
    SendCommand(frame, ID_PasteLevels);
    for (int c = 0; c < kChannels; ++c)
        ASSERT_EQ(editor->Levels()[c], c >= 5 && c < 10 ? copied[c] : base[c]) << "channel " << c + 1;
    EXPECT_NE(editor->Flags()[7] & ChannelSelected, 0) << "the selection stays";

    // None selected: every channel takes them.
    for (int c = 0; c < kChannels; ++c)
        editor->SetFlags(c, ChannelDirty);
    editor->SetLevels(base.data());
    SendCommand(frame, ID_PasteLevels);
    EXPECT_TRUE(std::equal(copied.begin(), copied.end(), editor->Levels()));
    EXPECT_EQ(frame->Doc().Revision(), revision) << "the show did not change";
    EXPECT_FALSE(frame->Doc().IsModified());

    // Text that holds no steps leaves the editor as it is.
    PutClipboardText("{}");
    editor->SetLevels(base.data());
    wxTEST_DIALOG(SendCommand(frame, ID_PasteLevels),
                  ExpectRefusal("The clipboard holds no steps: ", "Paste Levels"));
    EXPECT_TRUE(std::equal(base.begin(), base.end(), editor->Levels()));
}

TEST_F(ClipboardCommandsTest, NoMenuRepeatsAMnemonic)
{
    // Two repeats are older than this check and their labels are kept as they are: Re&do with
    // &Delete Step, and &Grab DMX with &Go. GTK moves between the two items on such a letter.
    const std::set<std::pair<std::string, wxChar>> known = {{"&Edit", 'd'}, {"&Device", 'g'}};
    const wxMenuBar* bar = frame->GetMenuBar();
    for (size_t m = 0; m < bar->GetMenuCount(); ++m) {
        const std::string menu = bar->GetMenuLabel(m).utf8_string();
        SCOPED_TRACE(menu);
        std::set<wxChar> letters;
        for (const wxMenuItem* item : bar->GetMenu(m)->GetMenuItems()) {
            const wxString label = item->GetItemLabel();
            const int at = label.Find('&');
            if (item->IsSeparator() || at == wxNOT_FOUND || at + 1 >= static_cast<int>(label.size()))
                continue;
            const wxChar letter = static_cast<wxChar>(std::tolower(label[at + 1]));
            EXPECT_TRUE(letters.insert(letter).second || known.count({menu, letter}))
                << "\"" << label.utf8_string() << "\" repeats the mnemonic " << char(letter);
        }
    }
}

}  // namespace
