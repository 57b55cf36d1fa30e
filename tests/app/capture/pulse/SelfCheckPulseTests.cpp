/*
 * Runs SelfCheck::perform against a test sound server and checks its exit status, its printed
 * report and what it leaves on disk. Each test first shapes the server through daemon_ by feeding
 * tones, muting the microphone or removing sinks, then calls run(), which collects the report in
 * out_ and takes its settings from env_. report(), peak() and bytes() parse that same out_, so
 * they are useful only after run(). Tones play on background tasks held in players_, which the
 * destructor waits for.
 */
#include "app/capture/pulse/PulseFixture.h"

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <future>
#include <regex>
#include <sstream>
#include <thread>

#include "app/capture/SelfCheck.h"
#include "platform/foundation/FixedEnvironment.h"
#include "support/AudioTools.h"

namespace mirelo {
namespace {

using platform::foundation::FixedEnvironment;
using testing::PulseDaemon;
namespace AudioTools = testing::AudioTools;

constexpr const char* header = "Mirelo self-check — exercising both audio flows (~5s)\n";

class SelfCheckOnPulse : public testing::PulseFixture {
protected:
    SelfCheckOnPulse() {
        std::filesystem::create_directories(dir_ / "run");
        env_.set("XDG_RUNTIME_DIR", (dir_ / "run").string());
        env_.set("XDG_DATA_HOME", (dir_ / "data").string());
        AudioTools::synth(tone_, 48000, 1, 4, "sine 440 vol 0.3");
    }
    ~SelfCheckOnPulse() override {
        for (auto& player : players_) player.wait();
    }

    // Plays the tone into a sink while the check runs.
    void playDuringCheck(const std::string& sink) {
        const auto playing = [this] {
            const std::string list = daemon_.pactlOutput("list short sink-inputs");
            return static_cast<std::size_t>(std::count(list.begin(), list.end(), '\n'));
        };
        // Counted before the new player starts, so a second call waits for its own stream: with
        // one tone already playing, before is 1 and the wait ends at 2.
        const std::size_t before = playing();
        // The future must be kept: the destructor of one made by std::async blocks until the task
        // ends, so dropping it would finish the tone before the check began. sink is copied
        // because the task outlives this call.
        players_.push_back(std::async(std::launch::async, [this, sink] { daemon_.play(tone_, sink); }));
        // The check starts once the tone is really playing, also on a busy machine.
        PulseDaemon::waitFor([&] { return playing() > before; });
    }

    int run() {
        SelfCheck::Options options;
        options.out = &out_;
        options.environment = &env_;
        return SelfCheck::perform(options);
    }

    // The report with the byte count and the peak's digits replaced by N and P.
    std::string report() const {
        // Turns "engine ok, 384000 bytes" into "engine ok, N bytes", so the rest can be compared
        // exactly. A peak not printed as one digit and four decimals stays as it is and fails that
        // comparison.
        std::string text = std::regex_replace(out_.str(), std::regex("engine ok, [0-9]+ bytes"), "engine ok, N bytes");
        return std::regex_replace(text, std::regex("peak=[0-9]\\.[0-9]{4}"), "peak=P");
    }
    // Gives -1 when no peak was reported, which keeps that case apart from a reported 0.0000.
    double peak() const {
        std::smatch match;
        // match holds iterators into this string, so it must be a named local that outlives them.
        const std::string text = out_.str();
        if (!std::regex_search(text, match, std::regex("peak=([0-9]\\.[0-9]{4})"))) return -1;
        return std::stod(match[1]);
    }

    // The reported size of the microphone's file.
    std::uint64_t bytes() const {
        std::smatch match;
        const std::string text = out_.str();
        if (!std::regex_search(text, match, std::regex("engine ok, ([0-9]+) bytes"))) return 0;
        return std::stoull(match[1]);
    }

    bool runFolderGone() const {
        const auto base = dir_ / "run" / "mirelo";
        // Tested first because is_empty throws for a path that does not exist.
        if (!std::filesystem::exists(base)) return true;
        return std::filesystem::is_empty(base);
    }

