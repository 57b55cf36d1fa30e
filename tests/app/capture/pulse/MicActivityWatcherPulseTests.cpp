/*
 * Checks when a microphone stream counts as activity. The watcher follows the default input of the
 * test's own daemon and reports a change once it has lasted for the debounce; its callbacks raise
 * counters the test reads. Expected changes are awaited by polling those counters, while unwanted
 * ones are ruled out by sleeping past the debounce. OwnProcesses decides whose streams are the
 * program's own and are left out.
 */
#include "app/capture/pulse/PulseFixture.h"

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "app/capture/MicActivityWatcher.h"
#include "app/capture/Recorder.h"

namespace mirelo {
namespace {

using namespace std::chrono_literals;
using testing::PulseDaemon;

class Watcher : public testing::PulseFixture {
protected:
    // The app's program is the built mirelo binary, so that the recorders these tests start
    // (children of the test) are another program's.
    void watch(std::chrono::duration<double> debounce) {
        watch(debounce, OwnProcesses(std::filesystem::path(MIRELO_BINARY_DIR) / "mirelo", static_cast<int>(::getpid())));
    }

    // The callbacks are set before start, so no change can arrive without a receiver. The drain
    // then lets the queued start-up work finish, which is why a test may ask for the watched
    // device straight away.
    void watch(std::chrono::duration<double> debounce, OwnProcesses own) {
        watcher = std::make_unique<MicActivityWatcher>(debounce, std::move(own));
        watcher->onActivation = [this] { ++activations; };
        watcher->onDeactivation = [this] { ++deactivations; };
        watcher->start();
        watcher->drain();
    }

    // value() throws when the uid is not listed, so a missing device fails the test instead of
    // comparing as some index.
    std::uint32_t index(const std::string& uid) const { return device(uid).value().deviceID; }

