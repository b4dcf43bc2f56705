/*
 * Paints the part of the channel grid that is in view from cached bitmaps and turns mouse input
 * into picks and level steps. Changes travel through m_flags: a setter marks a channel, the timer
 * has RefreshDirtyCells invalidate its rectangle, and a later OnPaint redraws it through
 * PaintCells, which lays a CellImage down and puts DrawNumber's texts on top. The vertical scroll
 * position is the index of the first channel shown, and PaintCells, ChannelAt and
 * RefreshDirtyCells each derive cell positions from it, so a change to the grid's geometry must be
 * made in all three. OnSize only notes that the scrollbar is out of date; the next paint sets it
 * from the new client size.
 */
#include "widgets/channel_display.h"

#include <algorithm>
#include <cstring>

#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/image.h>
#include <wx/utils.h>

#include "show/keypad_line.h"
#include "resources/cell_frame.xpm"
#include "resources/cell_frame_selected.xpm"
#include "resources/level_bar.xpm"

namespace {

const wxColour kBackground(64, 64, 64);
// The cell's ground: plain, and the two tints that alternate from fixture to fixture.
const wxColour kTints[3] = {kBackground, wxColour(34, 78, 66), wxColour(94, 68, 38)};
constexpr int kRefreshMs = 50;
// Below this client height or a cell's width there is no room for one row of cells.
constexpr int kMinPaintHeight = 80;
constexpr int kNumberTop = 5;      // top of the channel number inside a cell
constexpr int kLabelTop = 22;      // top of a patched channel's label inside a cell
constexpr int kLabelWidth = 26;    // the room for a label: the cell inside its frame
constexpr int kPercentTop = 45;    // top of the level percentage inside a cell
constexpr int kLevelsPerPixel = 4; // a level bar grows by one pixel row per 4 levels
constexpr int kLeftDragFactor = 4; // a left drag moves levels by 4 per pixel, a right drag by 1
constexpr int kNumberMargin = 2;   // room around a number's image for ink beyond its extent

// Cells lie on whole pixels; smoothed rectangle edges would leave partly covered pixels.
void PrepareDc(wxDC& dc, const wxFont& font)
{
    // Pen and brush get the same colour so that DrawRectangle fills its whole rectangle without a
    // visible outline. The text background is transparent because texts are drawn over the bar and
    // frame.
    dc.SetFont(font);
    if (wxGraphicsContext* context = dc.GetGraphicsContext())
        context->SetAntialiasMode(wxANTIALIAS_NONE);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetBrush(wxBrush(kBackground, wxBRUSHSTYLE_SOLID));
    dc.SetPen(wxPen(kBackground, 1, wxPENSTYLE_SOLID));
    dc.SetTextForeground(*wxWHITE);
}

}  // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(dxChannelDisplay, wxWindow)
    EVT_PAINT(dxChannelDisplay::OnPaint)
    EVT_MOUSE_EVENTS(dxChannelDisplay::OnMouse)
    EVT_MOUSE_CAPTURE_LOST(dxChannelDisplay::OnCaptureLost)
    EVT_SCROLLWIN_TOP(dxChannelDisplay::OnScrollIgnored)
    EVT_SCROLLWIN_BOTTOM(dxChannelDisplay::OnScrollIgnored)
    EVT_SCROLLWIN_LINEUP(dxChannelDisplay::OnScrollIgnored)
    EVT_SCROLLWIN_LINEDOWN(dxChannelDisplay::OnScrollIgnored)
    EVT_SCROLLWIN_PAGEUP(dxChannelDisplay::OnScrollIgnored)
    EVT_SCROLLWIN_PAGEDOWN(dxChannelDisplay::OnScrollIgnored)
    EVT_SCROLLWIN_THUMBTRACK(dxChannelDisplay::OnThumbTrack)
    EVT_SIZE(dxChannelDisplay::OnSize)
    EVT_TIMER(kRefreshTimerId, dxChannelDisplay::OnRefreshTimer)
wxEND_EVENT_TABLE()
// clang-format on

