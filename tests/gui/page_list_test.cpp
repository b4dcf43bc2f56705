// The notebook's page list (the button at the right end of the tabs) driven as a user drives
// it: the view mode chosen, at once a click on the list button, the arrow keys to the page,
// Return, then Add Step. Every view mode rebuilds the pages; the list
// must open on the tab control that shows them, and that control must live through the list.

#include <glib.h>
#include <wx/aui/auibook.h>
#include <wx/uiaction.h>

#include "app/editor_frame.h"
#include "tests/gui/gui_test.h"
#include "tests/gui/store_cue_expectation.h"
#include "widgets/cue_list.h"

namespace {

using guitest::PumpUntil;

struct ModePage {
    int mode;
    int page;    // 1-based, as the list counts
    int memory;  // 0-based
};

// Each mode with the playback option on, and a page that only that mode shows where it is:
// playback buttons after the buttons or faders, a fader after buttons, the last page.
const ModePage kSequence[] = {
    {ID_ViewPad, 15, 14},    {ID_ViewSlide, 8, 15}, {ID_ViewSlide, 6, 12},
    {ID_ViewPadSlide, 8, 7}, {ID_ViewRail, 12, 11}, {ID_ViewFerroMini, 21, 20},
    {ID_ViewOrbis, 30, 29},
};

class PageListTest : public guitest::FocusedFrameTest, public testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        guitest::FocusedFrameTest::SetUp();
        // GTK's critical messages are counted while the test runs: each names a fault.
        m_logHandler = g_log_set_handler("Gtk", G_LOG_LEVEL_CRITICAL, CountCritical, &m_criticals);
        frame->Bind(wxEVT_MENU_OPEN, &PageListTest::OnMenuOpen, this);
        frame->Bind(wxEVT_MENU_CLOSE, &PageListTest::OnMenuClose, this);
        // The button stays where it is drawn now, at the right end of the tabs, in every mode.
        ASSERT_TRUE(PumpUntil([&] { return PageTabs() && FindListButton(PageTabs(), &m_button); }))
            << "the page list button was not drawn";
    }

    void TearDown() override
    {
        g_log_remove_handler("Gtk", m_logHandler);
        guitest::FocusedFrameTest::TearDown();
    }

    static void CountCritical(const gchar*, GLogLevelFlags, const gchar* message, gpointer count)
    {
        ++*static_cast<int*>(count);
        ADD_FAILURE() << "GTK: " << message;
    }

    // The tab control that holds the notebook's pages.
    wxAuiTabCtrl* PageTabs()
    {
        wxAuiTabCtrl* tabs = nullptr;
        int index = 0;
        wxAuiNotebook& notebook = frame->Notebook();
        if (notebook.GetPageCount() == 0 || !notebook.FindTab(notebook.GetPage(0), &tabs, &index))
            return nullptr;
        return tabs;
    }

    // The window-list button of tabs, in screen coordinates; false until it is drawn.
    static bool FindListButton(wxAuiTabCtrl* tabs, wxRect* where)
    {
        const wxSize size = tabs->GetClientSize();
        for (int x = size.x - 1; x >= 0; --x) {
            wxAuiTabContainerButton* button = nullptr;
            if (tabs->ButtonHitTest(x, size.y / 2, &button) &&
                button->id == wxAUI_BUTTON_WINDOWLIST) {
                *where = wxRect(tabs->ClientToScreen(button->rect.GetPosition()),
                                button->rect.GetSize());
                return true;
            }
        }
        return false;
    }

    // Chooses a view mode as its menu item does. A tab control that the rebuild left on screen
    // beside the one that shows the pages would take the clicks meant for the pages.
    void ChooseMode(int mode)
    {
        guitest::SendCommand(frame, mode);
        int shown = 0;
        for (wxWindow* child : frame->Notebook().GetChildren())
            if (dynamic_cast<wxAuiTabCtrl*>(child) && child->IsShown())
                ++shown;
        ASSERT_EQ(shown, 1) << "tab controls on screen after the view mode rebuilt the pages";
    }

    // Clicks the page list open, with no pause after the mode's rebuild, and, once it is shown, walks to page (0-based) the short way
    // round and picks it with Return. Returns when the list has closed again.
    void PickFromList(int page)
    {
        wxAuiTabCtrl* tabs = PageTabs();
        ASSERT_NE(tabs, nullptr);
        const int count = static_cast<int>(frame->Notebook().GetPageCount());
        m_keys = page < count / 2 ? std::vector<int>(page + 1, WXK_DOWN)
                                  : std::vector<int>(count - page, WXK_UP);
        m_keys.push_back(WXK_RETURN);
        m_listTabs = tabs;
        m_listOpenedOn = nullptr;
        m_listOpen = false;
        m_listClosed = false;
        // The tab control sees the button under the pointer when the pointer moves onto it. Two
        // clicks in quick succession on one spot would make a double click, which the button
        // ignores: the clicks alternate between its left and right quarters.
        m_clicks++;
        const wxPoint target(m_button.x + m_button.width * (m_clicks % 2 ? 1 : 3) / 4,
                             m_button.y + m_button.height / 2);
        input.MouseMove(target + wxPoint(0, 60));
        input.MouseMove(target);
        input.MouseClick();
        ASSERT_TRUE(PumpUntil([&] { return m_listClosed; }))
            << (m_listOpen ? "the page list did not close" : "the page list did not open");
        ASSERT_EQ(m_listOpenedOn, tabs)
            << "the page list opened on a tab control that does not show the pages";
    }

    void OnMenuOpen(wxMenuEvent& event)
    {
        event.Skip();
        if (!event.IsPopup() || m_listOpen)
            return;
        m_listOpen = true;
        m_listOpenedOn = event.GetMenu() ? event.GetMenu()->GetWindow() : nullptr;
        // A list on another tab control lists other pages: it is only closed.
        const std::vector<int> keys =
            m_listOpenedOn == m_listTabs ? m_keys : std::vector<int>{WXK_ESCAPE};
        SendOnceShown(keys);
    }

    // Keys reach a menu once it holds the keyboard, after it is shown.
    void SendOnceShown(const std::vector<int>& keys)
    {
        if (keys.empty())
            return;
        frame->CallAfter([this, keys] {
            for (int key : keys)
                input.Char(key);
        });
    }

    void OnMenuClose(wxMenuEvent& event)
    {
        event.Skip();
        if (event.IsPopup() && m_listOpen)
            m_listClosed = true;
    }

    wxUIActionSimulator input;
    guint m_logHandler = 0;
    int m_criticals = 0;
    std::vector<int> m_keys;
    wxRect m_button;
    int m_clicks = 0;
    wxWindow* m_listTabs = nullptr;
    wxWindow* m_listOpenedOn = nullptr;
    bool m_listOpen = false;
    bool m_listClosed = false;
};

