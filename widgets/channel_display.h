#ifndef CORVANE_WIDGETS_CHANNEL_DISPLAY_H
#define CORVANE_WIDGETS_CHANNEL_DISPLAY_H

#include <cstdint>
#include <functional>
#include <vector>

#include <wx/bitmap.h>
#include <wx/font.h>
#include <wx/region.h>
#include <wx/timer.h>
#include <wx/window.h>

#include "show/rig.h"
#include "show/rig_cells.h"
#include "show/show_model.h"

class wxDC;
class wxPaintEvent;
class wxMouseEvent;
class wxMouseCaptureLostEvent;
class wxScrollWinEvent;
class wxSizeEvent;

// Shows the 512 levels of a DMX universe as a grid of cells, one per channel, scrolled by
// channel. Whoever changes levels or flags only marks the channel ChannelDirty; a 50 ms timer
// repaints the marked cells that are in view. Mouse gestures are turned into PickChannel and
// AdjustSelected calls, which do nothing here and are given meaning by the channel editor.
// Given a rig, a patched channel's cell also shows a short label under its number, the cells of
// one fixture share a tint, and a tooltip names the fixture, the channel, its level and the
// capability the level falls in.
class dxChannelDisplay : public wxWindow {
public:
    static constexpr int kCellWidth = 32;
    static constexpr int kCellHeight = 64;
    static constexpr int kTopBand = 16;  // empty band above the first row of cells
    static constexpr int kRefreshTimerId = 6000;  // the widget's own id for its repaint timer

    dxChannelDisplay(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size);
    ~dxChannelDisplay() override;

    // The 512 levels shown and their channel flags (ChannelDirty, ChannelSelected).
    const uint8_t* Levels() const { return m_levels; }
    const uint8_t* Flags() const { return m_flags; }

    // Copies 512 levels in and marks the channels whose level changed; null does nothing.
    void SetLevels(const unsigned char* levels);
    // Every level 0 and every flag exactly ChannelDirty: each cell repaints, none stays selected.
    void ClearLevels();
    // The level or the flags of the channel at index 0..511 set exactly as given, marking
    // nothing; other indexes are ignored. For setting up a state to look at.
    void SetLevel(int index, uint8_t level);
    void SetFlags(int index, uint8_t flags);

    // Where a fixture's definition is found for its capabilities; null or empty for none.
    using DefinitionSource = std::function<const FixtureDefinition*(const RigFixture&)>;
    // Shows rig on the cells: the labels and tints of its channels, the tooltips; the cells whose
    // label or tint changed are marked dirty. definitionOf is asked only when a tooltip is shown,
    // so a rig costs no library until the user points at a cell.
    void SetRig(const Rig& rig, DefinitionSource definitionOf = {});
    const Rig& CurrentRig() const { return m_rig; }
    // The tooltip text of channel (1-based) at its current level; empty for an unpatched one.
    wxString ToolTipText(int channel) const;

    // A left click on channel (1-based, 0 for no cell) or the start of a left drag; mode is
    // one of PickToggle, PickClick, PickAdd, PickOnly.
    virtual void PickChannel(int channel, int mode);
    // One vertical drag step: a signed level change for the selected channels.
    virtual void AdjustSelected(int delta);

    // The 1-based channel of the cell under p, or 0 when p is on no cell. A point in the band
    // above the first row counts as that row; cells past the last channel give numbers above 512.
    int ChannelAt(wxPoint p) const;

    // Draws the client area as the paint handler does: the background everywhere, and the cells
    // that meet area (all of them without it). Most paints follow a few changed cells, and the
    // paint DC would clip the other cells anyway.
    void PaintCells(wxDC& dc);
    void PaintCells(wxDC& dc, const wxRegion& area);
    // Invalidates the cells of dirty channels that are in view and clears every dirty mark.
    void RefreshDirtyCells();

protected:
    uint8_t m_levels[kChannels];
    uint8_t m_flags[kChannels];

private:
    enum MouseState { MouseIdle = 0, MouseLeftPressed = 1, MouseLeftDrag = 2, MouseRightDrag = 3 };

    int Columns() const;
    int Rows() const;
    void DragStep(const wxMouseEvent& event, int factor);
    // The cell of a channel at level without its number: bar, frame and percentage, made on
    // first use and kept, since a changed cell is redrawn 20 times a second.
    // tint 0 is the plain cell, 1 and 2 those of patched channels.
    const wxBitmap& CellImage(int level, bool selected, int tint = 0);
    // Draws the number of a channel (1-based) centred at the top of the cell at (x, y), and its
    // label under it: from an image made once where that image gives the very pixels of the
    // text, else as text.
    void DrawNumber(wxDC& dc, int channel, int x, int y);
    // The same as text, with the display's font selected in dc before and after.
    void DrawTexts(wxDC& dc, int channel, int x, int y);
    // Makes the image of a channel's number and label, or leaves it invalid where blending it
    // would not give the same pixels as drawing the text (the desktop smooths text per colour
    // channel).
    void MakeNumberImage(int channel);
    // Shows the tooltip of the cell under the pointer at p.
    void UpdateToolTip(wxPoint p);

    void OnPaint(wxPaintEvent& event);
    void OnMouse(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnScrollIgnored(wxScrollWinEvent& event);
    void OnThumbTrack(wxScrollWinEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnRefreshTimer(wxTimerEvent& event);

    wxBitmap m_cellFrame;
    wxBitmap m_selectedCellFrame;
    wxBitmap m_levelBar;
    wxFont m_font;
    wxFont m_labelFont;
    wxBitmap m_cellImages[3][2][256];   // by tint, selected, then level
    struct NumberText {
        bool made = false;
        bool exact = false;  // the image gives the very pixels of the texts
        int width = 0;       // of the number
        wxString label;      // cut to the cell's inner width
        int labelWidth = 0;
        // The number and the label as white over their coverage as alpha, cut to their ink
        // (invalid when they have none), and where it goes in a cell.
        wxBitmap image;
        wxPoint origin;
    };
    // Makes the image of the texts of channel, which lie within area of a cell; false where the
    // desktop smooths text per colour channel, which one alpha value cannot carry.
    bool MakeTextImage(int channel, const wxRect& area);
    NumberText m_numbers[kChannels];
    Rig m_rig;
    std::vector<RigCell> m_cells = std::vector<RigCell>(kChannels);
    DefinitionSource m_definitionOf;
    int m_toolTipChannel = 0;  // the cell whose tooltip is shown; 0 for none
    wxString m_toolTip;
    wxTimer m_refreshTimer;
    bool m_updateScrollbar = false;
    int m_mouseState = MouseIdle;
    wxPoint m_lastMouse;

    wxDECLARE_EVENT_TABLE();
};

#endif
