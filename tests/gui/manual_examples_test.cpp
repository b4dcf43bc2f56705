// The command-line examples of the editor's manual page, read from the page's source and typed
// into the window key by key as a user types them: each must do what the page says it does.

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <wx/statusbr.h>
#include <wx/uiaction.h>

#include "app/command_ids.h"
#include "app/editor_frame.h"
#include "show/show_model.h"
#include "tests/gui/gui_test.h"
#include "widgets/channel_editor.h"

namespace {

using guitest::PumpUntil;

// The .B lines of the DESCRIPTION paragraph that introduces the command line, with groff's
// "\-" read as '-'.
std::vector<std::string> ExamplesOfThePage()
{
    std::ifstream in(CORVANE_SOURCE_DIR "/packaging/man/corvane-editor.h2m");
    EXPECT_TRUE(in) << "cannot read the manual page's sections";
    std::vector<std::string> examples;
    bool inParagraph = false;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("Channels are selected", 0) == 0)
            inParagraph = true;
        else if (inParagraph && line.rfind(".PP", 0) == 0)
            break;
        else if (inParagraph && line.rfind(".B ", 0) == 0) {
            std::string example = line.substr(3);
            for (size_t at; (at = example.find("\\-")) != std::string::npos;)
                example.replace(at, 2, "-");
            examples.push_back(example);
        }
    }
    return examples;
}

// What each example does, as the page says it: the levels of all channels afterwards as runs of
// channels with their level (channels at 0 left out), and the channels selected. An example
// that acts on a selection starts from the line given; every one from a cleared editor.
struct Example {
    const char* keys;
    const char* given;
    const char* levels;
    const char* selected;
};

const Example kExamples[] = {
    {"1 t 10 @ 75 Return", "", "1-10:191", "1-10"},
    {"1 t 10 keypad- 5 @ 5 Return", "", "1-4:127 6-10:127", "1-4 6-10"},
    {"3 keypad+ 7 f", "", "3:255 7:255", "3 7"},
    {"@ keypad+ 1 Return", "1 t 10 @ 5 Return", "1-10:152", "1-10"},
};

// Runs of equal values but 0 over channels 1..kChannels, each "first-last:value" or
// "channel:value"; withValue false leaves the values out.
std::string Runs(const std::vector<int>& values, bool withValue)
{
    std::ostringstream text;
    for (int first = 0; first < kChannels;) {
        int last = first;
        while (last + 1 < kChannels && values[last + 1] == values[first])
            ++last;
        if (values[first] != 0) {
            if (text.tellp() > 0)
                text << ' ';
            text << first + 1;
            if (last > first)
                text << '-' << last + 1;
            if (withValue)
                text << ':' << values[first];
        }
        first = last + 1;
    }
    return text.str();
}

class ManualPageExamples : public guitest::FocusedFrameTest {
protected:
    wxString StatusLine() { return frame->GetStatusBar()->GetStatusText(0); }

    // Types the keys of a line (a number is its digits), each as the test display's US
    // keyboard types it, and waits until it shows on the command line.
    void Type(const std::string& line)
    {
        std::istringstream words(line);
        for (std::string word; words >> word;) {
            if (word.size() > 1 &&
                std::all_of(word.begin(), word.end(), [](char c) { return std::isdigit(c); })) {
                for (char digit : word)
                    Press(std::string(1, digit), line);
            } else {
                Press(word, line);
            }
        }
    }

    void Press(const std::string& name, const std::string& line)
    {
        int key = 0;
        int modifiers = wxMOD_NONE;
        if (name == "Return")
            key = WXK_RETURN;
        else if (name == "keypad+")
            key = WXK_NUMPAD_ADD;
        else if (name == "keypad-")
            key = WXK_NUMPAD_SUBTRACT;
        else if (name == "@")
            key = '2', modifiers = wxMOD_SHIFT;
        else if (name.size() == 1 && (std::isdigit(name[0]) || name == "t" || name == "f"))
            key = name[0];
        ASSERT_NE(key, 0) << "no key is named \"" << name << "\" in \"" << line << "\"";
        const wxString before = StatusLine();
        keys.Char(key, modifiers);
        ASSERT_TRUE(PumpUntil([&] { return StatusLine() != before; }, 2000))
            << "\"" << name << "\" of \"" << line << "\" typed nothing";
    }

    std::string Levels()
    {
        const uint8_t* levels = frame->Editor()->Levels();
        return Runs(std::vector<int>(levels, levels + kChannels), true);
    }

    std::string Selected()
    {
        std::vector<int> selected(kChannels);
        for (int i = 0; i < kChannels; ++i)
            selected[i] = (frame->Editor()->Flags()[i] & ChannelSelected) ? 1 : 0;
        return Runs(selected, false);
    }

    wxUIActionSimulator keys;
};

TEST_F(ManualPageExamples, TypedIntoTheWindowDoWhatThePageSays)
{
    const std::vector<std::string> examples = ExamplesOfThePage();
    std::vector<std::string> known;
    for (const Example& example : kExamples)
        known.push_back(example.keys);
    EXPECT_EQ(examples, known) << "the page's examples, in its order, are not those this test "
                                  "knows what to expect of";

    for (const std::string& typed : examples) {
        const auto example = std::find_if(std::begin(kExamples), std::end(kExamples),
                                          [&](const Example& e) { return typed == e.keys; });
        if (example == std::end(kExamples))
            continue;
        SCOPED_TRACE(typed);
        guitest::SendCommand(frame, ID_ClearEditor);
        ASSERT_EQ(Levels() + Selected(), "") << "Clear Editor left levels or a selection";
        Type(example->given);
        Type(example->keys);
        EXPECT_EQ(StatusLine(), "-") << "the line did not run";
        EXPECT_EQ(Levels(), example->levels);
        EXPECT_EQ(Selected(), example->selected);
    }
}

}  // namespace
