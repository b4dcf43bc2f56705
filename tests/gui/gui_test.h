#ifndef CORVANE_TESTS_GUI_GUI_TEST_H
#define CORVANE_TESTS_GUI_GUI_TEST_H

#include <functional>
#include <vector>

#include <gtest/gtest.h>
#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/testing.h>

#include "show/show_model.h"
#include "tests/support/temp_folder.h"

class dxEditorFrame;

// Readable wxString values in failure messages.
inline void PrintTo(const wxString& text, std::ostream* out)
{
    *out << '"' << text.utf8_string() << '"';
}

namespace guitest {

// Runs the event loop until condition holds or timeoutMs passes; returns whether it held.
bool PumpUntil(const std::function<bool()>& condition, int timeoutMs = 5000);
// Runs pending events and idle handlers once.
void Pump();

// Sends a menu command to a window as the menu or an accelerator would.
void SendCommand(wxWindow* window, int id);

// Answers a file dialog with path. On GTK the dialog takes a path only once its chooser has
// caught up, so this waits until GetPath() returns it. Records what the dialog proposed.
class ExpectFileDialog : public wxExpectModalBase<wxFileDialog> {
public:
    explicit ExpectFileDialog(const wxString& path, wxString* proposedName = nullptr,
                              wxString* message = nullptr)
        : m_path(path), m_proposedName(proposedName), m_message(message)
    {
    }

protected:
    int OnInvoked(wxFileDialog* dialog) const override;

private:
    wxString m_path;
    wxString* m_proposedName;
    wxString* m_message;
};

// The shared temporary folder with its paths as the toolkit takes them.
class TempFolder {
public:
    const wxString& Path() const { return m_path; }
    wxString Path(const wxString& name) const { return m_path + "/" + name; }

private:
    testsupport::TempFolder m_folder;
    wxString m_path = wxString::FromUTF8(m_folder.Path());
};

// The bytes of a file; empty when it cannot be read.
std::vector<char> ReadFileBytes(const wxString& path);

// Puts a show in place for a test: edit changes a copy of the window's show, which then becomes
// the document's, unchanged and with the same path, as if it had been loaded.
void EditShow(dxEditorFrame* frame, const std::function<void(ShowData&)>& edit);
// The same for one step of one memory (0-based both).
void PutStep(dxEditorFrame* frame, int memory, int slot, TimeValue fade, TimeValue duration,
             const uint8_t* levels);

// A shown main window, created fresh for each test and destroyed after it.
class FrameTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    dxEditorFrame* frame = nullptr;
};

// A main window raised, with the keyboard focus on the channel editor, for tests that type.
class FocusedFrameTest : public FrameTest {
protected:
    void SetUp() override;
};

}  // namespace guitest

#endif
