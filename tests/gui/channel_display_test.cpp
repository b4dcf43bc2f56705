/*
 * Drives the channel grid, as an editor and as a live display, and checks what it selects, which
 * levels it changes, which cells it invalidates and which pixels it paints. The fixture puts both
 * widgets in a shown frame at 8 x 2 cells with no dirty marks; tests send made-up mouse and scroll
 * events straight to a widget and read back its flags, levels and scroll position. For painting,
 * Render draws into a bitmap, whose pixels are probed one by one or compared with the independent
 * drawing of DrawnCellByCell. Flags and levels are indexed from 0, while channel numbers in the
 * selection text and in ChannelAt start at 1, with 0 for no channel.
 */
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/graphics.h>
#include <wx/image.h>
#include <wx/panel.h>

#include "resources/cell_frame.xpm"
#include "resources/cell_frame_selected.xpm"
#include "resources/level_bar.xpm"
#include "show/keypad_line.h"
#include "tests/gui/gui_test.h"
#include "widgets/channel_editor.h"

namespace {

using guitest::Pump;
using guitest::PumpUntil;

// Most tests compute positions from these, but the hit-test table, the probed pixel rows and the
// too-small sizes are written as plain numbers. Those fit only a cell of 32 x 64 pixels under a
// band of 16, so a change of cell size means reworking them too.
constexpr int kCell = dxChannelDisplay::kCellWidth;
constexpr int kCellHeight = dxChannelDisplay::kCellHeight;
constexpr int kBand = dxChannelDisplay::kTopBand;

// Records the cell rectangles the refresh timer invalidates.
template <typename Base>
class Recording : public Base {
public:
    using Base::Base;
    // A null rectangle means the whole window, so it is counted apart from the single cells. The
    // call must go on to Base, or nothing would be invalidated and the widget would not repaint.
    void Refresh(bool eraseBackground = true, const wxRect* rect = nullptr) override
    {
        if (rect)
            cells.push_back(*rect);
        else
            ++fullRefreshes;
        Base::Refresh(eraseBackground, rect);
    }
    // Rectangles in the order of the calls. They pile up from the widget's creation on, so a test
    // clears them just before the step it wants to observe.
    std::vector<wxRect> cells;
    int fullRefreshes = 0;
};

// An editor and a live display of a known client size, on a panel that leaves their size alone.
class ChannelWidgetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The frame owns the panel and the panel owns both widgets, so destroying the frame
        // deletes them all and the fixture's pointers need no deleting of their own.
        window = new wxFrame(nullptr, wxID_ANY, "channels", wxDefaultPosition, wxSize(900, 700));
        panel = new wxPanel(window);
        editor = new Recording<dxChannelEditor>(panel, wxID_ANY, wxPoint(0, 0), wxSize(300, 200));
        live = new Recording<dxChannelDisplay>(panel, wxID_ANY, wxPoint(0, 400),
                                               wxSize(300, 200));
        window->Show();
        Resize(editor, 8, 2);
        Resize(live, 8, 2);
    }
    void TearDown() override
    {
        // Destroy only queues a top-level window for deletion; pumping events lets that happen
        // before the next test builds its own frame.
        window->Destroy();
        Pump();
    }

    // Gives the widget a client area of columns x rows cells, lets it paint once and clears
    // every dirty mark.
    void Resize(dxChannelDisplay* widget, int columns, int rows)
    {
        // For 8 columns and 2 rows this is 8 * 32 = 256 by 16 + 2 * 64 = 144 pixels, with no part
        // of a further cell showing.
        const wxSize size(columns * kCell, kBand + rows * kCellHeight);
        SetClientSize(widget, size);
        // A failed ASSERT leaves only this helper, not the function that called it. From SetUp
        // that is enough, since the test body is then not run.
        ASSERT_EQ(widget->GetClientSize().x, size.x);
        ASSERT_EQ(widget->GetClientSize().y, size.y);
        // Paints what is pending now rather than at some later event, so that the marks are
        // cleared after the first paint. Only the dirty bit is taken away; a selection survives a
        // resize.
        widget->Update();
        for (int i = 0; i < kChannels; ++i)
            widget->SetFlags(i, widget->Flags()[i] & ~ChannelDirty);
    }

    // The scrollbar's width is known only once it is shown, so the first attempt can miss.
    static void SetClientSize(wxWindow* widget, wxSize size)
    {
        // Gives up silently after ten attempts, so a test that relies on the exact size has to
        // check it afterwards, as Resize does.
        for (int attempt = 0; attempt < 10 && widget->GetClientSize() != size; ++attempt) {
            widget->SetClientSize(size);
            PumpUntil([&] { return widget->GetClientSize() == size; }, 200);
        }
        Pump();
    }

    // Middle of the cell that shows the 0-based cell index of the grid.
    wxPoint CellCentre(const dxChannelDisplay* widget, int cell) const
    {
        // Whole columns only, the remainder is dropped. With 8 columns, cell 9 is column 1 of row
        // 1, so its centre is (48, 112). The scroll position plays no part: the index counts cells
        // on screen, and equals the channel index only while the grid is scrolled to the top.
        const int columns = widget->GetClientSize().x / kCell;
        return wxPoint((cell % columns) * kCell + kCell / 2,
                       kBand + (cell / columns) * kCellHeight + kCellHeight / 2);
    }

    // The event is handled before this returns, without the system's pointer being involved, so
    // positions outside the window work as well. buttons holds the buttons that are down during
    // the event: a press or a drag passes its button, a release leaves the default 0.
    static void Mouse(wxWindow* widget, wxEventType type, wxPoint at, int buttons = 0,
                      bool control = false)
    {
        wxMouseEvent event(type);
        event.SetPosition(at);
        event.m_leftDown = (buttons & 1) != 0;
        event.m_rightDown = (buttons & 2) != 0;
        event.SetControlDown(control);
        event.SetEventObject(widget);
        widget->ProcessWindowEvent(event);
    }

    // The selected channels as ascending 1-based numbers parted by spaces, such as "2 5", or an
    // empty string when there are none.
    std::string Selected() const
    {
        std::string text;
        for (int i = 0; i < kChannels; ++i)
            if (editor->Flags()[i] & ChannelSelected)
                text += (text.empty() ? "" : " ") + std::to_string(i + 1);
        return text;
    }

    // Adds the 1-based channels to the selection and leaves the other flags, and channels already
    // selected, as they are.
    void Select(std::initializer_list<int> channels)
    {
        for (int channel : channels)
            editor->SetFlags(channel - 1, editor->Flags()[channel - 1] | ChannelSelected);
    }

    // An empty region, the default, stands for a paint of the whole client area; any other region
    // goes to the overload that limits the paint to the cells it touches.
    wxImage Render(dxChannelDisplay* widget, const wxRegion& area = wxRegion())
    {
        const wxSize size = widget->GetClientSize();
        wxBitmap bitmap(size.x, size.y, 24);
        {
            // The inner block ends the DC's life before the bitmap is converted, because a bitmap
            // still selected into a memory DC must not be read.
            wxMemoryDC dc(bitmap);
            if (area.IsEmpty())
                widget->PaintCells(dc);
            else
                widget->PaintCells(dc, area);
        }
        return bitmap.ConvertToImage();
    }

    wxFrame* window = nullptr;
    wxPanel* panel = nullptr;
    Recording<dxChannelEditor>* editor = nullptr;
    Recording<dxChannelDisplay>* live = nullptr;
};

