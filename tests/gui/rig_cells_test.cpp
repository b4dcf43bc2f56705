#include <string>
#include <vector>

#include <gdk/gdk.h>
#include <wx/image.h>
#include <wx/tooltip.h>

#include "app/command_ids.h"
#include "app/editor_frame.h"
#include "tests/gui/gui_test.h"
#include "widgets/channel_editor.h"

namespace {

using guitest::FrameTest;
using guitest::Pump;
using guitest::PumpUntil;

constexpr int kCell = dxChannelDisplay::kCellWidth;
constexpr int kCellHeight = dxChannelDisplay::kCellHeight;
constexpr int kBand = dxChannelDisplay::kTopBand;

RigFixture Par(const std::string& name, int address)
{
    RigFixture fixture;
    fixture.name = name;
    fixture.maker = "Stairville";
    fixture.model = "LED PAR56";
    fixture.mode = "5 Channel";
    fixture.address = address;
    fixture.channels = {{"Red", ChannelKind::Red, -1},
                        {"Green", ChannelKind::Green, -1},
                        {"Blue", ChannelKind::Blue, -1},
                        {"Dimmer", ChannelKind::Dimmer, -1},
                        {"Colour Macros", ChannelKind::Other, -1}};
    return fixture;
}

class RigCellsTest : public FrameTest {
protected:
    // What the screen shows of a widget's client area: the pixels the user sees, read from the
    // X server's root window (the toolkit's own screen DC hands back an older copy).
    static wxImage Screenshot(wxWindow* widget)
    {
        const wxSize size = widget->GetClientSize();
        const wxPoint origin = widget->ClientToScreen(wxPoint(0, 0));
        GdkPixbuf* shot = gdk_pixbuf_get_from_window(gdk_get_default_root_window(), origin.x,
                                                     origin.y, size.x, size.y);
        wxImage image(size.x, size.y);
        if (!shot)
            return image;
        const int channels = gdk_pixbuf_get_n_channels(shot);
        const int stride = gdk_pixbuf_get_rowstride(shot);
        const guchar* pixels = gdk_pixbuf_get_pixels(shot);
        for (int y = 0; y < size.y; ++y)
            for (int x = 0; x < size.x; ++x) {
                const guchar* p = pixels + y * stride + x * channels;
                image.SetRGB(x, y, p[0], p[1], p[2]);
            }
        g_object_unref(shot);
        return image;
    }

    static wxColour Pixel(const wxImage& image, int x, int y)
    {
        return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
    }

    // The ground of the cell of channel (1-based, in the first row): left of its number, above
    // where a level's bar or percent would be.
    static wxColour Ground(const wxImage& image, int channel)
    {
        return Pixel(image, (channel - 1) * kCell + 5, kBand + 40);
    }

    // The columns of the label band of a cell (first row) that hold text brighter than its
    // ground: "R" is narrow, "Dim" wide, an unpatched cell has none.
    static int InkColumns(const wxImage& image, int channel)
    {
        const wxColour ground = Ground(image, channel);
        int columns = 0;
        for (int x = 3; x < kCell - 3; ++x) {
            bool ink = false;
            for (int y = 22; y < 36; ++y) {
                const wxColour pixel = Pixel(image, (channel - 1) * kCell + x, kBand + y);
                ink = ink || pixel.Red() + pixel.Green() + pixel.Blue() >
                                 ground.Red() + ground.Green() + ground.Blue() + 150;
            }
            columns += ink;
        }
        return columns;
    }

