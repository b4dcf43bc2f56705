/*
 * Decodes the embedded PNG images into one icon bundle, leaving out those that fail to decode.
 */
#include "app/window_icons.h"

#include <wx/bitmap.h>
#include <wx/icon.h>
#include <wx/image.h>

#include "resources/window_icons_png.h"

wxIconBundle dxWindowIcons()
{
    // Registered only if absent, so repeated calls add no second handler; wxImage owns it
    // afterwards.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    wxIconBundle icons;
    for (const corvane_icons::Png& png : corvane_icons::pngs) {
        const wxBitmap bitmap = wxBitmap::NewFromPNGData(png.data, png.length);
        if (!bitmap.IsOk())
            continue;
        wxIcon icon;
        icon.CopyFromBitmap(bitmap);
        icons.AddIcon(icon);
    }
    return icons;
}
