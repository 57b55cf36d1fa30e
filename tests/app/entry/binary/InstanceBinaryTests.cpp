#include "BinaryFixture.h"
#include "support/SanitizerSlowdown.h"
#include "support/qt/FakeNotificationServer.h"

namespace mirelo::testing {
namespace {

using Reason = ChildProcess::TerminationReason;
using std::chrono::milliseconds;

// A second start beside `first`, which is up: it ends with 0 once `first` has been asked to
// show itself, and says so.
void expectASecondStartShowsIt(const ProgramRun& first, ProgramRun& second) {
    // Generous: the second start's hand-over is slow on a heavily loaded machine.
    const auto outcome = second.wait(milliseconds(60000));
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->terminationStatus, 0);
    // It says why it ends.
    EXPECT_NE(outcome->standardError.find("mirelo: Mirelo is already running (process " + std::to_string(first.pid()) +
                                          "); it was asked to show itself"),
              std::string::npos)
        << outcome->standardError;
    EXPECT_TRUE(first.running());
}

TEST_F(BinaryFixture, ASecondStartShowsTheFirstAndEnds) {
    auto first = start();
    ASSERT_TRUE(waitUntilOffered());
    auto second = start();
    expectASecondStartShowsIt(*first, *second);
    EXPECT_EQ(owner(), first->pid());
}

// The start runs the program once more with SIGTERM blocked; ps and top still call it by its
// name, and its command line is the one it was given.
TEST_F(BinaryFixture, TheRestartedProgramKeepsItsName) {
    auto program = start();
    ASSERT_TRUE(waitUntilOffered());
    const auto read = [&](const char* file) {
        std::ifstream in("/proc/" + std::to_string(program->pid()) + "/" + file);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    };
    EXPECT_EQ(read("comm"), "mirelo\n");
    const std::string commandLine = read("cmdline");
    EXPECT_EQ(std::filesystem::path(commandLine.substr(0, commandLine.find('\0'))).filename(), "mirelo");
}

TEST_F(BinaryFixture, AStartDuringTheQuitWaitTakesOverAfterIt) {
    usePulse();
    auto first = start();
    ASSERT_TRUE(waitUntilOffered());
    ASSERT_EQ(run({"start-session", "standup"}).terminationStatus, 0);
    ASSERT_TRUE(waitUntil([&] { return pulse->sourceOutputCount() > 0; })) << log();
    first->signal(SIGTERM);
    ASSERT_TRUE(waitUntil([&] { return logged("relaunch: quitting"); })) << log();
    // Usually the second start finds the first still in its quit wait and waits for the name;
    // on a slow machine the first may be gone before it asks. Either way it takes over.
    auto second = start();
    const auto ended = first->wait(milliseconds(10000));
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->terminationStatus, 0);
    ASSERT_TRUE(waitUntil([&] { return owner() == second->pid(); }, milliseconds(15000)));
    EXPECT_TRUE(second->running());
    ASSERT_TRUE(waitUntil([&] { return logged("relaunch: resuming"); })) << log();
}

