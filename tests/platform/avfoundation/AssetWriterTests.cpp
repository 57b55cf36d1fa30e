/*
 * Drives an asset writer through its life cycle and checks both the reported states and the file
 * on disk. The order is add an input, start writing, start a session, append buffers, then finish
 * or cancel; an append outside the session is refused. Synthetic sine buffers go in, and the audio
 * tools then probe and decode the resulting CAF. The failure tests show that a failed writer stays
 * failed and takes no further data.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>

#include "platform/avfoundation/AVAssetWriter.h"
#include "platform/avfoundation/AVAssetWriterInput.h"
#include "platform/avfoundation/AVAudioFormat.h"
#include "platform/avfoundation/CMSampleBuffer.h"
#include "support/AudioTools.h"
#include "support/TempDir.h"

using namespace platform::avfoundation;
using platform::foundation::Url;
namespace AudioTools = mirelo::testing::AudioTools;

namespace {

// A timed, ready buffer of a sine at `hz` in the given interleaved format.
CMSampleBuffer sine(AVAudioCommonFormat common, double rate, unsigned channels, unsigned frames, double hz,
                    std::int64_t firstFrame = 0) {
    // The result of make is dereferenced unchecked, so callers must pass a rate, channel count and
    // sample type that form a valid format.
    const auto format = *AVAudioFormat::make(common, rate, channels, true);
    // Times count in units of one frame: with firstFrame 1024 at 48000 Hz the buffer starts at
    // 1024/48000 s and each sample lasts 1/48000 s.
    CMSampleBuffer buffer(CMAudioFormatDescription(format.streamDescription()), frames,
                          CMTime::make(firstFrame, static_cast<std::int32_t>(rate)),
                          CMTime::make(1, static_cast<std::int32_t>(rate)));
    std::vector<std::byte> data(std::size_t{frames} * format.bytesPerFrame());
    for (unsigned f = 0; f < frames; ++f)
        for (unsigned c = 0; c < channels; ++c) {
            // The phase follows the absolute frame number, so blocks made with consecutive
            // firstFrame values join without a jump. A restart at phase zero in each block would
            // add clicks and disturb the measured level.
            const double value = 0.5 * std::sin(2 * M_PI * hz * static_cast<double>(firstFrame + f) / rate);
            const std::size_t at = (std::size_t{f} * channels + c);
            // Any format other than 16-bit integer is filled as 4-byte floats, so a new sample
            // type needs its own branch here.
            if (common == AVAudioCommonFormat::pcmFormatInt16) {
                const auto sample = static_cast<std::int16_t>(value * 32767);
                std::memcpy(data.data() + at * 2, &sample, 2);
            } else {
                const auto sample = static_cast<float>(value);
                std::memcpy(data.data() + at * 4, &sample, 4);
            }
        }
    // The bytes go in last, and this call is what makes the buffer ready to append.
    EXPECT_EQ(buffer.setDataBuffer(std::move(data)), 0);
    return buffer;
}

// Holds shared ownership of both objects, so a test can keep appending to the input after the
// writer has been given it.
struct Writer {
    std::shared_ptr<AVAssetWriter> writer;
    std::shared_ptr<AVAssetWriterInput> input;
};

// Builds a writer for a 48 kHz stereo 16-bit CAF with its single input attached but not started.
// The tests call startWriting and startSession themselves so that they can look at the states in
// between.
Writer systemAudioWriter(const std::filesystem::path& path) {
    Writer w{std::make_shared<AVAssetWriter>(Url::fileURL(path), AVFileType::caf),
             std::make_shared<AVAssetWriterInput>(AVMediaTypeAudio,
                                                  AudioFileSettings::linearPCM(48000, 2, AVAudioCommonFormat::pcmFormatInt16))};
    w.input->setExpectsMediaDataInRealTime(true);
    EXPECT_TRUE(w.writer->canAddInput(*w.input));
    w.writer->addInput(w.input);
    return w;
}

TEST(SampleBufferTiming, AMadeBufferIsReadyOnlyOnceItHasItsBytes) {
    const auto format = *AVAudioFormat::make(AVAudioCommonFormat::pcmFormatInt16, 44100, 2, true);
    CMSampleBuffer buffer(CMAudioFormatDescription(format.streamDescription()), 10, CMTime::make(5, 1),
                          CMTime::make(1, 44100));
    EXPECT_FALSE(buffer.dataIsReady());
    EXPECT_EQ(buffer.presentationTimeStamp(), CMTime::make(5, 1));
    EXPECT_EQ(buffer.duration().timescale, 44100);
    // Ten stereo 16-bit frames take 10 × 4 = 40 bytes. A buffer of 39 is refused and leaves the
    // sample buffer unready, so the right size can still be set afterwards.
    EXPECT_EQ(buffer.setDataBuffer(std::vector<std::byte>(39)), kCMSampleBufferError_InvalidSampleData);
    EXPECT_FALSE(buffer.dataIsReady());
    EXPECT_EQ(buffer.setDataBuffer(std::vector<std::byte>(40)), 0);
    EXPECT_TRUE(buffer.dataIsReady());
    // Bytes can be set once; a second set is refused even though the size is right.
    EXPECT_EQ(buffer.setDataBuffer(std::vector<std::byte>(40)), kCMSampleBufferError_InvalidSampleData);
    // The constructor that takes the bytes directly gives a ready buffer, even with no format and
    // no samples.
    EXPECT_TRUE(CMSampleBuffer(std::nullopt, 0, {}).dataIsReady());
}

// One incoming audio format; the output format is the same for every case. The name becomes the
// test's suffix, so it must be unique and made of letters, digits or underscores.
struct WriterCase {
    const char* name;
    AVAudioCommonFormat common;
    double rate;
    unsigned channels;
};

class AssetWriterFormats : public ::testing::TestWithParam<WriterCase> {};

TEST_P(AssetWriterFormats, WritesA48kStereo16BitCafFromWhatArrives) {
    const auto& c = GetParam();
    mirelo::testing::TempDir dir;
    const auto path = dir / "system.caf";
    auto w = systemAudioWriter(path);
    EXPECT_FALSE(w.input->isReadyForMoreMediaData());
    EXPECT_FALSE(std::filesystem::exists(path));  // made when writing starts

    ASSERT_TRUE(w.writer->startWriting());
    EXPECT_EQ(w.writer->status(), AVAssetWriterStatus::writing);
    EXPECT_FALSE(w.input->isReadyForMoreMediaData());  // no session yet
    // An append before the session is refused without failing the writer, as the successful
    // appends below show.
    EXPECT_FALSE(w.input->append(sine(c.common, c.rate, c.channels, 1024, 440)));
    w.writer->startSession(CMTime::make(0, 1));
    EXPECT_TRUE(w.input->isReadyForMoreMediaData());
    // Integer division keeps whole blocks: 46 at 48 kHz, 43 at 44.1 kHz and 15 at 16 kHz.
    const auto blocks = static_cast<unsigned>(c.rate) / 1024;  // about one second
    for (unsigned b = 0; b < blocks; ++b)
        EXPECT_TRUE(w.input->append(sine(c.common, c.rate, c.channels, 1024, 440, std::int64_t{b} * 1024)));
    w.writer->finishWriting();
    EXPECT_EQ(w.writer->status(), AVAssetWriterStatus::completed);
    EXPECT_FALSE(w.input->isReadyForMoreMediaData());
    EXPECT_FALSE(w.input->append(sine(c.common, c.rate, c.channels, 1024, 440)));

    EXPECT_EQ(AudioTools::probeSampleRate(path), 48000);
    EXPECT_EQ(AudioTools::probeChannels(path), 2);
    EXPECT_EQ(AudioTools::probeCodec(path), "pcm_s16le");
    // The expected length comes from the input rate, for example 15 × 1024 / 16000 = 0.96 s, and
    // must survive the conversion to 48 kHz.
    const double seconds = blocks * 1024 / c.rate;
    EXPECT_NEAR(AudioTools::probeDuration(path), seconds, 0.01);
    const auto samples = AudioTools::decodeFirstChannel(path, 48000);
    // A sine of amplitude 0.5 has an RMS of 0.5/√2, about 0.354. The first and last 0.1 s are left
    // out so that edge effects of resampling do not count.
    EXPECT_NEAR(AudioTools::rms(samples, 48000, 0.1, seconds - 0.1), 0.5 / std::sqrt(2.0), 0.02);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, AssetWriterFormats,
    ::testing::Values(WriterCase{"float48kStereo", AVAudioCommonFormat::pcmFormatFloat32, 48000, 2},
                      WriterCase{"int16at44k1Stereo", AVAudioCommonFormat::pcmFormatInt16, 44100, 2},
                      WriterCase{"floatMono16k", AVAudioCommonFormat::pcmFormatFloat32, 16000, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AssetWriter, RefusesInputsItCannotWriteAndStartsOnce) {
    mirelo::testing::TempDir dir;
    AVAssetWriter writer(Url::fileURL(dir / "a.caf"), AVFileType::caf);
    EXPECT_FALSE(writer.canAddInput(AVAssetWriterInput(AVMediaTypeVideo, AudioFileSettings{})));
    EXPECT_FALSE(writer.canAddInput(AVAssetWriterInput(AVMediaTypeAudio, AudioFileSettings::aac(48000, 2))));
    // Starting without an input is more than a refused call: it moves the writer to failed and
    // sets its error, so the rest of the test needs a fresh writer.
    EXPECT_FALSE(writer.startWriting());  // no input
    EXPECT_EQ(writer.status(), AVAssetWriterStatus::failed);
    EXPECT_TRUE(writer.error().has_value());

    auto w = systemAudioWriter(dir / "b.caf");
    // The settings match those of the input already attached, so what is refused here is a second
    // input, not its format.
    EXPECT_FALSE(w.writer->canAddInput(*std::make_shared<AVAssetWriterInput>(
        AVMediaTypeAudio, AudioFileSettings::linearPCM(48000, 2, AVAudioCommonFormat::pcmFormatInt16))));
    EXPECT_TRUE(w.writer->startWriting());
    EXPECT_FALSE(w.writer->startWriting());
    // A URL that is not a file is rejected by the constructor with an exception, not later through
    // status().
    EXPECT_THROW(AVAssetWriter(*Url::parse("https://example.org/x.caf"), AVFileType::caf), AVFoundationError);
}

TEST(AssetWriter, AFileThatCannotBeMadeFailsTheWriter) {
    mirelo::testing::TempDir dir;
    // The parent folder does not exist and is not created. Building the writer and adding the
    // input still succeed; the failure appears at startWriting.
    auto w = systemAudioWriter(dir / "missing" / "system.caf");
    EXPECT_FALSE(w.writer->startWriting());
    EXPECT_EQ(w.writer->status(), AVAssetWriterStatus::failed);
    ASSERT_TRUE(w.writer->error().has_value());
    EXPECT_FALSE(w.input->isReadyForMoreMediaData());
}

TEST(AssetWriter, ABufferWithoutPcmFailsTheWriterAndNothingMoreIsTaken) {
    mirelo::testing::TempDir dir;
    auto w = systemAudioWriter(dir / "system.caf");
    w.writer->startWriting();
    w.writer->startSession(CMTime::zero());
    EXPECT_TRUE(w.input->append(sine(AVAudioCommonFormat::pcmFormatFloat32, 48000, 2, 480, 440)));
    // The default format description does not describe PCM, so the input cannot interpret these 40
    // bytes. The refusal also fails the writer, unlike an append made too early.
    EXPECT_FALSE(w.input->append(CMSampleBuffer(CMAudioFormatDescription(), 10, std::vector<std::byte>(40))));
    EXPECT_EQ(w.writer->status(), AVAssetWriterStatus::failed);
    EXPECT_FALSE(w.input->append(sine(AVAudioCommonFormat::pcmFormatFloat32, 48000, 2, 480, 440)));
    w.writer->finishWriting();  // nothing to finish
    EXPECT_EQ(w.writer->status(), AVAssetWriterStatus::failed);
}

TEST(AssetWriter, CancellingRemovesTheFile) {
    mirelo::testing::TempDir dir;
    auto w = systemAudioWriter(dir / "system.caf");
    w.writer->startWriting();
    w.writer->startSession(CMTime::zero());
    w.input->append(sine(AVAudioCommonFormat::pcmFormatFloat32, 48000, 2, 480, 440));
    w.writer->cancelWriting();
    EXPECT_EQ(w.writer->status(), AVAssetWriterStatus::cancelled);
    // The file is gone although a session was running and audio had been appended, so no partial
    // recording is left behind.
    EXPECT_FALSE(std::filesystem::exists(dir / "system.caf"));
}

}  // namespace
