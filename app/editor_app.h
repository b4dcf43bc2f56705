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

    // Opens path (the bytes of a file name, as on the command line) in frame as File > Open
    // does, once the frame's window is on screen, so that a message about the file appears
    // over it.
    static void OpenWhenShown(dxEditorFrame* frame, const std::string& path);

private:
    std::string m_fileToOpen;
};

wxDECLARE_APP(dxEditorApp);

#endif