dxChannelDisplay::dxChannelDisplay(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                   const wxSize& size)
    : wxWindow(parent, id, pos, size, wxVSCROLL, "panel"),
      m_font(10, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD, false, ""),
      m_labelFont(7, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, "")
{
    m_lastMouse = wxPoint(0, 0);
    SetMinSize(wxSize(100, 100));
    SetBackgroundColour(kBackground);
    // The buffered paint covers every pixel, so the toolkit need not erase first.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // These values hold only until the first size event, after which OnPaint computes thumb and
    // range from the real grid.
    SetScrollbar(wxVERTICAL, 0, 16, kChannels, false);
    m_refreshTimer.SetOwner(this, kRefreshTimerId);
    m_refreshTimer.Start(kRefreshMs, wxTIMER_CONTINUOUS);
    m_cellFrame = wxBitmap(cell_frame_xpm);
    m_selectedCellFrame = wxBitmap(cell_frame_selected_xpm);
    m_levelBar = wxBitmap(level_bar_xpm);
    // m_levels and m_flags have no initialisers, so this gives them their first values; the dirty
    // marks it leaves get the cells in view repainted at the first tick.
    ClearLevels();
    m_mouseState = MouseIdle;
}

dxChannelDisplay::~dxChannelDisplay()
{
    // Stops the ticks before the members they work on are destroyed.
    m_refreshTimer.Stop();
}

void dxChannelDisplay::SetLevels(const unsigned char* levels)
{
    if (!levels)
        return;
    for (int i = 0; i < kChannels; ++i) {
        if (m_levels[i] != levels[i]) {
            m_levels[i] = levels[i];
            // The mark is added with OR so that a selected channel stays selected while its level
            // changes.
            m_flags[i] |= ChannelDirty;
        }
    }
}

void dxChannelDisplay::ClearLevels()
{
    std::memset(m_levels, 0, sizeof m_levels);
    // memset writes one value per byte, which sets every flag correctly only because a flag is a
    // single byte.
    std::memset(m_flags, ChannelDirty, sizeof m_flags);
}

void dxChannelDisplay::SetLevel(int index, uint8_t level)
{
    if (index >= 0 && index < kChannels)
        m_levels[index] = level;
}

void dxChannelDisplay::SetFlags(int index, uint8_t flags)
{
    // Flags that include ChannelDirty get the cell repainted at the next tick; without that bit
    // the new state waits for some other paint.
    if (index >= 0 && index < kChannels)
        m_flags[index] = flags;
}

void dxChannelDisplay::SetRig(const Rig& rig, DefinitionSource definitionOf)
{
    // Stored before the comparison, so an equal rig still brings in its new definition source.
    m_definitionOf = std::move(definitionOf);
    if (rig == m_rig)
        return;
    m_rig = rig;
    // The loop below reads an entry for each index up to kChannels - 1, so RigCells must return at
    // least that many.
    std::vector<RigCell> cells = RigCells(rig);
    for (int i = 0; i < kChannels; ++i) {
        const RigCell& cell = cells[static_cast<size_t>(i)];
        const RigCell& was = m_cells[static_cast<size_t>(i)];
        if (cell.tint != was.tint || cell.label != was.label) {
            m_flags[i] |= ChannelDirty;
            // Resetting made to false has DrawNumber measure the label and build the image again.
            // A new tint needs this too, since MakeNumberImage tests the image against cells of
            // the channel's own tint.
            m_numbers[i] = NumberText();
        }
    }
    // Replaced only after the loop, which needs the old cells to find what changed, and before
    // UpdateToolTip, which reads the new cells together with m_rig.
    m_cells = std::move(cells);
    m_toolTipChannel = 0;
    UpdateToolTip(ScreenToClient(wxGetMousePosition()));
}

wxString dxChannelDisplay::ToolTipText(int channel) const
{
    if (channel < 1 || channel > kChannels)
        return {};
    const RigCell& cell = m_cells[static_cast<size_t>(channel - 1)];
    // An unpatched channel, or a fixture index that does not fit m_rig, gives no tooltip.
    if (cell.fixture < 0 || cell.fixture >= static_cast<int>(m_rig.fixtures.size()))
        return {};
    const RigFixture& fixture = m_rig.fixtures[static_cast<size_t>(cell.fixture)];
    const uint8_t level = m_levels[channel - 1];
    const FixtureDefinition* definition = m_definitionOf ? m_definitionOf(fixture) : nullptr;
    const std::string capability =
        CapabilityText(ChannelCapabilities(definition, fixture, cell.index), level);
    return wxString::FromUTF8(CellToolTip(fixture, cell.index, channel, level, capability));
}

