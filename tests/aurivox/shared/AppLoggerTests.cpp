/*
 * Checks where a logger's messages go: each level's entry to the system log, and warnings, errors
 * and faults also as a timestamped line on standard error. Cases redirect standard error, run the
 * logger inside the redirection and compare the captured text, while a syslog scope sets which
 * priorities are enabled and whether entries are echoed to the same stream. The two outputs are
 * told apart by their prefixes, since the system entry names the logger's own subsystem and the
 * mirrored line starts its category with a fixed "Aurivox.". Further cases cover unusual messages,
 * time zones, concurrent writers, a broken standard error and how a logger takes its subsystem.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <syslog.h>
#include <unistd.h>

#include <functional>
#include <sstream>
#include <thread>
#include <vector>

#include "aurivox/shared/AppLogger.h"
#include "aurivox/shared/LogCategory.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Regex.h"
#include "support/FdCapture.h"
#include "support/ScopedEnv.h"
#include "support/SyslogScope.h"

using aurivox::AppLogger;
using platform::foundation::Date;
using platform::foundation::DateFormatter;
using platform::foundation::Regex;
using mirelo::testing::FdCapture;
using mirelo::testing::ScopedEnv;
using mirelo::testing::SyslogScope;

namespace {

using LogCall = void (AppLogger::*)(std::string_view) const;

// Ties a logging method to the level word its mirrored line must show; the name serves to label
// failures.
struct LevelCase {
    const char* name;
    LogCall call;
    const char* word;  // nullptr: never on standard error
};

const LevelCase levelCases[] = {
    {"debug", &AppLogger::debug, nullptr},     {"info", &AppLogger::info, nullptr},
    {"notice", &AppLogger::notice, nullptr},   {"warning", &AppLogger::warning, "WARN"},
    {"error", &AppLogger::error, "ERROR"},     {"fault", &AppLogger::fault, "FAULT"},
};

// Returns what was written to standard error while work ran. The text is taken as soon as work
// returns, so threads started inside it must have finished by then.
std::string appLoggerCaptureStandardError(const std::function<void()>& work) {
    FdCapture err(STDERR_FILENO);
    work();
    return err.release();
}

TEST(AppLogger, MirrorsWarningsErrorsAndFaultsToStandardErrorWhateverTheSystemLogAllows) {
    const AppLogger logger(aurivox::LogCategory::audioConverter);
    // Every system-log type disabled, then only the two least severe ones disabled.
    for (const int mask : {0, LOG_UPTO(LOG_NOTICE)}) {
        for (const auto& c : levelCases) {
            SyslogScope scope(mask);
            const std::string text = appLoggerCaptureStandardError([&] { (logger.*c.call)("x"); });
            if (!c.word) {
                EXPECT_EQ(text, "") << c.name;
                continue;
            }
            // The pattern is anchored at both ends and ends in one newline, so a missing part or
            // stray text around the line makes it fail.
            const Regex line(std::string("^\\[\\d{2}:\\d{2}:\\d{2}\\.\\d{3}\\] \\[") + c.word +
                             "\\] \\[Aurivox\\.AudioConverter\\] x\\n$");
            EXPECT_TRUE(line.contains(text)) << c.name << ": " << text;
        }
    }
}

TEST(AppLogger, DebugInfoAndNoticeReachOnlyTheSystemLog) {
    const AppLogger logger("org.example.test", "VadManager");
    const std::string text = appLoggerCaptureStandardError([&] {
        // The echo sends system-log entries to the captured descriptor, which makes both
        // destinations visible in one text.
        SyslogScope scope(LOG_UPTO(LOG_DEBUG), /*echoToStandardError=*/true);
        logger.debug("d-message");
        logger.info("i-message");
        logger.notice("n-message");
    });
    // The syslog echo shows each entry once; no mirror line joins it.
    for (const char* message : {"d-message", "i-message", "n-message"}) {
        EXPECT_NE(text.find(std::string("[org.example.test:VadManager] ") + message), std::string::npos)
            << text;
    }
    // A mirrored line would carry "Aurivox." whatever subsystem the logger has, so its absence
    // shows that none was written.
    EXPECT_EQ(text.find("Aurivox."), std::string::npos) << text;
}

TEST(AppLogger, AWarningReachesBothTheSystemLogAsAnErrorAndStandardError) {
    const AppLogger logger("org.example.test", "ModelRegistry");
    const std::string text = appLoggerCaptureStandardError([&] {
        // Only error-type entries and worse are enabled: the warning's entry still goes in.
        SyslogScope scope(LOG_UPTO(LOG_ERR), /*echoToStandardError=*/true);
        logger.warning("careful");
    });
    // LOG_WARNING is one step less severe than LOG_ERR and this mask would drop it, so finding the
    // entry shows it was logged at error priority.
    EXPECT_NE(text.find("[org.example.test:ModelRegistry] careful\n"), std::string::npos) << text;
    EXPECT_NE(text.find("[WARN] [Aurivox.ModelRegistry] careful\n"), std::string::npos) << text;
}

TEST(AppLogger, AnEmptyMessageStillGivesAWholeLine) {
    SyslogScope scope(0);
    const AppLogger logger("ChunkProcessor");
    const std::string text = appLoggerCaptureStandardError([&] { logger.error(""); });
    // The space after the category stays even with nothing behind it, so the line keeps the same
    // shape for an empty message.
    EXPECT_TRUE(Regex("^\\[\\d{2}:\\d{2}:\\d{2}\\.\\d{3}\\] \\[ERROR\\] \\[Aurivox\\.ChunkProcessor\\] \\n$")
                    .contains(text))
        << text;
}

