/*
 * Checks that BuildChase turns a pattern, a list of items and a base look into the right steps,
 * and that it refuses parameters it cannot build from. Items and ColourItems make the parameters,
 * the tests change single fields of them, and Levels reduces the built steps to a small table that
 * can be compared with one written by hand. The random pattern is checked a second time against a
 * shuffle worked out in the test itself. Channel indexes count from 0 in the code, while the error
 * texts count channels and items from 1.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "show/chase_pattern.h"

namespace {

using Table = std::vector<std::vector<int>>;

// Items on channels 3, 5, 7, ... (1-based), each of one channel; channel 1 carries a base level.
ChaseParameters Items(ChasePattern pattern, int n, int steps = 0)
{
    ChaseParameters p;
    p.pattern = pattern;
    // A count of 0 leaves the number of steps to the pattern: three items give a chase 3 steps, a
    // bounce 2 * 3 - 2 = 4 and a build 3 + 1 = 4, and four items give a wave 4.
    p.steps = steps;
    for (int i = 0; i < n; ++i)
        p.items.push_back({{2 + 2 * i}, false});
    p.base[0] = 77;
    p.base[2] = 99;  // under the first item, whose level wins
    p.fade = 300;
    p.duration = 1200;
    return p;
}

// RGB items: item i on channels 10 + 3i, 11 + 3i, 12 + 3i (0-based).
ChaseParameters ColourItems(int n, int steps, uint8_t on)
{
    ChaseParameters p;
    p.pattern = ChasePattern::Rainbow;
    p.steps = steps;
    // The brightness of the colours: with 128, pure red comes out as 128 0 0.
    p.on = on;
    for (int i = 0; i < n; ++i)
        p.items.push_back({{10 + 3 * i, 11 + 3 * i, 12 + 3 * i}, true});
    return p;
}

// Per step, the level of each item's first channel (or each colour item's three channels).
Table Levels(const ChaseParameters& p, const ChaseSteps& built)
{
    Table table;
    for (const CueStep& step : built.steps) {
        // A plain item gives one number and a colour item three, so three RGB items make rows of
        // nine.
        std::vector<int> row;
        for (const ChaseItem& item : p.items)
            for (size_t c = 0; c < (item.colour ? item.channels.size() : 1); ++c)
                row.push_back(step.levels[item.channels[c]]);
        table.push_back(row);
    }
    return table;
}

TEST(ChasePattern, EachPatternsStepsForSmallCases)
{
    ChaseParameters seven = Items(ChasePattern::Random, 5, 4);
    seven.seed = 7;
    ChaseParameters zero = Items(ChasePattern::Random, 5, 4);
    // Xorshift maps 0 to 0 for ever, so seed 0 would never draw anything else; the rows expected
    // for it are those of seed 1.
    zero.seed = 0;
    ChaseParameters dim = Items(ChasePattern::Alternate, 3);
    dim.on = 200;
    dim.off = 20;
    ChaseParameters wave = Items(ChasePattern::Wave, 4);
    wave.on = 200;
    // On lies below off here, so the wave is upside down: the middle is (10 + 250) / 2 = 130, the
    // top of the sine gives 10 and the bottom 250.
    ChaseParameters lowWave = Items(ChasePattern::Wave, 4, 2);
    lowWave.on = 10;
    lowWave.off = 250;

    // Seed 1 traced for five items: the first draws are 270369, 67634689, 2647435461 and
    // 307599695, which modulo 5, 4, 3 and 2 are 4, 1, 0 and 1. Swapping down from the last place
    // turns 0 1 2 3 4 into 2 3 0 1 4. The first three of these, half of five rounded up, are on,
    // so the first row is 255 0 255 255 0.
    const struct {
        const char* what;
        ChaseParameters p;
        Table expected;
    } cases[] = {
        {"chase", Items(ChasePattern::Chase, 3), {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}}},
        {"bounce of three", Items(ChasePattern::Bounce, 3),
         {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {0, 255, 0}}},
        {"bounce of two", Items(ChasePattern::Bounce, 2), {{255, 0}, {0, 255}}},
        {"build", Items(ChasePattern::Build, 3),
         {{255, 0, 0}, {255, 255, 0}, {255, 255, 255}, {0, 0, 0}}},
        {"alternate with its own levels", dim, {{200, 20, 200}, {20, 200, 20}}},
        {"random, seed 1", Items(ChasePattern::Random, 5, 4),
         {{255, 0, 255, 255, 0}, {0, 255, 255, 0, 255}, {0, 255, 255, 255, 0},
          {255, 255, 0, 255, 0}}},
        {"random, seed 7", seven,
         {{255, 255, 255, 0, 0}, {0, 255, 0, 255, 255}, {255, 255, 0, 0, 255},
          {0, 255, 0, 255, 255}}},
        {"random, seed 0 as 1", zero,
         {{255, 0, 255, 255, 0}, {0, 255, 255, 0, 255}, {0, 255, 255, 255, 0},
          {255, 255, 0, 255, 0}}},
        {"random of one item", Items(ChasePattern::Random, 1, 2), {{255}, {255}}},
        // Item i at step k: (k - i) mod 4 of 0, 1, 2, 3 is the sine at 0, 90, 180 and 270 degrees.
        {"wave", wave,
         {{100, 0, 100, 200}, {200, 100, 0, 100}, {100, 200, 100, 0}, {0, 100, 200, 100}}},
        // Phases 0, -1/4, -1/2, -3/4 and then half a turn later; from off down to on.
        {"wave falling, two steps", lowWave, {{130, 250, 130, 10}, {130, 10, 130, 250}}},
        {"rainbow", ColourItems(3, 3, 255),
         {{255, 0, 0, 0, 255, 0, 0, 0, 255},
          {0, 255, 0, 0, 0, 255, 255, 0, 0},
          {0, 0, 255, 255, 0, 0, 0, 255, 0}}},
        // Hues 0, 90, 180, 270 for item 0; item 1 half a turn on. Value 128.
        {"rainbow at half level", ColourItems(2, 4, 128),
         {{128, 0, 0, 0, 128, 128},
          {64, 128, 0, 64, 0, 128},
          {0, 128, 128, 128, 0, 0},
          {64, 0, 128, 64, 128, 0}}},
    };
    for (const auto& c : cases) {
        const ChaseSteps built = BuildChase(c.p);
        ASSERT_TRUE(built.built) << c.what << ": " << built.error;
        // Comparing whole tables also checks the number of steps, as a missing or extra step is a
        // missing or extra row.
        EXPECT_EQ(Levels(c.p, built), c.expected) << c.what;
        for (size_t k = 0; k < built.steps.size(); ++k) {
            // Items start at index 2 and colour items at 10, and none here reaches 511, so indexes
            // 0, 1 and 511 can hold only base levels.
            const CueStep& step = built.steps[k];
            EXPECT_EQ(step.fadeTime, c.p.fade) << c.what;
            EXPECT_EQ(step.duration, c.p.duration) << c.what;
            // Channels that are no item's keep the base look.
            EXPECT_EQ(step.levels[0], c.p.base[0]) << c.what << ", step " << k;
            EXPECT_EQ(step.levels[1], c.p.base[1]) << c.what << ", step " << k;
            EXPECT_EQ(step.levels[511], c.p.base[511]) << c.what << ", step " << k;
        }
    }
}

// Random over many items, against the shuffle written plainly: every divisor up to 400 and
// generator values far above them.
TEST(ChasePattern, RandomOverManyItemsIsTheShuffleOfItsSeed)
{
    constexpr int kItems = 400;
    ChaseParameters p = Items(ChasePattern::Random, kItems, 3);
    // The spacing of Items would run past index 511 from item 255 on (2 + 2 * 255 = 512), so the
    // 400 items are moved to indexes 100 to 499.
    for (int i = 0; i < kItems; ++i)
        p.items[i].channels = {100 + i};
    // The top bit is set, so signed arithmetic would give other shifts and remainders than the
    // unsigned generator.
    p.seed = 0xDEADBEEF;
    const ChaseSteps built = BuildChase(p);
    ASSERT_TRUE(built.built) << built.error;
    // The generator runs on from step to step while the order starts afresh, so step k depends on
    // the 399 draws of each step before it.
    uint32_t x = p.seed;
    for (int k = 0; k < 3; ++k) {
        std::vector<int> order(kItems);
        for (int i = 0; i < kItems; ++i)
            order[i] = i;
        // Going down from the last place, the divisors run from 400 to 2, and the draw picks one
        // of the places 0..i, place i itself included.
        for (int i = kItems - 1; i >= 1; --i) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            std::swap(order[i], order[x % static_cast<uint32_t>(i + 1)]);
        }
        std::vector<int> expected(kItems, 0);
        for (int i = 0; i < kItems / 2; ++i)
            expected[order[i]] = 255;
        const std::vector<int> got(built.steps[k].levels + 100, built.steps[k].levels + 100 + kItems);
        EXPECT_EQ(got, expected) << "step " << k;
    }
}

TEST(ChasePattern, AnItemOfSeveralChannelsMovesThemTogether)
{
    // The second item is replaced by one of three channels, which must go from 0 to 255 as one.
    ChaseParameters p = Items(ChasePattern::Chase, 2);
    p.items[1] = {{20, 21, 22}, true};
    const ChaseSteps built = BuildChase(p);
    ASSERT_TRUE(built.built) << built.error;
    ASSERT_EQ(built.steps.size(), 2u);
    for (int channel : {20, 21, 22}) {
        EXPECT_EQ(built.steps[0].levels[channel], 0);
        EXPECT_EQ(built.steps[1].levels[channel], 255);
    }
}

TEST(ChasePattern, WhatCannotBeBuiltIsRefused)
{
    // One item more than the steps a memory holds, as a chase takes one step per item.
    ChaseParameters hundredOne = Items(ChasePattern::Chase, 101);
    for (size_t i = 0; i < hundredOne.items.size(); ++i)
        hundredOne.items[i].channels = {static_cast<int>(i)};
    // A build of n items takes n + 1 steps, the last with all items off, so 100 items already pass
    // the limit that a chase of 100 would just meet.
    ChaseParameters buildOfHundred = hundredOne;
    buildOfHundred.pattern = ChasePattern::Build;
    buildOfHundred.items.resize(100);
    ChaseParameters badChannel = Items(ChasePattern::Chase, 2);
    // Index 512 is the first one past the last channel; the message calls it 513.
    badChannel.items[1].channels = {512};
    ChaseParameters noChannel = Items(ChasePattern::Chase, 2);
    noChannel.items[0].channels.clear();
    ChaseParameters noFade = Items(ChasePattern::Chase, 2);
    noFade.fade = kNoTime;
    ChaseParameters noItems = Items(ChasePattern::Wave, 0);

    const struct {
        const char* what;
        ChaseParameters p;
        const char* error;
    } cases[] = {
        {"no items", noItems, "A chase needs at least one item."},
        {"a bounce of one", Items(ChasePattern::Bounce, 1), "A bounce needs at least two items."},
        {"a rainbow of levels", Items(ChasePattern::Rainbow, 2),
         "Item 1 has no colour: a rainbow needs red, green and blue channels."},
        {"101 random steps", Items(ChasePattern::Random, 3, 101),
         "A chase of 101 steps cannot be built: the count is 1 to 100."},
        {"a negative count", Items(ChasePattern::Wave, 3, -1),
         "A chase of -1 steps cannot be built"},
        {"a chase of 101 items", hundredOne,
         "The chase would have 101 steps, more than the 100 a memory holds."},
        {"a build of 100 items", buildOfHundred, "The chase would have 101 steps"},
        {"a channel past 512", badChannel, "Item 2 names channel 513, which is not one of 1..512."},
        {"an item without channels", noChannel, "Item 1 has no channel."},
        {"no fade", noFade, "A step needs a fade time."},
    };
    for (const auto& c : cases) {
        const ChaseSteps built = BuildChase(c.p);
        EXPECT_FALSE(built.built) << c.what;
        // A refusal leaves no half-built steps that a caller could use by mistake.
        EXPECT_TRUE(built.steps.empty()) << c.what;
        // The text is searched for, not compared whole, so a row may give only its start, as the
        // one for -1 steps does.
        EXPECT_NE(built.error.find(c.error), std::string::npos) << c.what << ": " << built.error;
    }
    EXPECT_TRUE(BuildChase(Items(ChasePattern::Wave, 3, 100)).built) << "100 steps fit";
}

TEST(ChasePattern, NamesReadBack)
{
    for (ChasePattern pattern : {ChasePattern::Chase, ChasePattern::Bounce, ChasePattern::Build,
                                 ChasePattern::Alternate, ChasePattern::Random, ChasePattern::Wave,
                                 ChasePattern::Rainbow}) {
        ChasePattern read = ChasePattern::Chase;
        EXPECT_TRUE(ChasePatternFromName(ChasePatternName(pattern), &read));
        EXPECT_EQ(read, pattern);
    }
    // A refused name must leave the output as it was, so read starts at a value that a fallback to
    // Chase would visibly overwrite.
    ChasePattern read = ChasePattern::Wave;
    EXPECT_FALSE(ChasePatternFromName("Chase", &read));
    EXPECT_FALSE(ChasePatternFromName("", &read));
    EXPECT_EQ(read, ChasePattern::Wave);
}

}  // namespace
