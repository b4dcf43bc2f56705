#ifndef CORVANE_WIDGETS_CHANNEL_DISPLAY_H
#define CORVANE_WIDGETS_CHANNEL_DISPLAY_H

#include <cstdint>

#include <wx/bitmap.h>
#include <wx/font.h>
#include <wx/region.h>
#include <wx/timer.h>
#include <wx/window.h>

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
class dxChannelDisplay : public wxWindow {
public:
    static constexpr int kCellWidth = 32;
    static constexpr int kCellHeight = 64;
    static constexpr int kTopBand = 16;  // empty band above the first row of cells
    static constexpr int kRefreshTimerId = 6000;  // the widget's own id for its repaint timer

    dxChannelDisplay(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size);
    ~dxChannelDisplay() override;

    // Copies 512 levels in and marks the channels whose level changed; null does nothing.
    void SetLevels(const unsigned char* levels);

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

    uint8_t m_levels[kChannels];
    uint8_t m_flags[kChannels];

private:
    enum MouseState { MouseIdle = 0, MouseLeftPressed = 1, MouseLeftDrag = 2, MouseRightDrag = 3 };

    int Columns() const;
    int Rows() const;
    void DragStep(const wxMouseEvent& event, int factor);
    // The cell of a channel at level without its number: bar, frame and percentage, made on
    // first use and kept, since a changed cell is redrawn 20 times a second.
    const wxBitmap& CellImage(int level, bool selected);
    // Draws the number of a channel (1-based) centred at the top of the cell at (x, y): from an
    // image made once where that image gives the very pixels of the text, else as text.
    void DrawNumber(wxDC& dc, int channel, int x, int y);
    // Makes the image of a channel number, or leaves it invalid where blending it would not
    // give the same pixels as drawing the text (the desktop smooths text per colour channel).
    void MakeNumberImage(int channel);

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
    wxBitmap m_cellImages[2][256];   // by selected, then level
    struct NumberText {
        bool made = false;
        int width = 0;      // of the text
        wxBitmap image;     // white, the text's coverage as alpha, kNumberMargin pixels around it
    };
    NumberText m_numbers[kChannels];
    wxTimer m_refreshTimer;
    bool m_updateScrollbar = false;
    int m_mouseState = MouseIdle;
    wxPoint m_lastMouse;

    wxDECLARE_EVENT_TABLE();
};

#endif