TEST(AppLogger, AMessageIsWrittenUnchangedEvenAcrossLines) {
    SyslogScope scope(0);
    const AppLogger logger(aurivox::LogCategory::lseendModel);
    // The message is data, not a format: passed as a printf format, "%s" would read an argument
    // that does not exist. The newline inside it gets no second prefix.
    const std::string text = appLoggerCaptureStandardError([&] { logger.fault("first\nsecond 100% %s"); });
    EXPECT_NE(text.find("] [FAULT] [Aurivox.LS-EEND Model] first\nsecond 100% %s\n"), std::string::npos)
        << text;
}

TEST(AppLogger, TheTimeIsTheCurrentTimeZonesClock) {
    SyslogScope scope(0);
    ScopedEnv zone("TZ", "Asia/Kathmandu");  // +05:45: no minute in common with UTC
    const AppLogger logger("AsrModels");
    // The minute may turn while the line is written, so the clock is read on both sides of the
    // call and either minute is accepted.
    const Date before = Date::now();
    const std::string text = appLoggerCaptureStandardError([&] { logger.warning("tick"); });
    const Date after = Date::now();
    // One bracket and the twelve characters of "HH:mm:ss.SSS" make 13; the next line skips the
    // bracket and takes the five of "HH:mm".
    ASSERT_GE(text.size(), 13u);
    const std::string minute = text.substr(1, 5);
    EXPECT_TRUE(minute == DateFormatter::format(before, "HH:mm") ||
                minute == DateFormatter::format(after, "HH:mm"))
        << text;
}

TEST(AppLogger, ConcurrentLinesNeverInterleave) {
    SyslogScope scope(0);
    const AppLogger logger("SpeakerManager");
    constexpr int threads = 8;
    constexpr int perThread = 50;
    const std::string text = appLoggerCaptureStandardError([&] {
        // The threads are joined when this vector is destroyed at the end of the lambda, before
        // the captured text is taken, so no line can arrive too late to be counted.
        std::vector<std::jthread> workers;
        for (int t = 0; t < threads; ++t)
            workers.emplace_back([&, t] {
                for (int i = 0; i < perThread; ++i)
                    logger.warning("thread " + std::to_string(t) + " line " + std::to_string(i));
            });
    });
    // The single \d for the thread number holds for up to ten threads. There is no \n here because
    // getline removes it.
    const Regex line(
        "^\\[\\d{2}:\\d{2}:\\d{2}\\.\\d{3}\\] \\[WARN\\] \\[Aurivox\\.SpeakerManager\\] thread \\d line \\d+$");
    std::istringstream in(text);
    int count = 0;
    // A torn or merged line breaks the pattern, and a lost one breaks the total of 8 × 50 = 400.
    for (std::string one; std::getline(in, one); ++count) EXPECT_TRUE(line.contains(one)) << one;
    EXPECT_EQ(count, threads * perThread);
}

TEST(AppLogger, AFailedWriteIsReportedOnStandardOutputAndTheProcessGoesOn) {
    SyslogScope scope(0);
    const AppLogger logger("AudioConverter");
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    ::close(pipeEnds[0]);  // nobody reads: writing gives EPIPE (and SIGPIPE, which must not end us)
    // Standard output is captured first because the logger reports a failed standard error write
    // there.
    FdCapture out(STDOUT_FILENO);
    {
        FdCapture err(STDERR_FILENO);
        ::dup2(pipeEnds[1], STDERR_FILENO);
        // Standard error is now the write end of a pipe without a reader, so this write fails with
        // EPIPE, whose system text is "Broken pipe".
        logger.warning("lost");
    }
    ::close(pipeEnds[1]);
    EXPECT_EQ(out.release(), "Failed to write to stderr: Broken pipe\n");
    // A SIGPIPE that was merely blocked during the write would stay pending and could end the
    // process once unblocked, so none may be left over.
    sigset_t pending;
    sigemptyset(&pending);
    sigpending(&pending);
    EXPECT_FALSE(sigismember(&pending, SIGPIPE));
}

TEST(AppLogger, ALoggerKeepsTheSubsystemItWasMadeWith) {
    const std::string original = AppLogger::defaultSubsystem();
    const AppLogger before("CtcModels");
    EXPECT_EQ(before.subsystem(), original);
    // The default is a mutable reference shared by the whole process. It is put back before the
    // expectations run, so that a failure cannot leave later tests with the changed value.
    AppLogger::defaultSubsystem() = "org.example.host";
    const AppLogger after("CtcModels");
    AppLogger::defaultSubsystem() = original;
    EXPECT_EQ(before.subsystem(), original);
    EXPECT_EQ(after.subsystem(), "org.example.host");
    EXPECT_EQ(after.category(), "CtcModels");
    const AppLogger speech(AppLogger::speechSynthesisSubsystem, aurivox::LogCategory::g2pModel);
    EXPECT_EQ(speech.subsystem(), AppLogger::speechSynthesisSubsystem);
    EXPECT_NE(speech.subsystem(), original);
}

TEST(AppLogger, LevelsFromRawValues) {
    // -1 and 6 are the direct neighbours of the valid range 0 to 5.
    EXPECT_EQ(AppLogger::level(-1), std::nullopt);
    EXPECT_EQ(AppLogger::level(6), std::nullopt);
    // The position in this array is the raw value expected for the level, from least to most
    // severe.
    const AppLogger::Level levels[] = {AppLogger::Level::debug,   AppLogger::Level::info,
                                       AppLogger::Level::notice,  AppLogger::Level::warning,
                                       AppLogger::Level::error,   AppLogger::Level::fault};
    for (int raw = 0; raw <= 5; ++raw) EXPECT_EQ(AppLogger::level(raw), levels[raw]) << raw;
}

}  // namespace