// Bits of the buttons argument of Mouse, so both can be combined.
enum { Left = 1, Right = 2 };

TEST_F(ChannelWidgetTest, ClickPicksByThePressPosition)
{
    // The press is on channel 2 and the release on channel 5. Channel 2 drops out and 5 stays
    // unselected, so the press position alone decides.
    Select({1, 2});
    Mouse(editor, wxEVT_LEFT_DOWN, CellCentre(editor, 1), Left);
    Mouse(editor, wxEVT_LEFT_UP, CellCentre(editor, 4));
    EXPECT_EQ(Selected(), "1") << "a click on a selected channel deselects only it";

    Mouse(editor, wxEVT_LEFT_DOWN, CellCentre(editor, 9), Left);
    Mouse(editor, wxEVT_LEFT_UP, CellCentre(editor, 9));
    EXPECT_EQ(Selected(), "10") << "a click on another channel makes it the only selection";
    EXPECT_FALSE(editor->HasCapture());

    // Starting from 10 alone, the first control-click adds 3 and the second takes 10 away again,
    // so both directions of the toggle are covered.
    Mouse(editor, wxEVT_LEFT_DOWN, CellCentre(editor, 2), Left, true);
    Mouse(editor, wxEVT_LEFT_UP, CellCentre(editor, 2), 0, true);
    Mouse(editor, wxEVT_LEFT_DOWN, CellCentre(editor, 9), Left, true);
    Mouse(editor, wxEVT_LEFT_UP, CellCentre(editor, 9), 0, true);
    EXPECT_EQ(Selected(), "3") << "control-clicks toggle single channels";

    // x is 163, in the sixth column, and y is 4, inside the 16-pixel band.
    Mouse(editor, wxEVT_LEFT_DOWN, wxPoint(kCell * 5 + 3, 4), Left);
    Mouse(editor, wxEVT_LEFT_UP, wxPoint(kCell * 5 + 3, 4));
    EXPECT_EQ(Selected(), "6") << "the band above the first row belongs to it";

    // x is 259, just right of the eight columns, which end at pixel 255. The earlier selection
    // must stay, not be cleared.
    Mouse(editor, wxEVT_LEFT_DOWN, wxPoint(kCell * 8 + 3, 30), Left);
    Mouse(editor, wxEVT_LEFT_UP, wxPoint(kCell * 8 + 3, 30));
    EXPECT_EQ(Selected(), "6") << "a press beside the grid picks nothing";
}

