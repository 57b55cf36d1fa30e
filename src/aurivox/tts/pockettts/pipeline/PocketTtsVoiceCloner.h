#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "aurivox/shared/AppLogger.h"
#include "aurivox/tts/pockettts/assets/PocketTtsVoiceData.h"
#include "platform/coreml/MLModel.h"

namespace aurivox {

// Makes a voice from a short recording: 24 kHz mono, padded or cut to ten seconds, encoded by
// the Mimi encoder into one 1,024-value conditioning vector per 1,920 samples; the vectors of
// the real audio become the voice's prompt, carried into the pack's space by the speaker
// projection when the encoder is not the pack's own. Cloned voices are stored as raw floats.
class PocketTtsVoiceCloner {
public:
    static constexpr int sampleRate = 24'000;
    static constexpr int frameSize = 1'920;
    static constexpr int encoderInputSamples = 240'000;
    static constexpr int maxVoiceFrames = 125;
    static constexpr double minDurationSeconds = 1.0;
    static constexpr double maxDurationSeconds = 10.0;

    // Two 1,024 x 32 row-major matrices: encoder vector -> latent, and latent -> pack values.
    struct SpeakerProjection {
        std::vector<float> encoderRecoverPinv;
        std::vector<float> targetProj;
    };

    static const AppLogger& logger();

    static PocketTtsVoiceData cloneVoice(const std::filesystem::path& recording, const platform::coreml::MLModel& encoder,
                                         const std::optional<SpeakerProjection>& projection);
    static PocketTtsVoiceData cloneVoice(const std::vector<float>& samples, const platform::coreml::MLModel& encoder,
                                         const std::optional<SpeakerProjection>& projection);

    // The recording as mono 32-bit floats at 24 kHz (the model store reads recordings with it).
    static std::vector<float> loadAudio(const std::filesystem::path& recording);

    static void saveVoice(const PocketTtsVoiceData& voice, const std::filesystem::path& file);
    static PocketTtsVoiceData loadVoice(const std::filesystem::path& file);
};

}  // namespace aurivox
