#ifndef CORVANE_TESTS_GUI_GUI_TEST_H
#define CORVANE_TESTS_GUI_GUI_TEST_H

#include <functional>

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/testing.h>

class dxEditorFrame;

namespace guitest {

// Runs the event loop until condition holds or timeoutMs passes; returns whether it held.
bool PumpUntil(const std::function<bool()>& condition, int timeoutMs = 5000);
// Runs pending events and idle handlers once.
void Pump();

// Sends a menu command to a window as the menu or an accelerator would.
void SendCommand(wxWindow* window, int id);

// A shown main window, created fresh for each test and destroyed after it.
class FrameTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    dxEditorFrame* frame = nullptr;
};

}  // namespace guitest

#endif