TEST_F(ChannelWidgetTest, LeftDragPicksThenMovesLevelsByFourPerPixel)
{
    Select({1});
    editor->SetLevel(0, 100);
    editor->SetLevel(4, 100);
    const wxPoint press = CellCentre(editor, 4);
    Mouse(editor, wxEVT_LEFT_DOWN, press, Left);
    EXPECT_TRUE(editor->HasCapture());
    // Five pixels up at four levels each take channel 5 from 100 to 120. The first movement also
    // makes the pressed channel the selection, so channel 1 drops out and keeps its 100.
    Mouse(editor, wxEVT_MOTION, press - wxPoint(0, 5), Left);
    EXPECT_EQ(Selected(), "5");
    EXPECT_EQ(editor->Levels()[4], 120);
    EXPECT_EQ(editor->Levels()[0], 100);
    // Steps count from the last position, not from the press: going from 5 above the press to 2
    // above it is 3 pixels down, so 120 - 12 = 108. The 40 pixels sideways lead into another cell
    // without changing which channel moves.
    Mouse(editor, wxEVT_MOTION, press + wxPoint(40, -2), Left);
    EXPECT_EQ(editor->Levels()[4], 108) << "moving down lowers; only the vertical step counts";
    Mouse(editor, wxEVT_LEFT_UP, press + wxPoint(40, -2));
    EXPECT_EQ(Selected(), "5") << "the release after a drag picks nothing";
    EXPECT_FALSE(editor->HasCapture());

    Mouse(editor, wxEVT_LEFT_DOWN, CellCentre(editor, 1), Left, true);
    // Three pixels down take 12 from both selected channels: channel 5 goes from 108 to 96, while
    // channel 2 is already at 0 and must stop there instead of wrapping round to 244.
    Mouse(editor, wxEVT_MOTION, CellCentre(editor, 1) + wxPoint(0, 3), Left, true);
    Mouse(editor, wxEVT_LEFT_UP, CellCentre(editor, 1), 0, true);
    EXPECT_EQ(Selected(), "2 5") << "a control-drag adds its channel";
    EXPECT_EQ(editor->Levels()[1], 0);
    EXPECT_EQ(editor->Levels()[4], 96);
}

