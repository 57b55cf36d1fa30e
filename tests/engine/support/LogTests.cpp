/*
 * Runs the log writer against real files in temporary folders and reads the text back to check
 * stamps, appending, order across threads, dropped lines and where the file lives. Tests that read
 * the file call flush first, so they rely on it having put the earlier writes on disk. A line is a
 * 20-character UTC stamp, two spaces and the message. The last test goes through the process-wide
 * log, whose place comes from the environment, so it sets the variable before touching that log.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <sstream>
#include <thread>
#include <vector>

#include "engine/support/Log.h"
#include "engine/support/LogWriter.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/FixedEnvironment.h"
#include "platform/foundation/Regex.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

using namespace mirelo;
using platform::foundation::FileIO;
using platform::foundation::Regex;
using mirelo::testing::ScopedEnv;
using mirelo::testing::TempDir;

namespace {

// getline takes off the newline, and a newline at the very end adds no empty line: "a\nb\n" gives
// two lines, so the counts below are counts of written lines.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The stamp takes 20 characters, with the Z at index 19, and two spaces part it from the message.
// The time zone test cuts out its substring by these positions.
const Regex stamped("^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}Z  ");

TEST(Log, FirstWriteCreatesTheFileAndLaterWritesAppend) {
    TempDir dir;
    LogWriter log(dir / "Mirelo.log");
    log.write("pipeline: first");
    log.flush();
    auto lines = linesOf(FileIO::read(dir / "Mirelo.log"));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(stamped.contains(lines[0]));
    EXPECT_TRUE(lines[0].ends_with("  pipeline: first"));

    log.write("pipeline: second");
    log.write("");
    log.flush();
    lines = linesOf(FileIO::read(dir / "Mirelo.log"));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(lines[1].ends_with("  pipeline: second"));
    // An empty message still makes a line of its own: the stamp, which holds no whitespace, and
    // then nothing but the two spaces.
    EXPECT_TRUE(Regex("^\\S+  $").matchesWhole(lines[2])) << lines[2];
}

TEST(Log, ManyThreadsKeepTheirOrderAndLoseNothing) {
    TempDir dir;
    LogWriter log(dir / "Mirelo.log");
    constexpr int threads = 8, perThread = 500;
    std::vector<std::thread> writers;
    for (int t = 0; t < threads; ++t)
        writers.emplace_back([&, t] {
            // The message carries the thread and its running number, so the reader can later tell
            // whose line it is and which one should come next.
            for (int i = 0; i < perThread; ++i) log.write("t" + std::to_string(t) + ": " + std::to_string(i));
        });
    for (auto& w : writers) w.join();
    log.flush();

    // Lines of different threads may interleave freely, so order is checked per thread: next[t] is
    // the number expected in thread t's next line. Together with the total of 8 × 500 = 4000
    // lines, a lost, repeated or swapped line shows up.
    std::vector<int> next(threads, 0);
    const auto lines = linesOf(FileIO::read(dir / "Mirelo.log"));
    ASSERT_EQ(lines.size(), static_cast<size_t>(threads * perThread));
    for (const auto& line : lines) {
        auto match = Regex("  t(\\d+): (\\d+)$").firstMatch(line);
        ASSERT_TRUE(match) << line;
        // groups[0] is the first captured group, the thread, and not the whole match; groups[1] is
        // the running number.
        const int t = std::stoi(match->groups[0]->text);
        EXPECT_EQ(std::stoi(match->groups[1]->text), next[static_cast<size_t>(t)]++);
    }
}

TEST(Log, StampIsUtcWhateverTheTimeZone) {
    TempDir dir;
    ScopedEnv tz("TZ", "Pacific/Kiritimati");  // UTC+14: a local stamp would show another day or hour
    LogWriter log(dir / "Mirelo.log");
    const auto before = std::chrono::system_clock::now();
    log.write("tz: check");
    log.flush();
    const std::time_t now = std::chrono::system_clock::to_time_t(before);
    std::tm utc{};
    // gmtime_r ignores TZ, so the expected hour stays UTC while the zone is changed. At 14 hours
    // ahead, the local hour can never equal it.
    gmtime_r(&now, &utc);
    char hour[16];
    // The T and the colon around the hour keep it from matching the minutes or seconds of the
    // stamp by accident.
    std::strftime(hour, sizeof hour, "T%H:", &utc);
    const std::string line = linesOf(FileIO::read(dir / "Mirelo.log")).at(0);
    EXPECT_EQ(line.substr(19, 3), "Z  ");
    EXPECT_NE(line.find(hour), std::string::npos) << line;
}

TEST(Log, MultiLineMessagesAreWrittenUnchanged) {
    TempDir dir;
    LogWriter log(dir / "Mirelo.log");
    // The line break inside the message is neither escaped nor stamped, so one write gives two
    // lines in the file and the second starts with the message's own indent.
    log.write("stage persist: failed\n  detail \u2014 caf\u00e9");
    log.flush();
    const std::string text = FileIO::read(dir / "Mirelo.log");
    EXPECT_TRUE(text.ends_with("  stage persist: failed\n  detail \u2014 caf\u00e9\n"));
    EXPECT_EQ(linesOf(text).size(), 2u);
}

TEST(Log, UnwritableLocationLeavesTheCallerUnharmed) {
    TempDir dir;
    LogWriter log(dir / "missing-folder" / "Mirelo.log");
    for (int i = 0; i < 100; ++i) log.write("lost: " + std::to_string(i));
    log.flush();
    // The writer does not create a missing parent folder, and neither write nor flush throws or
    // blocks because of it.
    EXPECT_FALSE(std::filesystem::exists(dir / "missing-folder"));
    // The same writer recovers once the place exists.
    std::filesystem::create_directory(dir / "missing-folder");
    log.write("found: again");
    log.flush();
    // Exactly one line: the hundred written while the folder was missing are gone, not held back
    // until it exists.
    EXPECT_EQ(linesOf(FileIO::read(dir / "missing-folder" / "Mirelo.log")).size(), 1u);
}

TEST(Log, InvalidUtf8LinesAreDropped) {
    TempDir dir;
    LogWriter log(dir / "Mirelo.log");
    // The byte 0xFF cannot occur in UTF-8. The whole message is left out instead of being
    // repaired, and the next one is written as usual.
    log.write("bad: \xff");
    log.write("good: yes");
    log.flush();
    const auto lines = linesOf(FileIO::read(dir / "Mirelo.log"));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].ends_with("good: yes"));
}

TEST(Log, LivesInTheStateFolder) {
    platform::foundation::FixedEnvironment env({{"HOME", "/home/ada"}});
    // Without XDG_STATE_HOME the path is built from HOME; once that variable is set, it wins
    // although HOME is still there.
    EXPECT_EQ(LogWriter::defaultLocation(env), "/home/ada/.local/state/Mirelo/Mirelo.log");
    env.set("XDG_STATE_HOME", "/var/state");
    EXPECT_EQ(LogWriter::defaultLocation(env), "/var/state/Mirelo/Mirelo.log");
}

TEST(Log, SharedLogWritesToItsFile) {
    // The process-wide log: its folder exists after first use and a line arrives. Nothing
    // else in this process touches the shared log, so its place is still free to choose.
    TempDir state;
    ScopedEnv stateHome("XDG_STATE_HOME", state.path().string());
    // Asking for the location is enough to create the folder, which is why the directory is
    // checked before anything is written.
    const auto& file = Log::fileURL();
    EXPECT_EQ(file, state / "Mirelo" / "Mirelo.log");
    EXPECT_TRUE(std::filesystem::is_directory(file.parent_path()));
    const std::string marker = "test: marker " + std::to_string(::getpid());
    Log::write(marker);
    Log::flush();
    EXPECT_NE(FileIO::read(file).find(marker), std::string::npos);
}

}  // namespace