void dxChannelDisplay::UpdateToolTip(wxPoint p)
{
    // The pointer can be outside the window here, when SetRig asks or while the mouse is captured.
    // ChannelAt alone would not catch that: division truncates towards zero, so x = -5 gives
    // column 0.
    const int channel = GetClientRect().Contains(p) ? ChannelAt(p) : 0;
    // Cells past the last channel have numbers above kChannels and count as no channel.
    m_toolTipChannel = channel >= 1 && channel <= kChannels ? channel : 0;
    const wxString text = ToolTipText(m_toolTipChannel);
    // Motion events come in quick succession, so the toolkit's tooltip is touched only when its
    // text changes.
    if (text == m_toolTip)
        return;
    m_toolTip = text;
    if (text.empty())
        UnsetToolTip();
    else
        SetToolTip(text);
}

void dxChannelDisplay::PickChannel(int, int) {}

void dxChannelDisplay::AdjustSelected(int) {}

int dxChannelDisplay::Columns() const
{
    return GetClientSize().x / kCellWidth;
}

int dxChannelDisplay::Rows() const
{
    return (GetClientSize().y - kTopBand) / kCellHeight;
}

int dxChannelDisplay::ChannelAt(wxPoint p) const
{
    const int column = p.x / kCellWidth;
    const int row = (p.y - kTopBand) / kCellHeight;
    const int columns = Columns();
    // With a client area narrower than one cell, columns is 0 and every point gives 0.
    if (column < 0 || column >= columns || row < 0 || row >= Rows())
        return 0;
    // With scroll position 10 and 16 columns, the point (130, 90) lies in column 4 of row 1 and
    // gives 10 + 4 + 16 + 1 = 31.
    return GetScrollPos(wxVERTICAL) + column + row * columns + 1;
}

void dxChannelDisplay::PaintCells(wxDC& dc)
{
    PaintCells(dc, wxRegion(wxRect(GetClientSize())));
}

const wxBitmap& dxChannelDisplay::CellImage(int level, bool selected, int tint)
{
    // The returned reference points into the cache, so callers must copy the bitmap before drawing
    // on it.
    wxBitmap& image = m_cellImages[tint][selected][level];
    if (image.IsOk())
        return image;
    image.Create(kCellWidth, kCellHeight, 24);
    wxMemoryDC dc(image);
    PrepareDc(dc, m_font);
    dc.SetBrush(wxBrush(kTints[tint], wxBRUSHSTYLE_SOLID));
    dc.SetPen(wxPen(kTints[tint], 1, wxPENSTYLE_SOLID));
    dc.DrawRectangle(0, 0, kCellWidth, kCellHeight);
    dc.DrawBitmap(m_levelBar, 0, 0, true);
    // The bar is drawn at full height and then covered from the top in the tint. Level 128 covers
    // 64 - 32 = 32 rows and leaves the lower 32 visible; level 255 covers one row; levels 1 to 3
    // cover the whole bar and show only their percentage. The frame must come after this or it
    // would be covered too.
    dc.DrawRectangle(0, 0, kCellWidth, kCellHeight - level / kLevelsPerPixel);
    dc.DrawBitmap(selected ? m_selectedCellFrame : m_cellFrame, 0, 0, true);
    if (level != 0) {
        const wxString percent = wxString::Format("%d", LevelPercent(static_cast<uint8_t>(level)));
        dc.DrawText(percent, kCellWidth / 2 - dc.GetTextExtent(percent).x / 2, kPercentTop);
    }
    // Releases the bitmap from the memory DC before a caller draws it or selects it elsewhere.
    dc.SelectObject(wxNullBitmap);
    return image;
}

void dxChannelDisplay::DrawTexts(wxDC& dc, int channel, int x, int y)
{
    const NumberText& number = m_numbers[channel - 1];
    // The widths come from MakeNumberImage, which must have measured them first; nothing is
    // measured here, so a channel drawn as text does not pay for it on each paint.
    dc.DrawText(wxString::Format("%d", channel), x + kCellWidth / 2 - number.width / 2,
                y + kNumberTop);
    if (number.label.empty())
        return;
    dc.SetFont(m_labelFont);
    dc.DrawText(number.label, x + kCellWidth / 2 - number.labelWidth / 2, y + kLabelTop);
    dc.SetFont(m_font);
}

