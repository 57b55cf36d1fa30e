/*
 * Checks how OSLog maps its types to syslog priorities, obeys the process log mask and formats
 * entries. SyslogScope sets the mask for a block and can echo entries to standard error, where
 * FdCapture collects them. The captures are opened before the scope and released after it has
 * ended.
 */
#include <gtest/gtest.h>
#include <syslog.h>
#include <unistd.h>

#include <cerrno>

#include "platform/foundation/OSLog.h"
#include "support/FdCapture.h"
#include "support/SyslogScope.h"

using platform::foundation::OSLog;
using platform::foundation::OSLogType;
using mirelo::testing::FdCapture;
using mirelo::testing::SyslogScope;

namespace {

TEST(OSLog, TypesMapToSyslogPrioritiesAndFollowTheProcessMask) {
    struct Case {
        OSLogType type;
        int priority;
        bool enabledUpToNotice;
    };
    // LOG_UPTO(LOG_NOTICE) admits priorities 0 to 5. Info is 6 and debug 7, so these two are
    // masked out.
    const Case cases[] = {
        {OSLogType::debug, LOG_DEBUG, false}, {OSLogType::info, LOG_INFO, false},
        {OSLogType::standard, LOG_NOTICE, true}, {OSLogType::error, LOG_ERR, true},
        {OSLogType::fault, LOG_CRIT, true},
    };
    const OSLog log("org.example.test", "Category");
    for (const auto& c : cases) {
        EXPECT_EQ(OSLog::syslogPriority(c.type), c.priority);
        {
            SyslogScope scope(LOG_UPTO(LOG_NOTICE));
            EXPECT_EQ(log.isEnabled(c.type), c.enabledUpToNotice);
        }
        {
            SyslogScope scope(LOG_UPTO(LOG_DEBUG));
            EXPECT_TRUE(log.isEnabled(c.type));
        }
        {
            // With an empty mask even a fault is disabled.
            SyslogScope scope(0);
            EXPECT_FALSE(log.isEnabled(c.type));
        }
    }
}

TEST(OSLog, EntriesCarrySubsystemAndCategoryAndTakeTheMessageAsData) {
    const OSLog log("org.example.test", "Category");
    FdCapture err(STDERR_FILENO);
    {
        SyslogScope scope(LOG_UPTO(LOG_INFO), /*echoToStandardError=*/true);
        // The percent sequences must arrive untouched: used as a format string, %s and %n would
        // reach for arguments that were never passed.
        log.log(OSLogType::info, "50% done %s %n");
        log.log(OSLogType::debug, "not enabled");
    }
    const std::string text = err.release();
    EXPECT_NE(text.find("[org.example.test:Category] 50% done %s %n\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("not enabled"), std::string::npos) << text;
}

// The test process's system log is its own: without an echo an entry goes nowhere, on any
// machine; with one, syslog's "%m" reads errno and "%%" is one percent sign.
TEST(OSLog, TheTestProcessKeepsItsEntriesToItself) {
    const OSLog log("org.example.test", "Category");
    FdCapture quiet(STDERR_FILENO);
    {
        SyslogScope scope(LOG_UPTO(LOG_DEBUG));
        // The mask admits a fault, so the silence below comes from the absent echo and not from
        // filtering.
        log.log(OSLogType::fault, "kept in");
    }
    EXPECT_EQ(quiet.release(), "");
    FdCapture echoed(STDERR_FILENO);
    {
        SyslogScope scope(LOG_UPTO(LOG_DEBUG), /*echoToStandardError=*/true);
        // Set directly before the call, since any library call in between could change errno and
        // with it the text of %m.
        errno = ENOENT;
        syslog(LOG_USER | LOG_INFO, "failed: %m, 100%% %s", "sure");
    }
    EXPECT_EQ(echoed.release(), "mirelo-test: failed: No such file or directory, 100% sure\n");
}

}  // namespace
