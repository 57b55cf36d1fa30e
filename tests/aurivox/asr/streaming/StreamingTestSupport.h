#pragma once

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "aurivox/asr/TdtTestSupport.h"
#include "aurivox/shared/TokenTiming.h"
#include "platform/avfoundation/AVAudioFormat.h"
#include "platform/avfoundation/AVAudioPCMBuffer.h"
#include "platform/coreml/MLModel.h"
#include "platform/coreml/MLMultiArray.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Json.h"
#include "support/FloatFiles.h"

// The generated streaming bundles (tests/aurivox/asr/make_streaming_models.py): tone-coded
// model folders in which ToneSegment{id} (a sine of 10·id Hz, see toneAudio) is the token id,
// silence is blank, and a tone is emitted once, at its first frame.
namespace aurivox::testing {

inline constexpr int eouTone = 750;      // the end-of-utterance token in the end-of-utterance sets
inline constexpr int missingToneId = 650;  // a tone whose id the vocabularies lack
inline constexpr int eouChannels = 1025;   // the end-of-utterance encoder's width

inline std::filesystem::path streamingModels(const std::string& path = "") {
    return std::filesystem::path(AURIVOX_STREAMING_TEST_MODELS) / path;
}
inline std::filesystem::path eouSet(const std::string& size) { return streamingModels("eou/" + size); }
inline std::filesystem::path eouVariant(const std::string& name) {
    return streamingModels("eou/variants/" + name + ".mlmodelc");
}
inline std::filesystem::path nemotronSet(int chunkMs) {
    return streamingModels("nemotron/nemotron_coreml_" + std::to_string(chunkMs) + "ms");
}
inline std::filesystem::path nemotronVariant(const std::string& name) {
    return streamingModels("nemotron/variants/" + name + ".mlmodelc");
}
inline std::shared_ptr<platform::coreml::MLModel> loadBundle(const std::filesystem::path& bundle) {
    return platform::coreml::MLModel::load(bundle);
}

// A copy of a generated folder at `at`, with the bundles (or files) of `replace` put in place
// of, or beside, the folder's own: relative path in the folder to the source path.
inline std::filesystem::path assembleFolder(const std::filesystem::path& from, const std::filesystem::path& at,
                                            const std::map<std::string, std::filesystem::path>& replace = {}) {
    namespace fs = std::filesystem;
    fs::create_directories(at.parent_path());
    fs::copy(from, at, fs::copy_options::recursive);
    for (const auto& [name, source] : replace) {
        fs::remove_all(at / name);
        fs::create_directories((at / name).parent_path());
        fs::copy(source, at / name, fs::copy_options::recursive);
    }
    return at;
}

// Emitted tokens as (id, start seconds), each lasting one 80 ms frame, at confidence 1.
using Tokens = std::vector<std::pair<int, double>>;

inline void expectTokens(const std::vector<TokenTiming>& timings, const Tokens& expected) {
    ASSERT_EQ(timings.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(timings[i].tokenId, expected[i].first) << i;
        EXPECT_NEAR(timings[i].startTime, expected[i].second, 1e-9) << i;
        EXPECT_NEAR(timings[i].endTime, expected[i].second + 0.08, 1e-9) << i;
        EXPECT_EQ(timings[i].confidence, 1.0f);
    }
}

// A mono buffer of 32-bit float samples at `rate`.
inline platform::avfoundation::AVAudioPCMBuffer floatBuffer(const std::vector<float>& samples, double rate = 16000) {
    using namespace platform::avfoundation;
    const auto format = AVAudioFormat::standard(rate, 1);
    auto buffer = AVAudioPCMBuffer::make(*format, static_cast<AVAudioFrameCount>(std::max<std::size_t>(samples.size(), 1)));
    if (!samples.empty()) std::memcpy(buffer->floatChannelData()[0], samples.data(), samples.size() * sizeof(float));
    buffer->setFrameLength(static_cast<AVAudioFrameCount>(samples.size()));
    return *buffer;
}

// A buffer the speech package's converter refuses: three channels of 16-bit integers.
inline platform::avfoundation::AVAudioPCMBuffer unconvertibleBuffer() {
    using namespace platform::avfoundation;
    const auto format = AVAudioFormat::make(AVAudioCommonFormat::pcmFormatInt16, 16000, 3, true);
    auto buffer = AVAudioPCMBuffer::make(*format, 160);
    buffer->setFrameLength(160);
    return *buffer;
}

// Channel scores of encoder frames, as the tone-coded joints read them: frame t holds
// `scores[t]` (channel to value), every other channel 0.
using FrameScores = std::vector<std::map<int, float>>;

inline platform::coreml::MLMultiArrayPtr encoderFrames(const FrameScores& scores, int channels = eouChannels) {
    using platform::coreml::MLMultiArray;
    const auto frames = static_cast<std::int64_t>(scores.size());
    auto array = MLMultiArray::make({1, channels, frames}, platform::coreml::MLMultiArrayDataType::float32);
    for (std::int64_t t = 0; t < frames; ++t)
        for (const auto& [channel, value] : scores[static_cast<std::size_t>(t)]) array->setValue(channel * frames + t, value);
    return array;
}

// The numpy reference log-mel frames of one window of mel/signal.f32, frame-major.
struct MelReference {
    std::size_t start = 0, count = 0, size = 0;
    int frames = 0;
    std::vector<float> values;
};

using mirelo::testing::readFloats;

inline const std::vector<float>& melSignal() {
    static const std::vector<float> signal = readFloats(streamingModels("mel/signal.f32"));
    return signal;
}

inline MelReference melReference(const std::string& name) {
    const auto listing =
        platform::foundation::JsonText::parse(platform::foundation::FileIO::read(streamingModels("mel/references.json")));
    const auto& entry = listing.at(name);
    MelReference reference;
    reference.start = entry.at("start").get<std::size_t>();
    reference.count = entry.at("count").get<std::size_t>();
    reference.size = entry.at("size").get<std::size_t>();
    reference.frames = entry.at("frames").get<int>();
    reference.values = readFloats(streamingModels("mel/" + name + ".f32"));
    return reference;
}

// The reference's samples: signal[start, start + count).
inline std::vector<float> melSamples(const MelReference& reference) {
    const auto& signal = melSignal();
    return std::vector<float>(signal.begin() + static_cast<std::ptrdiff_t>(reference.start),
                              signal.begin() + static_cast<std::ptrdiff_t>(reference.start + reference.count));
}

}  // namespace aurivox::testing
