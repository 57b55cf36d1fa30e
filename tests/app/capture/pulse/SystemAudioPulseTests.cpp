/*
 * Drives SystemAudioCapturer against a test sound server and checks the file it writes, its
 * timestamps and levels, its log lines and the streams it leaves on the server. A test picks an
 * environment, builds a capturer through options(), calls start() with file(), lets audio arrive
 * and calls stop(), which yields the file's URL or nothing. The environment decides whether the
 * plain stream or the tap engine is tried first, and a failed tap falls back to the stream. Some
 * tests skip the server and hand buffers made by constant() straight to the capturer's stream()
 * callback.
 */
#include "app/capture/pulse/PulseFixture.h"

#include <cstring>
#include <future>
#include <thread>

#include "app/capture/SystemAudioCapturer.h"
#include "platform/avfoundation/AVAudioFormat.h"
#include "platform/avfoundation/SCStream.h"
#include "platform/foundation/FixedEnvironment.h"
#include "support/AudioTools.h"

namespace mirelo {
namespace {

using platform::avfoundation::AVAudioCommonFormat;
using platform::avfoundation::AVAudioFormat;
using platform::avfoundation::CMAudioFormatDescription;
using platform::avfoundation::CMSampleBuffer;
using platform::avfoundation::CMTime;
using platform::avfoundation::SCContentFilter;
using platform::avfoundation::SCStream;
using platform::avfoundation::SCStreamConfiguration;
using platform::avfoundation::SCStreamOutputType;
using platform::foundation::Date;
using platform::foundation::FixedEnvironment;
using platform::foundation::Url;
using testing::PulseDaemon;
namespace AudioTools = testing::AudioTools;

// A ready float buffer whose every sample is `value` (interleaved stereo at 48 kHz).
CMSampleBuffer constant(float value, unsigned frames = 480) {
    const auto format = *AVAudioFormat::make(AVAudioCommonFormat::pcmFormatFloat32, 48000, 2, true);
    CMSampleBuffer buffer(CMAudioFormatDescription(format.streamDescription()), frames, CMTime::make(0, 48000),
                          CMTime::make(1, 48000));
    // frames counts stereo pairs: the default 480 frames are 10 ms, 960 floats or 3840 bytes.
    std::vector<float> samples(std::size_t{frames} * 2, value);
    std::vector<std::byte> data(samples.size() * sizeof(float));
    std::memcpy(data.data(), samples.data(), data.size());
    EXPECT_EQ(buffer.setDataBuffer(std::move(data)), 0);
    return buffer;
}

class SystemAudioOnPulse : public testing::PulseFixture {
protected:
    // Only names the path. A test that expects a capture creates the folder first.
    Url file() const { return Url::fileURL(dir_ / "capture" / "system.caf"); }
    std::filesystem::path speech() {
        const auto path = dir_ / "speech.wav";
        // Synthesised on the first call and reused afterwards, so a test can play the speech and
        // later measure the very same file.
        if (!std::filesystem::exists(path))
            AudioTools::speak(path, "Thanks everyone for joining the call.", "en",
                              48000);
        return path;
    }
    // The record streams of the daemon whose media name is `name`.
    int streamsNamed(const std::string& name) const {
        const std::string listing = daemon_.pactlOutput("list source-outputs");
        // The closing quote is part of the search, so "Mirelo system audio" does not also count
        // the streams named "Mirelo system audio (tap)".
        const std::string needle = "media.name = \"" + name + "\"";
        int count = 0;
        for (auto at = listing.find(needle); at != std::string::npos; at = listing.find(needle, at + 1)) ++count;
        return count;
    }
    // Looks at connections rather than streams, so it also notices a client that closed its stream
    // but stayed connected.
    bool clientNamed(const std::string& name) const {
        return daemon_.pactlOutput("list clients").find("application.name = \"" + name + "\"") != std::string::npos;
    }
    // Removes every sink: the microphone's remap and both null sinks.
    void removeSinks() const {
        daemon_.pactl("unload-module module-remap-source");
        daemon_.pactl("unload-module module-null-sink");
    }
    SystemAudioCapturer::Options options(const FixedEnvironment& env) const {
        SystemAudioCapturer::Options o;
        // Only the address is stored, so the environment must outlive the options and the capturer
        // made from them. The fixture's two members do.
        o.environment = &env;
        return o;
    }
    // Index of the first message containing the piece, or the number of messages if there is none.
    // Comparing two positions therefore fails when the earlier piece is missing, but not when the
    // later one is: with five messages, a warning at 3 and no finalized line, 3 < 5 still holds.
    // That is why a test may also check the later position against the size.
    std::size_t position(const std::string& piece) const {
        const auto messages = log_.messages();
        for (std::size_t i = 0; i < messages.size(); ++i)
            if (messages[i].find(piece) != std::string::npos) return i;
        return messages.size();
    }

