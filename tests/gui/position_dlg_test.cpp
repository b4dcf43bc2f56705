/*
 * Checks the position dialog by building it over a plain owner frame and calling its handlers and
 * validation directly, with no modal loop. The first test goes from pad to fields and back, then
 * through the calls that hand over the values on OK; the second feeds the fields texts to refuse
 * or accept. Fields hold percents, and the angle beside each is that percent of the range passed
 * to the constructor.
 */
#include <wx/frame.h>
#include <wx/textctrl.h>

#include "dialogs/position_dlg.h"
#include "tests/gui/gui_test.h"
#include "tests/gui/message_box_expectation.h"

namespace {

using guitest::Pump;

class PositionDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = new wxFrame(nullptr, wxID_ANY, "owner");
        window->Show();
    }
    void TearDown() override
    {
        // Destroy() only queues a top-level window for deletion, so events are pumped to let that
        // happen before the next test. The dialogs are locals of the test bodies and are gone by
        // now.
        window->Destroy();
        Pump();
    }

    static void Mouse(wxWindow* target, wxEventType type, wxPoint at, bool left)
    {
        wxMouseEvent event(type);
        event.SetPosition(at);
        event.m_leftDown = left;
        event.SetEventObject(target);
        // The handlers run inside this call, so the fields can be checked straight after it. No
        // real pointer is involved, which lets a position lie outside the window.
        target->ProcessWindowEvent(event);
    }

    wxFrame* window = nullptr;
};

// A click and a drag on the pad move both fields and their angles; typing into a field moves the
// pad; OK hands back what the fields hold.
TEST_F(PositionDlgTest, PadAndFieldsFollowEachOther)
{
    // 50 % of a 540 degree pan range is 270.0, and 25 % of a 270 degree tilt range is 67.5.
    dxPositionDlg dialog(window, 50, 25, 540, 270);
    EXPECT_EQ(dialog.PanField()->GetValue(), "50.00");
    EXPECT_EQ(dialog.TiltField()->GetValue(), "25.00");
    EXPECT_EQ(dialog.PanDegrees(), wxString::FromUTF8("= 270.0\xC2\xB0"));
    EXPECT_EQ(dialog.TiltDegrees(), wxString::FromUTF8("= 67.5\xC2\xB0"));

    dxPositionPad* pad = dialog.Pad();
    const wxSize size = pad->GetClientSize();
    ASSERT_GT(size.x, 100);
    Mouse(pad, wxEVT_LEFT_DOWN, wxPoint(0, size.y - 1), true);
    EXPECT_EQ(dialog.PanField()->GetValue(), "0.00") << "the left edge";
    EXPECT_EQ(dialog.TiltField()->GetValue(), "100.00") << "the bottom edge";
    // Pixel columns run from 0 to size.x - 1, hence the quarter of that: x 50 on a pad 201 wide.
    // The y of -30 lies above the pad and must count as tilt 0.
    Mouse(pad, wxEVT_MOTION, wxPoint((size.x - 1) / 4, -30), true);
    Mouse(pad, wxEVT_LEFT_UP, wxPoint((size.x - 1) / 4, -30), false);
    EXPECT_EQ(dialog.PanField()->GetValue(), "25.00");
    EXPECT_EQ(dialog.TiltField()->GetValue(), "0.00") << "a drag beyond the pad stops at its edge";
    EXPECT_EQ(dialog.PanDegrees(), wxString::FromUTF8("= 135.0\xC2\xB0"));
    Mouse(pad, wxEVT_MOTION, wxPoint(size.x / 2, size.y / 2), false);
    EXPECT_EQ(dialog.PanField()->GetValue(), "25.00") << "moving without the button does nothing";

    // SetValue() sends the text event that typing does, which is what moves the pad. 66.67 % of
    // 540 is 360.018, shown as 360.0.
    dialog.PanField()->SetValue("66.67");
    EXPECT_DOUBLE_EQ(pad->Pan(), 66.67);
    EXPECT_EQ(pad->PointOf(pad->Pan(), pad->Tilt()).y, 0);
    EXPECT_EQ(dialog.PanDegrees(), wxString::FromUTF8("= 360.0\xC2\xB0"));
    dialog.TiltField()->SetValue("oops");
    EXPECT_EQ(dialog.TiltDegrees(), "") << "no angle for what is no percent";
    EXPECT_DOUBLE_EQ(pad->Tilt(), 0) << "the pad stays where it was";

    // Replaces the text that is no percent, which Validate() would refuse.
    dialog.TiltField()->SetValue("12.5");
    ASSERT_TRUE(dialog.Validate());
    ASSERT_TRUE(dialog.TransferDataFromWindow());
    EXPECT_DOUBLE_EQ(dialog.Pan(), 66.67);
    EXPECT_DOUBLE_EQ(dialog.Tilt(), 12.5);
}

TEST_F(PositionDlgTest, RefusesWhatIsNoPercentAndShowsNoAngleWithoutARange)
{
    dxPositionDlg dialog(window, 10, 20, 0, 0);
    EXPECT_EQ(dialog.PanDegrees(), "");
    EXPECT_EQ(dialog.TiltDegrees(), "");
    struct Case {
        const char* pan;
        const char* tilt;
        const char* message;  // null: accepted
    };
    // Just above the limit, one decimal too many, empty, and last the upper limit itself. Each
    // refused row has one bad field, so the message must name that one.
    const Case cases[] = {
        {"100.01", "0", "Pan must be a percent from 0 to 100 with at most two decimals."},
        {"1", "33.333", "Tilt must be a percent from 0 to 100 with at most two decimals."},
        {"", "5", "Pan must be a percent from 0 to 100 with at most two decimals."},
        {"100", "0.05", nullptr},
    };
    for (const Case& c : cases) {
        dialog.PanField()->SetValue(c.pan);
        dialog.TiltField()->SetValue(c.tilt);
        if (c.message) {
            // Starts as true so that the check below fails unless Validate() really returned
            // false.
            bool valid = true;
            wxTEST_DIALOG(valid = dialog.Validate(),
                          guitest::ExpectMessageBox(c.message, "Set Position", wxOK | wxCENTRE,
                                                    wxID_OK));
            EXPECT_FALSE(valid) << c.pan << " " << c.tilt;
        } else {
            EXPECT_TRUE(dialog.Validate()) << c.pan << " " << c.tilt;
        }
    }
}

}  // namespace
