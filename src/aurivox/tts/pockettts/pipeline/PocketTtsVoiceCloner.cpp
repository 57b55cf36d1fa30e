/*
 * Turns a recording into the conditioning frames of a voice, and stores such frames as bare floats
 * or reads them back. A path is decoded by loadAudio and then takes the same route as ready
 * samples: length check, projection check, a fixed-size encoder input, one prediction, then
 * extraction of the frames the real audio covers. The output's rank and sizes are checked before
 * its values are read, and a given projection is applied last. A saved voice has no header, so
 * loadVoice works out the frame count from the file size. The checks made here report through
 * PocketTTSError::processingFailed.
 */
#include "aurivox/tts/pockettts/pipeline/PocketTtsVoiceCloner.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <exception>
#include <map>
#include <string>

#include "aurivox/shared/AudioConverter.h"
#include "aurivox/shared/LogCategory.h"
#include "aurivox/tts/pockettts/PocketTTSError.h"
#include "aurivox/tts/pockettts/pipeline/detail/PocketTtsClonerConditioning.h"
#include "platform/avfoundation/AVAudioFormat.h"
#include "platform/coreml/MLDictionaryFeatureProvider.h"
#include "platform/coreml/MLMultiArray.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/LocalizedDescription.h"

namespace aurivox {

namespace {

namespace fs = std::filesystem;
namespace Conditioning = detail::PocketTtsClonerConditioning;
using platform::coreml::MLDictionaryFeatureProvider;
using platform::coreml::MLFeatureValue;
using platform::coreml::MLMultiArray;
using platform::coreml::MLMultiArrayDataType;
using platform::foundation::FileIO;

// loadVoice divides by this width to turn a value count into frames, and cloneVoice demands it of
// the encoder's frames when a projection is to be applied.
constexpr std::size_t embeddingDim = 1'024;

// Rounds to the nearest tenth rather than cutting: 1.26 becomes "1.3".
std::string oneDecimal(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

// Whole units of 1,024 bytes, rounded down, so anything under 1,024 bytes shows as 0.
std::string kilobytes(std::size_t bytes) { return std::to_string(bytes / 1'024); }

// Reverses the four bytes: 0x11223344 becomes 0x44332211. It is its own inverse, so writing and
// reading can share it.
std::uint32_t byteSwapped(std::uint32_t value) {
    return (value >> 24) | ((value >> 8) & 0xFF00U) | ((value << 8) & 0xFF0000U) | (value << 24);
}

// Raw little-endian 32-bit floats, whatever the machine's byte order.
std::string littleEndianBytes(const std::vector<float>& values) {
    std::string bytes;
    bytes.reserve(values.size() * sizeof(float));
    for (const float value : values) {
        // The swap works on the bit pattern, not on the number: 1.0F is 0x3F800000 and is stored
        // as the bytes 00 00 80 3F.
        auto bits = std::bit_cast<std::uint32_t>(value);
        if constexpr (std::endian::native == std::endian::big) bits = byteSwapped(bits);
        char four[sizeof bits];
        std::memcpy(four, &bits, sizeof bits);
        bytes.append(four, sizeof four);
    }
    return bytes;
}

// The caller must make sure that bytes holds at least count x 4 bytes, because the copy does not
// check it. loadVoice derives count from the size of the same string.
std::vector<float> littleEndianFloats(const std::string& bytes, std::size_t count) {
    std::vector<float> values(count);
    if (count > 0) std::memcpy(values.data(), bytes.data(), count * sizeof(float));
    if constexpr (std::endian::native == std::endian::big) {
        for (auto& value : values) value = std::bit_cast<float>(byteSwapped(std::bit_cast<std::uint32_t>(value)));
    }
    return values;
}

// Sizes {1, 125, 1024} give "[1, 125, 1024]"; an empty shape gives "[]".
std::string shapeText(const std::vector<std::int64_t>& shape) {
    std::string text = "[";
    for (std::size_t i = 0; i < shape.size(); ++i) {
        if (i > 0) text += ", ";
        text += std::to_string(shape[i]);
    }
    text += "]";
    return text;
}

}  // namespace

// The logger is built on the first call, exactly once even if threads race for it, and is then
// shared by all callers.
const AppLogger& PocketTtsVoiceCloner::logger() {
    static const AppLogger instance(LogCategory::pocketTtsVoiceCloner);
    return instance;
}

// The whole recording is decoded first, so an unreadable file is reported before the projection is
// checked or the encoder runs.
PocketTtsVoiceData PocketTtsVoiceCloner::cloneVoice(const fs::path& recording,
                                                    const platform::coreml::MLModel& encoder,
                                                    const std::optional<SpeakerProjection>& projection) {
    return cloneVoice(loadAudio(recording), encoder, projection);
}

// The samples must already be 24 kHz mono: nothing here resamples, and the duration is taken from
// their count alone.
PocketTtsVoiceData PocketTtsVoiceCloner::cloneVoice(const std::vector<float>& samples,
                                                    const platform::coreml::MLModel& encoder,
                                                    const std::optional<SpeakerProjection>& projection) {
    // Dividing as double keeps the fraction: 23,999 samples come out just under 1.0 and are
    // refused, 24,000 pass.
    const double duration = static_cast<double>(samples.size()) / sampleRate;
    if (duration < minDurationSeconds) {
        std::string text = "Audio too short for voice cloning: ";
        text += oneDecimal(duration);
        text += "s (minimum 1.0s required)";
        throw PocketTTSError::processingFailed(text);
    }
    // A projection that cannot be applied is refused before the encoder runs.
    if (projection) Conditioning::checkProjection(*projection);

    // This cap bounds the copy into the encoder input and, later, the number of frames kept:
    // 300,000 samples count as 240,000.
    const std::size_t used = std::min(samples.size(), static_cast<std::size_t>(encoderInputSamples));
    {
        std::string line = "Encoding ";
        line += std::to_string(used);
        line += " samples (";
        line += oneDecimal(duration);
        line += "s) padded/truncated to 240000";
        logger().info(line);
    }
    // Zero padding up to ten seconds; everything after ten seconds is left out.
    auto audio = MLMultiArray::make({1, 1, encoderInputSamples}, MLMultiArrayDataType::float32);
    std::memcpy(audio->dataPointer(), samples.data(), used * sizeof(float));

    // The names "audio" and "conditioning" must match the encoder model's own input and output
    // names.
    const MLDictionaryFeatureProvider input({{"audio", MLFeatureValue(audio)}});
    const auto outputs = encoder.prediction(input);
    const auto feature = outputs->featureValue("conditioning");
    if (!feature || !feature->multiArrayValue())
        throw PocketTTSError::processingFailed("Failed to get conditioning output from encoder");
    const MLMultiArray& conditioning = *feature->multiArrayValue();

    const auto& shape = conditioning.shape();
    // The rank has to be settled before shape[1] and shape[2] are read below.
    if (shape.size() != 3) {
        std::string text = "Conditioning output has rank ";
        text += std::to_string(shape.size());
        text += ", expected 3";
        throw PocketTTSError::processingFailed(text);
    }
    const std::int64_t frames = shape[1];
    const std::int64_t embDim = shape[2];
    // Rounds up so that a partly filled last frame is kept: 24,000 samples are 12.5 frames and
    // give 13, while 240,000 give exactly 125. Frames that hold nothing but padding are left out.
    const auto covering = static_cast<std::int64_t>((used + frameSize - 1) / frameSize);
    // The encoder may return fewer frames than the audio covers, and extraction must not ask for
    // more than it returned.
    const std::int64_t voiceFrames = std::min(covering, frames);
    {
        std::string line = "Encoded ";
        line += std::to_string(frames);
        line += " frames, using ";
        line += std::to_string(voiceFrames);
        logger().info(line);
    }
    // A voice needs at least one frame of values; an empty output would make a voice no file can hold.
    if (shape[0] < 1 || voiceFrames < 1 || embDim < 1) {
        std::string text = "Conditioning output ";
        text += shapeText(shape);
        text += " holds no frames";
        throw PocketTTSError::processingFailed(text);
    }
    // The projection matrices have 1,024 rows, so another width cannot be multiplied. Without a
    // projection the encoder's width is taken as it is.
    if (projection && embDim != static_cast<std::int64_t>(embeddingDim)) {
        std::string text = "Speaker projection needs conditioning frames of 1024 values, got ";
        text += std::to_string(embDim);
        throw PocketTTSError::processingFailed(text);
    }

    // The values come back packed, frame after frame, whatever strides the encoder's array has.
    auto values = Conditioning::extractConditioning(conditioning, voiceFrames, embDim);
    const std::int64_t expected = voiceFrames * embDim;
    if (static_cast<std::int64_t>(values.size()) != expected) {
        std::string text = "Conditioning extraction mismatch: got ";
        text += std::to_string(values.size());
        text += ", expected ";
        text += std::to_string(expected);
        throw PocketTTSError::processingFailed(text);
    }
    // Reprojection keeps the count, since the width was checked to be 1,024, so promptLength below
    // still fits the values.
    if (projection) values = Conditioning::reproject(values, voiceFrames, *projection);

    // Only the prompt and its length are set; the other members keep their defaults.
    PocketTtsVoiceData voice;
    voice.audioPrompt = std::move(values);
    voice.promptLength = voiceFrames;
    return voice;
}

std::vector<float> PocketTtsVoiceCloner::loadAudio(const fs::path& recording) {
    // This target format is what lets cloneVoice read the sample count as a duration: one channel
    // at sampleRate.
    const auto format = platform::avfoundation::AVAudioFormat::make(
        platform::avfoundation::AVAudioCommonFormat::pcmFormatFloat32, sampleRate, 1, /*interleaved=*/false);
    if (!format) throw PocketTTSError::processingFailed("Failed to create target audio format");
    try {
        const AudioConverter converter(*format, /*debug=*/false);
        auto samples = converter.resampleAudioFile(recording.string());
        if (samples.empty()) throw PocketTTSError::processingFailed("Audio file contains no samples");
        return samples;
    } catch (const std::exception&) {
        // The description is taken inside the handler because current_exception refers to the
        // failure only while it is being handled. Callers then meet one kind of error for a
        // recording that cannot be converted.
        std::string text = "Failed to load audio file: ";
        text += platform::foundation::localizedDescription(std::current_exception());
        throw PocketTTSError::processingFailed(text);
    }
}

// Only audioPrompt is written; promptLength is left to be recovered from the size. A 13-frame
// voice of 1,024 values takes 13 x 4,096 = 53,248 bytes, logged as 52 KB.
void PocketTtsVoiceCloner::saveVoice(const PocketTtsVoiceData& voice, const fs::path& file) {
    const auto bytes = littleEndianBytes(voice.audioPrompt);
    FileIO::writeAtomically(file, bytes);
    std::string line = "Saved voice to ";
    line += file.filename().string();
    line += " (";
    line += kilobytes(bytes.size());
    line += " KB)";
    logger().info(line);
}

PocketTtsVoiceData PocketTtsVoiceCloner::loadVoice(const fs::path& file) {
    const auto bytes = FileIO::read(file);
    const std::size_t valueCount = bytes.size() / sizeof(float);
    // The first test is needed for files under four bytes: they hold 0 values, and 0 % 1,024 is 0,
    // so the second test alone would let them through as a voice of no frames.
    if (bytes.size() < sizeof(float) || valueCount % embeddingDim != 0) {
        std::string text = "Invalid voice file size: ";
        text += std::to_string(bytes.size());
        text += " bytes (not divisible by embedding dim 1024)";
        throw PocketTTSError::processingFailed(text);
    }
    const std::size_t frames = valueCount / embeddingDim;
    // 125 frames are ten seconds of audio, the most cloneVoice can produce. The limit is applied
    // before the float vector is allocated.
    if (frames > static_cast<std::size_t>(maxVoiceFrames)) {
        std::string text = "Voice file too large: ";
        text += std::to_string(frames);
        text += " frames (max 125)";
        throw PocketTTSError::processingFailed(text);
    }
    {
        std::string line = "Loaded voice from ";
        line += file.filename().string();
        line += ": ";
        line += std::to_string(frames);
        line += " frames (";
        line += kilobytes(bytes.size());
        line += " KB)";
        logger().info(line);
    }
    PocketTtsVoiceData voice;
    // The remainder check made frames x embeddingDim equal to valueCount, so the copy stays inside
    // bytes.
    voice.audioPrompt = littleEndianFloats(bytes, frames * embeddingDim);
    voice.promptLength = static_cast<std::int64_t>(frames);
    return voice;
}

}  // namespace aurivox
