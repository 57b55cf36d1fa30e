#include "app/capture/SelfCheck.h"

#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>

#include "app/capture/AudioInputDevices.h"
#include "app/capture/Recorder.h"
#include "core/audio/AudioLevel.h"
#include "core/audio/CallTracks.h"
#include "core/config/AppConfig.h"
#include "core/config/ConfigStore.h"
#include "platform/foundation/ScratchBase.h"
#include "platform/foundation/Uuid.h"

namespace mirelo {

using platform::foundation::Url;

namespace {

// Removes the run folder however the check ends; a failure to remove it is ignored.
class RunFolder {
public:
    explicit RunFolder(std::filesystem::path path) : path_(std::move(path)) {}
    ~RunFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// How much audio the microphone has delivered, from its buffers on the audio thread.
class HeardAudio {
public:
    void add(std::uint32_t frames, double rate) {
        if (!(rate > 0)) return;
        {
            std::lock_guard guard(lock_);
            seconds_ += frames / rate;
        }
        changed_.notify_all();
    }
    // Until `length` has been heard, or `bound` has passed since the call.
    void waitFor(std::chrono::milliseconds length, std::chrono::milliseconds bound) {
        const double wanted = std::chrono::duration<double>(length).count();
        std::unique_lock held(lock_);
        changed_.wait_for(held, bound, [&] { return seconds_ >= wanted; });
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    double seconds_ = 0;
};

// How long past the announced length a silent device may keep the check waiting.
constexpr std::chrono::milliseconds deliveryAllowance{3000};

}  // namespace

bool SelfCheck::isRequested(const platform::foundation::Environment& environment) {
    return environment.contains("MIRELO_SELFCHECK");
}

int SelfCheck::perform() { return perform(Options{}); }

int SelfCheck::perform(Options options) {
    std::ostream& out = *options.out;
    const auto& env = *options.environment;
    out << "Mirelo self-check — exercising both audio flows (~5s)\n" << std::flush;

    std::filesystem::path base;
    try {
        base = platform::foundation::ScratchBase::prepare(env);
    } catch (const std::exception& error) {
        out << "✗ mic: " << error.what() << "\n" << std::flush;
        return 1;
    }
    // Named now; the recorder creates it.
    const RunFolder folder(base / ("mirelo-selfcheck-" + platform::foundation::Uuid::random().string()));

    if (!Recorder::ensureMicAccess()) {
        out << "✗ mic: access not granted (allow the microphone in your desktop's privacy or sound settings)\n" << std::flush;
        return 1;
    }

    AppConfig config;
    try {
        config = ConfigStore(std::nullopt, env).load();
    } catch (const std::exception&) {
        config = AppConfig::defaultConfig();
    }

    const auto device = AudioInputDevices::resolve(config.favoriteInputUIDs, config.overrideInputUID, {}, {}, env);
    if (!device) {
        out << "✗ mic: no input device resolved\n" << std::flush;
        return 1;
    }
    out << "• mic: recording " << std::chrono::duration<double>(options.recordFor).count() << "s from '"
        << device->name << "' (same device a real recording would use)\n"
        << std::flush;

    Recorder recorder(*device, false, false);
    options.capturer.environment = &env;
    SystemAudioCapturer capturer(options.capturer);

    try {
        recorder.start(Url::fileURL(folder.path(), true));
    } catch (const std::exception& error) {
        out << "✗ mic: " << error.what() << "\n" << std::flush;
        return 1;
    }
    const bool systemStarted = capturer.start(Url::fileURL(folder.path() / CallTracks::systemCaptureName));

    // The sound server delivers the first buffers a while after the stream opens (up to a
    // second), so a fixed sleep would keep well under the time announced. The check waits
    // until the microphone has delivered that much audio, and no longer than a bound past
    // it, so a device that delivers nothing still ends the check.
    const auto heard = std::make_shared<HeardAudio>();
    recorder.setOnBuffer([heard](const platform::avfoundation::AVAudioPCMBuffer& buffer) {
        heard->add(buffer.frameLength(), buffer.format().sampleRate());
    });
    heard->waitFor(options.recordFor, options.recordFor + deliveryAllowance);
    recorder.setOnBuffer(nullptr);

    bool systemCaptured = false;
    if (systemStarted) systemCaptured = capturer.stop().has_value();

    Recording recording;
    try {
        recording = recorder.stop();
    } catch (const std::exception& error) {
        out << "✗ mic: " << error.what() << "\n" << std::flush;
        return 1;
    }

    std::error_code sizeError;
    const auto bytes = std::filesystem::file_size(recording.audioURL.path(), sizeError);
    if (sizeError || bytes == 0) {
        out << "✗ mic: no audio file written\n" << std::flush;
        return 1;
    }

    const float peak = recording.peakLevel.value_or(0.0f);
    const bool dead = peak < AudioLevel::digitalSilencePeak;
    const bool quiet = !dead && peak < AudioLevel::silencePeakThreshold;
    char peakText[32];
    std::snprintf(peakText, sizeof peakText, "%.4f", static_cast<double>(peak));
    out << (dead ? "⚠" : "✓") << " mic: engine ok, " << bytes << " bytes written, peak=" << peakText;
    if (dead) out << "  ← DEAD (no signal at all — dead/hardware-muted mic?)";
    if (quiet) out << "  (quiet room — ambient noise present, device is alive)";
    out << "\n";

    out << (systemCaptured ? "✓" : "⚠") << " system audio: ";
    if (systemCaptured)
        out << "capture started and wrote samples";
    else if (systemStarted)
        out << "started but wrote no samples";
    else
        out << "could not start (no speaker monitor from the sound server?) — calls degrade to mic-only";
    out << "\n" << std::flush;

    if (dead) return 2;
    if (!systemCaptured) return 3;
    out << "✓ self-check passed — both flows verified on this computer\n" << std::flush;
    return 0;
}

}  // namespace mirelo