    // Atomic because the counters change while the test thread sleeps or polls.
    std::atomic<int> activations{0};
    std::atomic<int> deactivations{0};
    // Declared last and so destroyed first, while the counters its callbacks touch, and the daemon
    // in the base class, still exist.
    std::unique_ptr<MicActivityWatcher> watcher;
};

TEST_F(Watcher, UsesItsOwnQueue) { EXPECT_STREQ(MicActivityWatcher::queueLabel, "org.mirelo.micwatch"); }

TEST_F(Watcher, AStreamHeldPastTheDebounceIsOneActivation) {
    watch(0.3s);
    EXPECT_EQ(watcher->watchedDevice(), index("mic"));
    auto other = daemon_.holdStream("arecord");
    ASSERT_TRUE(PulseDaemon::waitFor([&] { return activations == 1; }));
    // Twice the debounce, time enough for a wrongly repeated activation to show.
    std::this_thread::sleep_for(600ms);
    EXPECT_EQ(activations, 1);
    EXPECT_TRUE(watcher->isActive());
    other->terminate();
    ASSERT_TRUE(PulseDaemon::waitFor([&] { return deactivations == 1; }));
    EXPECT_FALSE(watcher->isActive());
    EXPECT_EQ(activations, 1);
}

// The debounces below leave a loaded machine seconds for what must happen inside them.
TEST_F(Watcher, AStreamHeldShorterThanTheDebounceIsNothing) {
    watch(2.5s);
    auto other = daemon_.holdStream("arecord");
    other->terminate();
    ASSERT_TRUE(PulseDaemon::waitFor([&] { return daemon_.sourceOutputCount() == 0; }));
    // Longer than the 2.5 s debounce, so an activation left pending from the short stream would
    // have fired by now.
    std::this_thread::sleep_for(3000ms);
    EXPECT_EQ(activations, 0);
    EXPECT_EQ(deactivations, 0);
}

TEST_F(Watcher, OurOwnRecordingIsNotCounted) {
    watch(0.2s);
    // Records from within the test process, whose pid went to OwnProcesses, so this stream is the
    // program's own.
    Recorder recorder(device("mic").value(), false, false);
    recorder.start(platform::foundation::Url::fileURL(dir_ / "own", true));
    // Without a live stream, the zero counts below would prove nothing.
    ASSERT_EQ(daemon_.sourceOutputCount(), 1);
    std::this_thread::sleep_for(600ms);
    recorder.stop();
    std::this_thread::sleep_for(400ms);
    EXPECT_EQ(activations, 0);
    EXPECT_EQ(deactivations, 0);
}

TEST_F(Watcher, FollowsTheDefaultInput) {
    daemon_.addMicrophone("second", "Second Microphone");
    watch(0.2s);
    // The stream runs on the second source before that becomes the default, so the activation has
    // to come from the change of device and not from a new stream.
    auto other = daemon_.holdStream("arecord", "second");
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(activations, 0);  // not the watched device yet
    daemon_.setDefaultSource("second");
    ASSERT_TRUE(PulseDaemon::waitFor([&] { return watcher->watchedDevice() == index("second"); }));
    // Already running there: one activation after the debounce.
    ASSERT_TRUE(PulseDaemon::waitFor([&] { return activations == 1; }));
    other->terminate();
    ASSERT_TRUE(PulseDaemon::waitFor([&] { return deactivations == 1; }));
}

TEST_F(Watcher, StopDropsThePendingChange) {
    watch(2.5s);
    auto other = daemon_.holdStream("arecord");
    // Leaves the watcher a moment to notice the stream, yet is far below the debounce, so stop
    // meets a change that is still pending.
    std::this_thread::sleep_for(100ms);
    watcher->stop();
    std::this_thread::sleep_for(3000ms);
    EXPECT_EQ(activations, 0);
    EXPECT_FALSE(watcher->isActive());
    other->terminate();
}

TEST_F(Watcher, StartingAgainAddsNoSecondListener) {
    watch(0.2s);
    // Were each start to add a listener, one stream could be reported more than once and the count
    // would pass 1.
    watcher->start();
    watcher->start();
    watcher->drain();
    auto other = daemon_.holdStream("arecord");
    ASSERT_TRUE(PulseDaemon::waitFor([&] { return activations == 1; }));
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(activations, 1);
    other->terminate();
}

// A process of the program plays another instance or the self-check: a copy of a system
// program in the test's folder is the program, and "COPY" in a command runs it. What the
// program starts runs another program (a file opener, the vault command, a meeting app opened
// from one of them): its streams are recordings like any other.
struct WatcherOwnStreamCase {
    const char* name;
    const char* copied;
    std::vector<std::string> command;
    bool counts;
};

// googletest finds this overload by the type's namespace and prints the case name instead of raw
// bytes.
void PrintTo(const WatcherOwnStreamCase& c, std::ostream* out) { *out << c.name; }

// Watcher already derives from the googletest Test class, so only the parameter interface is
// added; TestWithParam would bring in a second Test base.
class WatcherOwnStreams : public Watcher, public ::testing::WithParamInterface<WatcherOwnStreamCase> {};

TEST_P(WatcherOwnStreams, OnlyStreamsOfOtherProgramsAreRecordings) {
    const auto& param = GetParam();
    const auto program = dir_ / "mirelo";
    std::filesystem::copy_file(param.copied, program);
    std::vector<std::string> command;
    for (auto word : param.command) {
        // The cases are built before the test's folder exists, so they carry a placeholder. Only
        // the first one in each word is replaced.
        if (const auto at = word.find("COPY"); at != std::string::npos) word.replace(at, 4, program.string());
        command.push_back(word);
    }
    watch(0.2s, OwnProcesses(program, static_cast<int>(::getpid())));
    auto held = daemon_.holdStreamRunning(command);
    if (param.counts) {
        ASSERT_TRUE(PulseDaemon::waitFor([&] { return activations == 1; }));
    } else {
        // Four times the debounce, as a stream that must not count gives no event to wait for.
        std::this_thread::sleep_for(800ms);
        EXPECT_EQ(activations, 0);
        EXPECT_FALSE(watcher->isActive());
    }
    held->terminate();
}

const std::string watcherParec = "/usr/bin/parec -d mic --raw /dev/null";

// The copy of pacat needs --record because the tool takes its mode from its name, and the copy is
// called mirelo. The closing "; :" gives each shell one more command to run, so it must start the
// recorder as a child instead of being replaced by it. That keeps the parent and child chain these
// cases are about. The last two cases never run the copy, so they count.
INSTANTIATE_TEST_SUITE_P(
    Processes, WatcherOwnStreams,
    ::testing::Values(
        WatcherOwnStreamCase{"AnotherInstance", "/usr/bin/pacat", {"COPY", "--record", "-d", "mic", "--raw", "/dev/null"}, false},
        WatcherOwnStreamCase{"AProgramItStarted", "/bin/dash", {"COPY", "-c", watcherParec + "; :"}, true},
        WatcherOwnStreamCase{"WhatAProgramItStartedStarts", "/bin/dash", {"COPY", "-c", "/bin/sh -c '" + watcherParec + "; :'; :"}, true},
        WatcherOwnStreamCase{"TheSameRecorderInstalledElsewhere", "/usr/bin/pacat", {"/usr/bin/parec", "-d", "mic", "--raw", "/dev/null"}, true},
        WatcherOwnStreamCase{"AChildOfAnotherProgram", "/bin/dash", {"/bin/sh", "-c", watcherParec + "; :"}, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mirelo
