/*
 * Checks that CoalescedRedraw merges the requests of one event loop turn into a single later
 * redraw, and that flush() runs a waiting redraw early without it running twice.
 */
#include "app/support/CoalescedRedraw.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace mirelo {
namespace {

TEST(CoalescedRedraw, ManyRequestsInOneTurnRedrawOnceAfterIt) {
    int redraws = 0;
    CoalescedRedraw redraw([&] { ++redraws; });
    for (int i = 0; i < 5; ++i) redraw.request();
    EXPECT_EQ(redraws, 0);
    EXPECT_TRUE(redraw.pending());
    QCoreApplication::processEvents();
    EXPECT_EQ(redraws, 1);
    // A finished redraw clears the pending state, so a new request queues another one.
    redraw.request();
    QCoreApplication::processEvents();
    EXPECT_EQ(redraws, 2);
}

TEST(CoalescedRedraw, FlushRunsAPendingRedrawAtOnceAndOnlyThen) {
    int redraws = 0;
    CoalescedRedraw redraw([&] { ++redraws; });
    redraw.flush();
    EXPECT_EQ(redraws, 0);
    redraw.request();
    redraw.flush();
    EXPECT_EQ(redraws, 1);
    QCoreApplication::processEvents();  // the queued call finds nothing pending
    EXPECT_EQ(redraws, 1);
}

}  // namespace
}  // namespace mirelo