bool dxChannelDisplay::MakeTextImage(int channel, const wxRect& area)
{
    NumberText& number = m_numbers[channel - 1];
    // The box is in cell coordinates and the coverage bitmap starts at its top left corner, hence
    // the negative offsets given to DrawTexts.
    const wxRect box = wxRect(area).Inflate(kNumberMargin);
    wxBitmap coverage(box.width, box.height, 24);
    {
        wxMemoryDC dc(coverage);
        PrepareDc(dc, m_font);
        // Replaces the grey that PrepareDc selected: any ground other than black would be read as
        // ink below.
        dc.SetBrush(*wxBLACK_BRUSH);
        dc.SetPen(*wxBLACK_PEN);
        dc.DrawRectangle(wxPoint(0, 0), coverage.GetSize());
        DrawTexts(dc, channel, -box.x, -box.y);
    }
    // White text over black leaves its coverage in every colour; unequal colours mean smoothing
    // per colour channel.
    const wxImage rendered = coverage.ConvertToImage();
    wxRect ink;
    for (int y = 0; y < rendered.GetHeight(); ++y)
        for (int x = 0; x < rendered.GetWidth(); ++x) {
            const unsigned char r = rendered.GetRed(x, y);
            if (r != rendered.GetGreen(x, y) || r != rendered.GetBlue(x, y))
                return false;
            if (r != 0)
                ink = ink.IsEmpty() ? wxRect(x, y, 1, 1) : ink.Union(wxRect(x, y, 1, 1));
        }
    // Texts without ink leave the image invalid and still count as success; DrawNumber then draws
    // nothing.
    number.image = wxBitmap();
    if (ink.IsEmpty())
        return true;
    // Only the pixels with ink are blended: a paint of many cells blends fewer pixels.
    wxImage image(ink.GetSize());
    image.SetRGB(wxRect(image.GetSize()), 255, 255, 255);
    image.InitAlpha();
    for (int y = 0; y < ink.height; ++y)
        for (int x = 0; x < ink.width; ++x)
            image.SetAlpha(x, y, rendered.GetRed(ink.x + x, ink.y + y));
    number.image = wxBitmap(image);
    // Turns a position in the coverage bitmap back into one in the cell: a box starting at (2, 3)
    // with ink starting at (3, 4) gives the origin (5, 7).
    number.origin = box.GetTopLeft() + ink.GetTopLeft();
    return true;
}

void dxChannelDisplay::MakeNumberImage(int channel)
{
    NumberText& number = m_numbers[channel - 1];
    // Set before the early returns below. A channel whose image fails stays made but not exact, so
    // later paints go straight to text instead of trying again.
    number.made = true;
    number.exact = false;
    const int tint = m_cells[static_cast<size_t>(channel - 1)].tint;
    const wxString text = wxString::Format("%d", channel);
    wxRect numberBox;
    wxRect labelBox;
    {
        // A memory DC needs a bitmap selected before it can measure text; its size does not
        // matter.
        wxBitmap scratch(1, 1, 24);
        wxMemoryDC dc(scratch);
        dc.SetFont(m_font);
        const wxSize extent = dc.GetTextExtent(text);
        number.width = extent.x;
        numberBox = wxRect(kCellWidth / 2 - extent.x / 2, kNumberTop, extent.x, extent.y);
        // The label, cut a character at a time until it fits inside the cell's frame.
        number.label = wxString::FromUTF8(m_cells[static_cast<size_t>(channel - 1)].label);
        dc.SetFont(m_labelFont);
        while (!number.label.empty() && dc.GetTextExtent(number.label).x > kLabelWidth)
            number.label.RemoveLast();
        const wxSize labelExtent = dc.GetTextExtent(number.label);
        // Width and label must be stored before MakeTextImage runs, because it draws through
        // DrawTexts, which centres with them.
        number.labelWidth = labelExtent.x;
        labelBox = wxRect(kCellWidth / 2 - labelExtent.x / 2, kLabelTop, labelExtent.x,
                          labelExtent.y);
    }
    // Number and label make one image: a cell blends one image, however many texts it shows.
    if (!MakeTextImage(channel, number.label.empty() ? numberBox : wxRect(numberBox).Union(labelBox)))
        return;

    // The images are used only where they give exactly the pixels of the texts, over the two
    // most different cells of its tint.
    for (const bool full : {false, true}) {
        const wxBitmap& cell = CellImage(full ? 255 : 0, full, tint);
        // GetSubBitmap makes a separate copy, which keeps the test drawing out of the cached cell
        // image.
        wxBitmap byText(cell.GetSubBitmap(wxRect(0, 0, kCellWidth, kCellHeight)));
        wxBitmap byImage(cell.GetSubBitmap(wxRect(0, 0, kCellWidth, kCellHeight)));
        {
            wxMemoryDC dc(byText);
            PrepareDc(dc, m_font);
            DrawTexts(dc, channel, 0, 0);
        }
        {
            wxMemoryDC dc(byImage);
            if (number.image.IsOk())
                dc.DrawBitmap(number.image, number.origin, true);
        }
        const wxImage a = byText.ConvertToImage();
        const wxImage b = byImage.ConvertToImage();
        // Compares all 32 * 64 pixels at three bytes each; one differing byte on either cell
        // leaves exact false, and the channel is drawn as text.
        if (!std::equal(a.GetData(), a.GetData() + kCellWidth * kCellHeight * 3, b.GetData()))
            return;
    }
    number.exact = true;
}