TEST_F(ChannelWidgetTest, RightDragMovesTheSelectionByOnePerPixel)
{
    Select({3, 7});
    editor->SetLevel(2, 250);
    // The press is on channel 13, which is not selected. A right drag works on the existing
    // selection wherever it starts, so 13 stays unselected and at level 0.
    Mouse(editor, wxEVT_RIGHT_DOWN, CellCentre(editor, 12), Right);
    // Ten pixels up would make 260 of channel 3's 250, so it stops at 255, while channel 7 gets
    // the full 10. The next motion is 3 pixels back down, which leaves channel 7 at 7.
    Mouse(editor, wxEVT_MOTION, CellCentre(editor, 12) - wxPoint(0, 10), Right);
    EXPECT_EQ(editor->Levels()[2], 255);
    EXPECT_EQ(editor->Levels()[6], 10);
    Mouse(editor, wxEVT_MOTION, CellCentre(editor, 12) - wxPoint(0, 7), Right);
    EXPECT_EQ(editor->Levels()[6], 7);
    Mouse(editor, wxEVT_RIGHT_UP, CellCentre(editor, 12));
    EXPECT_EQ(Selected(), "3 7");
    EXPECT_EQ(editor->Levels()[12], 0);
    EXPECT_FALSE(editor->HasCapture());
}

TEST_F(ChannelWidgetTest, DoubleClickAndLeavingEndNothingOrTheGesture)
{
    Select({1});
    // wxWidgets reports the second press of a double click as its own event in place of a
    // button-down. No gesture may start from it, so the motion and the release that follow change
    // nothing either.
    Mouse(editor, wxEVT_LEFT_DCLICK, CellCentre(editor, 3), Left);
    Mouse(editor, wxEVT_MOTION, CellCentre(editor, 3) - wxPoint(0, 5), Left);
    Mouse(editor, wxEVT_LEFT_UP, CellCentre(editor, 3));
    EXPECT_EQ(Selected(), "1") << "the second press of a double click is ignored";
    EXPECT_EQ(editor->Levels()[0], 0);

    const wxPoint press = CellCentre(editor, 3);
    Mouse(editor, wxEVT_LEFT_DOWN, press, Left);
    Mouse(editor, wxEVT_MOTION, press - wxPoint(0, 1), Left);
    EXPECT_EQ(editor->Levels()[3], 4);
    // Leaving ends the drag although the button is still down. Were it still running, the next
    // motion, from 1 to 20 pixels above the press, would add 76 to the level of 4.
    Mouse(editor, wxEVT_LEAVE_WINDOW, wxPoint(-5, 20), Left);
    Mouse(editor, wxEVT_MOTION, press - wxPoint(0, 20), Left);
    EXPECT_EQ(editor->Levels()[3], 4) << "moving back in with the button down does nothing";
    Mouse(editor, wxEVT_LEFT_UP, press);
    EXPECT_EQ(Selected(), "4");
    EXPECT_FALSE(editor->HasCapture());

    Mouse(editor, wxEVT_LEFT_DOWN, CellCentre(editor, 5), Left);
    Mouse(editor, wxEVT_LEFT_UP, CellCentre(editor, 5));
    EXPECT_EQ(Selected(), "6") << "a new press starts a new gesture";
}

TEST_F(ChannelWidgetTest, LiveDisplayIgnoresGestures)
{
    // The zero expected of each flag below includes the dirty bit, so this call must not leave a
    // mark behind either; no events are pumped in between that could clear one.
    live->SetLevel(2, 50);
    Mouse(live, wxEVT_LEFT_DOWN, CellCentre(live, 2), Left);
    Mouse(live, wxEVT_MOTION, CellCentre(live, 2) - wxPoint(0, 9), Left);
    Mouse(live, wxEVT_LEFT_UP, CellCentre(live, 2));
    Mouse(live, wxEVT_LEFT_DOWN, CellCentre(live, 2), Left);
    Mouse(live, wxEVT_LEFT_UP, CellCentre(live, 2));
    for (int i = 0; i < kChannels; ++i)
        ASSERT_EQ(live->Flags()[i], 0) << "channel " << i + 1;
    EXPECT_EQ(live->Levels()[2], 50);
    EXPECT_FALSE(live->HasCapture());
}

