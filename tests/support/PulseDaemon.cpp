/*
 * Writes a start script into the fixture's folder, launches the daemon from it and polls with
 * pactl until the daemon answers. Later operations are pactl or paplay commands aimed at the
 * daemon's socket, or counts taken from pactl's listings. A record stream held for a test is a
 * child process, and its launch returns only after the stream count has risen above the one taken
 * before. The destructor and a failed start share one teardown, which ends the held children,
 * kills the daemon and gives PULSE_SERVER its earlier state back.
 */
#include "support/PulseDaemon.h"

#include <signal.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <utility>

#include "platform/foundation/ChildProcess.h"
#include "platform/foundation/Environment.h"
#include "support/AudioTools.h"

namespace mirelo::testing {

using platform::foundation::ChildProcess;

namespace {

// A file that is missing or cannot be opened gives an empty string.
std::string readAll(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

PulseDaemon::PulseDaemon() : PulseDaemon(Options{}) {}

PulseDaemon::PulseDaemon(Options options) {
    const auto dir = runtime_.path();
    const auto script = dir / "daemon.pa";
    {
        // The block closes the stream, so the whole script is on disk before the daemon reads it.
        std::ofstream out(script);
        // .fail makes the daemon give up at the first command that fails instead of running on
        // with a device missing. The order matters too: the feed sink must exist before the remap
        // source can name its monitor as master.
        out << ".fail\n"
            << "load-module module-native-protocol-unix auth-anonymous=1\n"
            << "load-module module-null-sink sink_name=" << speakers
            << " sink_properties=device.description=Speakers\n"
            << "load-module module-null-sink sink_name=" << micFeed << " rate=" << options.micRate
            << " channels=" << options.micChannels << " sink_properties=device.description=MicFeed\n"
            << "load-module module-remap-source source_name=" << mic << " master=" << micFeed << ".monitor"
            << " source_properties='device.description=\"" << options.micDescription << "\"'\n"
            << "set-default-sink " << speakers << "\n"
            << "set-default-source " << mic << "\n";
    }
    // As root the daemon warns and runs on; HOME keeps its cookie and state in the folder.
    const std::string env = "env HOME=" + AudioTools::quoted(dir) + " XDG_RUNTIME_DIR=" + AudioTools::quoted(dir) +
                            " XDG_CONFIG_HOME=" + AudioTools::quoted(dir / "config") + " ";
    // -n skips the machine's default script, so only the devices above are loaded, and an idle
    // time of -1 keeps the daemon up while no client is connected.
    AudioTools::run(env + "pulseaudio -n -F " + AudioTools::quoted(script) +
                    " --daemonize=yes --exit-idle-time=-1 --disallow-exit=no --log-target=file:" +
                    AudioTools::quoted(dir / "daemon.log") + " >/dev/null 2>&1 </dev/null");
    // Held by pointer so that stop() can restore the variable at a set point, before the members
    // are destroyed.
    serverEnv_ = std::make_unique<ScopedEnv>("PULSE_SERVER", server());
    // A failing pactl throws, which here only means "not yet".
    const bool up = waitFor([&] {
        try {
            pactlOutput("info");
            return true;
        } catch (const std::exception&) {
            return false;
        }
    });
    const auto pidFile = dir / "pulse" / "pid";
    // Read even when the daemon never answered, so that stop() can still kill one that started and
    // hangs. Without a pid file pid_ stays 0 and no signal is sent.
    if (std::filesystem::exists(pidFile)) pid_ = static_cast<pid_t>(std::stol(readAll(pidFile)));
    if (!up) {
        // A constructor that throws gets no destructor call, so the teardown is run by hand.
        const std::string log = readAll(dir / "daemon.log");
        stop();
        throw std::runtime_error("the PulseAudio test daemon did not start:\n" + log);
    }
}

PulseDaemon::~PulseDaemon() { stop(); }

// The streams end before the server they record from. A second call finds an empty list, a pid of
// 0 and a null pointer, and does nothing.
void PulseDaemon::stop() {
    for (const auto& child : held_) child->terminate();
    held_.clear();
    if (pid_ > 0) {
        // Nothing of a test daemon is worth an orderly shutdown (which takes it seconds).
        ::kill(pid_, SIGKILL);
        // The daemon has detached itself and is no child to wait for; signal 0 only probes, and
        // fails once the process is gone.
        waitFor([&] { return ::kill(pid_, 0) != 0; }, std::chrono::milliseconds(5000));
        pid_ = 0;
    }
    serverEnv_.reset();
}

// This is where the daemon puts its socket below XDG_RUNTIME_DIR, which the constructor points at
// the same folder; the two must change together.
std::string PulseDaemon::server() const { return "unix:" + (runtime_.path() / "pulse" / "native").string(); }

// The arguments reach the command line as written: callers can add redirections, and must quote
// what needs quoting.
void PulseDaemon::pactl(const std::string& arguments) const {
    AudioTools::run("pactl -s " + AudioTools::quoted(server()) + " " + arguments);
}

std::string PulseDaemon::pactlOutput(const std::string& arguments) const {
    return AudioTools::capture("pactl -s " + AudioTools::quoted(server()) + " " + arguments);
}

void PulseDaemon::addMicrophone(const std::string& name, const std::string& description, unsigned rate,
                                unsigned channels) const {
    // For the name "usb" this makes the sink "usbfeed" and the source "usb" over
    // "usbfeed.monitor"; playing into "usbfeed" is what "usb" hears. The output dropped is the
    // module index pactl prints.
    pactl("load-module module-null-sink sink_name=" + name + "feed rate=" + std::to_string(rate) +
          " channels=" + std::to_string(channels) + " >/dev/null");
    // Two layers of quotes: the outer one is for the command line, the inner ones keep a
    // description with spaces together when the server parses the module's arguments.
    pactl("load-module module-remap-source source_name=" + name + " master=" + name + "feed.monitor " +
          AudioTools::quoted("source_properties='device.description=\"" + description + "\"'") + " >/dev/null");
}

void PulseDaemon::setDefaultSource(const std::string& name) const { pactl("set-default-source " + name); }

void PulseDaemon::play(const std::filesystem::path& file, const std::string& sink) const {
    AudioTools::run("paplay -s " + AudioTools::quoted(server()) + " -d " + sink + " " + AudioTools::quoted(file));
}

int PulseDaemon::sourceOutputCount() const {
    // Columns: index, source, client, sample spec. Streams the server's own modules hold
    // (the microphone's remap of its feed) have no client ("-").
    std::istringstream lines(pactlOutput("list short source-outputs"));
    int count = 0;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream columns(line);
        std::string index, source, client;
        // A line starting "7 3 12" counts; one starting "0 1 -" does not, nor does a line with
        // fewer than three columns.
        if (columns >> index >> source >> client && client != "-") ++count;
    }
    return count;
}

int PulseDaemon::streamsOf(const std::string& binary) const {
    // The streams' properties, one per line ("application.process.binary = \"zoom\"").
    std::istringstream lines(pactlOutput("list source-outputs"));
    // The closing quote is part of the search, so "zoom" does not match a stream of "zoomer".
    const std::string wanted = "application.process.binary = \"" + binary + "\"";
    int count = 0;
    for (std::string line; std::getline(lines, line);)
        if (line.find(wanted) != std::string::npos) ++count;
    return count;
}

std::shared_ptr<ChildProcess> PulseDaemon::holdStream(const std::string& binary, const std::string& source) const {
    // The property makes parec's stream carry the name that streamsOf() searches for.
    return launchHolding({"/usr/bin/parec", "-d", source, "--raw", "/dev/null"}, "application.process.binary=" + binary,
                         binary);
}

std::shared_ptr<ChildProcess> PulseDaemon::holdStreamRunning(std::vector<std::string> command) const {
    // With no name to look for, the wait goes by the number of all client streams, so another one
    // closing at the same time can cancel out the new one.
    return launchHolding(std::move(command), "", std::nullopt);
}

std::shared_ptr<ChildProcess> PulseDaemon::launchHolding(std::vector<std::string> command, const std::string& properties,
                                                         const std::optional<std::string>& binary) const {
    // A named program's own streams are counted, so that others closing meanwhile (a capture
    // stopping) do not hide the new one.
    const auto count = [&] { return binary ? streamsOf(*binary) : sourceOutputCount(); };
    // Taken before the launch: a stream that opened quickly would otherwise be in the starting
    // count, and the wait would run out.
    const int before = count();
    auto environment = platform::foundation::Environment::process().all();
    environment["PULSE_SERVER"] = server();
    if (!properties.empty()) environment["PULSE_PROP"] = properties;
    ChildProcess::Launch launch;
    // The command must have at least one word.
    launch.executable = command.front();
    launch.arguments.assign(command.begin() + 1, command.end());
    launch.environment = environment;
    auto child = ChildProcess::launch(launch, [](ChildProcess::Outcome) {});
    // Stored before the wait, so stop() terminates the child even when its stream never appears.
    held_.push_back(child);
    if (!waitFor([&] { return count() > before; }))
        throw std::runtime_error(command.front() + " did not open a record stream");
    return child;
}

bool PulseDaemon::waitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (condition()) return true;
        // Asks once more at the deadline, as the condition may have come true since the last
        // check. The condition itself is not interrupted, so a slow one can stretch the call
        // beyond the timeout.
        if (std::chrono::steady_clock::now() >= deadline) return condition();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

}  // namespace mirelo::testing
