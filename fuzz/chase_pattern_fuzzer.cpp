// Builds a chase from random parameters and aborts when a property of the result breaks: a
// built chase has 1 to 100 steps, as many as its pattern makes, each with the fade and duration
// given, the base levels on every channel that is no item's and item levels within what the
// pattern gives (on or off; between them for Wave; at most on for Rainbow), Random lights half
// its items (rounded up) in each step; a refused one has no steps and a message; the same
// parameters give the same steps, and seed 0 those of seed 1.
//
// Input: pattern, item count (two bytes), count (two bytes, signed), on, off, fade choice, seed
// (four bytes); then for each item a byte (channel count 1..3, bit 2 colour) and two bytes per
// channel (mod 520, so that some lie past the last); the rest fills the base levels, repeated.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

#include "show/chase_pattern.h"

namespace {

void Expect(bool holds, const char* what, int step = -1, int channel = -1)
{
    if (holds)
        return;
    std::fprintf(stderr, "chase_pattern_fuzzer: %s", what);
    if (step >= 0)
        std::fprintf(stderr, " (step %d)", step + 1);
    if (channel >= 0)
        std::fprintf(stderr, " (channel %d)", channel + 1);
    std::fprintf(stderr, "\n");
    std::abort();
}

class Reader {
public:
    Reader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    uint8_t Next() { return m_pos < m_size ? m_data[m_pos++] : 0; }
    uint16_t Word() { return static_cast<uint16_t>(Next() | Next() << 8); }
    uint8_t Cycle()
    {
        if (m_size == 0)
            return 0;
        const uint8_t byte = m_data[m_cycle % m_size];
        ++m_cycle;
        return byte;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
    size_t m_cycle = 0;
};

bool SameSteps(const ChaseSteps& a, const ChaseSteps& b)
{
    if (a.built != b.built || a.steps.size() != b.steps.size() || a.error != b.error)
        return false;
    for (size_t k = 0; k < a.steps.size(); ++k)
        if (a.steps[k].fadeTime != b.steps[k].fadeTime ||
            a.steps[k].duration != b.steps[k].duration ||
            std::memcmp(a.steps[k].levels, b.steps[k].levels, kChannels) != 0)
            return false;
    return true;
}

int ExpectedSteps(const ChaseParameters& p)
{
    const int n = static_cast<int>(p.items.size());
    switch (p.pattern) {
    case ChasePattern::Chase: return n;
    case ChasePattern::Bounce: return 2 * n - 2;
    case ChasePattern::Build: return n + 1;
    case ChasePattern::Alternate: return 2;
    default: break;
    }
    return p.steps == 0 ? n : p.steps;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Reader in(data, size);
    ChaseParameters p;
    p.pattern = static_cast<ChasePattern>(in.Next() % 7);
    const int items = in.Word() % 700;
    p.steps = static_cast<int16_t>(in.Word()) % 130;
    p.on = in.Next();
    p.off = in.Next();
    const uint8_t fade = in.Next();
    p.fade = fade == 0 ? kNoTime : fade == 1 ? kTimeStop : fade * 100;
    p.duration = fade % 3 == 0 ? kTimeOff : 1000;
    p.seed = static_cast<uint32_t>(in.Word()) | static_cast<uint32_t>(in.Word()) << 16;
    for (int i = 0; i < items; ++i) {
        const uint8_t kind = in.Next();
        ChaseItem item;
        item.colour = (kind & 4) != 0;
        for (int c = 0; c < 1 + kind % 3; ++c)
            item.channels.push_back(in.Word() % 520);
        p.items.push_back(item);
    }
    for (uint8_t& level : p.base)
        level = in.Cycle();

    const ChaseSteps built = BuildChase(p);
    Expect(SameSteps(built, BuildChase(p)), "the same parameters gave other steps");
    if (p.seed == 0) {
        ChaseParameters one = p;
        one.seed = 1;
        Expect(SameSteps(built, BuildChase(one)), "seed 0 is not seed 1");
    }
    if (!built.built) {
        Expect(built.steps.empty(), "a refused chase has steps");
        Expect(!built.error.empty(), "a refused chase has no message");
        return 0;
    }
    Expect(built.error.empty(), "a built chase has a message");
    const int s = static_cast<int>(built.steps.size());
    Expect(s >= 1 && s <= kSlots, "the chase passes 100 steps or has none");
    Expect(s == ExpectedSteps(p), "the chase has another number of steps than its pattern");

    std::set<int> itemChannels;
    bool distinct = true;
    for (const ChaseItem& item : p.items)
        for (int channel : item.channels) {
            Expect(channel >= 0 && channel < kChannels, "a chase was built on a channel past 512");
            distinct = itemChannels.insert(channel).second && distinct;
        }
    const int low = std::min(p.on, p.off);
    const int high = std::max(p.on, p.off);
    for (int k = 0; k < s; ++k) {
        const CueStep& step = built.steps[k];
        Expect(step.fadeTime == p.fade && step.duration == p.duration, "a step's times", k);
        for (int c = 0; c < kChannels; ++c) {
            const int level = step.levels[c];
            if (!itemChannels.count(c)) {
                Expect(level == p.base[c], "a channel of no item left its base level", k, c);
            } else if (p.pattern == ChasePattern::Rainbow) {
                Expect(level <= p.on, "a rainbow level above on", k, c);
            } else if (p.pattern == ChasePattern::Wave) {
                Expect(level >= low && level <= high, "a wave level outside on and off", k, c);
            } else {
                Expect(level == p.on || level == p.off, "a level neither on nor off", k, c);
            }
        }
        if (p.pattern == ChasePattern::Random && distinct && p.on != p.off) {
            int lit = 0;
            for (const ChaseItem& item : p.items)
                lit += step.levels[item.channels[0]] == p.on;
            Expect(lit == (static_cast<int>(p.items.size()) + 1) / 2,
                   "random lit another number of items than half", k);
        }
    }
    return 0;
}
