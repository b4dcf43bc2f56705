#ifndef CORVANE_DIALOGS_SPIN_SIZE_H
#define CORVANE_DIALOGS_SPIN_SIZE_H

#include <wx/gdicmn.h>

class wxSpinCtrl;

// The size for a spin control laid out plannedWidth pixels wide: that width, or the toolkit's
// own where it needs more (GTK puts both arrow buttons beside the text and draws a narrower
// control cut off), with the toolkit's height.
wxSize FittedSpinSize(wxSpinCtrl* spin, int plannedWidth);

#endif
