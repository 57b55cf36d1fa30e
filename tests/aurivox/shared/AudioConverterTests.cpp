/*
 * Checks the conversion of files, arrays, PCM buffers and media sample buffers to mono float
 * samples, at 16 kHz unless another target is given. Inputs are recordings, generated tones or
 * files built byte by byte, and results are judged by length, level, frequency or, where no
 * resampling should happen, exact equality. The cases also fix which route is taken: input already
 * in the target format keeps its values, two channels go through the platform converter, and six
 * are averaged and resampled linearly. Damaged, missing or implausible input must end in a
 * particular error or in the part that could be read.
 */
#include <gtest/gtest.h>
#include <syslog.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <numbers>
#include <random>

#include "aurivox/shared/AudioConverter.h"
#include "aurivox/shared/AudioConverterError.h"
#include "platform/avfoundation/AVAudioFile.h"
#include "platform/avfoundation/AVFoundationError.h"
#include "platform/foundation/FileIO.h"
#include "support/AudioTools.h"
#include "support/FdCapture.h"
#include "support/SyslogScope.h"
#include "support/TempDir.h"

using aurivox::AudioConverter;
using aurivox::AudioConverterError;
using mirelo::testing::FdCapture;
using mirelo::testing::SyslogScope;
using mirelo::testing::TempDir;
using platform::foundation::Url;
using namespace platform::avfoundation;
namespace AudioTools = mirelo::testing::AudioTools;

