/*
 * Types a series of keys as real input into the main window and prints the status text that each
 * one leaves. Apart from the wait for the focus nothing is asserted, so the result is in the
 * printed output and not in pass or fail.
 */
#include <string>

#include <wx/statusbr.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include "app/editor_frame.h"
#include "tests/gui/gui_test.h"
#include "widgets/channel_editor.h"

namespace {

using guitest::PumpUntil;

class KeyTrial : public guitest::FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        frame->Raise();
        frame->Editor()->SetFocus();
        ASSERT_TRUE(PumpUntil([this] { return wxWindow::FindFocus() == frame->Editor(); }));
    }
};

TEST_F(KeyTrial, Explore)
{
    const struct {
        const char* name;
        int key;
        int mods;
    } keys[] = {
        {"1", '1', 0}, {"KP1", WXK_NUMPAD1, 0}, {"KP0", WXK_NUMPAD0, 0},
        {"plus(shift=)", '=', wxMOD_SHIFT}, {"minus", '-', 0}, {"KPadd", WXK_NUMPAD_ADD, 0},
        {"KPsub", WXK_NUMPAD_SUBTRACT, 0}, {"t", 't', 0}, {"slash", '/', 0},
        {"KPdiv", WXK_NUMPAD_DIVIDE, 0}, {"apos", '\'', 0}, {"at", '2', wxMOD_SHIFT},
        {"KPmul", WXK_NUMPAD_MULTIPLY, 0}, {"f", 'f', 0}, {"KPdec", WXK_NUMPAD_DECIMAL, 0},
        {"Return", WXK_RETURN, 0}, {"KPEnter", WXK_NUMPAD_ENTER, 0}, {"Back", WXK_BACK, 0},
        {"WXK_ADD", WXK_ADD, 0}, {"WXK_SUBTRACT", WXK_SUBTRACT, 0}, {"WXK_DIVIDE", WXK_DIVIDE, 0},
    };
    // Num Lock is pressed at the end of each round, so the keypad keys are tried in both states
    // and the second press restores the first state.
    for (int numlock = 0; numlock < 2; ++numlock) {
        printf("numlock state %d\n", wxGetKeyState(WXK_NUMLOCK));
        for (const auto& k : keys) {
            // Empties the command line, so that no key sees what the one before it left.
            frame->Editor()->m_cmdCount = 0;
            frame->Editor()->m_cmdTokens[0] = 200;
            frame->SetStatusText("-", 0);
            wxUIActionSimulator sim;
            // A digit goes first to give operators and Backspace something to act on.
            sim.Char('5');
            guitest::Pump();
            sim.Char(k.key, k.mods);
            for (int i = 0; i < 10; ++i) guitest::Pump();
            // Simulated keys come back through the display server with a delay, so events are run
            // before and after a pause.
            wxMilliSleep(50);
            for (int i = 0; i < 10; ++i) guitest::Pump();
            printf("%-14s -> \"%s\"\n", k.name, frame->GetStatusBar()->GetStatusText(0).utf8_str().data());
        }
        wxUIActionSimulator sim;
        sim.Char(WXK_NUMLOCK);
        for (int i = 0; i < 10; ++i) guitest::Pump();
    }
}

}  // namespace
