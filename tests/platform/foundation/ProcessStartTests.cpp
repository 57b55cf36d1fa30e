/*
 * Compares the reported start of this process with the clock, with a second query and with the
 * start a forked child reports for itself through a pipe.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include "platform/foundation/ProcessStart.h"

namespace {

using platform::foundation::Date;
using platform::foundation::ProcessStart;

// The start lies before anything this process does; a child started later starts no earlier.
TEST(ProcessStart, IsWhenThisProcessBeganRoundedDown) {
    const auto started = ProcessStart::time();
    ASSERT_TRUE(started);
    EXPECT_LE(started->secondsSince1970(), Date::now().secondsSince1970());
    EXPECT_GT(started->secondsSince1970(), Date::now().secondsSince1970() - 24 * 3600) << "a test process is young";
    EXPECT_EQ(ProcessStart::time(), started);

    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const auto own = ProcessStart::time();
        // Zero stands for "no start time" and makes the parent's comparison with its own start
        // fail.
        const double seconds = own ? own->secondsSince1970() : 0;
        (void)!::write(pipe[1], &seconds, sizeof seconds);
        ::_exit(0);
    }
    double childSeconds = 0;
    // Blocks until the child has written, so no other synchronisation is needed.
    ASSERT_EQ(::read(pipe[0], &childSeconds, sizeof childSeconds), static_cast<ssize_t>(sizeof childSeconds));
    ::waitpid(child, nullptr, 0);
    ::close(pipe[0]);
    ::close(pipe[1]);
    // Equality is allowed, because rounding down can give parent and child the same value.
    EXPECT_GE(childSeconds, started->secondsSince1970());
    EXPECT_LE(childSeconds, Date::now().secondsSince1970());
}

}  // namespace
