// The cost of repainting changed channel cells, as live levels that change every 40 ms cause it:
// every iteration changes the level of each visible cell and repaints the grid, once through the
// window (invalidated cells, a paint event, the X server) and once straight into a bitmap. The
// second figure leaves the display server out, so it is the steadier one (for instance counted
// under callgrind: instructions of dxChannelDisplay::PaintCells per call). Needs a display (Xvfb).
// Each runs twice side by side: plain cells (argument 0), and cells of a rig that patches all
// 512 channels (argument 1: a label under every number, two tints), the goal being within 1.1x
// of the plain ones. ChannelDisplayPaintAllCells paints a grid that shows all 512 at once.
#include <algorithm>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/panel.h>

#include "widgets/channel_display.h"

namespace {

// 9 x 5 cells, about what the live display pane shows in the editor's first layout.
constexpr int kColumns = 9;
constexpr int kRows = 5;
// All 512 cells at once.
constexpr int kAllColumns = 32;
constexpr int kAllRows = 16;

// A rig of 5-channel pars (red, green, blue, dimmer, a macro channel) over all 512 channels, the
// last one a 2-channel fixture: every cell labelled, the tints alternating.
Rig FullRig()
{
    Rig rig;
    for (int address = 1; address <= kChannels; address += 5) {
        RigFixture fixture;
        fixture.name = "Par " + std::to_string(address / 5 + 1);
        fixture.maker = "Stairville";
        fixture.model = "LED PAR56";
        fixture.mode = "5 Channel";
        fixture.address = address;
        fixture.channels = {{"Red", ChannelKind::Red, -1},
                            {"Green", ChannelKind::Green, -1},
                            {"Blue", ChannelKind::Blue, -1},
                            {"Dimmer", ChannelKind::Dimmer, -1},
                            {"Colour Macros", ChannelKind::Other, -1}};
        fixture.channels.resize(std::min<size_t>(5, static_cast<size_t>(kChannels - address + 1)));
        rig.fixtures.push_back(fixture);
    }
    return rig;
}

class Grid {
public:
    Grid(bool labelled, int columns = kColumns, int rows = kRows) : m_cells(columns * rows)
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "cells", wxDefaultPosition, wxSize(1100, 1100));
        wxPanel* panel = new wxPanel(m_frame);
        m_display = new dxChannelDisplay(panel, wxID_ANY, wxPoint(0, 0), wxSize(300, 200));
        m_frame->Show();
        if (labelled)
            m_display->SetRig(FullRig());
        m_display->SetClientSize(columns * dxChannelDisplay::kCellWidth,
                                 dxChannelDisplay::kTopBand + rows * dxChannelDisplay::kCellHeight);
        for (int i = 0; i < 20; ++i) {
            wxYield();
            wxTheApp->ProcessIdle();
        }
        m_display->Update();
        // A streaming display soon has drawn every level once; the figures are for after that.
        wxBitmap bitmap(m_display->GetClientSize().x, m_display->GetClientSize().y, 24);
        wxMemoryDC dc(bitmap);
        for (int step = 0; step < 2 * 256; ++step) {
            Change();
            m_display->PaintCells(dc);
        }
    }
    ~Grid()
    {
        m_frame->Destroy();
        wxTheApp->ProcessIdle();
        wxYield();
    }

    // Every level moves by 3, as the emulated controller's animation does.
    void Change()
    {
        ++m_step;
        for (int i = 0; i < kChannels; ++i)
            m_levels[i] = static_cast<uint8_t>(i + m_step * 3);
        m_display->SetLevels(m_levels.data());
    }

    dxChannelDisplay* Display() const { return m_display; }
    int Cells() const { return m_cells; }

private:
    int m_cells;
    wxFrame* m_frame = nullptr;
    dxChannelDisplay* m_display = nullptr;
    std::vector<uint8_t> m_levels = std::vector<uint8_t>(kChannels, 0);
    unsigned m_step = 0;
};

void ChannelDisplayRepaintWindow(benchmark::State& state)
{
    Grid grid(state.range(0) != 0);
    for (auto _ : state) {
        grid.Change();
        grid.Display()->RefreshDirtyCells();
        grid.Display()->Update();
    }
    state.SetItemsProcessed(state.iterations() * grid.Cells());
}
BENCHMARK(ChannelDisplayRepaintWindow)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void PaintIntoBitmap(benchmark::State& state, Grid& grid)
{
    const wxSize size = grid.Display()->GetClientSize();
    wxBitmap bitmap(size.x, size.y, 24);
    wxMemoryDC dc(bitmap);
    for (auto _ : state) {
        grid.Change();
        grid.Display()->PaintCells(dc);
    }
    state.SetItemsProcessed(state.iterations() * grid.Cells());
}

void ChannelDisplayPaintBitmap(benchmark::State& state)
{
    Grid grid(state.range(0) != 0);
    PaintIntoBitmap(state, grid);
}
BENCHMARK(ChannelDisplayPaintBitmap)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void ChannelDisplayPaintAllCells(benchmark::State& state)
{
    Grid grid(state.range(0) != 0, kAllColumns, kAllRows);
    PaintIntoBitmap(state, grid);
}
BENCHMARK(ChannelDisplayPaintAllCells)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