    FixedEnvironment env_;
    std::ostringstream out_;
    std::filesystem::path tone_ = dir_ / "tone.wav";
    std::vector<std::future<void>> players_;
};

TEST_F(SelfCheckOnPulse, BothFlowsWorkingPass) {
    playDuringCheck(PulseDaemon::micFeed);
    playDuringCheck(PulseDaemon::speakers);
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(report(), std::string(header) +
                            "• mic: recording 2s from 'Test Microphone' (same device a real recording would use)\n"
                            "✓ mic: engine ok, N bytes written, peak=P\n"
                            "✓ system audio: capture started and wrote samples\n"
                            "✓ self-check passed — both flows verified on this computer\n");
    EXPECT_GT(peak(), 0.2);
    EXPECT_TRUE(runFolderGone());
    EXPECT_TRUE(log_.contains("recorder: started into audio.caf"));
    EXPECT_TRUE(log_.contains("sysaudio: finalized system.caf"));
}

TEST_F(SelfCheckOnPulse, AMutedMicrophoneIsDead) {
    // The tone is still fed below, so the silence comes from the mute and not from a missing
    // signal.
    daemon_.pactl("set-source-mute " + std::string(PulseDaemon::mic) + " 1");
    playDuringCheck(PulseDaemon::micFeed);
    playDuringCheck(PulseDaemon::speakers);
    EXPECT_EQ(run(), 2);
    EXPECT_EQ(report(), std::string(header) +
                            "• mic: recording 2s from 'Test Microphone' (same device a real recording would use)\n"
                            "⚠ mic: engine ok, N bytes written, peak=P  ← DEAD (no signal at all — dead/hardware-muted "
                            "mic?)\n"
                            "✓ system audio: capture started and wrote samples\n");
    EXPECT_EQ(peak(), 0.0);
    EXPECT_TRUE(runFolderGone());
}

TEST_F(SelfCheckOnPulse, NoSinkToMonitorLeavesTheMicrophoneAloneAndFailsSystemAudio) {
    // The microphone becomes a pipe source (the daemon makes its fifo) fed here; then every
    // sink goes.
    const auto fifo = dir_ / "mic.fifo";
    daemon_.pactl("load-module module-pipe-source source_name=pipemic file=" + fifo.string() +
                  " format=s16le rate=48000 channels=1 " +
                  AudioTools::quoted("source_properties=device.description=PipeMic") + " >/dev/null");
    daemon_.setDefaultSource("pipemic");
    daemon_.pactl("unload-module module-remap-source");
    // Unloading by module name removes every instance, so one call takes all the null sinks and
    // their monitors.
    daemon_.pactl("unload-module module-null-sink");
    std::atomic<bool> feeding{true};
    std::thread feeder([&] {
        // With O_NONBLOCK the open fails at once if the fifo has no reader, and a write to a full
        // pipe returns an error instead of waiting. The loop therefore keeps looking at feeding,
        // and join() cannot hang on a stuck write.
        const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd < 0) return;
        std::vector<std::int16_t> block(480);  // 10 ms
        // Counts on across blocks, so the sine has no jump at their edges. Its amplitude of 9000
        // out of 32768 is about 0.27 of full scale, above the 0.1 asked of peak() below.
        std::int64_t frame = 0;
        while (feeding) {
            for (auto& sample : block)
                sample = static_cast<std::int16_t>(9000 * std::sin(2 * M_PI * 440 * static_cast<double>(frame++) / 48000));
            [[maybe_unused]] const auto written = ::write(fd, block.data(), block.size() * sizeof(std::int16_t));
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ::close(fd);
    });
    const int status = run();
    feeding = false;
    feeder.join();
    EXPECT_EQ(status, 3);
    // The 2 s announced are 2 s of audio (48 kHz mono, kept as 32-bit floats), however late
    // the server's first buffer came.
    EXPECT_GE(bytes(), 2u * 48000 * 4);
    EXPECT_EQ(report(), std::string(header) +
                            "• mic: recording 2s from 'PipeMic' (same device a real recording would use)\n"
                            "✓ mic: engine ok, N bytes written, peak=P\n"
                            "⚠ system audio: could not start (no speaker monitor from the sound server?) — calls "
                            "degrade to mic-only\n");
    EXPECT_GT(peak(), 0.1);
    EXPECT_TRUE(runFolderGone());
    EXPECT_TRUE(log_.contains("sysaudio: no display available; skipping system audio"));
}

TEST_F(SelfCheckOnPulse, AStagedInputIsTheOneNamed) {
    // The part before the equals sign is expected as the uid in the log, the part after it as the
    // name in the report. The exit status is not checked here.
    env_.set("MIRELO_FAKE_INPUTS", "desk-usb=Desk Mic");
    playDuringCheck(PulseDaemon::micFeed);
    playDuringCheck(PulseDaemon::speakers);
    run();
    EXPECT_NE(out_.str().find("• mic: recording 2s from 'Desk Mic' (same device a real recording would use)\n"),
              std::string::npos)
        << out_.str();
    EXPECT_TRUE(log_.contains("recorder: device='Desk Mic' uid=desk-usb"));
    EXPECT_TRUE(runFolderGone());
}

}  // namespace
}  // namespace mirelo
