#pragma once

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>

#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/controller/ControllerTestSupport.h"
#include "app/entry/InstanceChannel.h"
#include "app/entry/InstanceLock.h"
#include "core/config/ConfigStore.h"
#include "core/config/RoutingStore.h"
#include "platform/foundation/ChildProcess.h"
#include "platform/foundation/FixedEnvironment.h"
#include "platform/foundation/ScratchBase.h"
#include "support/PrivateBus.h"
#include "support/PulseDaemon.h"
#include "support/TempDir.h"

namespace mirelo::testing {

using platform::foundation::ChildProcess;
using Clock = std::chrono::steady_clock;

// One run of the real program, as a child of the test.
class ProgramRun {
public:
    explicit ProgramRun(ChildProcess::Launch launch) {
        auto promise = std::make_shared<std::promise<ChildProcess::Outcome>>();
        outcome_ = promise->get_future();
        child_ = ChildProcess::launch(std::move(launch), [promise](ChildProcess::Outcome o) { promise->set_value(o); });
    }
    ~ProgramRun() {
        if (child_->isRunning()) ::kill(child_->processIdentifier(), SIGKILL);
        if (outcome_.valid()) outcome_.wait_for(std::chrono::seconds(5));
    }
    pid_t pid() const { return child_->processIdentifier(); }
    bool running() const { return child_->isRunning(); }
    void signal(int number) const { ::kill(pid(), number); }
    // The outcome once the program has ended, or none after `timeout`.
    std::optional<ChildProcess::Outcome> wait(std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
        if (!outcome_.valid()) return done_;
        if (outcome_.wait_for(timeout) != std::future_status::ready) return std::nullopt;
        done_ = outcome_.get();
        return done_;
    }

private:
    std::shared_ptr<ChildProcess> child_;
    std::future<ChildProcess::Outcome> outcome_;
    std::optional<ChildProcess::Outcome> done_;
};

// A fresh machine for the program: a home and XDG folders of its own, no display, a private
// session bus (unless a test takes it away) and, for recordings, a private PulseAudio daemon.
// The settings record nothing by themselves and file notes under the test's knowledge root,
// whose routing.json holds the profiles "standup" ("Daily standup") and "retro" ("Retro").
class BinaryFixture : public ::testing::Test {
protected:
    BinaryFixture() {
        for (const char* sub : {"home", "config", "data", "state", "cache", "run"})
            std::filesystem::create_directories(dir.path() / sub);
        ::chmod((dir.path() / "run").c_str(), 0700);
        env["PATH"] = "/usr/bin:/bin";
        env["HOME"] = (dir.path() / "home").string();
        env["XDG_CONFIG_HOME"] = (dir.path() / "config").string();
        env["XDG_DATA_HOME"] = (dir.path() / "data").string();
        env["XDG_STATE_HOME"] = (dir.path() / "state").string();
        env["XDG_CACHE_HOME"] = (dir.path() / "cache").string();
        env["XDG_RUNTIME_DIR"] = (dir.path() / "run").string();
        env["MIRELO_OBSIDIAN_REGISTRY"] = (dir.path() / "obsidian.json").string();
        env["PULSE_SERVER"] = "unix:" + (dir.path() / "no-pulse").string();
        env["DBUS_SESSION_BUS_ADDRESS"] = bus.address();
        // A sanitized build's program reads its sanitizer's settings (suppressions among them)
        // from these, as the test itself does.
        for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS", "TSAN_OPTIONS"})
            if (const char* value = std::getenv(name)) env[name] = value;

        AppConfig config = testConfig(root(), dir.path() / "context.json");
        ConfigStore(support() / "config.json").save(config);
        saveSessionKinds({{"standup", "Daily standup", nullptr}, {"retro", "Retro", nullptr}});
    }

