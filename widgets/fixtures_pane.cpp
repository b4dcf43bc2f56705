/*
 * Answers a virtual list's questions about a rig from per-fixture arrays indexed by row. ShowRig
 * replaces the rig and resets those arrays; ShowLevels and HighlightFixtures then compare new
 * values with the stored ones and refresh just the rows that differ, for which the list calls the
 * OnGetItem methods again. Swatch images are shared by colour: m_swatchImages maps a colour to its
 * number in m_imageList, so the two must be filled and emptied together.
 */
#include "widgets/fixtures_pane.h"

#include <algorithm>

#include <wx/dcmemory.h>
#include <wx/settings.h>

namespace {

// Distinct swatch colours kept before the image list starts again from those shown.
constexpr size_t kMostSwatchImages = 1024;

// A fixture with the single channel 7 reads 7, one covering 10 to 17 reads 10-17.
wxString RangeText(const RigFixture& fixture)
{
    if (fixture.LastAddress() == fixture.address)
        return wxString::Format("%d", fixture.address);
    return wxString::Format("%d-%d", fixture.address, fixture.LastAddress());
}

// A colour between the list's background and its selection colour, so a highlighted row is
// told from both.
wxColour HighlightColour()
{
    const wxColour back = wxSystemSettings::GetColour(wxSYS_COLOUR_LISTBOX);
    const wxColour mark = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
    // Three parts background to one part selection colour: 255 mixed with 55 gives (765 + 55) / 4
    // = 205. The sum is computed as int, so it does not overflow a byte.
    auto mix = [](unsigned char a, unsigned char b) {
        return static_cast<unsigned char>((3 * a + b) / 4);
    };
    return wxColour(mix(back.Red(), mark.Red()), mix(back.Green(), mark.Green()),
                    mix(back.Blue(), mark.Blue()));
}

wxBitmap SwatchBitmap(const Swatch& swatch, int size)
{
    wxBitmap bitmap(size, size);
    wxMemoryDC dc(bitmap);
    // The grey pen draws a one-pixel edge, which keeps a swatch visible when its colour matches
    // the row behind it.
    dc.SetPen(wxPen(wxColour(96, 96, 96)));
    dc.SetBrush(wxBrush(wxColour(swatch.red, swatch.green, swatch.blue)));
    dc.DrawRectangle(0, 0, size, size);
    // Takes the bitmap out of the DC, which has to let go of it before it is used elsewhere.
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

}  // namespace

// Raises m_quiet for as long as it lives; since that is a count, one scope may lie inside another.
class dxFixturesPane::QuietChange {
public:
    explicit QuietChange(dxFixturesPane& pane) : m_pane(pane) { ++m_pane.m_quiet; }
    ~QuietChange() { --m_pane.m_quiet; }
    QuietChange(const QuietChange&) = delete;
    QuietChange& operator=(const QuietChange&) = delete;

private:
    dxFixturesPane& m_pane;
};

dxFixturesPane::dxFixturesPane(wxWindow* parent, wxWindowID id)
    : wxListCtrl(parent, id, wxDefaultPosition, wxSize(340, 200),
                 wxLC_REPORT | wxLC_VIRTUAL | wxBORDER_SUNKEN, wxDefaultValidator,
                 "fixturesPane"),
      m_imageList(kSwatchSize, kSwatchSize, false)
{
    InsertColumn(0, "Name", wxLIST_FORMAT_LEFT, 110);
    InsertColumn(1, "Fixture", wxLIST_FORMAT_LEFT, 130);
    InsertColumn(2, "Mode", wxLIST_FORMAT_LEFT, 90);
    InsertColumn(3, "Channels", wxLIST_FORMAT_LEFT, 65);
    // SetImageList leaves ownership with the pane, as a member needs; AssignImageList would have
    // the control delete it.
    SetImageList(&m_imageList, wxIMAGE_LIST_SMALL);
    m_highlight.SetBackgroundColour(HighlightColour());
    Bind(wxEVT_LIST_ITEM_SELECTED, &dxFixturesPane::OnSelectionEvent, this);
    Bind(wxEVT_LIST_ITEM_DESELECTED, &dxFixturesPane::OnSelectionEvent, this);
}

void dxFixturesPane::OnSelectionEvent(wxListEvent& event)
{
    if (m_quiet == 0)
        event.Skip();
}

// Draws only when the colour is not in the map yet, so fixtures of equal colour share one image.
int dxFixturesPane::SwatchImage(const Swatch& swatch)
{
    const auto key = std::make_tuple(swatch.red, swatch.green, swatch.blue);
    const auto found = m_swatchImages.find(key);
    if (found != m_swatchImages.end())
        return found->second;
    if (m_swatchImages.size() >= kMostSwatchImages) {
        // Start again from the colours the rows show now.
        m_imageList.RemoveAll();
        m_swatchImages.clear();
        for (size_t i = 0; i < m_swatches.size(); ++i) {
            const auto shown = std::make_tuple(m_swatches[i].red, m_swatches[i].green,
                                               m_swatches[i].blue);
            // Emptying the list voids the old image numbers, so m_images is rewritten along with
            // the map. The first row of a colour draws its image and later rows reuse it: rows
            // showing red, blue, red get images 0, 1, 0.
            auto [at, added] = m_swatchImages.emplace(shown, 0);
            if (added)
                at->second = m_imageList.Add(SwatchBitmap(m_swatches[i], kSwatchSize));
            m_images[i] = at->second;
        }
        if (const auto again = m_swatchImages.find(key); again != m_swatchImages.end())
            return again->second;
    }
    const int image = m_imageList.Add(SwatchBitmap(swatch, kSwatchSize));
    m_swatchImages.emplace(key, image);
    return image;
}

void dxFixturesPane::ShowRig(const Rig& rig)
{
    if (rig == m_rig)
        return;
    QuietChange quiet(*this);
    const bool keepSelection = rig.fixtures.size() == m_rig.fixtures.size();
    const std::vector<int> selected = keepSelection ? SelectedFixtures() : std::vector<int>{};
    if (!keepSelection)
        for (long row = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row != -1;
             row = GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
            SetItemState(row, 0, wxLIST_STATE_SELECTED);
    m_rig = rig;
    // Rows start from the default swatch, so the next ShowLevels draws just the fixtures whose
    // colour differs from it.
    m_swatches.assign(m_rig.fixtures.size(), Swatch{});
    m_images.assign(m_rig.fixtures.size(), SwatchImage(Swatch{}));
    m_highlighted.clear();
    m_marked.assign(m_rig.fixtures.size(), false);
    // Comes after the arrays are sized, since from here on the list may ask for any row below the
    // new count.
    SetItemCount(static_cast<long>(m_rig.fixtures.size()));
    Refresh();
}

wxString dxFixturesPane::OnGetItemText(long item, long column) const
{
    if (item < 0 || static_cast<size_t>(item) >= m_rig.fixtures.size())
        return {};
    const RigFixture& fixture = m_rig.fixtures[static_cast<size_t>(item)];
    switch (column) {
    case 0: return wxString::FromUTF8(fixture.name);
    case 1: return wxString::FromUTF8(fixture.maker + " " + fixture.model);
    case 2: return wxString::FromUTF8(fixture.mode);
    case 3: return RangeText(fixture);
    default: return {};
    }
}

int dxFixturesPane::OnGetItemImage(long item) const
{
    if (item < 0 || static_cast<size_t>(item) >= m_images.size())
        return -1;
    return m_images[static_cast<size_t>(item)];
}

wxItemAttr* dxFixturesPane::OnGetItemAttr(long item) const
{
    if (item < 0 || static_cast<size_t>(item) >= m_marked.size() ||
        !m_marked[static_cast<size_t>(item)])
        return nullptr;
    // The list does not take ownership of the attribute, so one member serves all highlighted
    // rows. It is mutable because this const method has to return a non-const pointer.
    return &m_highlight;
}

void dxFixturesPane::ShowLevels(const uint8_t* levels)
{
    for (size_t i = 0; i < m_rig.fixtures.size(); ++i) {
        const Swatch swatch = FixtureSwatch(m_rig.fixtures[i], levels);
        if (swatch == m_swatches[i])
            continue;
        // Stored before SwatchImage is called: if the image list starts again there, it is redrawn
        // from m_swatches, which must already hold this row's new colour.
        m_swatches[i] = swatch;
        m_images[i] = SwatchImage(swatch);
        RefreshItem(static_cast<long>(i));
    }
}

void dxFixturesPane::HighlightFixtures(const std::vector<int>& fixtures)
{
    // Compares the vectors as given, so the same fixtures in another order are worked through
    // again but refresh no row.
    if (fixtures == m_highlighted)
        return;
    std::vector<bool> marked(m_rig.fixtures.size(), false);
    for (const int fixture : fixtures)
        if (fixture >= 0 && static_cast<size_t>(fixture) < marked.size())
            marked[static_cast<size_t>(fixture)] = true;
    // Has to run before m_marked is replaced, as it compares old marks with new ones: going from
    // fixtures 1 and 2 to 2 and 3 refreshes rows 1 and 3.
    for (size_t i = 0; i < marked.size(); ++i)
        if (marked[i] != m_marked[i])
            RefreshItem(static_cast<long>(i));
    m_marked = std::move(marked);
    m_highlighted = fixtures;
}

std::vector<int> dxFixturesPane::SelectedFixtures() const
{
    std::vector<int> fixtures;
    for (long row = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row != -1;
         row = GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        fixtures.push_back(static_cast<int>(row));
    return fixtures;
}

void dxFixturesPane::SelectFixtures(const std::vector<int>& fixtures)
{
    // Going through a table of rows makes duplicates count once and passes over indexes outside
    // the rig.
    std::vector<bool> chosen(m_rig.fixtures.size(), false);
    for (const int fixture : fixtures)
        if (fixture >= 0 && static_cast<size_t>(fixture) < chosen.size())
            chosen[static_cast<size_t>(fixture)] = true;
    for (size_t i = 0; i < chosen.size(); ++i)
        SetItemState(static_cast<long>(i), chosen[i] ? wxLIST_STATE_SELECTED : 0,
                     wxLIST_STATE_SELECTED);
}

Swatch dxFixturesPane::SwatchOf(int fixture) const
{
    if (fixture < 0 || static_cast<size_t>(fixture) >= m_swatches.size())
        return Swatch{};
    return m_swatches[static_cast<size_t>(fixture)];
}
