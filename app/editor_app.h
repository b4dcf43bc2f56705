#ifndef CORVANE_APP_EDITOR_APP_H
#define CORVANE_APP_EDITOR_APP_H

#include <string>

#include <wx/app.h>

class dxEditorFrame;

class dxEditorApp : public wxApp {
public:
    // fileToOpen: a show file named on the command line, opened once the window is shown.
    explicit dxEditorApp(const std::string& fileToOpen = std::string()) : m_fileToOpen(fileToOpen)
    {
    }

    bool OnInit() override;

    // Once the frame's window is on screen, so that the questions and messages appear over it:
    // offers the shows left for recovery, then opens path (the bytes of a file name, as on the
    // command line; empty for none) as File > Open does.
    static void StartWhenShown(dxEditorFrame* frame, const std::string& path);

private:
    std::string m_fileToOpen;
};

wxDECLARE_APP(dxEditorApp);

#endif
