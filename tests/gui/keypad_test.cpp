/*
 * Drives the editor window's command line by three routes: commands sent straight to the frame,
 * char-hook events built by hand, and key presses simulated through the window system. Keys go in
 * one after another while status field 0 is compared with the text expected so far, "-" standing
 * for an empty line. Running a line clears its tokens but leaves levels and selection in the
 * channel editor, where the tests read them. The merge mark, the question before a changed show is
 * lost and the keyboard focus are covered too.
 */
#include <string>
#include <vector>

#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/uiaction.h>

#include "app/command_ids.h"
#include "app/editor_frame.h"
#include "show/keypad_line.h"
#include "tests/gui/gui_test.h"
#include "tests/gui/save_changes_expectation.h"
#include "widgets/channel_editor.h"
#include "widgets/cue_list.h"

namespace {

using guitest::FrameTest;
using guitest::Pump;
using guitest::PumpUntil;
using guitest::SendCommand;

class KeypadTest : public FrameTest {};

wxString StatusLine(dxEditorFrame* frame)
{
    return frame->GetStatusBar()->GetStatusText(0);
}

TEST_F(KeypadTest, KeypadBuildsTheLineAndShowsItAfterEveryKey)
{
    dxChannelEditor* editor = frame->Editor();
    // One line typed in order, so each status depends on the rows before it. Enter and backspace
    // on an empty line leave it empty, backspace takes back a whole token such as " + ", and the
    // First and Last keys add nothing.
    const struct {
        int id;
        const char* status;
    } steps[] = {
        {ID_KeypadEnter, "-"},
        {ID_KeypadBackspace, "-"},
        {ID_KeypadDigit0 + 1, "1"},
        {ID_KeypadDigit0 + 2, "12"},
        {ID_KeypadThru, "12 -> "},
        {ID_KeypadDigit0 + 2, "12 -> 2"},
        {ID_KeypadDigit0 + 0, "12 -> 20"},
        {ID_KeypadPlus, "12 -> 20 + "},
        {ID_KeypadBackspace, "12 -> 20"},
        {ID_KeypadMinus, "12 -> 20 - "},
        {ID_KeypadDigit0 + 5, "12 -> 20 - 5"},
        {ID_KeypadFirst, "12 -> 20 - 5"},
        {ID_KeypadLast, "12 -> 20 - 5"},
        {ID_KeypadAt, "12 -> 20 - 5 @ "},
        {ID_KeypadDigit0 + 5, "12 -> 20 - 5 @ 5"},
        {ID_KeypadEnter, "-"},
    };
    for (const auto& step : steps) {
        // Overwrites the field first, so a key that leaves the line unchanged passes only if the
        // frame writes the status again.
        frame->SetStatusText("stale", 0);
        SendCommand(frame, step.id);
        EXPECT_EQ(StatusLine(frame), step.status) << "after id " << step.id;
    }
    EXPECT_EQ(editor->TokenCount(), 0);
    // Indexes are channel numbers less one, so 11 and 19 are channels 12 and 20. A lone 5 after
    // "@" means 50 %, and half of 255 is cut to 127. Channel 5 lies outside 12 to 20, so taking it
    // away changes nothing.
    EXPECT_EQ(editor->Levels()[11], 127);
    EXPECT_EQ(editor->Levels()[19], 127);
    EXPECT_EQ(editor->Levels()[4], 0);
    EXPECT_FALSE(editor->Flags()[10] & ChannelSelected);

    // With no channels typed, "@" acts on the selection the previous line left, which is why
    // channel 12 rises to 255.
    SendCommand(frame, ID_KeypadAt);
    SendCommand(frame, ID_KeypadFull);
    EXPECT_EQ(StatusLine(frame), "-") << "full executes and empties the line";
    EXPECT_EQ(editor->Levels()[11], 255);
}

TEST_F(KeypadTest, KeypadIgnoresKeysBeyond128Tokens)
{
    dxChannelEditor* editor = frame->Editor();
    editor->PickChannel(3, PickClick);
    SendCommand(frame, ID_KeypadAt);
    // The "@" already holds one token, so kMaxTokens - 1 digits fit and the last six are dropped.
    for (int i = 0; i < dxChannelEditor::kMaxTokens + 5; ++i)
        SendCommand(frame, ID_KeypadDigit0 + 5);
    EXPECT_EQ(editor->TokenCount(), dxChannelEditor::kMaxTokens);
    EXPECT_EQ(StatusLine(frame), " @ " + std::string(dxChannelEditor::kMaxTokens - 1, '5'));

    // Without room for the full token the line runs as "at 55...", 55 %.
    SendCommand(frame, ID_KeypadFull);
    EXPECT_EQ(editor->TokenCount(), 0);
    // 55 % of 255 is 140.25, stored as 140; 255 here would mean the full key had counted.
    EXPECT_EQ(editor->Levels()[2], 140);
    EXPECT_EQ(StatusLine(frame), "-");
}

// A key as the toolkit delivers it to the frame before any accelerator. GTK gives the
// unshifted key as key code and unicode key and the typed character's keysym as raw code.
bool CharHookSkipped(dxEditorFrame* frame, int keyCode, wxChar unicode, uint32_t keysym,
                     bool shift)
{
    wxKeyEvent key(wxEVT_CHAR_HOOK);
    key.m_keyCode = keyCode;
    key.m_uniChar = unicode;
    key.m_rawCode = keysym;
    key.SetShiftDown(shift);
    key.SetEventObject(frame);
    frame->ProcessWindowEvent(key);
    // False means the frame kept the key, true that it passes on to the accelerators. A new event
    // starts unskipped, so the test also counts tokens to see that the key did something.
    return key.GetSkipped();
}

TEST_F(KeypadTest, TypedAtSignBecomesTheAtKeyOnAnyLayout)
{
    dxChannelEditor* editor = frame->Editor();
    EXPECT_FALSE(CharHookSkipped(frame, '2', '2', '@', true)) << "shift+2 on a US layout";
    EXPECT_FALSE(CharHookSkipped(frame, 'Q', 'q', '@', false)) << "AltGr+Q on a German layout";
    EXPECT_FALSE(CharHookSkipped(frame, '2', '@', 0, true)) << "the character alone";
    // Stops here on a short line, before Tokens()[0] is read.
    ASSERT_EQ(editor->TokenCount(), 3);
    EXPECT_EQ(editor->Tokens()[0], TokenAt);
    EXPECT_EQ(StatusLine(frame), " @  @  @ ");

    EXPECT_TRUE(CharHookSkipped(frame, '2', '2', '2', false));
    // Shift+2 types a quotation mark on some layouts, so the typed character must decide, not the
    // key and shift.
    EXPECT_TRUE(CharHookSkipped(frame, '2', '2', '"', true));
    EXPECT_TRUE(CharHookSkipped(frame, '\'', '\'', '\'', false));
    EXPECT_TRUE(CharHookSkipped(frame, WXK_RETURN, WXK_RETURN, 0xFF0D, false));
    EXPECT_EQ(editor->TokenCount(), 3) << "other keys are left to the accelerators";
}

class KeyboardTest : public guitest::FocusedFrameTest {
protected:
    void Type(wxUIActionSimulator& keys, int key, int modifiers = wxMOD_NONE)
    {
        // Char sends a press and a release to whichever window has the focus. They may arrive
        // after Pump returns, so callers wait for the effect.
        keys.Char(key, modifiers);
        Pump();
    }
};

TEST_F(KeyboardTest, TypedLineSelectsAndSetsLevels)
{
    dxChannelEditor* editor = frame->Editor();
    wxUIActionSimulator keys;
    // The server's keyboard has the US layout: '@' is typed as shift+2.
    const struct {
        int key;
        int modifiers;
        const char* status;
    } typed[] = {
        {'1', wxMOD_NONE, "1"},
        {'t', wxMOD_NONE, "1 -> "},
        {'1', wxMOD_NONE, "1 -> 1"},
        {'0', wxMOD_NONE, "1 -> 10"},
        {'2', wxMOD_SHIFT, "1 -> 10 @ "},
        {'7', wxMOD_NONE, "1 -> 10 @ 7"},
        {'5', wxMOD_NONE, "1 -> 10 @ 75"},
        {WXK_RETURN, wxMOD_NONE, "-"},
    };
    for (const auto& step : typed) {
        Type(keys, step.key, step.modifiers);
        EXPECT_TRUE(PumpUntil([&] { return StatusLine(frame) == step.status; }, 2000))
            << "expected \"" << step.status << "\", status shows \"" << StatusLine(frame) << "\"";
    }
    // 75 % of 255 is 191.25, stored as 191 for channels 1 to 10; channel 11, just past the range,
    // must stay untouched.
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(editor->Levels()[i], 191) << "channel " << i + 1;
        EXPECT_TRUE(editor->Flags()[i] & ChannelSelected) << "channel " << i + 1;
    }
    EXPECT_EQ(editor->Levels()[10], 0);
    EXPECT_FALSE(editor->Flags()[10] & ChannelSelected);
}

