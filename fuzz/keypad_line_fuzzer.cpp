// Runs a command line of up to 128 tokens over arbitrary levels and selection, then a mouse pick
// and a drag step, and aborts when a flag byte holds a bit other than dirty and selected, when a
// channel changes its level without being selected, or when a change is not marked dirty.
//
// Input: one byte for the token count (mod 129), the tokens, one byte each for the pick mode,
// the pick channel and the drag step, then bytes that fill the 512 levels and 512 flags in turn,
// repeated as often as needed.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "show/keypad_line.h"
#include "show/show_model.h"

namespace {

constexpr uint8_t kValidFlags = ChannelDirty | ChannelSelected;
// The token alphabet; bytes from 128 up stay as they are and so also feed codes that are no token.
constexpr uint8_t kAlphabet[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9,
                                 TokenPlus, TokenMinus, TokenThru, TokenAt, TokenFull};

void Expect(bool holds, const char* what, int channel = -1)
{
    if (holds)
        return;
    std::fprintf(stderr, "keypad_line_fuzzer: %s", what);
    if (channel >= 0)
        std::fprintf(stderr, " (channel %d)", channel + 1);
    std::fprintf(stderr, "\n");
    std::abort();
}

class Reader {
public:
    Reader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    uint8_t Next() { return m_pos < m_size ? m_data[m_pos++] : 0; }
    // The rest of the input, repeated; zero when nothing is left.
    uint8_t Cycle()
    {
        if (m_pos >= m_size)
            return 0;
        const uint8_t b = m_data[m_pos + m_cycle % (m_size - m_pos)];
        ++m_cycle;
        return b;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
    size_t m_cycle = 0;
};

// Checks one operation: before and after its levels and flags.
void ExpectSound(const uint8_t* levelsBefore, const uint8_t* flagsBefore, const uint8_t* levels,
                 const uint8_t* flags)
{
    for (int i = 0; i < kChannels; ++i) {
        Expect((flags[i] & ~kValidFlags) == 0, "flag bits beyond dirty and selected", i);
        const bool levelChanged = levels[i] != levelsBefore[i];
        const bool selectionChanged = (flags[i] ^ flagsBefore[i]) & ChannelSelected;
        if (levelChanged)
            Expect(flags[i] & ChannelSelected, "level of an unselected channel changed", i);
        if (levelChanged || selectionChanged)
            Expect(flags[i] & ChannelDirty, "change not marked dirty", i);
        if (flagsBefore[i] & ChannelDirty)
            Expect(flags[i] & ChannelDirty, "dirty mark lost", i);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Reader in(data, size);
    uint8_t tokens[kMaxCommandTokens];
    const int count = in.Next() % (kMaxCommandTokens + 1);
    for (int i = 0; i < count; ++i) {
        const uint8_t b = in.Next();
        tokens[i] = b < 128 ? kAlphabet[b % sizeof kAlphabet] : b;
    }
    const int mode = static_cast<int8_t>(in.Next()) % 6;
    const int channel = (in.Next() * 3) - 10;  // -10..755: around and beyond 1..512
    const int delta = static_cast<int8_t>(in.Next()) * 4;

    uint8_t levels[kChannels];
    uint8_t flags[kChannels];
    for (int i = 0; i < kChannels; ++i) {
        levels[i] = in.Cycle();
        flags[i] = in.Cycle() & kValidFlags;
    }

    uint8_t levelsBefore[kChannels];
    uint8_t flagsBefore[kChannels];
    const auto remember = [&] {
        std::memcpy(levelsBefore, levels, kChannels);
        std::memcpy(flagsBefore, flags, kChannels);
    };

    remember();
    ExecuteCommandLine(tokens, count, levels, flags);
    ExpectSound(levelsBefore, flagsBefore, levels, flags);

    const std::string text = CommandLineText(tokens, count);
    Expect(text.size() <= 6 * static_cast<size_t>(count) + 1, "text length");
    Expect((count == 0) == (text == "-"), "empty line text");

    remember();
    PickChannel(flags, channel, mode);
    ExpectSound(levelsBefore, flagsBefore, levels, flags);

    remember();
    AdjustSelected(levels, flags, delta);
    ExpectSound(levelsBefore, flagsBefore, levels, flags);
    return 0;
}