TEST_F(ChannelWidgetTest, HitTestFollowsTheGridAndTheScrollPosition)
{
    // Each edge is tested on both sides: x 31 and 32 part two columns, y 79 and 80 two rows, and x
    // 256 and y 144 lie just outside the grid, which gives 0. A position left of the window still
    // counts as the first column, as -10 / 32 truncates to 0.
    const struct {
        wxPoint at;
        int channel;
    } cases[] = {
        {{0, 0}, 1},          {{31, 16}, 1},        {{32, 16}, 2},
        {{255, 79}, 8},       {{0, 80}, 9},         {{255, 143}, 16},
        {{256, 20}, 0},       {{10, 144}, 0},       {{-10, 20}, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(editor->ChannelAt(c.at), c.channel) << c.at.x << "," << c.at.y;

    // Scrolled by 37, the first cell shows channel 38. The point (0, 80) is in the ninth cell, so
    // 37 + 8 + 1 = 46.
    editor->SetScrollPos(wxVERTICAL, 37, false);
    EXPECT_EQ(editor->ChannelAt({0, 80}), 46);
}

TEST_F(ChannelWidgetTest, ThumbTrackScrollsByChannelAndOtherScrollingIsIgnored)
{
    const int columns = 8;
    EXPECT_EQ(editor->GetScrollThumb(wxVERTICAL), columns);
    // The highest scroll position is range minus thumb, here 504 - 8 = 496. The view's 16 cells
    // then show channels 497 to 512, so the last channel ends up in the last cell.
    EXPECT_EQ(editor->GetScrollRange(wxVERTICAL), kChannels - columns * (2 - 1));

    // 203 is no multiple of the 8 columns: the position is a channel offset, not a row, and is not
    // rounded. The point checked next is in the second cell, so it shows 203 + 1 + 1 = 205.
    wxScrollWinEvent track(wxEVT_SCROLLWIN_THUMBTRACK, 203, wxVERTICAL);
    track.SetEventObject(editor);
    editor->ProcessWindowEvent(track);
    EXPECT_EQ(editor->GetScrollPos(wxVERTICAL), 203);
    EXPECT_EQ(editor->ChannelAt({40, 20}), 205);

    wxScrollWinEvent line(wxEVT_SCROLLWIN_LINEDOWN, 0, wxVERTICAL);
    line.SetEventObject(editor);
    editor->ProcessWindowEvent(line);
    EXPECT_EQ(editor->GetScrollPos(wxVERTICAL), 203);

    // With 5 columns and 3 rows the range is 502 and the highest position 497, which again puts
    // channel 512 in the last of the 15 cells.
    Resize(editor, 5, 3);
    EXPECT_EQ(editor->GetScrollThumb(wxVERTICAL), 5);
    EXPECT_EQ(editor->GetScrollRange(wxVERTICAL), kChannels - 5 * (3 - 1));
}

TEST_F(ChannelWidgetTest, RefreshInvalidatesOnlyDirtyCellsInView)
{
    // 8 x 2 cells in view; the timer's view counts a partly shown third row as well.
    editor->SetScrollPos(wxVERTICAL, 100, false);
    SetClientSize(editor, wxSize(8 * kCell, kBand + 2 * kCellHeight + 60));
    ASSERT_EQ(editor->GetClientSize().x, 8 * kCell);
    // SetClientSize, unlike Resize, leaves dirty marks and recorded rectangles behind, so both are
    // cleared here.
    for (int i = 0; i < kChannels; ++i)
        editor->SetFlags(i, editor->Flags()[i] & ~ChannelDirty);
    editor->cells.clear();

    // Three rows from channel 101 on reach to 124. So 101, 109 and 124 are the first cells of rows
    // one and two and the last of row three, while 1, 100, 125 and 512 lie outside, two of them by
    // a single channel.
    for (int channel : {1, 100, 101, 109, 124, 125, 512})
        editor->SetFlags(channel - 1, editor->Flags()[channel - 1] | ChannelDirty);
    // Channel 111 is in view but not dirty. It must get no rectangle, and it must keep its
    // selection when the dirty marks go.
    editor->SetFlags(110, editor->Flags()[110] | ChannelSelected);
    // Called directly, with no events pumped since the marks were set, so the timer cannot take
    // them first.
    editor->RefreshDirtyCells();

    const std::vector<wxRect> expected = {
        {0, kBand, kCell, kCellHeight},
        {0, kBand + kCellHeight, kCell, kCellHeight},
        {7 * kCell, kBand + 2 * kCellHeight, kCell, kCellHeight},
    };
    EXPECT_EQ(editor->cells, expected);
    // Marks out of view are cleared as well.
    for (int i = 0; i < kChannels; ++i)
        ASSERT_FALSE(editor->Flags()[i] & ChannelDirty) << "channel " << i + 1;
    EXPECT_TRUE(editor->Flags()[110] & ChannelSelected);

    editor->cells.clear();
    editor->RefreshDirtyCells();
    EXPECT_TRUE(editor->cells.empty());
}

TEST_F(ChannelWidgetTest, TimerRepaintsChangedLevels)
{
    std::vector<uint8_t> levels(kChannels, 0);
    // Channel 3 is in view and channel 301 is not. Both get marked, but just the first may lead to
    // a repaint.
    levels[2] = 7;
    levels[300] = 7;
    editor->cells.clear();
    editor->SetLevels(levels.data());
    EXPECT_EQ(editor->Flags()[2], ChannelDirty);
    EXPECT_EQ(editor->Flags()[3], 0);
    // Channel 301 is off screen, so its mark vanishing shows that a timer pass has run; the single
    // rectangle is checked after that.
    ASSERT_TRUE(PumpUntil([&] { return !(editor->Flags()[300] & ChannelDirty); }, 2000));
    ASSERT_EQ(editor->cells.size(), 1u);
    EXPECT_EQ(editor->cells[0], wxRect(2 * kCell, kBand, kCell, kCellHeight));

    // A null pointer must leave the levels alone. Had it set them to 0, the same levels passed
    // again would count as a change and mark channel 3.
    editor->SetLevels(nullptr);
    editor->SetLevels(levels.data());
    EXPECT_EQ(editor->Flags()[2], 0) << "an unchanged level is not marked";
}

// The colour of a pixel of cell (column, row) of the rendered grid, at (x, y) inside the cell.
wxColour At(const wxImage& image, int column, int row, int x, int y)
{
    const int px = column * kCell + x;
    const int py = kBand + row * kCellHeight + y;
    return wxColour(image.GetRed(px, py), image.GetGreen(px, py), image.GetBlue(px, py));
}

// The first pixel row inside the frame (rows 3..60) at which the bar shows in its pixel column
// 8, which no text reaches, or -1.
int BarTop(const wxImage& image, int column)
{
    // Fewer than four rows of bar stay hidden behind the frame, so levels below 16 give -1. Level
    // 255 has 63 rows and starts at row 1, but first shows at row 3, below the frame's top edge.
    for (int y = 3; y <= 60; ++y)
        if (At(image, column, 0, 8, y) == wxColour(0, 0, 0xD1))
            return y;
    return -1;
}

bool HasLightPixel(const wxImage& image, int column, int top, int bottom)
{
    // White text passes the test for all three colours, while the blue bar, the yellow outline and
    // the dark background fail it. The grey outline, 161 in each colour, would pass, so callers
    // must keep to rows inside the frame; the columns searched stay clear of its sides.
    for (int y = top; y <= bottom; ++y)
        for (int x = 9; x < 23; ++x) {
            const wxColour c = At(image, column, 0, x, y);
            if (c.Red() > 150 && c.Green() > 150 && c.Blue() > 150)
                return true;
        }
    return false;
}

TEST_F(ChannelWidgetTest, PaintDrawsBarsFramesAndTexts)
{
    // Levels 3 and 4 lie on either side of the first bar row: 3 / 4 gives none and 4 / 4 gives
    // one, which the frame covers. Level 1 is there for its text, as (100 + 128) / 255 rounds down
    // to 0.
    const int levels[] = {0, 3, 4, 100, 200, 255, 1};
    for (int c = 0; c < 7; ++c)
        editor->SetLevel(c, static_cast<uint8_t>(levels[c]));
    editor->SetFlags(5, editor->Flags()[5] | ChannelSelected);
    const wxImage image = Render(editor);

    // The bar keeps level div 4 rows at the bottom; the frame covers rows 61-63.
    const int expectedTops[] = {-1, -1, -1, 64 - 25, 64 - 50, 3, -1};
    for (int c = 0; c < 7; ++c)
        EXPECT_EQ(BarTop(image, c), expectedTops[c]) << "level " << levels[c];
    EXPECT_EQ(At(image, 5, 0, 16, 30), wxColour(0, 0, 0xFF)) << "the bar's middle";
    EXPECT_EQ(At(image, 5, 0, 3, 30), wxColour(0, 0, 0x80)) << "the bar's left edge";
    EXPECT_EQ(At(image, 5, 0, 2, 30), wxColour(0xFF, 0xFF, 0)) << "selected: yellow outline";
    EXPECT_EQ(At(image, 5, 0, 16, 1), wxColour(0xFF, 0xFF, 0));
    EXPECT_EQ(At(image, 4, 0, 16, 1), wxColour(0xA1, 0xA1, 0xA1)) << "unselected: grey outline";
    EXPECT_EQ(At(image, 4, 0, 0, 30), wxColour(64, 64, 64));

    const int valueTop = 45;
    const int valueBottom = 60;
    EXPECT_FALSE(HasLightPixel(image, 0, valueTop, valueBottom)) << "level 0 shows no value";
    EXPECT_TRUE(HasLightPixel(image, 6, valueTop, valueBottom)) << "level 1 shows 0";
    EXPECT_TRUE(HasLightPixel(image, 0, 5, 20)) << "every cell shows its number";
    EXPECT_FALSE(HasLightPixel(image, 0, 22, 43));

    // A paint of one invalidated cell leaves the others to what is already on screen.
    const wxImage partial = Render(editor, wxRegion(5 * kCell + 3, kBand + 10, 4, 4));
    // The region is 4 x 4 pixels near the cell's left edge, yet its middle is painted too: a
    // touched cell is drawn whole. Cell 4, at level 200, would show its bar at row 30 and its
    // outline at row 1 if it were painted as well.
    EXPECT_EQ(At(partial, 5, 0, 16, 30), wxColour(0, 0, 0xFF));
    EXPECT_EQ(At(partial, 4, 0, 16, 30), wxColour(64, 64, 64));
    EXPECT_EQ(At(partial, 4, 0, 16, 1), wxColour(64, 64, 64));
}

// The grid drawn step by step from the cell pictures and the font, as a cell is defined: the
// widget's images made once must give exactly these pixels.
wxImage DrawnCellByCell(const dxChannelDisplay* widget)
{
    const wxSize size = widget->GetClientSize();
    wxBitmap bitmap(size.x, size.y, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetFont(wxFont(10, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD));
        // Not every platform draws a DC through a graphics context, so this may be null. Where
        // there is one, smoothed edges would spoil an exact comparison.
        if (wxGraphicsContext* context = dc.GetGraphicsContext())
            context->SetAntialiasMode(wxANTIALIAS_NONE);
        dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
        const wxColour background(64, 64, 64);
        dc.SetBrush(wxBrush(background));
        // DrawRectangle outlines with the pen, so a pen of another colour would leave a line where
        // the bar is covered.
        dc.SetPen(wxPen(background));
        dc.SetTextForeground(*wxWHITE);
        dc.DrawRectangle(wxPoint(0, 0), size);
        const wxBitmap bar(level_bar_xpm), frame(cell_frame_xpm), selected(cell_frame_selected_xpm);
        const int columns = size.x / kCell;
        for (int i = 0; i < columns * ((size.y - kBand) / kCellHeight); ++i) {
            const int x = (i % columns) * kCell;
            const int y = kBand + (i / columns) * kCellHeight;
            const int level = widget->Levels()[i];
            // The order matters: the whole bar first, then background over its upper part, then
            // the frame, then the texts. Level 100 covers 64 - 25 = 39 rows and leaves the lowest
            // 25.
            dc.DrawBitmap(bar, x, y, true);
            dc.DrawRectangle(x, y, kCell, kCellHeight - level / 4);
            dc.DrawBitmap((widget->Flags()[i] & ChannelSelected) ? selected : frame, x, y, true);
            const wxString number = wxString::Format("%d", i + 1);
            // Both halves are rounded separately. A text 7 pixels wide starts at 16 - 3 = 13,
            // whereas (32 - 7) / 2 would give 12, and one pixel fails the comparison.
            dc.DrawText(number, x + kCell / 2 - dc.GetTextExtent(number).x / 2, y + 5);
            if (level != 0) {
                const wxString percent = wxString::Format("%d", (level * 100 + 128) / 255);
                dc.DrawText(percent, x + kCell / 2 - dc.GetTextExtent(percent).x / 2, y + 45);
            }
        }
    }
    return bitmap.ConvertToImage();
}

TEST_F(ChannelWidgetTest, PaintGivesThePixelsOfTheCellDrawnStepByStep)
{
    SetClientSize(editor, wxSize(16 * kCell, kBand + 4 * kCellHeight));
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        for (int i = 0; i < 64; ++i) {
            // The sum wraps at 256 through the cast: cell 50 in round 0 gets 200 + 170 = 370,
            // which becomes 114. Neighbouring cells thus differ widely, and the selected third
            // moves on by one cell each round.
            editor->SetLevel(i, static_cast<uint8_t>(i * 4 + round + (i % 3) * 85));
            editor->SetFlags(i, ((i + round) % 3 == 0) ? ChannelSelected : 0);
        }
        const wxImage painted = Render(editor);
        const wxImage expected = DrawnCellByCell(editor);
        // Must hold before the data is compared, since the comparison reads as many bytes from the
        // second image as the first one has, three to a pixel.
        ASSERT_EQ(painted.GetSize(), expected.GetSize());
        const size_t bytes = painted.GetWidth() * painted.GetHeight() * 3;
        EXPECT_TRUE(std::equal(painted.GetData(), painted.GetData() + bytes, expected.GetData()));
    }
}

TEST_F(ChannelWidgetTest, PaintLeavesCellsPastTheLastChannelEmpty)
{
    // 40 x 14 cells: more cells than channels.
    SetClientSize(editor, wxSize(40 * kCell, kBand + 14 * kCellHeight));
    for (int c = 0; c < kChannels; ++c)
        editor->SetLevel(c, 255);
    const wxImage image = Render(editor);
    const auto pixel = [&image](wxPoint p) {
        return wxColour(image.GetRed(p.x, p.y), image.GetGreen(p.x, p.y), image.GetBlue(p.x, p.y));
    };
    // Channel 512 is in column 31 of row 12 and the cell past it is the next one in the same row,
    // so the two differ in nothing but the end of the channels.
    const wxPoint last = CellCentre(editor, 511);
    const wxPoint past = CellCentre(editor, 512);
    EXPECT_EQ(pixel(last), wxColour(0, 0, 0xFF)) << "channel 512";
    EXPECT_EQ(pixel(past), wxColour(64, 64, 64));
    EXPECT_EQ(pixel(past - wxPoint(0, kCellHeight / 2 - 1)), wxColour(64, 64, 64))
        << "no frame past channel 512";
    // The hit test does not stop at the last channel, so whoever uses its result as an index has
    // to check the upper limit, as the clicks below require of the editor.
    EXPECT_EQ(editor->ChannelAt(past), 513);

    Mouse(editor, wxEVT_LEFT_DOWN, past, Left);
    Mouse(editor, wxEVT_LEFT_UP, past);
    EXPECT_EQ(Selected(), "") << "the editor ignores numbers above 512";
}

TEST_F(ChannelWidgetTest, PaintShowsOnlyBackgroundWhenTooSmall)
{
    for (int c = 0; c < kChannels; ++c)
        editor->SetLevel(c, 255);
    // One pixel short each way: 79 is less than the band plus one row, 80, and 31 is less than one
    // column. All levels are full, so any cell drawn by mistake would show.
    for (const wxSize size : {wxSize(8 * kCell, 79), wxSize(31, 200)}) {
        SetClientSize(editor, size);
        ASSERT_EQ(editor->GetClientSize().x, size.x);
        ASSERT_EQ(editor->GetClientSize().y, size.y);
        const wxImage image = Render(editor);
        // ASSERT rather than EXPECT, so that a wrong paint reports its first bad pixel instead of
        // thousands.
        for (int y = 0; y < size.y; ++y)
            for (int x = 0; x < size.x; ++x)
                ASSERT_EQ(wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)),
                          wxColour(64, 64, 64))
                    << "at " << x << "," << y << " of " << size.x << " x " << size.y << " " << wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)).GetAsString(wxC2S_HTML_SYNTAX);
    }
}

}  // namespace