    // The pixels of a cell (first row).
    static std::vector<unsigned char> CellPixels(const wxImage& image, int channel)
    {
        std::vector<unsigned char> pixels;
        for (int y = kBand; y < kBand + kCellHeight; ++y)
            for (int x = (channel - 1) * kCell; x < channel * kCell; ++x) {
                const wxColour pixel = Pixel(image, x, y);
                pixels.insert(pixels.end(), {pixel.Red(), pixel.Green(), pixel.Blue()});
            }
        return pixels;
    }
};

// Two pars patched side by side: their cells are tinted apart and labelled by what each channel
// does, the cells beyond them stay exactly as before, and undoing the patch takes it all back.
TEST_F(RigCellsTest, PatchedCellsShowLabelsAndTintsOnScreen)
{
    dxChannelEditor* editor = frame->Editor();
    ASSERT_GE(editor->GetClientSize().x / kCell, 12) << "the first row holds both fixtures";
    frame->Update();
    ASSERT_TRUE(PumpUntil([&] { return Ground(Screenshot(editor), 1) == wxColour(64, 64, 64); }));
    const wxImage before = Screenshot(editor);
    EXPECT_EQ(InkColumns(before, 1), 0) << "no label on an unpatched cell";

    ASSERT_TRUE(frame->Doc().PatchFixtures({Par("Par 1", 1), Par("Par 2", 6)}).done);
    const wxColour first = wxColour(34, 78, 66);
    const wxColour second = wxColour(94, 68, 38);
    ASSERT_TRUE(PumpUntil([&] {
        const wxImage shown = Screenshot(editor);
        return Ground(shown, 1) == first && Ground(shown, 10) == second;
    })) << "the cells of the pars take their tints";


    const wxImage after = Screenshot(editor);
    for (int channel = 1; channel <= 5; ++channel) {
        EXPECT_EQ(Ground(after, channel), first) << channel;
        EXPECT_EQ(Ground(after, channel + 5), second) << channel + 5;
    }
    const int red = InkColumns(after, 1);
    const int dimmer = InkColumns(after, 4);
    EXPECT_GT(red, 2) << "R";
    EXPECT_GT(dimmer, red + 4) << "Dim is wider than R";
    EXPECT_EQ(InkColumns(after, 6), red) << "the second par's R";
    EXPECT_GT(InkColumns(after, 5), dimmer) << "\"Colo\", cut to the cell";
    EXPECT_EQ(CellPixels(after, 11), CellPixels(before, 11)) << "an unpatched cell as before";
    EXPECT_EQ(frame->LiveDisplay()->CurrentRig(), frame->Doc().CurrentRig())
        << "the Device DMX pane shows the rig too";

    guitest::SendCommand(frame, ID_Undo);
    ASSERT_TRUE(PumpUntil([&] { return CellPixels(Screenshot(editor), 1) == CellPixels(before, 1); }))
        << "undone: the first cell plain again";
    EXPECT_EQ(CellPixels(Screenshot(editor), 10), CellPixels(before, 10));
}

// A cell's tooltip names fixture, channel, level and capability, and follows the level; an
// unpatched cell has none.
TEST_F(RigCellsTest, ToolTipNamesTheChannelAndFollowsItsLevel)
{
    ASSERT_TRUE(frame->Doc().PatchFixtures({Par("Par 1", 4)}).done);
    dxChannelEditor* editor = frame->Editor();
    editor->SetLevel(3, 128);
    EXPECT_EQ(editor->ToolTipText(4),
              wxString::FromUTF8("Par 1 \xC2\xB7 Red \xC2\xB7 ch 4 \xC2\xB7 128 (50 %)"));
    EXPECT_EQ(editor->ToolTipText(2), "");

    wxMouseEvent motion(wxEVT_MOTION);
    motion.SetPosition(wxPoint(3 * kCell + 10, kBand + 20));
    motion.SetEventObject(editor);
    editor->ProcessWindowEvent(motion);
    ASSERT_NE(editor->GetToolTip(), nullptr);
    EXPECT_EQ(editor->GetToolTipText(), editor->ToolTipText(4));

    editor->SetLevels(std::vector<uint8_t>(kChannels, 255).data());
    editor->RefreshDirtyCells();
    EXPECT_EQ(editor->GetToolTipText(),
              wxString::FromUTF8("Par 1 \xC2\xB7 Red \xC2\xB7 ch 4 \xC2\xB7 255 (100 %)"));

    motion.SetPosition(wxPoint(1 * kCell + 10, kBand + 20));
    editor->ProcessWindowEvent(motion);
    EXPECT_EQ(editor->GetToolTip(), nullptr) << "no tooltip over an unpatched cell";
}

}  // namespace