void dxChannelDisplay::DrawNumber(wxDC& dc, int channel, int x, int y)
{
    NumberText& number = m_numbers[channel - 1];
    if (!number.made)
        MakeNumberImage(channel);
    if (!number.exact) {
        DrawTexts(dc, channel, x, y);
        return;
    }
    if (number.image.IsOk())
        dc.DrawBitmap(number.image, x + number.origin.x, y + number.origin.y, true);
}

void dxChannelDisplay::PaintCells(wxDC& dc, const wxRegion& area)
{
    PrepareDc(dc, m_font);
    const int pos = GetScrollPos(wxVERTICAL);
    const wxSize client = GetClientSize();
    const int columns = client.x / kCellWidth;
    const int rows = (client.y - kTopBand) / kCellHeight;

    // Painted even when no cell fits, since the background style leaves the whole client area to
    // this code.
    dc.DrawRectangle(0, 0, client.x, client.y);
    if (client.y < kMinPaintHeight || client.x < kCellWidth)
        return;

    // Counts on in the loop header, so a cell skipped for lying outside the area still uses up its
    // channel and the later cells keep their places.
    int i = pos;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c, ++i) {
            // Positions after the last channel keep the plain background.
            if (i >= kChannels)
                continue;
            const int x = c * kCellWidth;
            const int y = kTopBand + r * kCellHeight;
            if (area.Contains(wxRect(x, y, kCellWidth, kCellHeight)) == wxOutRegion)
                continue;
            // The cell image is opaque and covers the old number and label, so the texts must
            // follow it.
            dc.DrawBitmap(CellImage(m_levels[i], (m_flags[i] & ChannelSelected) != 0,
                                    m_cells[static_cast<size_t>(i)].tint),
                          x, y, false);
            DrawNumber(dc, i + 1, x, y);
        }
    }
}

void dxChannelDisplay::OnPaint(wxPaintEvent&)
{
    // The toolkit buffers every paint already where it can; a second buffer of the whole client
    // area would be copied out on each paint of a few cells.
    wxAutoBufferedPaintDC dc(this);
    // Done here rather than in OnSize, so several size events before a paint cost one update. With
    // 16 columns and 4 rows the range is 512 - 48 = 464 and the thumb 16, so the highest position
    // is 448 and the view then ends at 448 + 64 = 512.
    if (m_updateScrollbar) {
        m_updateScrollbar = false;
        const int columns = Columns();
        // The thumb is one row of channels; at the highest position channel 512 is the last
        // visible cell.
        SetScrollbar(wxVERTICAL, GetScrollPos(wxVERTICAL), columns,
                     kChannels - columns * (Rows() - 1), false);
    }
    PaintCells(dc, GetUpdateRegion());
}

void dxChannelDisplay::RefreshDirtyCells()
{
    const int pos = GetScrollPos(wxVERTICAL);
    const int columns = Columns();
    // The band is not subtracted, so this can count one row more than Rows(); such a rectangle
    // only has background repainted. With no columns it is 0, which also keeps the divisions by
    // columns below from being reached.
    const int visible = GetClientSize().y / kCellHeight * columns;
    for (int i = 0; i < kChannels; ++i) {
        if (!(m_flags[i] & ChannelDirty))
            continue;
        // Channels out of view drop their mark; the next full paint shows them.
        if (i >= pos && i < pos + visible) {
            // With position 10 and 16 columns, index 30 is 20 cells on: column 4 and row 1, at x =
            // 128 and y = 80.
            const wxRect cell(((i - pos) % columns) * kCellWidth,
                              ((i - pos) / columns) * kCellHeight + kTopBand, kCellWidth,
                              kCellHeight);
            Refresh(false, &cell);
        }
        // Refresh only queues a paint, which reads the level and the selection but not this mark,
        // so it can be cleared at once. The other flags stay.
        m_flags[i] &= static_cast<uint8_t>(~ChannelDirty);
        // The tooltip of the cell under the pointer follows its level.
        if (i + 1 == m_toolTipChannel && !m_toolTip.empty()) {
            const wxString text = ToolTipText(m_toolTipChannel);
            if (text != m_toolTip) {
                m_toolTip = text;
                SetToolTip(text);
            }
        }
    }
}