// A start that finds the name held by an instance that cannot answer (stopped here; just
// killed, while the bus has not yet noticed, in the crash this stands for) waits for it instead
// of taking it for a running one, says so, and once the name passes to it goes on with the
// recording the other one was making.
TEST_F(BinaryFixture, AStartWhileTheInstanceCannotAnswerWaitsForItsNameAndResumesTheRecording) {
    usePulse();
    FakeNotificationServer notifications(bus.address());
    auto first = start();
    ASSERT_TRUE(waitUntilOffered());
    ASSERT_EQ(run({"start-session", "standup"}).terminationStatus, 0);
    // Recording, and known to be: the microphone's stream opens before the recording is noted
    // down for a next start, which a slow machine may not have reached yet.
    ASSERT_TRUE(waitUntil([&] { return pulse->sourceOutputCount() > 0 && logged("startRecording: capturing into"); }))
        << log();
    first->signal(SIGSTOP);

    auto second = start();
    const std::string waiting = "(process " + std::to_string(first->pid()) +
                                ") does not answer \u2014 waiting for it to end before starting";
    ASSERT_TRUE(waitUntil([&] { return logged(waiting) || !second->running(); }, milliseconds(60000))) << log();
    EXPECT_TRUE(second->running()) << log();
    // The user who started it from the desktop reads it too.
    EXPECT_TRUE(waitForEvents(
        [&] {
            const auto calls = notifications.calls();
            return std::any_of(calls.begin(), calls.end(), [&](const auto& call) {
                return call["summary"] == "Mirelo is waiting to start" &&
                       call["body"].template get<std::string>().find(waiting) != std::string::npos;
            });
        },
        20000))
        << notifications.calls().dump();
    first->signal(SIGKILL);
    ASSERT_TRUE(first->wait(milliseconds(10000)));

    ASSERT_TRUE(waitUntil([&] { return owner() == second->pid(); }, milliseconds(30000))) << log();
    ASSERT_TRUE(waitUntil([&] { return logged("relaunch: resuming"); })) << log();
    EXPECT_TRUE(waitUntil([&] { return pulse->sourceOutputCount() > 0; })) << log();
    second->signal(SIGTERM);
    const auto ended = second->wait(milliseconds(15000));
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->terminationStatus, 0);
    EXPECT_NE(ended->standardError.find(waiting), std::string::npos) << ended->standardError;
}

// The stand-in for an instance in the way that cannot answer: the first run, up and then
// stopped, holding the bus name and the instance lock (or, without a bus, the lock alone).
class BesideAStoppedInstance : public BinaryFixture, public ::testing::WithParamInterface<bool> {
protected:
    BesideAStoppedInstance() {
        if (!onBus()) withoutBus();
    }
    ~BesideAStoppedInstance() override {
        if (first_) first_->signal(SIGKILL);
    }
    bool onBus() const { return GetParam(); }

    void startAndStopTheFirst() {
        first_ = start();
        ASSERT_TRUE(waitUntilUp(*first_)) << log();
        first_->signal(SIGSTOP);
    }
    // Who the messages name.
    std::string holding() const {
        return "the instance holding " +
               (onBus() ? std::string("org.mirelo.Mirelo") : (support() / InstanceLock::fileName).string()) +
               " (process " + std::to_string(first_->pid()) + ")";
    }
    // The first run still holds what it held.
    void expectTheFirstStillHolds() {
        if (onBus()) {
            EXPECT_EQ(owner(), first_->pid());
        }
        EXPECT_EQ(lockHolder().pid, first_->pid());
    }

    std::unique_ptr<ProgramRun> first_;
};

// A start waiting for it ends at once on SIGTERM (a logout, a service stop, kill) or SIGINT
// (Ctrl-C), with the shell's status for each, and its log says which ended the wait.
TEST_P(BesideAStoppedInstance, AWaitingStartEndsAtOnceOnSigtermOrSigint) {
    ASSERT_NO_FATAL_FAILURE(startAndStopTheFirst());
    struct Stop {
        int signal;
        int status;
        const char* name;
    };
    for (const Stop stop : {Stop{SIGTERM, 143, "SIGTERM"}, Stop{SIGINT, 130, "SIGINT"}}) {
        SCOPED_TRACE(stop.name);
        auto second = start();
        ASSERT_TRUE(waitUntil([&] { return blocksTermination(second->pid()) || !second->running(); }));
        second->signal(stop.signal);
        // Only a backstop, well short of the 60 s wait: the line below says what ended it.
        const auto outcome = second->wait(milliseconds(20000 * sanitizerSlowdown()));
        ASSERT_TRUE(outcome) << log();
        EXPECT_EQ(outcome->reason, Reason::exit);
        EXPECT_EQ(outcome->terminationStatus, stop.status);
        EXPECT_TRUE(logged("app: " + std::string(stop.name) + " while waiting for " + holding() +
                           " \u2014 ending without starting"))
            << log();
    }
    expectTheFirstStillHolds();
}

