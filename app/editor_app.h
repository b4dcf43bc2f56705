#ifndef CORVANE_APP_EDITOR_APP_H
#define CORVANE_APP_EDITOR_APP_H

#include <wx/app.h>

class dxEditorApp : public wxApp {
public:
    bool OnInit() override;
};

wxDECLARE_APP(dxEditorApp);

#endif
