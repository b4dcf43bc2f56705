#ifndef CORVANE_APP_WINDOW_ICONS_H
#define CORVANE_APP_WINDOW_ICONS_H

#include <wx/iconbndl.h>

// The program's icon at every size it ships (16 to 256 pixels), so the window manager, the panel
// and the task switcher each pick a sharp one instead of scaling a single image.
wxIconBundle dxWindowIcons();

#endif