TEST_F(KeyboardTest, MKeyTogglesMergeMark)
{
    wxMenuItem* merge = frame->GetMenuBar()->FindItem(ID_MergeDmx);
    // Runs the update handlers so that the check mark is current before it is read, here and in
    // each wait below.
    frame->UpdateWindowUI();
    ASSERT_TRUE(merge->IsChecked());
    wxUIActionSimulator keys;
    Type(keys, 'm');
    EXPECT_TRUE(PumpUntil([&] {
        frame->UpdateWindowUI();
        return !merge->IsChecked();
    }, 2000));
    Type(keys, 'm');
    EXPECT_TRUE(PumpUntil([&] {
        frame->UpdateWindowUI();
        return merge->IsChecked();
    }, 2000));
}

}  // namespace

namespace {

TEST_F(KeyboardTest, CtrlNAndCtrlQAskBeforeAChangedShowIsLost)
{
    // GTK's own stock shortcuts stay off: each key raises its command once, which asks once.
    std::vector<uint8_t> levels(kChannels, 1);
    // The added step makes the show differ from a new one, which is what brings up the question.
    frame->Doc().AddStep(0, 0, 0, 100, levels.data());
    // Kept for comparing addresses only: if Ctrl+Q does close the window, frame must not be
    // dereferenced.
    wxWindow* window = frame;
    wxUIActionSimulator keys;
    for (char key : {'n', 'q'}) {
        const wxString words = key == 'n' ? "before starting a new show?" : "before closing?";
        // Cancel must leave both the show and the window in place. The extra pumping gives a
        // second question time to appear while the dialog hook is still active.
        wxTEST_DIALOG(
            {
                Type(keys, key, wxMOD_CONTROL);
                for (int i = 0; i < 10; ++i)
                    Pump();
            },
            guitest::ExpectSaveChanges(frame, "Untitled", words, wxID_CANCEL));
    }
    if (!wxTopLevelWindows.Find(window)) {
        frame = nullptr;  // already gone: nothing left to tear down
        FAIL() << "Ctrl+Q closed the window";
    }
    EXPECT_EQ(frame->CueList(0)->GetItemCount(), 1) << "Ctrl+N emptied the show";
}

TEST_F(KeypadTest, PressOnTheEditorTakesTheKeyboard)
{
    frame->Raise();
    // Moves the focus away and waits for that, or the last check could pass without the press
    // having done anything.
    frame->Notebook().GetPage(0)->SetFocus();
    ASSERT_TRUE(PumpUntil([this] { return wxWindow::FindFocus() == frame->Notebook().GetPage(0); }));
    dxChannelEditor* editor = frame->Editor();
    wxMouseEvent press(wxEVT_LEFT_DOWN);
    press.SetPosition(wxPoint(10, 30));
    press.SetEventObject(editor);
    editor->ProcessWindowEvent(press);
    wxMouseEvent release(wxEVT_LEFT_UP);
    release.SetPosition(wxPoint(10, 30));
    release.SetEventObject(editor);
    editor->ProcessWindowEvent(release);
    EXPECT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == editor; }));
}

}  // namespace