    // The transcribe stage of `config` hands every recording to a stand-in that writes a short
    // note titled `title`: for tests about the capture and the filing, not the words (the built-in
    // recognizer takes longer over a call than the call itself on a loaded machine).
    static void transcribeWithStandIn(AppConfig& config, const std::string& title) {
        for (auto& stage : config.pipeline.stages) {
            if (stage.id != StageID::transcribe) continue;
            ExternalCommand transcriber;
            transcriber.executable = "/bin/sh";
            transcriber.arguments = {"-c",
                                     "printf -- '---\\ntitle: \"" + title + "\"\\n---\\n\\nHello.\\n' > "
                                     "\"$MIRELO_SCRATCHDIR/transcript.md\" && "
                                     "printf '{\"transcriptURL\":\"file://%s/transcript.md\"}' \"$MIRELO_SCRATCHDIR\""};
            transcriber.timeoutSeconds = 30;
            stage.provider = StageProvider::externalCommand(transcriber);
        }
    }

    struct FiledSession {
        const char* id;
        const char* name;
        const char* destination;  // nullptr: routed as any recording
    };
    // The session kinds of the knowledge root, each filing into its destination folder.
    void saveSessionKinds(std::initializer_list<FiledSession> kinds) const {
        RoutingConfig routing;
        for (const auto& kind : kinds) {
            SessionProfile profile;
            profile.id = kind.id;
            profile.name = kind.name;
            if (kind.destination) profile.destination = kind.destination;
            routing.sessions.push_back(profile);
        }
        RoutingStore(root()).save(routing);
    }

    std::filesystem::path root() const { return dir.path() / "notes"; }
    std::filesystem::path support() const { return dir.path() / "data" / "Mirelo"; }
    std::filesystem::path logFile() const { return dir.path() / "state" / "Mirelo" / "Mirelo.log"; }

    // Recordings come from the daemon's microphone.
    void usePulse() {
        pulse = std::make_unique<PulseDaemon>();
        env["PULSE_SERVER"] = pulse->server();
    }

    std::unique_ptr<ProgramRun> start(std::vector<std::string> arguments = {},
                                      const std::map<std::string, std::string>& extra = {}) const {
        ChildProcess::Launch launch;
        launch.executable = std::filesystem::path(MIRELO_BINARY_DIR) / "mirelo";
        launch.arguments = std::move(arguments);
        if (runAs) {
            // setpriv becomes the user and runs the program in its own place (the same process).
            const std::string id = std::to_string(*runAs);
            launch.arguments.insert(launch.arguments.begin(),
                                    {"--reuid=" + id, "--regid=" + id, "--clear-groups", "--", launch.executable.string()});
            launch.executable = "/usr/bin/setpriv";
        }
        launch.currentDirectory = dir.path();
        launch.environment = env;
        for (const auto& [name, value] : extra) launch.environment[name] = value;
        return std::make_unique<ProgramRun>(std::move(launch));
    }

    ChildProcess::Outcome run(std::vector<std::string> arguments, const std::map<std::string, std::string>& extra = {}) {
        auto program = start(std::move(arguments), extra);
        auto outcome = program->wait();
        EXPECT_TRUE(outcome) << "the program did not end";
        return outcome.value_or(ChildProcess::Outcome{});
    }

