#ifndef CORVANE_WIDGETS_FIXTURES_PANE_H
#define CORVANE_WIDGETS_FIXTURES_PANE_H

#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

#include <wx/imaglist.h>
#include <wx/listctrl.h>

#include "show/fixture_levels.h"
#include "show/rig.h"

// The rig as a list, one row per fixture in the rig's order: a swatch of the colour it gives at
// the editor's levels, its name, maker and model, mode and channels. Rows are found by position:
// row i is fixture i. A virtual list: showing a rig of any size is setting a count, and each
// swatch colour is drawn once.
//
// The list's selection events tell of the user's choice only: rows the program brings up to
// date or selects (ShowRig, SelectFixtures with quiet) send none. Rows of fixtures whose
// channels are selected in the editor are highlighted, which is not a selection.
class dxFixturesPane : public wxListCtrl {
public:
    static constexpr int kSwatchSize = 16;

    dxFixturesPane(wxWindow* parent, wxWindowID id);

    // Shows rig's fixtures when they differ from those shown; a row keeps its selection while
    // the number of fixtures stays the same, otherwise the selection goes.
    void ShowRig(const Rig& rig);
    // Brings each swatch up to date with 512 levels; only the swatches that change are redrawn.
    void ShowLevels(const uint8_t* levels);
    // Highlights exactly the rows of the fixtures given (indexes in the rig).
    void HighlightFixtures(const std::vector<int>& fixtures);

    // The fixtures whose rows are selected, as indexes into the rig, ascending.
    std::vector<int> SelectedFixtures() const;
    // Selects exactly the rows of fixtures, as clicks would, with the selection events a click
    // sends.
    void SelectFixtures(const std::vector<int>& fixtures);

    // What the pane shows, for looking at it.
    const Rig& ShownRig() const { return m_rig; }
    const std::vector<int>& HighlightedFixtures() const { return m_highlighted; }
    Swatch SwatchOf(int fixture) const;

protected:
    wxString OnGetItemText(long item, long column) const override;
    int OnGetItemImage(long item) const override;
    wxItemAttr* OnGetItemAttr(long item) const override;

private:
    class QuietChange;
    void OnSelectionEvent(wxListEvent& event);
    // The image of swatch in the image list, drawn when it is first asked for.
    int SwatchImage(const Swatch& swatch);

    Rig m_rig;
    std::vector<Swatch> m_swatches;
    std::vector<int> m_images;  // per fixture, its swatch's image
    std::vector<int> m_highlighted;
    std::vector<bool> m_marked;  // per fixture, whether its row is highlighted
    std::map<std::tuple<uint8_t, uint8_t, uint8_t>, int> m_swatchImages;
    wxImageList m_imageList;
    mutable wxItemAttr m_highlight;
    int m_quiet = 0;
};

#endif