void dxChannelDisplay::OnRefreshTimer(wxTimerEvent&)
{
    RefreshDirtyCells();
}

void dxChannelDisplay::DragStep(const wxMouseEvent& event, int factor)
{
    // Upward movement is positive because y grows downwards. From y = 100 to 97 the step is 3,
    // which a left drag turns into 12 levels and a right drag into 3.
    const int delta = m_lastMouse.y - event.GetY();
    m_lastMouse = event.GetPosition();
    AdjustSelected(delta * factor);
}

void dxChannelDisplay::OnMouse(wxMouseEvent& event)
{
    const wxEventType type = event.GetEventType();
    const bool control = event.ControlDown();
    // A press takes the keyboard focus, so the keypad keys typed next reach the window's
    // accelerators wherever the focus was before.
    if ((type == wxEVT_LEFT_DOWN || type == wxEVT_RIGHT_DOWN) && !HasFocus())
        SetFocus();
    if (type == wxEVT_MOTION)
        UpdateToolTip(event.GetPosition());
    if (type == wxEVT_LEFT_DOWN) {
        // A press during another gesture is ignored, so the press point and state of the running
        // one are kept.
        if (m_mouseState == MouseIdle) {
            m_lastMouse = event.GetPosition();
            // A capture can outlive a gesture that ended by leaving the window.
            if (!HasCapture())
                CaptureMouse();
            m_mouseState = MouseLeftPressed;
        }
    } else if (type == wxEVT_LEFT_UP) {
        if (m_mouseState == MouseLeftDrag) {
            m_mouseState = MouseIdle;
        } else if (m_mouseState == MouseLeftPressed) {
            // No motion came since the press, so m_lastMouse is still the press point.
            PickChannel(ChannelAt(m_lastMouse), control ? PickToggle : PickClick);
            m_mouseState = MouseIdle;
        }
        if (HasCapture())
            ReleaseMouse();
    } else if (type == wxEVT_RIGHT_DOWN) {
        if (m_mouseState == MouseIdle) {
            m_lastMouse = event.GetPosition();
            if (!HasCapture())
                CaptureMouse();
            m_mouseState = MouseRightDrag;
        }
    } else if (type == wxEVT_RIGHT_UP) {
        if (m_mouseState == MouseRightDrag) {
            m_lastMouse = event.GetPosition();
            m_mouseState = MouseIdle;
        }
        if (HasCapture())
            ReleaseMouse();
    } else if (type == wxEVT_MOTION && event.ButtonIsDown(wxMOUSE_BTN_ANY)) {
        if (m_mouseState == MouseLeftPressed) {
            // Must come before DragStep, which overwrites the press point: the drag picks the cell
            // where the button went down, not the one now under the pointer, and the first step
            // then applies to that selection.
            PickChannel(ChannelAt(m_lastMouse), control ? PickAdd : PickOnly);
            m_mouseState = MouseLeftDrag;
            DragStep(event, kLeftDragFactor);
        } else if (m_mouseState == MouseLeftDrag) {
            DragStep(event, kLeftDragFactor);
        } else if (m_mouseState == MouseRightDrag) {
            // A right drag picks nothing and adjusts the channels already selected.
            DragStep(event, 1);
        }
    } else if (type == wxEVT_LEAVE_WINDOW) {
        // Ends the gesture without a pick, so a press that leaves the window before its release
        // does not count as a click.
        m_mouseState = MouseIdle;
    }
}

// wxWidgets expects a window that captures the mouse to handle this event, so the handler must
// stay in the event table even though it is empty.
void dxChannelDisplay::OnCaptureLost(wxMouseCaptureLostEvent&) {}

void dxChannelDisplay::OnScrollIgnored(wxScrollWinEvent&) {}

void dxChannelDisplay::OnThumbTrack(wxScrollWinEvent& event)
{
    // The position need not be a multiple of the column count, so the first row can start at any
    // channel the thumb reaches. Every cell then shows another channel, which takes a full
    // repaint.
    SetScrollPos(wxVERTICAL, event.GetPosition(), true);
    Refresh(false);
}

void dxChannelDisplay::OnSize(wxSizeEvent& event)
{
    // Must be set before the paint that Refresh asks for, as that paint updates the scrollbar.
    m_updateScrollbar = true;
    Refresh(false);
    // Lets the toolkit's own size handling run as well.
    event.Skip();
}
