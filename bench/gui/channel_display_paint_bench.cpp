// The cost of repainting changed channel cells, as live levels that change every 40 ms cause it:
// every iteration changes the level of each visible cell and repaints the grid, once through the
// window (invalidated cells, a paint event, the X server) and once straight into a bitmap. The
// second figure leaves the display server out, so it is the steadier one (for instance counted
// under callgrind: instructions of dxChannelDisplay::PaintCells per call). Needs a display (Xvfb).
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

class Grid {
public:
    Grid()
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "cells", wxDefaultPosition, wxSize(600, 500));
        wxPanel* panel = new wxPanel(m_frame);
        m_display = new dxChannelDisplay(panel, wxID_ANY, wxPoint(0, 0), wxSize(300, 200));
        m_frame->Show();
        m_display->SetClientSize(kColumns * dxChannelDisplay::kCellWidth,
                                 dxChannelDisplay::kTopBand + kRows * dxChannelDisplay::kCellHeight);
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

private:
    wxFrame* m_frame = nullptr;
    dxChannelDisplay* m_display = nullptr;
    std::vector<uint8_t> m_levels = std::vector<uint8_t>(kChannels, 0);
    unsigned m_step = 0;
};

void ChannelDisplayRepaintWindow(benchmark::State& state)
{
    Grid grid;
    for (auto _ : state) {
        grid.Change();
        grid.Display()->RefreshDirtyCells();
        grid.Display()->Update();
    }
    state.SetItemsProcessed(state.iterations() * kColumns * kRows);
}
BENCHMARK(ChannelDisplayRepaintWindow)->Unit(benchmark::kMicrosecond);

void ChannelDisplayPaintBitmap(benchmark::State& state)
{
    Grid grid;
    const wxSize size = grid.Display()->GetClientSize();
    wxBitmap bitmap(size.x, size.y, 24);
    wxMemoryDC dc(bitmap);
    for (auto _ : state) {
        grid.Change();
        grid.Display()->PaintCells(dc);
    }
    state.SetItemsProcessed(state.iterations() * kColumns * kRows);
}
BENCHMARK(ChannelDisplayPaintBitmap)->Unit(benchmark::kMicrosecond);

}  // namespace