    FixedEnvironment noTap_;
    // With this variable defined, start() tries the tap engine before the stream.
    FixedEnvironment forceTap_{{"MIRELO_FORCE_TAP", ""}};
};

TEST_F(SystemAudioOnPulse, SpeechPlayedToTheSinkLandsInSystemCaf) {
    std::filesystem::create_directories(dir_ / "capture");
    SystemAudioCapturer capturer(options(noTap_));
    // Atomic because the callback may run on another thread than the test.
    std::atomic<int> handed{0};
    capturer.setOnSampleBuffer([&](const CMSampleBuffer&) { ++handed; });
    const Date before = Date::now();
    ASSERT_TRUE(capturer.start(file()));
    daemon_.play(speech(), PulseDaemon::speakers);
    // Only checked for not being negative: a level falls to 0 half a second after its last buffer,
    // so the value depends on when the speech ended.
    const float level = capturer.level();
    const auto url = capturer.stop();

    ASSERT_TRUE(url.has_value());
    EXPECT_EQ(*url, file());
    const auto path = url->path();
    EXPECT_EQ(AudioTools::probeSampleRate(path), 48000);
    EXPECT_EQ(AudioTools::probeChannels(path), 2);
    EXPECT_EQ(AudioTools::probeCodec(path), "pcm_s16le");
    const double seconds = AudioTools::probeDuration(path);
    // Leaves 0.3 s for audio lost at the edges: 2.5 s of speech needs more than 2.2 s in the file.
    EXPECT_GT(seconds, AudioTools::probeDuration(speech()) - 0.3);
    EXPECT_GT(AudioTools::rms(AudioTools::decodeFirstChannel(path, 48000), 48000, 0, seconds), 0.01);

    ASSERT_TRUE(capturer.firstSampleAt().has_value());
    EXPECT_GE(capturer.firstSampleAt()->secondsSinceReferenceDate(), before.secondsSinceReferenceDate());
    ASSERT_TRUE(capturer.lastAudibleAt().has_value());
    EXPECT_GE(capturer.lastAudibleAt()->secondsSinceReferenceDate(), capturer.firstSampleAt()->secondsSinceReferenceDate());
    EXPECT_GE(level, 0.0f);
    EXPECT_GT(handed.load(), 10);
    EXPECT_EQ(capturer.outputURL(), file());  // kept after the stop
    EXPECT_TRUE(log_.contains("sysaudio: capturing system audio (other participants) → system.caf"));
    EXPECT_TRUE(log_.contains("sysaudio: finalized system.caf"));
    EXPECT_FALSE(log_.contains("pure silence"));
    // The tap lines all contain this word, so its absence shows that the tap engine was not even
    // tried.
    EXPECT_FALSE(log_.contains("tap")) << ::testing::PrintToString(log_.messages());
    EXPECT_EQ(daemon_.sourceOutputCount(), 0);
}

TEST_F(SystemAudioOnPulse, ASilentSinkWarnsBeforeTheFinalizedLine) {
    std::filesystem::create_directories(dir_ / "capture");
    SystemAudioCapturer capturer(options(noTap_));
    ASSERT_TRUE(capturer.start(file()));
    // The monitor of an idle null sink still delivers buffers of silence. The first sample is
    // therefore timed while the audible time stays empty.
    PulseDaemon::waitFor([&] { return capturer.firstSampleAt().has_value(); });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const auto url = capturer.stop();
    ASSERT_TRUE(url.has_value());
    EXPECT_FALSE(capturer.lastAudibleAt().has_value());
    EXPECT_TRUE(capturer.firstSampleAt().has_value());
    const auto warning = position("sysaudio: track is pure silence — if other participants were talking, the call "
                                  "probably played to another output than the default one, whose monitor Mirelo "
                                  "records (check your sound settings).");
    const auto finalized = position("sysaudio: finalized system.caf");
    EXPECT_LT(warning, finalized) << ::testing::PrintToString(log_.messages());
    EXPECT_LT(finalized, log_.messages().size());
}

TEST_F(SystemAudioOnPulse, ForcingTheTapCapturesInTheMonitorsOwnFormat) {
    std::filesystem::create_directories(dir_ / "capture");
    SystemAudioCapturer capturer(options(forceTap_));
    std::atomic<double> rate{0};
    std::atomic<int> timescale{0};
    // Keeps the format of the latest buffer, seen before the file's conversion to 48 kHz, for
    // comparison with the sink's own rate after the stop.
    capturer.setOnSampleBuffer([&](const CMSampleBuffer& buffer) {
        rate = buffer.formatDescription()->streamBasicDescription()->mSampleRate;
        timescale = buffer.duration().timescale;
    });
    ASSERT_TRUE(capturer.start(file()));
    EXPECT_EQ(streamsNamed("Mirelo system audio (tap)"), 1);
    daemon_.play(speech(), PulseDaemon::speakers);
    const auto url = capturer.stop();
    ASSERT_TRUE(url.has_value());
    EXPECT_TRUE(log_.contains("sysaudio: capturing system audio (other participants) via the tap engine → system.caf"));
    EXPECT_FALSE(log_.contains("tap engine unavailable"));
    // The speakers sink runs at the daemon's default rate; the file is 48 kHz whatever it is.
    const std::string spec = daemon_.pactlOutput("list short sinks");
    // pactl prints the rate inside the sample spec, so a rate of 44100 is looked up as "44100Hz".
    EXPECT_NE(spec.find(std::to_string(static_cast<int>(rate.load())) + "Hz"), std::string::npos) << spec;
    EXPECT_EQ(timescale.load(), static_cast<int>(rate.load()));
    EXPECT_EQ(AudioTools::probeSampleRate(url->path()), 48000);
    EXPECT_EQ(AudioTools::probeChannels(url->path()), 2);
    const double seconds = AudioTools::probeDuration(url->path());
    EXPECT_GT(AudioTools::rms(AudioTools::decodeFirstChannel(url->path(), 48000), 48000, 0, seconds), 0.01);
    EXPECT_EQ(daemon_.sourceOutputCount(), 0);
    EXPECT_FALSE(clientNamed("Mirelo system-audio tap"));
}

// One failing step: the suffix of the test's name, the step that is made to fail, and the words
// its log line has after "sysaudio: tap ".
struct TapFailure {
    const char* name;
    SystemAudioTap::Step step;
    const char* line;
};

class TapFailures : public SystemAudioOnPulse, public ::testing::WithParamInterface<TapFailure> {};

TEST_P(TapFailures, AFailedStepLogsItsLineUndoesAndFallsBackToTheStream) {
    const auto& c = GetParam();
    std::filesystem::create_directories(dir_ / "capture");
    auto o = options(forceTap_);
    std::atomic<bool> sawLaterStep{false};
    // Asked for each step's status: 0 lets it go on, and -7 fails it and reappears in the log
    // line. For aggregate, tap and format pass, aggregate fails, and a question about ioProc or
    // start would set sawLaterStep. The comparison relies on the Step values being declared in the
    // order the steps run.
    o.tapFault = [&](SystemAudioTap::Step step) {
        if (static_cast<int>(step) > static_cast<int>(c.step)) sawLaterStep = true;
        return step == c.step ? -7 : 0;
    };
    SystemAudioCapturer capturer(o);
    // Still succeeds, because the stream takes over from the failed tap.
    ASSERT_TRUE(capturer.start(file()));
    EXPECT_FALSE(sawLaterStep.load());
    EXPECT_EQ(log_.count(std::string("sysaudio: tap ") + c.line + " (-7)"), 1) << ::testing::PrintToString(log_.messages());
    EXPECT_EQ(log_.count("sysaudio: tap engine unavailable — trying the system-audio stream"), 1);
    EXPECT_EQ(log_.count("sysaudio: capturing system audio (other participants) → system.caf"), 1);
    EXPECT_LT(position(c.line), position("tap engine unavailable"));
    EXPECT_LT(position("tap engine unavailable"), position("capturing system audio"));
    // Undone: only the stream's record stream is there, and the tap's connection is gone.
    EXPECT_EQ(streamsNamed("Mirelo system audio (tap)"), 0);
    EXPECT_EQ(streamsNamed("Mirelo system audio"), 1);
    EXPECT_FALSE(clientNamed("Mirelo system-audio tap"));
    EXPECT_TRUE(PulseDaemon::waitFor([&] { return capturer.firstSampleAt().has_value(); }));
    EXPECT_TRUE(capturer.stop().has_value());
}

// The last argument names each case after its step, so a failure shows up under a name ending in
// /ioProc, for example. Such names must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Steps, TapFailures,
    ::testing::Values(TapFailure{"tap", SystemAudioTap::Step::tap, "creation failed"},
                      TapFailure{"format", SystemAudioTap::Step::format, "format unreadable"},
                      TapFailure{"aggregate", SystemAudioTap::Step::aggregate, "aggregate failed"},
                      TapFailure{"ioProc", SystemAudioTap::Step::ioProc, "IO proc failed"},
                      TapFailure{"start", SystemAudioTap::Step::start, "start failed"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SystemAudioOnPulse, NoSinkMeansNoDisplayAndNoCapture) {
    removeSinks();
    // The log is shared by both rounds, so the counts below are sums. Each round finds no display
    // and captures no samples, while the two tap lines come from the forceTap_ round alone.
    for (const auto* env : {&noTap_, &forceTap_}) {
        SystemAudioCapturer capturer(options(*env));
        EXPECT_FALSE(capturer.start(file()));
        EXPECT_FALSE(capturer.stop().has_value());
    }
    EXPECT_EQ(log_.count("sysaudio: no display available; skipping system audio"), 2);
    EXPECT_EQ(log_.count("sysaudio: tap creation failed (0)"), 1);
    EXPECT_EQ(log_.count("sysaudio: tap engine unavailable — trying the system-audio stream"), 1);
    EXPECT_EQ(log_.count("sysaudio: no system-audio samples captured"), 2);
    EXPECT_FALSE(std::filesystem::exists(file().path()));
}

TEST_F(SystemAudioOnPulse, AStreamEndedByTheServerIsLoggedAndWhatWasWrittenIsKept) {
    std::filesystem::create_directories(dir_ / "capture");
    SystemAudioCapturer capturer(options(noTap_));
    ASSERT_TRUE(capturer.start(file()));
    // Something must have been captured before the sinks go, or there would be no file for stop()
    // to keep.
    ASSERT_TRUE(PulseDaemon::waitFor([&] { return capturer.firstSampleAt().has_value(); }));
    daemon_.pactl("unload-module module-remap-source");
    daemon_.pactl("unload-module module-null-sink");
    // The server ends the stream asynchronously, so the line has to be awaited before stop() is
    // called.
    EXPECT_TRUE(PulseDaemon::waitFor([&] { return log_.contains("sysaudio: stream stopped with error: "); }))
        << ::testing::PrintToString(log_.messages());
    EXPECT_EQ(capturer.stop(), file());
    EXPECT_EQ(AudioTools::probeSampleRate(file().path()), 48000);
}

TEST_F(SystemAudioOnPulse, AStopDuringAPendingStartWins) {
    std::filesystem::create_directories(dir_ / "capture");
    auto o = options(noTap_);
    // Holds start() open long enough for stop() to arrive in between. The record stream already
    // exists on the server by then, which is how the wait below knows that the start is under way.
    o.streamStartDelay = std::chrono::milliseconds(600);
    SystemAudioCapturer capturer(o);
    // start() blocks, so it needs its own thread. The future is declared after the capturer and so
    // destroyed first, which makes an early return wait for start() before the capturer goes.
    auto started = std::async(std::launch::async, [&] { return capturer.start(file()); });
    ASSERT_TRUE(PulseDaemon::waitFor([&] { return daemon_.sourceOutputCount() == 1; }));
    EXPECT_FALSE(capturer.stop().has_value());
    EXPECT_FALSE(started.get());
    EXPECT_EQ(daemon_.sourceOutputCount(), 0);
    EXPECT_FALSE(std::filesystem::exists(file().path()));
    EXPECT_TRUE(log_.contains("sysaudio: stopped while starting; nothing captured"));
    EXPECT_FALSE(capturer.start(file()));  // one capture per capturer
}

TEST_F(SystemAudioOnPulse, AWriterThatFailsMidCaptureGivesNoFile) {
    std::filesystem::create_directories(dir_ / "capture");
    SystemAudioCapturer capturer(options(noTap_));
    ASSERT_TRUE(capturer.start(file()));
    ASSERT_TRUE(PulseDaemon::waitFor([&] { return capturer.firstSampleAt().has_value(); }));
    // A buffer the writer cannot take fails it; later buffers are dropped.
    SCStream stream(SCContentFilter({}), SCStreamConfiguration{}, nullptr);
    capturer.stream(stream, CMSampleBuffer(CMAudioFormatDescription(), 16, std::vector<std::byte>(64)),
                    SCStreamOutputType::audio);
    // Time for more real buffers to arrive after the failure, so that they are shown not to revive
    // the writer.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(capturer.stop().has_value());
    EXPECT_TRUE(log_.contains("sysaudio: could not write system.caf (")) << ::testing::PrintToString(log_.messages());
    EXPECT_FALSE(log_.contains("sysaudio: finalized"));
}

TEST_F(SystemAudioOnPulse, LevelsMoveTheAudibleTimeOnlyAboveTheThresholdAndFadeAfterHalfASecond) {
    std::filesystem::create_directories(dir_ / "capture");
    // The capturer's clock, which moves only when the test moves it. It is atomic because the
    // capture may read it from another thread.
    std::atomic<double> now{Date::now().secondsSinceReferenceDate()};
    auto o = options(noTap_);
    o.now = [&] { return Date::fromReferenceSeconds(now.load()); };
    SystemAudioCapturer capturer(o);
    ASSERT_TRUE(capturer.start(file()));
    ASSERT_TRUE(PulseDaemon::waitFor([&] { return capturer.firstSampleAt().has_value(); }));
    const Date first = *capturer.firstSampleAt();
    // From here on only the buffers below arrive: a suspended sink's monitor sends nothing.
    daemon_.pactl("suspend-sink " + std::string(PulseDaemon::speakers) + " 1");
    // Lets buffers already on their way arrive before the test sends its own.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    SCStream stream(SCContentFilter({}), SCStreamConfiguration{}, nullptr);

    // Moves the clock off the first sample's time, so that a firstSampleAt() wrongly set again
    // would show.
    now = now + 1;
    // Exactly at the threshold, which does not count as audible; 0.0101 further down is just above
    // it and does. In a constant buffer peak and RMS are equal, so the numbers hold for either
    // measure.
    capturer.stream(stream, constant(0.01f), SCStreamOutputType::audio);
    EXPECT_FALSE(capturer.lastAudibleAt().has_value());
    capturer.stream(stream, constant(0.3f), SCStreamOutputType::screen);  // not audio: ignored
    EXPECT_FALSE(capturer.lastAudibleAt().has_value());
    capturer.stream(stream, constant(0.0101f), SCStreamOutputType::audio);
    ASSERT_TRUE(capturer.lastAudibleAt().has_value());
    EXPECT_EQ(capturer.lastAudibleAt()->secondsSinceReferenceDate(), now.load());
    EXPECT_EQ(capturer.firstSampleAt(), first);  // set by the first buffer only

    // Has a format and a frame count but no data buffer, unlike those from constant(), so it is
    // not ready.
    CMSampleBuffer notReady(constant(0.5f).formatDescription() ? *constant(0.5f).formatDescription()
                                                               : CMAudioFormatDescription(),
                            480, CMTime::make(0, 1), CMTime::make(1, 48000));
    capturer.stream(stream, notReady, SCStreamOutputType::audio);  // dropped
    EXPECT_EQ(capturer.lastAudibleAt()->secondsSinceReferenceDate(), now.load());

    capturer.stream(stream, constant(0.8f), SCStreamOutputType::audio);
    EXPECT_EQ(capturer.levelAt().secondsSinceReferenceDate(), now.load());
    EXPECT_FLOAT_EQ(capturer.levelValue(), 0.8f);
    const double at = now.load();
    // The two readings lie 10 ms either side of the half-second limit, clear of rounding at 0.5
    // itself. level() drops to 0 after it, while levelValue() keeps the last measured 0.8, so the
    // fade depends on the time of reading and needs no new buffer.
    now = at + 0.49;
    EXPECT_FLOAT_EQ(capturer.level(), 0.8f);
    now = at + 0.51;
    EXPECT_EQ(capturer.level(), 0.0f);
    EXPECT_FLOAT_EQ(capturer.levelValue(), 0.8f);
    EXPECT_TRUE(capturer.stop().has_value());
    EXPECT_TRUE(capturer.lastAudibleAt().has_value());  // kept after the stop
}

}  // namespace
}  // namespace mirelo
