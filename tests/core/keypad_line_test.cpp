/*
 * Checks how typed command lines, channel picks and level adjustments change the desk's levels and
 * its selected and dirty flags. Each table row gives the state before and after as short text:
 * Desk parses it into arrays, the function under test works on those arrays, and Channels and
 * Levels turn the result back into text. Because both directions use the same notation, expected
 * values must be written in the merged form the readers produce, such as "1-4 6-10". Further tests
 * cover the token count limit and the text shown for a line.
 */
#include "show/keypad_line.h"

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "show/show_model.h"

namespace {

// A command line written as one character per token: digits, 't' thru, '@' at, '+' plus,
// '-' minus, 'f' full, '?' a code that is no token.
std::vector<uint8_t> Tokens(const std::string& line)
{
    // A digit's token is its own value, 0 to 9. Characters outside the listed set are dropped
    // silently, so a typing error in a test line shortens it.
    std::vector<uint8_t> tokens;
    for (char c : line) {
        if (c >= '0' && c <= '9')
            tokens.push_back(static_cast<uint8_t>(c - '0'));
        else if (c == 't')
            tokens.push_back(TokenThru);
        else if (c == '@')
            tokens.push_back(TokenAt);
        else if (c == '+')
            tokens.push_back(TokenPlus);
        else if (c == '-')
            tokens.push_back(TokenMinus);
        else if (c == 'f')
            tokens.push_back(TokenFull);
        else if (c == '?')
            tokens.push_back(200);
    }
    return tokens;
}

// The channels (1-based) whose flags have bit set, as runs: "1-4 6-10".
std::string Channels(const uint8_t* flags, uint8_t bit)
{
    std::string text;
    // Neighbouring channels are merged into one run, and i jumps to the end of the run so that no
    // channel is listed twice. Flags set for channels 1, 2 and 5 give "1-2 5".
    for (int i = 0; i < kChannels; ++i) {
        if (!(flags[i] & bit))
            continue;
        int end = i;
        while (end + 1 < kChannels && (flags[end + 1] & bit))
            ++end;
        text += (text.empty() ? "" : " ") + std::to_string(i + 1);
        if (end > i)
            text += "-" + std::to_string(end + 1);
        i = end;
    }
    return text;
}

// The non-zero levels as runs of equal value: "1-4=127 6=9".
std::string Levels(const uint8_t* levels)
{
    std::string text;
    for (int i = 0; i < kChannels; ++i) {
        if (levels[i] == 0)
            continue;
        int end = i;
        // A run ends where the value changes, so 255 on channels 1, 2 and 5 reads "1-2=255 5=255".
        // Channels at 0 are absent, which is how a table row expects a level to have been cleared.
        while (end + 1 < kChannels && levels[end + 1] == levels[i])
            ++end;
        text += (text.empty() ? "" : " ") + std::to_string(i + 1);
        if (end > i)
            text += "-" + std::to_string(end + 1);
        text += "=" + std::to_string(levels[i]);
        i = end;
    }
    return text;
}

// Channel state written the way Channels and Levels read it back.
struct Desk {
    uint8_t levels[kChannels];
    uint8_t flags[kChannels];

    Desk(const std::string& selected, const std::string& levelRuns)
    {
        // Both arrays must be cleared first, since the runs touch just the channels they name.
        std::memset(levels, 0, sizeof levels);
        std::memset(flags, 0, sizeof flags);
        ForRuns(selected, [this](int i, int) { flags[i] |= ChannelSelected; });
        ForRuns(levelRuns, [this](int i, int value) { levels[i] = static_cast<uint8_t>(value); });
    }

