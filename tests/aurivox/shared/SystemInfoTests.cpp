/*
 * Checks the one-line host summary, the resident memory readings and the rule that the host line
 * is logged once. The summary is read from the real host and also from temporary root folders
 * filled with made-up proc and sys files. The logging tests let the system log echo to standard
 * error, capture that stream and count the host lines in it. Once-per-reporter is tested with
 * threads in this process, once-per-process in a child process.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <syslog.h>
#include <unistd.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "aurivox/shared/AppLogger.h"
#include "aurivox/shared/SystemInfo.h"
#include "aurivox/shared/SystemInfoReporter.h"
#include "aurivox/shared/TaskPort.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Regex.h"
#include "support/FdCapture.h"
#include "support/SyslogScope.h"
#include "support/TempDir.h"

using aurivox::AppLogger;
using aurivox::SystemInfo;
using aurivox::SystemInfoReporter;
using platform::foundation::FileIO;
using platform::foundation::Regex;
using mirelo::testing::FdCapture;
using mirelo::testing::SyslogScope;
using mirelo::testing::TempDir;

namespace {

// The anchors make the search cover the whole summary, so stray text before or after it fails as
// well.
const Regex summaryShape(
    "^Linux \\S+, arch=(arm64|x86_64|i386|unknown), chip=.+, cores=\\d+/\\d+, mem=[\\d.,]+ [KMGTPE]B, "
    "rosetta=false$");

// Cuts out the text between ", chip=" (7 characters, hence the offset) and ", cores=". Looking for
// the whole next label and not for a comma keeps chips such as "Standard PC (Q35 + ICH9, 2009)" in
// one piece. Both labels must be present.
std::string chipOf(const std::string& summary) {
    const size_t start = summary.find(", chip=") + 7;
    return summary.substr(start, summary.find(", cores=") - start);
}

// Creates the parent folders first, so a nested path such as proc/sys/kernel/osrelease can be
// written into an empty root.
void put(const TempDir& root, const std::string& file, const std::string& content) {
    std::filesystem::create_directories((root / file).parent_path());
    FileIO::write(root / file, content);
}

TEST(SystemInfo, SummaryOfThisHost) {
    const std::string summary = SystemInfo::summary();
    EXPECT_TRUE(summaryShape.contains(summary)) << summary;
    EXPECT_EQ(summary.find('\n'), std::string::npos);
    // Two booleans that differ: exactly one of them is true.
    EXPECT_NE(SystemInfo::isAppleSilicon, SystemInfo::isIntelMac);
}

TEST(SystemInfo, TheChipIsTheBrandElseTheMachineModelElseUnknown) {
    struct File {
        const char* path;
        std::string content;
    };
    struct Case {
        const char* name;
        std::vector<File> files;
        const char* chip;
    };
    // Two processors with the same model name, which must appear once in the summary.
    const std::string cpuinfo = "processor\t: 0\nvendor_id\t: GenuineIntel\nmodel name\t: Intel(R) Xeon(R) 8375C\n"
                                "processor\t: 1\nmodel name\t: Intel(R) Xeon(R) 8375C\n";
    // The device tree model carries a trailing zero byte (30 characters plus 1), which must not
    // reach the summary. A model of nothing but that byte is treated as absent. The byte 0xFF
    // can't occur in UTF-8 and comes out as U+FFFD, the bytes EF BF BD.
    const Case cases[] = {
        {"the brand string", {{"proc/cpuinfo", cpuinfo}, {"sys/devices/virtual/dmi/id/product_name", "PC\n"}},
         "Intel(R) Xeon(R) 8375C"},
        {"no brand: the device tree's model",
         {{"proc/cpuinfo", "processor\t: 0\nBogoMIPS\t: 48.00\n"},
          {"sys/firmware/devicetree/base/model", std::string("Raspberry Pi 4 Model B Rev 1.4\0", 31)}},
         "Raspberry Pi 4 Model B Rev 1.4"},
        {"no brand: the firmware's product name",
         {{"sys/devices/virtual/dmi/id/product_name", "Standard PC (Q35 + ICH9, 2009)\n"}},
         "Standard PC (Q35 + ICH9, 2009)"},
        {"invalid UTF-8 is replaced", {{"sys/devices/virtual/dmi/id/product_name", "Board \xff\n"}},
         "Board \xEF\xBF\xBD"},
        {"an empty model counts as none", {{"sys/firmware/devicetree/base/model", std::string("\0", 1)}},
         "UnknownChip"},
        {"nothing readable", {}, "UnknownChip"},
    };
    for (const auto& c : cases) {
        // A new root for each case, so files of an earlier case can't supply the chip of a later
        // one.
        TempDir root;
        for (const auto& file : c.files) put(root, file.path, file.content);
        put(root, "proc/sys/kernel/osrelease", "6.1.0-test\n");
        const std::string summary = SystemInfo::summary(root.path());
        EXPECT_EQ(chipOf(summary), c.chip) << c.name;
        // rfind with position 0 can match only at the start, which makes this a test for the
        // prefix.
        EXPECT_EQ(summary.rfind("Linux 6.1.0-test, arch=", 0), 0u) << summary;
    }
}

TEST(SystemInfo, ResidentMemoryNowAndAtItsPeak) {
    const auto before = SystemInfo::currentResidentMemoryBytes();
    ASSERT_TRUE(before);
    EXPECT_GT(*before, 0u);
    constexpr size_t size = 64 << 20;
    // Filling 64 MiB with ones writes to its pages, which makes them resident; memory that is
    // merely reserved would not count.
    std::vector<char> touched(size, 1);
    const auto during = SystemInfo::currentResidentMemoryBytes();
    const auto peak = SystemInfo::peakResidentMemoryBytes();
    ASSERT_TRUE(during && peak);
    // Half the size leaves room for pages that are released or reused between the two readings.
    EXPECT_GE(*during, *before + size / 2);
    EXPECT_GE(*peak, *during);
    EXPECT_EQ(aurivox::get_current_task_port(), static_cast<std::uint32_t>(::getpid()));
}

// Both tests below read the info-level entry through the system log's standard-error echo.
size_t hostLines(const std::string& text) {
    // Each search starts one character after the last hit, so the loop moves on and ends when find
    // returns npos.
    size_t count = 0;
    for (size_t at = text.find("Host environment: Linux "); at != std::string::npos;
         at = text.find("Host environment: Linux ", at + 1))
        ++count;
    return count;
}

TEST(SystemInfoReporter, CallsAtOnceLogOneLine) {
    SystemInfoReporter reporter;
    // The capture is opened before the log scope and released after it, so it covers everything
    // echoed in between.
    FdCapture err(STDERR_FILENO);
    {
        SyslogScope scope(LOG_UPTO(LOG_INFO), /*echoToStandardError=*/true);
        // Declared after the scope and so destroyed before it: the jthreads join while the echo is
        // still on, and no caller can log after it ends.
        std::vector<std::jthread> callers;
        for (int i = 0; i < 8; ++i)
            callers.emplace_back([&, i] { reporter.logIfNeeded(AppLogger("Caller" + std::to_string(i))); });
    }
    const std::string text = err.release();
    EXPECT_EQ(hostLines(text), 1u) << text;
    EXPECT_EQ(text.find("Aurivox."), std::string::npos) << "info is not mirrored: " << text;
}

// Once per process: checked in a process of its own, whatever the tests before it in this one
// have logged.
TEST(SystemInfo, LogOnceLogsOncePerProcess) {
    // This style runs the test binary again for the child, so state kept per process starts afresh
    // there.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto logTwice = [] {
        FdCapture err(STDERR_FILENO);
        {
            SyslogScope scope(LOG_UPTO(LOG_INFO), /*echoToStandardError=*/true);
            // The first caller's category has to appear in the line, and the second call must add
            // nothing.
            SystemInfo::logOnce(AppLogger("DiarizerModels"));
            SystemInfo::logOnce(AppLogger("AsrModels"));
        }
        const std::string text = err.release();
        const bool once = hostLines(text) == 1u &&
                          text.find(":DiarizerModels] Host environment: Linux ") != std::string::npos;
        // The child's output is the only trace of a failure, so the captured text is written out
        // before the exit code reports it.
        if (!once) std::fputs(text.c_str(), stderr);
        std::exit(once ? 0 : 1);
    };
    EXPECT_EXIT(logTwice(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
