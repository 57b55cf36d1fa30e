/*
 * Produces a complete utterance by draining the frame stream on the calling thread, then
 * optionally post-processing the samples and encoding them as WAV. The overload taking a voice
 * name only resolves the voice and passes on to the one taking voice data. Post-processing waits
 * until all frames have been joined, so it works on the whole signal and not frame by frame.
 */
#include "aurivox/tts/pockettts/pipeline/PocketTtsSynthesizerUtterance.h"

#include <chrono>
#include <cstdio>
#include <utility>
#include <vector>

#include "aurivox/shared/AudioWAV.h"
#include "aurivox/tts/pockettts/PocketTtsConstants.h"
#include "aurivox/tts/pockettts/pipeline/PocketTtsModelStore.h"
#include "aurivox/tts/pockettts/pipeline/PocketTtsSynthesizerContext.h"
#include "aurivox/tts/pockettts/pipeline/PocketTtsSynthesizerLogger.h"
#include "aurivox/tts/pockettts/pipeline/PocketTtsSynthesizerStreaming.h"
#include "aurivox/tts/shared/AudioPostProcessor.h"

namespace aurivox::PocketTtsSynthesizer {

namespace {

constexpr float deEssAmountDb = -3.0F;

// Formats log figures, for example 3.14159 as "3.14"; snprintf keeps within the buffer and cuts
// off longer text.
std::string twoDecimals(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.2f", value);
    return buffer;
}

}  // namespace

SynthesisResult synthesize(const std::string& text, const std::string& voice, float temperature,
                           std::optional<std::uint64_t> seed, bool deEss, std::int64_t maxTokensPerChunk,
                           PocketTtsLanguage language, std::stop_token stop) {
    PocketTtsModelStore& store = requireModelStore();
    const PocketTtsVoiceData voiceData = store.voiceData(voice);
    return synthesize(text, voiceData, temperature, seed, deEss, maxTokensPerChunk, language, std::move(stop));
}

SynthesisResult synthesize(const std::string& text, const PocketTtsVoiceData& voiceData, float temperature,
                           std::optional<std::uint64_t> seed, bool deEss, std::int64_t maxTokensPerChunk,
                           PocketTtsLanguage language, std::stop_token stop) {
    {
        std::string line = "PocketTTS synthesizing with custom voice: '";
        line += text;
        line += "'";
        logger().info(line);
    }
    // Started before the stream is created, so the logged time includes set-up as well as
    // generation, but not post-processing or WAV encoding.
    const auto start = std::chrono::steady_clock::now();
    const auto stream = synthesizeStreaming(text, voiceData, temperature, seed, maxTokensPerChunk, language, stop);

    SynthesisResult result;
    // An empty result from next marks the end of the stream. An error leaves through this loop, so
    // the samples gathered so far are dropped with result.
    while (auto frame = stream->next()) {
        result.samples.insert(result.samples.end(), frame->samples.begin(), frame->samples.end());
        ++result.frameCount;
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    {
        std::string line = "Generated ";
        line += std::to_string(result.frameCount);
        line += " frames in ";
        line += twoDecimals(elapsed.count());
        line += "s";
        logger().info(line);
    }
    const auto sampleRate = static_cast<float>(PocketTtsConstants::audioSampleRate);
    // Changes the samples in place before encoding, so the returned samples and the WAV data both
    // carry the effect.
    if (deEss) AudioPostProcessor::applyTtsPostProcessing(result.samples, sampleRate, deEssAmountDb, false);
    result.audio = AudioWAV::data(result.samples, PocketTtsConstants::audioSampleRate, true);
    {
        std::string line = "Audio duration: ";
        // The cast makes this a floating-point division. For example, 25 frames of 1,920 samples
        // are 48,000 samples, logged as 2.00s at 24 kHz.
        line += twoDecimals(static_cast<double>(result.samples.size()) / PocketTtsConstants::audioSampleRate);
        line += "s";
        logger().info(line);
    }
    return result;
}

}  // namespace aurivox::PocketTtsSynthesizer