    // Calls apply with a 0-based channel and a value for each channel in the runs. "1-4=127 6=9"
    // gives channels 0 to 3 the value 127 and channel 5 the value 9; without "=" the value is 0.
    // The text must be well formed with channels from 1 to kChannels, because nothing here checks
    // the range before the arrays are written.
    template <typename F>
    static void ForRuns(const std::string& runs, F apply)
    {
        size_t pos = 0;
        while (pos < runs.size()) {
            size_t used = 0;
            const int first = std::stoi(runs.substr(pos), &used);
            pos += used;
            int last = first;
            int value = 0;
            if (pos < runs.size() && runs[pos] == '-') {
                last = std::stoi(runs.substr(pos + 1), &used);
                // The extra 1 steps over the "-", which std::stoi did not see because its text
                // began after it.
                pos += used + 1;
            }
            if (pos < runs.size() && runs[pos] == '=') {
                value = std::stoi(runs.substr(pos + 1), &used);
                pos += used + 1;
            }
            for (int c = first; c <= last; ++c)
                apply(c - 1, value);
            while (pos < runs.size() && runs[pos] == ' ')
                ++pos;
        }
    }

    // Keeps levels and flags from one call to the next, so a second line starts from the selection
    // the first one left.
    void Run(const std::string& line)
    {
        const std::vector<uint8_t> tokens = Tokens(line);
        ExecuteCommandLine(tokens.data(), static_cast<int>(tokens.size()), levels, flags);
    }
};

struct LineCase {
    const char* line;
    const char* selectedBefore;
    const char* levelsBefore;
    const char* selectedAfter;
    const char* levelsAfter;
};

TEST(KeypadLine, ExecutesGroupsAndLevels)
{
    // A line that starts with channels replaces the selection, and without "@" it sets those
    // channels to 0. Levels are percentages of 255, rounded down: "@5" is 50%, 127.5, so 127, and
    // "@05" is 5%, so 12. A third digit counts only when it makes 100, so "@105" stays at 10%, 25.
    // The first sign makes the level relative wherever it stands: "@5+3" adds 53%, 100 + 135 =
    // 235. A second sign ends the number: "@+1-2" adds just 10%, 100 + 25 = 125.
    const LineCase cases[] = {
        // Channel groups.
        {"", "7", "7=9", "7", "7=9"},
        {"1t10", "20", "1-20=50", "1-10", "11-20=50"},
        {"10t1@5", "", "", "1-10", "1-10=127"},
        {"1t10-5@5", "", "1-20=9", "1-4 6-10", "1-4=127 5=9 6-10=127 11-20=9"},
        {"1+3+5f", "", "", "1 3 5", "1=255 3=255 5=255"},
        {"+5@5", "9", "", "5", "5=127"},
        {"-5@5", "9", "", "5", "5=127"},
        {"1t3+-5@5", "", "", "1-3 5", "1-3=127 5=127"},
        {"5", "1", "1=80 5=80", "5", "1=80"},
        {"600@5", "7", "7=9", "", "7=9"},
        {"5t@5", "7", "7=9", "", "7=9"},
        {"99999999999@5", "7", "7=9", "", "7=9"},
        {"1t10-600@5", "", "", "1-10", "1-10=127"},
        {"5t10t3@5", "", "", "3-5", "3-5=127"},
        {"1t5-3t4+9@f", "", "", "1-2 5 9", "1-2=255 5=255 9=255"},
        {"1?2@5", "", "", "12", "12=127"},
        {"0+5@5", "", "", "5", "5=127"},
        {"512t600@5", "", "", "", ""},
        {"512@1", "", "", "512", "512=25"},
        // Levels, typed tens first, on the channels already selected.
        {"@50", "2 4", "", "2 4", "2=127 4=127"},
        {"f", "3", "", "3", "3=255"},
        {"@5", "1", "", "1", "1=127"},
        {"@75", "1", "", "1", "1=191"},
        {"@05", "1", "", "1", "1=12"},
        {"@01", "1", "", "1", "1=2"},
        {"@100", "1", "", "1", "1=255"},
        {"@1000", "1", "", "1", "1=255"},
        {"@105", "1", "", "1", "1=25"},
        {"@999", "1", "", "1", "1=252"},
        {"@5?7", "1", "", "1", "1=127"},
        {"@", "1", "1=90", "1", ""},
        {"@t5", "1", "1=90", "1", ""},
        {"@+25", "1 2", "1=250 2=10", "1-2", "1=255 2=73"},
        {"@-f", "1 2", "1=250 2=10 3=40", "1-2", "3=40"},
        {"@-10", "1", "1=10", "1", ""},
        {"@50+", "1", "1=100", "1", "1=227"},
        {"@5+3", "1", "1=100", "1", "1=235"},
        {"@+1-2", "1", "1=100", "1", "1=125"},
        {"@+5f", "1", "1=10", "1", "1=255"},
        {"@-5+3", "1", "1=200", "1", "1=73"},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(std::string("line \"") + c.line + "\"");
        // Every case gets its own desk, so the order of the rows does not matter.
        Desk desk(c.selectedBefore, c.levelsBefore);
        desk.Run(c.line);
        EXPECT_EQ(Channels(desk.flags, ChannelSelected), c.selectedAfter);
        EXPECT_EQ(Levels(desk.levels), c.levelsAfter);
    }
}

struct DirtyCase {
    const char* line;
    const char* selectedBefore;
    const char* dirtyAfter;
};

TEST(KeypadLine, MarksExactlyTheTouchedChannelsDirty)
{
    // A line that begins with a channel group marks all 512 channels, even when it selects none,
    // as with 600. A line that begins with "@" marks the selected channels alone, even if no level
    // can be read from it.
    const DirtyCase cases[] = {
        {"", "3", ""},
        {"@50", "3 9", "3 9"},
        {"@+f", "3", "3"},
        {"600@5", "", "1-512"},
        {"5t9", "", "1-512"},
        {"+5", "", "1-512"},
        {"@?", "4", "4"},
    };
    for (const DirtyCase& c : cases) {
        SCOPED_TRACE(std::string("line \"") + c.line + "\"");
        Desk desk(c.selectedBefore, "");
        desk.Run(c.line);
        EXPECT_EQ(Channels(desk.flags, ChannelDirty), c.dirtyAfter);
    }
}

TEST(KeypadLine, LeavesOnlySelectionAndDirtyBits)
{
    Desk desk("", "");
    // Channel 6 starts out dirty and is then taken out of the range by the line, so it must end up
    // dirty but not selected.
    desk.flags[5] = ChannelDirty;
    desk.Run("1t10-6@5");
    // Bits used while working out a line must not remain in the flags afterwards.
    for (int i = 0; i < kChannels; ++i)
        ASSERT_EQ(desk.flags[i] & ~(ChannelDirty | ChannelSelected), 0) << "channel " << i + 1;
    EXPECT_EQ(desk.flags[5], ChannelDirty);
}

TEST(KeypadLine, CountOutsideTheBufferIsLimited)
{
    Desk desk("3", "3=40");
    const std::vector<uint8_t> tokens = Tokens("@5");
    // A negative count acts as an empty line: channel 3 keeps its 40, and the text below is the
    // "-" of an empty line.
    ExecuteCommandLine(tokens.data(), -1, desk.levels, desk.flags);
    EXPECT_EQ(desk.levels[2], 40);
    EXPECT_EQ(CommandLineText(tokens.data(), -5), "-");

    // "@5" and 126 ignored third digits fill the buffer; the full token behind it is not read.
    std::vector<uint8_t> overlong(kMaxCommandTokens + 1, 5);
    overlong[0] = TokenAt;
    overlong[kMaxCommandTokens] = TokenFull;
    ExecuteCommandLine(overlong.data(), kMaxCommandTokens + 1, desk.levels, desk.flags);
    // The first two digits make 55%, and 255 * 0.55 = 140.25 is cut to 140.
    EXPECT_EQ(desk.levels[2], 140);
    EXPECT_EQ(CommandLineText(overlong.data(), kMaxCommandTokens + 1),
              " @ " + std::string(kMaxCommandTokens - 1, '5'));
}

TEST(KeypadLine, TextJoinsTheTokens)
{
    // Operators bring their own blanks, which is why "@f" has two between the words. Unknown
    // tokens leave no trace, and leading zeros are kept as typed.
    const struct {
        const char* line;
        const char* text;
    } cases[] = {
        {"", "-"},
        {"12t20@5", "12 -> 20 @ 5"},
        {"@f", " @  Full "},
        {"1+3-4", "1 + 3 - 4"},
        {"0?7", "07"},
        {"f", " Full "},
    };
    for (const auto& c : cases) {
        const std::vector<uint8_t> tokens = Tokens(c.line);
        EXPECT_EQ(CommandLineText(tokens.data(), static_cast<int>(tokens.size())), c.text)
            << "line \"" << c.line << "\"";
    }
}

struct PickCase {
    const char* selectedBefore;
    int channel;
    // A plain int, so that values outside the known gestures can be passed as well.
    int mode;
    const char* selectedAfter;
    const char* dirtyAfter;
};

TEST(PickChannel, ChangesTheSelectionByGesture)
{
    // PickClick on a selected channel takes it out and keeps the others; on an unselected one it
    // selects that channel alone. Replacing the selection marks all 512 channels dirty, while
    // toggling or adding marks just the one, even if it was already selected. A channel outside 1
    // to 512 or an unknown mode changes nothing.
    const PickCase cases[] = {
        {"1-3", 2, PickToggle, "1 3", "2"},
        {"1-3", 5, PickToggle, "1-3 5", "5"},
        {"1-3", 2, PickClick, "1 3", "2"},
        {"1-3", 5, PickClick, "5", "1-512"},
        {"1", 5, PickAdd, "1 5", "5"},
        {"1 5", 5, PickAdd, "1 5", "5"},
        {"1 5", 5, PickOnly, "5", "1-512"},
        {"1 5", 9, PickOnly, "9", "1-512"},
        {"1", 512, PickClick, "512", "1-512"},
        {"1", 0, PickClick, "1", ""},
        {"1", 513, PickOnly, "1", ""},
        {"1", -3, PickToggle, "1", ""},
        {"1", 5, 4, "1", ""},
        {"1", 5, -1, "1", ""},
    };
    for (const PickCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "channel " << c.channel << " mode " << c.mode
                                        << " on \"" << c.selectedBefore << "\"");
        Desk desk(c.selectedBefore, "");
        PickChannel(desk.flags, c.channel, c.mode);
        EXPECT_EQ(Channels(desk.flags, ChannelSelected), c.selectedAfter);
        EXPECT_EQ(Channels(desk.flags, ChannelDirty), c.dirtyAfter);
    }
}

TEST(AdjustSelected, MovesSelectedLevelsWithinTheirLimits)
{
    // Added to each selected level, with the result held between 0 and 255. With -12, channel 1
    // goes from 10 to 0 and so drops out of the text, while 250 becomes 238. Channels 4 and 5 are
    // not selected and keep their levels.
    const struct {
        int delta;
        const char* levelsAfter;
    } cases[] = {
        {4, "1=14 2=254 3=255 4=9 5=200"},
        {-12, "2=238 3=243 4=9 5=200"},
        {1000, "1-3=255 4=9 5=200"},
        {-1000, "4=9 5=200"},
        {0, "1=10 2=250 3=255 4=9 5=200"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "delta " << c.delta);
        Desk desk("1-3", "1=10 2=250 3=255 4=9 5=200");
        AdjustSelected(desk.levels, desk.flags, c.delta);
        EXPECT_EQ(Levels(desk.levels), c.levelsAfter);
        // Being selected is enough to be marked, so a delta of 0 marks the three channels too.
        EXPECT_EQ(Channels(desk.flags, ChannelDirty), "1-3") << "also when held at a limit";
    }
}

}  // namespace
