#ifndef CORVANE_APP_RECOVERY_QUESTION_H
#define CORVANE_APP_RECOVERY_QUESTION_H

#include <ctime>

#include <wx/string.h>
#include <wx/window.h>

// The name a show goes by in the window's title and its questions: its file's name without the
// folder and the extension, or "Untitled" for a show without a file.
wxString dxShowName(const wxString& path);

// Asks at start whether to bring back the show that an editor which ended without saving left
// for recovery, naming it so that two copies of one show can be told apart: originalPath is
// that show's own file in full (empty when untitled), pathKnown false when it was not kept,
// savedAt when the copy was written, shown as local date and time to the second. wxID_YES for
// "Recover" (the default), wxID_NO for "Discard", wxID_CANCEL when the dialog was closed
// without either: keep the file then.
int dxAskToRecoverShow(wxWindow* parent, const wxString& originalPath, bool pathKnown,
                       time_t savedAt);

#endif