namespace {

// Returns what work wrote to standard error, which is where the converter's warnings are mirrored.
std::string audioConverterCaptureStandardError(const std::function<void()>& work) {
    FdCapture err(STDERR_FILENO);
    work();
    return err.release();
}

// The frequency of the strongest sine in `samples` from its zero crossings.
double frequencyOf(const std::vector<float>& samples, double rate) {
    // Two sign changes make one cycle: 4000 changes in 32000 samples at 16 kHz are 4000 / 2 / 2 s
    // = 1000 Hz. The input must not be empty, as its duration is the divisor, and a single tone
    // must dominate.
    int crossings = 0;
    for (std::size_t i = 1; i < samples.size(); ++i)
        if ((samples[i - 1] < 0) != (samples[i] < 0)) ++crossings;
    return crossings / 2.0 / (static_cast<double>(samples.size()) / rate);
}

// A sine of peak 0.5 gives 0.5 / √2, about 0.354, which is the level several cases compare with.
// Empty input gives 0 instead of dividing by zero.
double rms(const std::vector<float>& samples) {
    double sum = 0;
    for (const float v : samples) sum += static_cast<double>(v) * v;
    return samples.empty() ? 0 : std::sqrt(sum / static_cast<double>(samples.size()));
}

// A deinterleaved float buffer; channel c, frame i holds value(c, i).
AVAudioPCMBuffer buffer(double rate, AVAudioChannelCount channels, AVAudioFrameCount frames,
                        const std::function<float(unsigned, AVAudioFrameCount)>& value) {
    // The capacity is at least 1 even for an empty buffer, and the frame length is then set to the
    // real count. With 0 frames the value function is never called, so callers may pass {} for it.
    auto b = *AVAudioPCMBuffer::make(*AVAudioFormat::standard(rate, channels), std::max<AVAudioFrameCount>(frames, 1));
    b.setFrameLength(frames);
    for (unsigned c = 0; c < channels; ++c)
        for (AVAudioFrameCount i = 0; i < frames; ++i) b.floatChannelData()[c][i] = value(c, i);
    return b;
}

// The amplitude is the peak value; i counts frames at the given rate.
float sine(double frequency, double rate, AVAudioFrameCount i, float amplitude = 0.5f) {
    return amplitude * static_cast<float>(std::sin(2 * std::numbers::pi * frequency * i / rate));
}

TEST(AudioConverter, ConvertsARealSpeechRecordingAt48kHzToMono16kHz) {
    const auto speech = AudioTools::speech("Front_Center.wav");  // 48 kHz mono 16-bit, alsa-utils
    const AudioConverter converter;
    const std::vector<float> samples = converter.resampleAudioFile(Url::fileURL(speech));

    const std::vector<float> original = AudioTools::decodeFirstChannel(speech, 48000);
    // 48 kHz to 16 kHz keeps one sample in three; the tolerance of 1 allows for rounding at the
    // end.
    EXPECT_NEAR(static_cast<double>(samples.size()), original.size() / 3.0, 1.0);
    // The energy below 8 kHz (what an independent resampler keeps), and the same signal.
    const std::vector<float> reference = AudioTools::decodeFirstChannel(speech, 16000);
    EXPECT_NEAR(rms(samples), rms(reference), 0.005 * rms(reference));
    // The looser limit against the original allows for the content above 8 kHz, which a 16 kHz
    // signal cannot hold.
    EXPECT_NEAR(rms(samples), rms(original), 0.03 * rms(original));
    const std::size_t n = std::min(samples.size(), reference.size());
    std::vector<float> difference(n);
    for (std::size_t i = 0; i < n; ++i) difference[i] = samples[i] - reference[i];
    // Equal levels would not reveal a delay or a changed waveform, so the two results are also
    // subtracted sample by sample.
    EXPECT_LT(rms(difference), 0.05 * rms(original));

    // A path string gives the same.
    EXPECT_EQ(converter.resampleAudioFile(speech.string()), samples);
}

TEST(AudioConverter, KeepsATonesFrequencyAndLevelFrom48kHzStereo) {
    TempDir dir;
    AudioTools::synth(dir / "tone.wav", 48000, 2, 2.0, "sine 1000 vol 0.5");
    const std::vector<float> samples = AudioConverter().resampleAudioFile(Url::fileURL(dir / "tone.wav"));
    // Two seconds at 16 kHz.
    EXPECT_NEAR(static_cast<double>(samples.size()), 32000, 1);
    EXPECT_NEAR(frequencyOf(samples, 16000), 1000, 1);
    // Both channels carry the same tone, so averaging keeps its level, while adding them would
    // double it.
    EXPECT_NEAR(rms(samples), 0.5 / std::sqrt(2.0), 0.01);
}

TEST(AudioConverter, GivesAMonoFloatFileAtTheTargetRateBackSampleForSample) {
    TempDir dir;
    // A 32-bit float file at 16 kHz needs neither rounding nor resampling, which is what allows a
    // bitwise comparison below.
    AudioTools::synth(dir / "speechlike.wav", 16000, 1, 1.5, "pinknoise vol 0.3", "-e floating-point -b 32");
    AVAudioFile file = AVAudioFile::forReading(Url::fileURL(dir / "speechlike.wav"));
    auto all = *AVAudioPCMBuffer::make(file.processingFormat(), static_cast<AVAudioFrameCount>(file.length()));
    file.read(all);
    const std::vector<float> samples = AudioConverter().resampleAudioFile(Url::fileURL(dir / "speechlike.wav"));
    // 1.5 s × 16000 Hz.
    ASSERT_EQ(samples.size(), 24000u);
    // Compares bytes rather than values, so even a changed sign of zero would count as a
    // difference.
    EXPECT_EQ(std::memcmp(samples.data(), all.floatChannelData()[0], samples.size() * sizeof(float)), 0);
}

TEST(AudioConverter, OnlyReducesAFileAtTheTargetRateToMono) {
    TempDir dir;
    // The channels carry different tones, so a result that used just one of them would not match
    // the average.
    AudioTools::run("sox -n -r 16000 -c 2 -b 16 " + AudioTools::quoted(dir / "stereo.wav") +
                    " synth 1.0 sine 300 sine 700 vol 0.4");
    AVAudioFile file = AVAudioFile::forReading(Url::fileURL(dir / "stereo.wav"));
    auto all = *AVAudioPCMBuffer::make(file.processingFormat(), static_cast<AVAudioFrameCount>(file.length()));
    file.read(all);
    const std::vector<float> samples = AudioConverter().resampleAudioFile(Url::fileURL(dir / "stereo.wav"));
    ASSERT_EQ(samples.size(), 16000u);
    for (std::size_t i = 0; i < samples.size(); ++i)
        ASSERT_FLOAT_EQ(samples[i], (all.floatChannelData()[0][i] + all.floatChannelData()[1][i]) * 0.5f) << i;
}

TEST(AudioConverter, AnEmptyFileGivesNoSamplesAndAMissingFileThePlatformsError) {
    TempDir dir;
    {
        // The writer is opened and destroyed inside this block without a single frame, so the file
        // is finished before it is read.
        AVAudioFile empty = AVAudioFile::forWriting(Url::fileURL(dir / "empty.wav"),
                                                    AudioFileSettings::linearPCM(44100, 2, AVAudioCommonFormat::pcmFormatInt16));
    }
    const AudioConverter converter;
    EXPECT_TRUE(converter.resampleAudioFile(Url::fileURL(dir / "empty.wav")).empty());
    try {
        converter.resampleAudioFile(Url::fileURL(dir / "missing.wav"));
        FAIL() << "no error";
    } catch (const AVFoundationError& error) {
        // The platform's error reaches the caller as it is, not wrapped in an AudioConverterError.
        EXPECT_EQ(error.code(), AVFoundationError::Code::fileNotFound);
    }
}

TEST(AudioConverter, AReadFailurePartWayKeepsWhatWasReadResampledAndLogsWhere) {
    TempDir dir;
    AudioTools::synth(dir / "tone.flac", 48000, 1, 4.0, "sine 440 vol 0.5");
    // Garble the second half of the stream: the FLAC decoder loses sync there.
    std::string bytes = platform::foundation::FileIO::read(dir / "tone.flac");
    // The fixed seed damages the file in the same way on each run.
    std::mt19937 noise(7);
    for (std::size_t i = bytes.size() / 2; i < bytes.size(); ++i) bytes[i] = static_cast<char>(noise());
    platform::foundation::FileIO::write(dir / "damaged.flac", bytes);

    std::vector<float> samples;
    const std::string log = audioConverterCaptureStandardError(
        [&] { samples = AudioConverter().resampleAudioFile(Url::fileURL(dir / "damaged.flac")); });
    // About the first half (more than the first block of a second), at 16 kHz.
    EXPECT_GT(samples.size(), 16000u * 3 / 2);
    EXPECT_LT(samples.size(), 64000u * 3 / 4);
    // What was kept must be the tone itself, without decoded noise from the damaged half.
    EXPECT_NEAR(frequencyOf(samples, 16000), 440, 2);
    EXPECT_NE(log.find("[WARN] [Aurivox.AudioConverter] Reading audio stopped at frame "), std::string::npos) << log;
    // The log gives the full length in source frames, 4 s × 48000 Hz, not in output samples.
    EXPECT_NE(log.find(" of 192000 ("), std::string::npos) << log;
}

// The smallest files that declare a sample rate of their own choosing: 16-bit mono PCM, as a
// RIFF WAV (little-endian) and as a CAF (big-endian), written byte by byte.
void appendBytes(std::string& out, std::uint64_t value, int count, bool bigEndian) {
    // Writes the lowest count bytes of the value. For 0x1000 in two bytes, little-endian shifts by
    // 0 then 8 and gives 00 10; big-endian shifts by 8 then 0 and gives 10 00.
    for (int i = 0; i < count; ++i) {
        const int shift = 8 * (bigEndian ? count - 1 - i : i);
        out.push_back(static_cast<char>((value >> shift) & 0xff));
    }
}

// A kind other than "wav" gives a CAF. The header fields depend on each other, so a change of
// sample size or channel count has to be carried through all of them.
std::string pcmFile(const std::string& kind, std::uint32_t rate, std::uint32_t frames) {
    std::string out;
    const std::uint32_t dataBytes = frames * 2;
    if (kind == "wav") {
        out += "RIFF";
        // The RIFF size leaves out its own 8-byte header: 4 bytes for "WAVE", 24 for the format
        // chunk and 8 for the data chunk's header make 36. With 64 frames the field is 36 + 128 =
        // 164.
        appendBytes(out, 36 + dataBytes, 4, false);
        out += "WAVEfmt ";
        appendBytes(out, 16, 4, false);
        appendBytes(out, 1, 2, false);  // PCM
        appendBytes(out, 1, 2, false);  // mono
        appendBytes(out, rate, 4, false);
        // Bytes per second: one channel of 2-byte samples.
        appendBytes(out, rate * 2, 4, false);
        appendBytes(out, 2, 2, false);
        appendBytes(out, 16, 2, false);
        out += "data";
        appendBytes(out, dataBytes, 4, false);
    } else {
        out += "caff";
        appendBytes(out, 1, 2, true);
        appendBytes(out, 0, 2, true);
        out += "desc";
        // The description is 32 bytes long: an 8-byte rate, the 4-byte format name and five 4-byte
        // fields.
        appendBytes(out, 32, 8, true);
        double rateValue = rate;
        std::uint64_t rateBits;
        // CAF stores the rate as a 64-bit float, so its bit pattern is copied into an integer that
        // can be written in big-endian order.
        std::memcpy(&rateBits, &rateValue, sizeof rateBits);
        appendBytes(out, rateBits, 8, true);
        out += "lpcm";
        appendBytes(out, 0, 4, true);  // big-endian signed integers
        appendBytes(out, 2, 4, true);
        appendBytes(out, 1, 4, true);
        appendBytes(out, 1, 4, true);
        appendBytes(out, 16, 4, true);
        out += "data";
        // The chunk size includes the 4-byte edit count in front of the samples, so 64 frames give
        // 4 + 128 = 132.
        appendBytes(out, 4 + dataBytes, 8, true);
        appendBytes(out, 0, 4, true);  // edit count
    }
    // Samples alternate between -4096 and 4096, so the data is not silence. The byte order follows
    // the container.
    for (std::uint32_t i = 0; i < frames; ++i) appendBytes(out, (i % 2) ? 0x1000 : 0xf000, 2, kind != "wav");
    return out;
}

// A header may declare any rate; converting a few frames at 1 Hz to 16 kHz would size the output
// from that ratio. Rates no recording has are refused before anything is read or reserved.
TEST(AudioConverter, RefusesFilesDeclaringARateNoRecordingHas) {
    TempDir dir;
    for (const std::string kind : {"wav", "caf"}) {
        // At 1 Hz, the 64 frames of 128 bytes would stretch to 64 × 16000 = 1,024,000 samples. 999
        // lies just below the rate of 1000 that is accepted further down.
        for (const std::uint32_t rate : {1u, 2u, 999u, 768001u, 4000000u}) {
            const auto path = dir / ("rate-" + std::to_string(rate) + "." + kind);
            platform::foundation::FileIO::write(path, pcmFile(kind, rate, 64));
            // The file reader refuses it when it opens the file.
            try {
                AudioConverter().resampleAudioFile(Url::fileURL(path));
                // Records the failure without leaving the test, so the remaining rates and kinds
                // are still tried.
                ADD_FAILURE() << kind << " at " << rate << " Hz was converted";
            } catch (const AVFoundationError& error) {
                EXPECT_EQ(error.code(), AVFoundationError::Code::implausibleSampleRate) << kind << " " << rate;
            }
        }
        // The edges of the span are real rates.
        const auto low = dir / ("rate-1000." + kind);
        platform::foundation::FileIO::write(low, pcmFile(kind, 1000, 100));
        // 100 frames at 1000 Hz last 0.1 s, which is 1600 samples at 16 kHz.
        EXPECT_NEAR(static_cast<double>(AudioConverter().resampleAudioFile(Url::fileURL(low)).size()), 1600, 2) << kind;
    }
    const std::vector<float> samples(64, 0.25f);
    // Arrays never pass through the file reader, so the converter checks the rate itself and
    // throws its own error type.
    EXPECT_THROW(AudioConverter().resample(samples, 2), AudioConverterError);
    EXPECT_THROW(AudioConverter().resample(samples, 1e9), AudioConverterError);
}

TEST(AudioConverter, ResamplesArraysAndLeavesThemAloneAtTheTargetRate) {
    const AudioConverter converter;
    EXPECT_TRUE(converter.resample({}, 48000).empty());
    const std::vector<float> same{0.1f, -0.2f, 0.3f};
    // At the target rate the values come back exactly, without passing through a filter.
    EXPECT_EQ(converter.resample(same, 16000), same);

    std::vector<float> tone(44100);
    // One second of tone, so the expected output length equals the target rate: 16000 here and
    // 8000 for the second converter.
    for (std::size_t i = 0; i < tone.size(); ++i) tone[i] = sine(500, 44100, static_cast<AVAudioFrameCount>(i));
    const std::vector<float> out = converter.resample(tone, 44100);
    EXPECT_NEAR(static_cast<double>(out.size()), 16000, 1);
    EXPECT_NEAR(frequencyOf(out, 16000), 500, 1);

    const AudioConverter to8k(8000.0);
    // A converter made from a bare rate targets the standard mono format at that rate.
    EXPECT_EQ(to8k.targetFormat(), *AVAudioFormat::standard(8000, 1));
    EXPECT_NEAR(static_cast<double>(to8k.resample(tone, 44100).size()), 8000, 1);
}

TEST(AudioConverter, CopiesABufferInTheTargetFormatAndConvertsOthers) {
    const AudioConverter converter;
    const auto target = buffer(16000, 1, 100, [](unsigned, AVAudioFrameCount i) { return 0.01f * i; });
    const auto copied = converter.resampleBuffer(target);
    ASSERT_EQ(copied.size(), 100u);
    // Repeats the expression that filled the buffer, so the comparison can be exact.
    for (std::size_t i = 0; i < 100; ++i) EXPECT_EQ(copied[i], 0.01f * i);
    // Empty buffers give an empty result on both routes, whether the format already matches or
    // would need converting.
    EXPECT_TRUE(converter.resampleBuffer(buffer(16000, 1, 0, {})).empty());
    EXPECT_TRUE(converter.resampleBuffer(buffer(44100, 2, 0, {})).empty());

    // Another whole target format: the first channel of that format comes back.
    const AudioConverter stereo(AVAudioFormat::standard(8000, 2));
    const auto out = stereo.resampleBuffer(buffer(16000, 1, 16000, [](unsigned, AVAudioFrameCount i) { return sine(100, 16000, i); }));
    // One second at 8 kHz: 8000 values come from one channel, not 16000 from both.
    EXPECT_NEAR(static_cast<double>(out.size()), 8000, 1);
    EXPECT_NEAR(frequencyOf(out, 8000), 100, 1);
}

TEST(AudioConverter, SixChannelsTakeTheLinearFallbackAndTwoThePlatformConverter) {
    const AudioConverter converter;
    // 6 channels at 48 kHz: averaged, then every third sample (each position is a whole frame).
    const auto six = buffer(48000, 6, 3001, [](unsigned c, AVAudioFrameCount i) { return 0.001f * static_cast<float>(i % 97) * (c + 1); });
    const auto out = converter.resampleBuffer(six);
    ASSERT_EQ(out.size(), 1000u);  // trunc(3001 / 3)
    for (std::size_t i = 0; i < out.size(); ++i) {
        float sum = 0;
        for (unsigned c = 0; c < 6; ++c) sum += six.floatChannelData()[c][3 * i];
        // The comparison is exact, so the sum is built in float, in channel order, and multiplied
        // by 1/6 just as the result must be. Dividing by 6 or summing in double could differ in
        // the last bit.
        ASSERT_EQ(out[i], sum * (1.0f / 6)) << i;
    }

    // A 12 kHz tone lies above the 16 kHz rate's limit: taking samples (the fallback) folds it
    // down to 4 kHz at full level, the platform converter filters it out. Two channels must
    // come out filtered, six not.
    const auto high = [](unsigned, AVAudioFrameCount i) { return sine(12000, 48000, i); };
    // The tone's level is about 0.354 before conversion. Below 0.01 means it was filtered out,
    // while above 0.2 means it came through folded, so the two limits tell which route each buffer
    // took.
    EXPECT_LT(rms(converter.resampleBuffer(buffer(48000, 2, 48000, high))), 0.01);
    EXPECT_GT(rms(converter.resampleBuffer(buffer(48000, 6, 48000, high))), 0.2);
}

TEST(AudioConverter, ConvertsMediaSampleBuffersAlways) {
    const AudioConverter converter;
    // Interleaved 16-bit stereo at 48 kHz, as capture delivers it.
    const auto format = *AVAudioFormat::make(AVAudioCommonFormat::pcmFormatInt16, 48000, 2, true);
    auto pcm = *AVAudioPCMBuffer::make(format, 4800);
    pcm.setFrameLength(4800);
    // Interleaved data lies in one block, so channel c of frame i is at 2 × i + c of the first
    // pointer.
    for (AVAudioFrameCount i = 0; i < 4800; ++i)
        for (unsigned c = 0; c < 2; ++c) pcm.int16ChannelData()[0][2 * i + c] = static_cast<std::int16_t>(sine(1000, 48000, i) * 32767);
    const CMSampleBuffer sample = CMSampleBuffer::make(pcm);
    const AVAudioPCMBuffer extracted = converter.extractAVAudioPCMBuffer(sample);
    EXPECT_EQ(extracted.format(), format);
    EXPECT_EQ(extracted.frameLength(), 4800u);
    // A frame is two channels of 2 bytes, so 4800 frames are 19200 bytes, and extraction must
    // change none of them.
    EXPECT_EQ(std::memcmp(extracted.block(0), pcm.block(0), 4800 * 4), 0);
    const auto out = converter.resampleSampleBuffer(sample);
    // 4800 frames at 48 kHz last 0.1 s, which is 1600 samples at 16 kHz.
    EXPECT_NEAR(static_cast<double>(out.size()), 1600, 1);
    EXPECT_NEAR(rms(out), 0.5 / std::sqrt(2.0), 0.01);

    // Already in the target format: still converted, and unchanged by it.
    const auto mono = buffer(16000, 1, 1000, [](unsigned, AVAudioFrameCount i) { return sine(300, 16000, i); });
    const auto same = converter.resampleSampleBuffer(CMSampleBuffer::make(mono));
    ASSERT_EQ(same.size(), 1000u);
    for (std::size_t i = 0; i < same.size(); ++i) EXPECT_EQ(same[i], mono.floatChannelData()[0][i]);

    const CMSampleBuffer empty = CMSampleBuffer::make(buffer(16000, 1, 0, {}));
    // A sample buffer without frames still gives a valid, empty PCM buffer rather than an error.
    EXPECT_EQ(converter.extractAVAudioPCMBuffer(empty).frameLength(), 0u);
    EXPECT_TRUE(converter.resampleSampleBuffer(empty).empty());
}

TEST(AudioConverter, ReportsSampleBuffersItCannotRead) {
    const AudioConverter converter;
    // Returns the kind and text of the error thrown. If nothing is thrown, the pair returned at
    // the end matches none of the expectations below, so a missing error shows as a failed
    // comparison.
    const auto kind = [&](const CMSampleBuffer& sample) {
        try {
            converter.resampleSampleBuffer(sample);
        } catch (const AudioConverterError& error) {
            return std::make_pair(error.kind(), std::string(error.what()));
        }
        return std::make_pair(AudioConverterError::Kind::conversionFailed, std::string("no error"));
    };
    using Kind = AudioConverterError::Kind;
    EXPECT_EQ(kind(CMSampleBuffer(std::nullopt, 10, {})),
              std::make_pair(Kind::sampleBufferFormatMissing, std::string("Sample buffer is missing a valid audio format description.")));
    // A description that is present but holds no stream details counts as missing, just like no
    // description at all.
    EXPECT_EQ(kind(CMSampleBuffer(CMAudioFormatDescription(), 10, {})).first, Kind::sampleBufferFormatMissing);
    AudioStreamBasicDescription aac = AVAudioFormat::standard(44100, 2)->streamDescription();
    // Only the format ID changes in an otherwise valid PCM description, so the compressed format
    // is what stops a source format from being made.
    aac.mFormatID = AudioFormatID::mpeg4AAC;
    EXPECT_EQ(kind(CMSampleBuffer(CMAudioFormatDescription(aac), 10, {})),
              std::make_pair(Kind::failedToCreateSourceFormat,
                             std::string("Failed to create a source audio format description for CMSampleBuffer.")));
    const auto pcm = AVAudioFormat::standard(44100, 1)->streamDescription();
    // Ten mono float frames need 40 bytes and only 8 are supplied, so copying the samples must
    // fail rather than read past them.
    EXPECT_EQ(kind(CMSampleBuffer(CMAudioFormatDescription(pcm), 10, std::vector<std::byte>(8))),
              std::make_pair(Kind::sampleBufferCopyFailed, std::string("Failed to copy samples from CMSampleBuffer (status: -12742)")));
}

TEST(AudioConverter, ErrorTexts) {
    EXPECT_STREQ(AudioConverterError::conversionFailed().what(), "Audio conversion failed: Unknown error");
    // With a cause, its own text replaces "Unknown error".
    EXPECT_STREQ(AudioConverterError::conversionFailed(std::make_exception_ptr(std::runtime_error("no room"))).what(),
                 "Audio conversion failed: no room");
    EXPECT_STREQ(AudioConverterError::failedToCreateConverter().what(), "Failed to create audio converter");
    EXPECT_STREQ(AudioConverterError::failedToCreateBuffer().what(), "Failed to create conversion buffer");
    // A target rate of 0 is refused on construction, before there is any audio to convert.
    EXPECT_THROW(AudioConverter(0.0), AudioConverterError);
}

TEST(AudioConverter, WritesItsDebugLinesOnlyWhenAsked) {
    // Six channels take the linear fallback and two the platform converter, so one run passes
    // through both places that write debug lines.
    const auto six = buffer(48000, 6, 4800, [](unsigned, AVAudioFrameCount i) { return sine(440, 48000, i); });
    const auto two = buffer(48000, 2, 4800, [](unsigned, AVAudioFrameCount i) { return sine(440, 48000, i); });
    const auto run = [&](bool debug) {
        return audioConverterCaptureStandardError([&] {
            // Debug lines go to the system log, so the echo is needed for them to appear in the
            // captured text.
            SyslogScope scope(LOG_UPTO(LOG_DEBUG), /*echoToStandardError=*/true);
            const AudioConverter converter(std::nullopt, debug);
            converter.resampleBuffer(six);
            converter.resampleBuffer(two);
        });
    };
    const std::string on = run(true);
    EXPECT_NE(on.find("Manual resampling: 6 channels → mono, 48000.0Hz → 16000.0Hz"), std::string::npos) << on;
    // 4800 × 16000 / 48000 = 1600, and the ratio is the target rate over the source rate, written
    // at full double precision.
    EXPECT_NE(on.find("Audio conversion: 4800 samples → 1600 samples, ratio: 0.3333333333333333"), std::string::npos) << on;
    EXPECT_EQ(run(false).find("samples"), std::string::npos);
}

}  // namespace
