#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/ScopedEnv.h"
#include "support/TempDir.h"

namespace platform::foundation {
class ChildProcess;
}

namespace mirelo::testing {

// A private PulseAudio daemon for one test fixture, in a runtime folder of its own (so
// helpers running at the same time never meet), reachable through PULSE_SERVER, which it
// sets for this process and its children while it lives. Works as root (CI) and as a user.
//
// Its devices: the sink "speakers" (the default sink; its monitor carries system audio), and
// the microphone "mic" (the default source), a remap source over the monitor of the sink
// "micfeed", so that what is played into "micfeed" is what the microphone hears.
class PulseDaemon {
public:
    struct Options {
        unsigned micRate = 48000;
        unsigned micChannels = 1;
        std::string micDescription = "Test Microphone";
    };

    static constexpr const char* mic = "mic";
    static constexpr const char* micFeed = "micfeed";
    static constexpr const char* speakers = "speakers";

    // Starts the daemon and waits until it answers; throws std::runtime_error (with the
    // daemon's log) when it does not.
    PulseDaemon();
    explicit PulseDaemon(Options options);
    ~PulseDaemon();
    PulseDaemon(const PulseDaemon&) = delete;
    PulseDaemon& operator=(const PulseDaemon&) = delete;

    const std::filesystem::path& runtimeDir() const { return runtime_.path(); }
    // "unix:<runtime>/pulse/native".
    std::string server() const;

    // Runs pactl against this daemon; throws when it fails. pactlOutput returns its output.
    void pactl(const std::string& arguments) const;
    std::string pactlOutput(const std::string& arguments) const;

    // Another microphone: a sink "<name>feed" and a remap source "<name>" over its monitor.
    void addMicrophone(const std::string& name, const std::string& description, unsigned rate = 48000,
                       unsigned channels = 1) const;
    void setDefaultSource(const std::string& name) const;
    // Plays a file into a sink (by default the microphone's feed) and waits until it ends.
    void play(const std::filesystem::path& file, const std::string& sink = micFeed) const;
    // The number of record streams clients hold now (the server's own are not counted).
    int sourceOutputCount() const;

    // A record stream held by a child process (parec) that names itself `binary`, until the
    // returned process is terminated (at the latest when the daemon stops). Waits until the
    // daemon lists the stream, however many other streams come and go meanwhile.
    std::shared_ptr<platform::foundation::ChildProcess> holdStream(const std::string& binary,
                                                                   const std::string& source = mic) const;
    // The same for a stream that `command` opens (its first word the program, run as given,
    // with PULSE_SERVER set for it).
    std::shared_ptr<platform::foundation::ChildProcess> holdStreamRunning(std::vector<std::string> command) const;

    // Polls `condition` every 10 ms until it holds or `timeout` passes; returns the last answer.
    // The default only guards against a hang: on two cores loaded by other work, a stream or a
    // daemon has been seen to take seconds to appear.
    static bool waitFor(const std::function<bool()>& condition,
                        std::chrono::milliseconds timeout = std::chrono::milliseconds(30000));

private:
    void stop();
    // The record streams whose client names itself `binary`.
    int streamsOf(const std::string& binary) const;
    std::shared_ptr<platform::foundation::ChildProcess> launchHolding(std::vector<std::string> command,
                                                                      const std::string& properties,
                                                                      const std::optional<std::string>& binary) const;

    TempDir runtime_;
    pid_t pid_ = 0;
    std::unique_ptr<ScopedEnv> serverEnv_;
    mutable std::vector<std::shared_ptr<platform::foundation::ChildProcess>> held_;
};

}  // namespace mirelo::testing