    std::string log() const {
        std::ifstream in(logFile());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    bool logged(const std::string& piece) const { return log().find(piece) != std::string::npos; }
    // How many times the log holds `piece`.
    std::size_t loggedTimes(const std::string& piece) const {
        const std::string text = log();
        std::size_t found = 0;
        for (auto at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++found;
        return found;
    }

    QDBusConnection busClient() {
        static int connections = 0;
        if (!client) {
            client = std::make_unique<QDBusConnection>(
                QDBusConnection::connectToBus(QString::fromStdString(bus.address()),
                                              QString("entry-test-%1").arg(++connections)));
        }
        return *client;
    }

    // The process id of the name's owner, or none.
    std::optional<pid_t> owner() {
        auto connection = busClient();
        const auto reply = connection.interface()->servicePid("org.mirelo.Mirelo");
        if (!reply.isValid()) return std::nullopt;
        return static_cast<pid_t>(reply.value());
    }

    // Until the program offers its object on the bus, which it does at the very end of its
    // launch (with the SIGTERM handling in place right after, before its loop runs).
    bool waitUntilOffered(std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
        auto connection = busClient();
        const auto introspect = QDBusMessage::createMethodCall("org.mirelo.Mirelo", "/org/mirelo/Mirelo",
                                                               "org.freedesktop.DBus.Introspectable", "Introspect");
        return waitUntil(
            [&] {
                const auto reply = connection.call(introspect, QDBus::Block, 2000);
                return reply.type() == QDBusMessage::ReplyMessage &&
                       reply.arguments().value(0).toString().contains("org.mirelo.Mirelo.Sessions");
            },
            timeout);
    }

    // Until `program` is up and answers a second start: on the bus when there is one, else
    // through the channel its instance lock names.
    bool waitUntilUp(const ProgramRun& program, std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
        if (env["DBUS_SESSION_BUS_ADDRESS"] == bus.address()) return waitUntilOffered(timeout);
        return waitUntil(
            [&] {
                const auto holder = lockHolder();
                return holder.pid == program.pid() && (holder.channel || std::filesystem::exists(channel()));
            },
            timeout);
    }
    // Where the program holding the lock answers a second start without the bus.
    std::filesystem::path channel() const {
        platform::foundation::FixedEnvironment programs;
        programs.set("XDG_RUNTIME_DIR", env.at("XDG_RUNTIME_DIR"));
        std::error_code error;
        if (!std::filesystem::exists(support(), error)) return {};
        return platform::foundation::ScratchBase::location(programs) / InstanceChannel::socketName(support());
    }

    // The program runs as another user (nobody), who is given the test's folders.
    void runAsAnotherUser() {
        runAs = 65534;
        ::chmod(dir.path().c_str(), 0755);
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path()))
            ::lchown(entry.path().c_str(), *runAs, *runAs);
    }
    InstanceLock::Holder lockHolder() const { return InstanceLock(support() / InstanceLock::fileName).holder(); }

    static bool waitUntil(const std::function<bool()>& condition,
                          std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
        const auto deadline = Clock::now() + timeout;
        while (Clock::now() < deadline) {
            if (condition()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return condition();
    }

    // The program has SIGTERM and SIGINT blocked (it does from the first moments of main(), and
    // keeps them so while it waits for another instance): from then on both are its to handle.
    // Only once the process runs the program and every one of its threads blocks them for good:
    // the test's own forked child, before its exec, may show the test's mask and then clear it;
    // before the program starts itself again the threads its libraries started hold no block;
    // and while the C library starts a thread, the creator and the new thread block every
    // signal for a moment and then return to the mask they had. A signal sent in any of those
    // would end the program the default way. The C library's own cancellation signal (32) is
    // blocked only in such a moment, never by a program, which tells it apart.
    static bool blocksTermination(pid_t pid) {
        const std::filesystem::path process = "/proc/" + std::to_string(pid);
        std::error_code error;
        const auto image = std::filesystem::read_symlink(process / "exe", error);
        if (error || image.filename() != "mirelo") return false;
        const auto blocks = [](const std::filesystem::path& status) {
            std::ifstream in(status);
            for (std::string line; std::getline(in, line);) {
                if (line.rfind("SigBlk:", 0) != 0) continue;
                const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
                const auto bit = [](int number) { return 1ULL << (number - 1); };
                constexpr int libraryCancellation = 32;
                return (mask & bit(SIGTERM)) != 0 && (mask & bit(SIGINT)) != 0 &&
                       (mask & bit(libraryCancellation)) == 0;
            }
            return false;
        };
        bool any = false;
        std::filesystem::directory_iterator task(process / "task", error);
        for (; !error && task != std::filesystem::directory_iterator(); task.increment(error)) {
            if (!blocks(task->path() / "status")) return false;
            any = true;
        }
        return any && !error;
    }

    // Runs without a session bus.
    void withoutBus() { env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + (dir.path() / "no-bus").string(); }

    // Gone, or a zombie nobody reaps (a program the verbs started is not our child).
    static bool ended(pid_t pid) {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), {});
        const auto close = text.rfind(')');
        return text.empty() || (close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'Z');
    }

    TempDir dir;
    PrivateBus bus;
    std::unique_ptr<PulseDaemon> pulse;
    std::map<std::string, std::string> env;
    std::unique_ptr<QDBusConnection> client;
    std::optional<uid_t> runAs;
};

}  // namespace mirelo::testing