// After the bounded wait (two seconds here) it ends without starting, with a non-zero status and
// its reason on standard error, in the log and, where a notification server runs, on the desktop.
TEST_P(BesideAStoppedInstance, AWaitingStartGivesUpAfterTheBoundedWait) {
    std::unique_ptr<FakeNotificationServer> notifications;
    if (onBus()) notifications = std::make_unique<FakeNotificationServer>(bus.address());
    ASSERT_NO_FATAL_FAILURE(startAndStopTheFirst());
    const auto outcome = run({}, {{"MIRELO_INSTANCE_WAIT", "2"}});
    EXPECT_EQ(outcome.reason, Reason::exit);
    EXPECT_EQ(outcome.terminationStatus, 1);
    const std::string gaveUp = "gave up after 2 s: " + holding() +
                               " still does not answer, and Mirelo does not start beside it \u2014 end that process, "
                               "then start Mirelo again";
    EXPECT_NE(outcome.standardError.find("mirelo: " + gaveUp + "\n"), std::string::npos) << outcome.standardError;
    EXPECT_TRUE(logged("app: " + gaveUp)) << log();
    if (notifications) {
        const auto calls = notifications->calls();
        EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [](const auto& call) {
            return call["summary"] == "Mirelo did not start";
        })) << calls.dump();
    }
    expectTheFirstStillHolds();
}

INSTANTIATE_TEST_SUITE_P(Buses, BesideAStoppedInstance, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "OnTheBus" : "WithoutABus"); });

// Without a session bus the instance lock keeps one app per support folder: a second start
// asks the first to show itself and ends, as it does on the bus.
TEST_F(BinaryFixture, WithoutASessionBusASecondStartShowsTheFirstAndEnds) {
    withoutBus();
    auto first = start();
    ASSERT_TRUE(waitUntilUp(*first)) << log();
    auto second = start();
    expectASecondStartShowsIt(*first, *second);
    EXPECT_EQ(lockHolder().pid, first->pid());
}

// The ways the instance lock can be found, short of a plain file of the user's own.
enum class FoundLock {
    linkToAFile,       // a symbolic link to a file elsewhere
    danglingLink,      // a symbolic link to nothing
    folderInItsPlace,  // a folder named instance.lock
    readOnlyFile,      // another user's file the program may read (naming process 1)
    anotherUsersFile,  // another user's private file (mode 0600)
    readOnlyFolder,    // a support folder the program may not write in, without the file
    nothingLockable,   // another user's private file in a folder the program may not read
};

struct FoundLockCase {
    FoundLock way;
    const char* name;
};