// One run of the sequence per test, each on a window of its own: the fault came in some runs
// and not in others.
TEST_P(PageListTest, EveryModeTakesThePagePickedFromTheListAndAStepAddedThere)
{
    guitest::EditShow(frame, [](ShowData& show) { show.settings.playbackOption = 1; });
    for (const ModePage& step : kSequence) {
        SCOPED_TRACE(testing::Message() << "mode " << step.mode << ", page " << step.page);
        ASSERT_NO_FATAL_FAILURE(ChooseMode(step.mode));
        ASSERT_NO_FATAL_FAILURE(PickFromList(step.page - 1));
        ASSERT_TRUE(PumpUntil([&] { return frame->Notebook().GetSelection() == step.page - 1; }))
            << "the page picked did not become the selected one";
        ASSERT_EQ(frame->Notebook().GetPage(step.page - 1), frame->CueList(step.memory));

        wxTEST_DIALOG(guitest::SendCommand(frame, ID_AddStep), wxExpectModal<dxStoreCueDlg>());
        ASSERT_EQ(frame->CurrentMemory(), step.memory);
        ASSERT_TRUE(frame->Doc().Memory(step.memory).IsUsed(0))
            << "Add Step did not add to the page picked";
    }
    EXPECT_EQ(m_criticals, 0) << "critical messages of GTK on the way";
}

INSTANTIATE_TEST_SUITE_P(Runs, PageListTest, testing::Range(1, 21));

}  // namespace
