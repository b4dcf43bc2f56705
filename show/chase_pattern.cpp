#include "show/chase_pattern.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

constexpr double kPi = 3.14159265358979323846;

const struct {
    ChasePattern pattern;
    const char* name;
} kPatternNames[] = {
    {ChasePattern::Chase, "chase"},         {ChasePattern::Bounce, "bounce"},
    {ChasePattern::Build, "build"},         {ChasePattern::Alternate, "alternate"},
    {ChasePattern::Random, "random"},       {ChasePattern::Wave, "wave"},
    {ChasePattern::Rainbow, "rainbow"},
};

bool TakesCount(ChasePattern pattern)
{
    return pattern == ChasePattern::Random || pattern == ChasePattern::Wave ||
           pattern == ChasePattern::Rainbow;
}

uint8_t Rounded(double level)
{
    return static_cast<uint8_t>(std::clamp(std::lround(level), 0L, 255L));
}

// Red, green and blue of the hue (degrees, 0 up to 360) at full saturation and value 1.
void HueColour(double hue, double rgb[3])
{
    const double sector = hue / 60.0;
    const double x = 1.0 - std::fabs(std::fmod(sector, 2.0) - 1.0);
    switch (static_cast<int>(sector) % 6) {
    case 0: rgb[0] = 1; rgb[1] = x; rgb[2] = 0; break;
    case 1: rgb[0] = x; rgb[1] = 1; rgb[2] = 0; break;
    case 2: rgb[0] = 0; rgb[1] = 1; rgb[2] = x; break;
    case 3: rgb[0] = 0; rgb[1] = x; rgb[2] = 1; break;
    case 4: rgb[0] = x; rgb[1] = 0; rgb[2] = 1; break;
    default: rgb[0] = 1; rgb[1] = 0; rgb[2] = x; break;
    }
}

// x mod d for a 32-bit x, by multiplication with a constant made once for d (d >= 1): a chase
// over hundreds of items takes a remainder for each item of each step, and a division for each
// would take most of its time. Exact for every x and d (Lemire, Kaser and Kurz's fastmod).
struct Remainder {
    explicit Remainder(uint32_t divisor) : d(divisor), m(~uint64_t{0} / divisor + 1) {}
    uint32_t Of(uint32_t x) const
    {
        const uint64_t low = m * x;
        return static_cast<uint32_t>((static_cast<unsigned __int128>(low) * d) >> 64);
    }
    uint64_t d;
    uint64_t m;
};

// The number of steps the pattern makes of n items and the count asked for.
int StepCount(const ChaseParameters& p, int n)
{
    switch (p.pattern) {
    case ChasePattern::Chase: return n;
    case ChasePattern::Bounce: return 2 * n - 2;
    case ChasePattern::Build: return n + 1;
    case ChasePattern::Alternate: return 2;
    case ChasePattern::Random:
    case ChasePattern::Wave:
    case ChasePattern::Rainbow: break;
    }
    return p.steps == 0 ? n : p.steps;
}

std::string Problem(const ChaseParameters& p)
{
    const int n = static_cast<int>(p.items.size());
    if (n == 0)
        return "A chase needs at least one item.";
    for (int i = 0; i < n; ++i) {
        const ChaseItem& item = p.items[i];
        if (item.channels.empty())
            return "Item " + std::to_string(i + 1) + " has no channel.";
        for (int channel : item.channels)
            if (channel < 0 || channel >= kChannels)
                return "Item " + std::to_string(i + 1) + " names channel " +
                       std::to_string(channel + 1) + ", which is not one of 1.." +
                       std::to_string(kChannels) + ".";
        if (p.pattern == ChasePattern::Rainbow && (!item.colour || item.channels.size() != 3))
            return "Item " + std::to_string(i + 1) +
                   " has no colour: a rainbow needs red, green and blue channels.";
    }
    if (p.pattern == ChasePattern::Bounce && n < 2)
        return "A bounce needs at least two items.";
    if (TakesCount(p.pattern) && (p.steps < 0 || p.steps > kSlots))
        return "A chase of " + std::to_string(p.steps) + " steps cannot be built: the count is " +
               "1 to " + std::to_string(kSlots) + ".";
    if (p.fade == kNoTime)
        return "A step needs a fade time.";
    const int s = StepCount(p, n);
    if (s > kSlots)
        return "The chase would have " + std::to_string(s) + " steps, more than the " +
               std::to_string(kSlots) + " a memory holds.";
    return {};
}

}  // namespace