// The real program without a session bus, its instance lock found in one of those ways.
class FoundInstanceLock : public BinaryFixture, public ::testing::WithParamInterface<FoundLockCase> {
protected:
    void SetUp() override {
        withoutBus();
        const auto file = support() / InstanceLock::fileName;
        const auto elsewhere = dir.path() / "elsewhere";
        std::filesystem::create_directories(elsewhere);
        {
            std::ofstream(elsewhere / "target") << "not the lock's\n";
        }
        const auto rootsFile = [&](mode_t mode) {
            {
                std::ofstream(file) << "1\n";
            }
            ::chown(file.c_str(), 0, 0);
            ::chmod(file.c_str(), mode);
        };
        switch (GetParam().way) {
            case FoundLock::linkToAFile: std::filesystem::create_symlink(elsewhere / "target", file); break;
            case FoundLock::danglingLink: std::filesystem::create_symlink(elsewhere / "missing", file); break;
            case FoundLock::folderInItsPlace: std::filesystem::create_directory(file); break;
            case FoundLock::readOnlyFile:
                runAsAnotherUser();
                rootsFile(0644);
                break;
            case FoundLock::anotherUsersFile:
                runAsAnotherUser();
                rootsFile(0600);
                break;
            case FoundLock::readOnlyFolder:
                runAsAnotherUser();
                ::chown(support().c_str(), 0, 0);
                ::chmod(support().c_str(), 0755);
                break;
            case FoundLock::nothingLockable:
                runAsAnotherUser();
                rootsFile(0600);
                ::chown(support().c_str(), 0, 0);
                ::chmod(support().c_str(), 0311);
                break;
        }
        before_ = snapshot(file);
        target_ = snapshot(elsewhere / "target");
    }
    void TearDown() override {
        // Left as it was: a link is never followed, no file of another user's written.
        EXPECT_EQ(snapshot(support() / InstanceLock::fileName), before_);
        EXPECT_EQ(snapshot(dir.path() / "elsewhere" / "target"), target_);
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "elsewhere" / "missing"));
        ::chmod(support().c_str(), 0755);
    }

    static std::string snapshot(const std::filesystem::path& path) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0) return "absent";
        std::string text = std::to_string(info.st_mode) + " " + std::to_string(info.st_uid);
        if (S_ISLNK(info.st_mode)) text += " -> " + std::filesystem::read_symlink(path).string();
        if (S_ISREG(info.st_mode)) {
            std::ifstream in(path);
            text += " " + std::string((std::istreambuf_iterator<char>(in)), {});
        }
        return text;
    }

    std::string before_;
    std::string target_;
};

// Where a lock can be had at all (the file read-only, or the support folder itself in its
// place), the first start holds it and a second start asks it to show itself and ends, as with
// a lock file of its own, naming the first by its process; it never runs beside it. Where none
// can be had, no start runs: each says why on standard error and in the log, and ends with 1.
TEST_P(FoundInstanceLock, ASecondStartNeverRunsBesideTheFirst) {
    if (runAs && ::geteuid() != 0) GTEST_SKIP() << "needs root, to run the program as another user";
    if (GetParam().way == FoundLock::nothingLockable) {
        for (int attempt = 0; attempt < 2; ++attempt) {
            const auto outcome = run({});
            EXPECT_EQ(outcome.reason, Reason::exit);
            EXPECT_EQ(outcome.terminationStatus, 1);
            const std::string refused = "the instance lock " + (support() / InstanceLock::fileName).string() +
                                        " cannot be taken: ";
            EXPECT_NE(outcome.standardError.find("mirelo: " + refused), std::string::npos) << outcome.standardError;
            EXPECT_NE(outcome.standardError.find("so Mirelo does not start"), std::string::npos)
                << outcome.standardError;
            EXPECT_EQ(loggedTimes("app: " + refused), static_cast<std::size_t>(attempt + 1)) << log();
        }
        return;
    }
    auto first = start();
    ASSERT_TRUE(waitUntilUp(*first)) << log();
    EXPECT_TRUE(logged("app: the instance lock: ")) << log();
    auto second = start();
    expectASecondStartShowsIt(*first, *second);
    EXPECT_EQ(lockHolder().pid, first->pid());
    EXPECT_FALSE(logged("starting without it")) << log();
}

INSTANTIATE_TEST_SUITE_P(Ways, FoundInstanceLock,
                         ::testing::Values(FoundLockCase{FoundLock::linkToAFile, "ALinkToAFile"},
                                           FoundLockCase{FoundLock::danglingLink, "ADanglingLink"},
                                           FoundLockCase{FoundLock::folderInItsPlace, "AFolderInItsPlace"},
                                           FoundLockCase{FoundLock::readOnlyFile, "AReadOnlyFileOfAnotherUser"},
                                           FoundLockCase{FoundLock::anotherUsersFile, "APrivateFileOfAnotherUser"},
                                           FoundLockCase{FoundLock::readOnlyFolder, "AReadOnlyFolder"},
                                           FoundLockCase{FoundLock::nothingLockable, "NothingThatCanBeLocked"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mirelo::testing
