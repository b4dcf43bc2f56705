/*
 * Measures the live control: planned 50 against best 80x34 yields 80x34.
 */
#include "dialogs/spin_size.h"

#include <algorithm>

#include <wx/spinctrl.h>

wxSize FittedSpinSize(wxSpinCtrl* spin, int plannedWidth)
{
    const wxSize best = spin->GetBestSize();
    return wxSize(std::max(plannedWidth, best.x), best.y);
}