const char* ChasePatternName(ChasePattern pattern)
{
    for (const auto& entry : kPatternNames)
        if (entry.pattern == pattern)
            return entry.name;
    return "";
}

bool ChasePatternFromName(const std::string& name, ChasePattern* pattern)
{
    for (const auto& entry : kPatternNames)
        if (name == entry.name) {
            *pattern = entry.pattern;
            return true;
        }
    return false;
}

uint32_t NextXorshift(uint32_t x)
{
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return x;
}

ChaseSteps BuildChase(const ChaseParameters& p)
{
    ChaseSteps result;
    result.error = Problem(p);
    if (!result.error.empty())
        return result;
    const int n = static_cast<int>(p.items.size());
    const int s = StepCount(p, n);
    uint32_t x = p.seed == 0 ? 1 : p.seed;
    std::vector<int> order(n);
    std::vector<char> lit(n);
    std::vector<Remainder> remainders;
    if (p.pattern == ChasePattern::Random)
        for (int i = 0; i < n; ++i)
            remainders.emplace_back(static_cast<uint32_t>(i + 1));
    // Wave's sin 2 pi (k/s - i/n) as sin a cos b - cos a sin b, from the sine and cosine of each
    // step's and each item's angle: two per item and step instead of one per item of each step.
    std::vector<double> itemSin, itemCos;
    if (p.pattern == ChasePattern::Wave)
        for (int i = 0; i < n; ++i) {
            itemSin.push_back(std::sin(2.0 * kPi * i / n));
            itemCos.push_back(std::cos(2.0 * kPi * i / n));
        }
    result.steps.resize(s);
    for (int k = 0; k < s; ++k) {
        CueStep& step = result.steps[k];
        step.fadeTime = p.fade;
        step.duration = p.duration;
        std::copy(p.base.begin(), p.base.end(), step.levels);

        // Which items are on, for the patterns that switch items on and off.
        for (int i = 0; i < n; ++i) {
            switch (p.pattern) {
            case ChasePattern::Chase: lit[i] = i == k; break;
            case ChasePattern::Bounce: lit[i] = i == (k < n ? k : 2 * n - 2 - k); break;
            case ChasePattern::Build: lit[i] = k < n && i <= k; break;
            case ChasePattern::Alternate: lit[i] = i % 2 == k; break;
            default: lit[i] = 0; break;
            }
        }
        if (p.pattern == ChasePattern::Random) {
            // Each step shuffles the items afresh from their order, drawing on from where the
            // step before left the generator; the first half (rounded up) is on.
            std::iota(order.begin(), order.end(), 0);
            for (int i = n - 1; i >= 1; --i) {
                x = NextXorshift(x);
                std::swap(order[i], order[remainders[i].Of(x)]);
            }
            for (int i = 0; i < (n + 1) / 2; ++i)
                lit[order[i]] = 1;
        }

        const double stepSin = std::sin(2.0 * kPi * k / s);
        const double stepCos = std::cos(2.0 * kPi * k / s);
        for (int i = 0; i < n; ++i) {
            const ChaseItem& item = p.items[i];
            if (p.pattern == ChasePattern::Rainbow) {
                double turn = static_cast<double>(i) / n + static_cast<double>(k) / s;
                turn -= std::floor(turn);
                double rgb[3];
                HueColour(360.0 * turn, rgb);
                for (int c = 0; c < 3; ++c)
                    step.levels[item.channels[c]] = Rounded(rgb[c] * p.on);
                continue;
            }
            uint8_t level = lit[i] ? p.on : p.off;
            if (p.pattern == ChasePattern::Wave) {
                const double sine = stepSin * itemCos[i] - stepCos * itemSin[i];
                level = Rounded(p.off + (p.on - p.off) * (1.0 + sine) / 2.0);
            }
            for (int channel : item.channels)
                step.levels[channel] = level;
        }
    }
    result.built = true;
    return result;
}
