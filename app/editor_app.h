#ifndef CORVANE_APP_EDITOR_APP_H
#define CORVANE_APP_EDITOR_APP_H

#include <string>

#include <wx/app.h>

#include "app/start_options.h"

class dxEditorFrame;

class dxEditorApp : public wxApp {
public:
    // start.file: a show file named on the command line, opened once the window is shown;
    // the OLA universe and port go to the window.
    explicit dxEditorApp(const EditorStart& start = EditorStart()) : m_start(start) {}

    bool OnInit() override;

    // Once the frame's window is on screen, so that the questions and messages appear over it:
    // offers the shows left for recovery, then opens path (the bytes of a file name, as on the
    // command line; empty for none) as File > Open does.
    static void StartWhenShown(dxEditorFrame* frame, const std::string& path);

private:
    EditorStart m_start;
};

wxDECLARE_APP(dxEditorApp);

#endif
