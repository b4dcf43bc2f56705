/*
 * Checks ProgressPacer on a clock the tests set by hand, so that its 500 ms delay and its 50 ms
 * spacing hold to the millisecond.
 */
#include "document/progress_pacer.h"

#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(ProgressPacer, ShowsAfterHalfASecondThenAtMostEvery50Ms)
{
    int64_t now = 1000;  // the clock need not start at 0
    ProgressPacer pacer([&now] { return now; });
    // The spacing counts from the last time it was due: after 500, 549 is too early and 550 is
    // not.
    struct Tick {
        int64_t at;  // ms since the start
        bool due;
    } const ticks[] = {{0, false},   {499, false}, {500, true},  {520, false},
                       {549, false}, {550, true},  {551, false}, {700, true}};
    for (const Tick& t : ticks) {
        now = 1000 + t.at;
        EXPECT_EQ(pacer.Due(), t.due) << "at " << t.at << " ms";
    }
    EXPECT_TRUE(pacer.Shown());
}

TEST(ProgressPacer, AQuickTaskShowsNothing)
{
    int64_t now = 0;
    ProgressPacer pacer([&now] { return now; });
    for (now = 0; now < 500; now += 30)
        EXPECT_FALSE(pacer.Due());
    EXPECT_FALSE(pacer.Shown());
}

}  // namespace
