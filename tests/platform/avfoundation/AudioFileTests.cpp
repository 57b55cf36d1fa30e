/*
 * Covers reading, writing and seeking in audio files, with results checked against outside tools
 * where possible. Files are opened for reading or writing by URL, and samples pass through PCM
 * buffers in the file's processing format, which can differ from the format stored on disk.
 * Generated sines carry an absolute start frame, so audio written in parts can be compared with
 * the same signal made in one go. Damaged, cut off, mislabelled and unsupported files are
 * included, each with the length or error code it must give. Several tests run ffmpeg or sox and
 * need them installed.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <numbers>

#include "platform/avfoundation/AVAudioFile.h"
#include "platform/avfoundation/AVFoundationError.h"
#include "platform/foundation/FileIO.h"
#include "support/AudioTools.h"
#include "support/DeclaredRateCaf.h"
#include "support/DeclaredRateWav.h"
#include "support/TempDir.h"
#include "support/ThrownBy.h"

using namespace platform::avfoundation;
using platform::foundation::FileIO;
using platform::foundation::Url;
using mirelo::testing::TempDir;
namespace AudioTools = mirelo::testing::AudioTools;

namespace {

using Channels = std::vector<std::vector<float>>;

// Channel c holds a sine of 220·(c+1) Hz at amplitude 0.5, starting at frame `first`.
AVAudioPCMBuffer sine(double rate, AVAudioChannelCount channels, AVAudioFrameCount frames, std::int64_t first = 0) {
    // The phase depends on first + i, so the part starting at frame 10000 holds the same samples
    // as frames 10000 onwards of one long buffer.
    auto buffer = AVAudioPCMBuffer::make(*AVAudioFormat::standard(rate, channels), frames);
    for (unsigned c = 0; c < channels; ++c)
        for (AVAudioFrameCount i = 0; i < frames; ++i)
            buffer->floatChannelData()[c][i] =
                0.5f * static_cast<float>(std::sin(2 * std::numbers::pi * 220 * (c + 1) * static_cast<double>(first + i) / rate));
    buffer->setFrameLength(frames);
    // The move is needed because *buffer is not a plain local name: returning it directly would
    // copy the samples.
    return std::move(*buffer);
}

// Reads from the current position to the end, one vector per channel. The end shows as a read that
// leaves the buffer empty, not as an error.
Channels readAll(AVAudioFile& file) {
    Channels channels(file.processingFormat().channelCount());
    // A file of 68545 frames takes 68 full reads and one of 545, so the joins between reads are
    // tested as well.
    auto buffer = AVAudioPCMBuffer::make(file.processingFormat(), 1000);  // small blocks on purpose
    for (;;) {
        file.read(*buffer);
        if (buffer->frameLength() == 0) break;
        for (unsigned c = 0; c < channels.size(); ++c)
            channels[c].insert(channels[c].end(), buffer->floatChannelData()[c], buffer->floatChannelData()[c] + buffer->frameLength());
    }
    return channels;
}

// Compares only as many frames as got holds, so a short or empty result can still give 0. Callers
// check the size first, and expected must be at least as long.
float maxDifference(const Channels& got, const AVAudioPCMBuffer& expected) {
    float worst = 0;
    for (unsigned c = 0; c < got.size(); ++c)
        for (std::size_t i = 0; i < got[c].size(); ++i)
            worst = std::max(worst, std::fabs(got[c][i] - expected.floatChannelData()[c][i]));
    return worst;
}

// Runs an action that must throw and reduces the error to its code, for tests that do not look at
// the message.
AVFoundationError::Code codeOf(const std::function<void()>& action) {
    return mirelo::testing::thrownBy<AVFoundationError>(action).code();
}

TEST(AudioFile, ReadsASpeechRecordingAsAnIndependentDecoderDoes) {
    const auto path = AudioTools::speech();
    AVAudioFile file = AVAudioFile::forReading(Url::fileURL(path));
    // The file stores interleaved 16-bit samples, while reading delivers the standard format; the
    // two are separate properties of the same file.
    EXPECT_EQ(file.fileFormat().commonFormat(), AVAudioCommonFormat::pcmFormatInt16);
    EXPECT_TRUE(file.fileFormat().isInterleaved());
    EXPECT_TRUE(file.processingFormat().isStandard());
    EXPECT_EQ(file.processingFormat().sampleRate(), 48000);
    EXPECT_EQ(file.processingFormat().channelCount(), 1u);
    EXPECT_EQ(file.length(), 68545);

    const Channels got = readAll(file);
    const std::vector<float> reference = AudioTools::decodeFirstChannel(path, 48000);
    ASSERT_EQ(got[0].size(), reference.size());
    for (std::size_t i = 0; i < reference.size(); ++i) ASSERT_NEAR(got[0][i], reference[i], 1e-6) << i;
    // 68545 frames at 48 kHz last about 1.43 s, so the window up to 1.4 s lies inside the
    // recording. Without this check, two silent decodes would agree as well.
    EXPECT_GT(AudioTools::rms(reference, 48000, 0, 1.4), 0.01);  // there is speech in it
    EXPECT_EQ(file.framePosition(), 68545);
}

TEST(AudioFile, ReadsInAnyProcessingFormat) {
    AVAudioFile file = AVAudioFile::forReading(Url::fileURL(AudioTools::speech()), AVAudioCommonFormat::pcmFormatInt16, true);
    auto buffer = AVAudioPCMBuffer::make(file.processingFormat(), 68545);
    file.read(*buffer);
    ASSERT_EQ(buffer->frameLength(), 68545u);
    AVAudioFile floats = AVAudioFile::forReading(Url::fileURL(AudioTools::speech()));
    const Channels reference = readAll(floats);
    // A 16-bit sample divided by 32768 fits a float exactly, so multiplying back must give the
    // same integer. The stride of 97 samples spot-checks about 700 positions.
    for (std::size_t i = 0; i < 68545; i += 97) ASSERT_EQ(buffer->int16ChannelData()[0][i], std::lrint(reference[0][i] * 32768));
}

// One file format for the round trip. The name is also the file name, and its extension is the
// only thing that tells the writer which container to use. The tolerance is the largest difference
// allowed for any sample.
struct WriteCase {
    const char* name;
    AVAudioCommonFormat sampleType;
    bool bigEndian;
    float tolerance;
};

class AudioFileRoundTrip : public ::testing::TestWithParam<WriteCase> {};

TEST_P(AudioFileRoundTrip, WritesInAppendedBuffersAndReadsBackTheSameAudio) {
    const auto& c = GetParam();
    TempDir dir;
    const Url url = Url::fileURL(dir / c.name);
    AudioFileSettings settings = AudioFileSettings::linearPCM(44100, 2, c.sampleType);
    settings.linearPCMIsBigEndian = c.bigEndian;
    const AVAudioPCMBuffer whole = sine(44100, 2, 44100);
    {
        AVAudioFile file = AVAudioFile::forWriting(url, settings);
        EXPECT_EQ(file.fileFormat().commonFormat(), c.sampleType);
        // Four buffers of 10000 frames and a last one of 4100. Each starts at the phase where the
        // previous one stopped, so together they equal whole.
        for (AVAudioFrameCount start = 0; start < 44100; start += 10000) {
            const AVAudioPCMBuffer part = sine(44100, 2, std::min<AVAudioFrameCount>(10000, 44100 - start), start);
            file.write(part);
        }
        // The length already counts all appended frames while the file is still open for writing.
        EXPECT_EQ(file.length(), 44100);
        file.close();
    }
    AVAudioFile back = AVAudioFile::forReading(url);
    EXPECT_EQ(back.length(), 44100);
    EXPECT_EQ(back.fileFormat().commonFormat(), c.sampleType);
    EXPECT_EQ(back.processingFormat().channelCount(), 2u);
    const Channels got = readAll(back);
    ASSERT_EQ(got[0].size(), 44100u);
    // Float32 must come back exactly, and 16-bit audio may be off by one step of 1/32768. The
    // wider types get 1e-7 for conversion to and from float.
    EXPECT_LE(maxDifference(got, whole), c.tolerance);
    // An independent reader agrees on what the file is.
    EXPECT_NEAR(AudioTools::probeDuration(dir / c.name), 1.0, 1e-6);
    EXPECT_EQ(AudioTools::probeChannels(dir / c.name), 2);
}

INSTANTIATE_TEST_SUITE_P(Formats, AudioFileRoundTrip,
                         ::testing::Values(WriteCase{"f32.caf", AVAudioCommonFormat::pcmFormatFloat32, false, 0},
                                           WriteCase{"f64be.caf", AVAudioCommonFormat::pcmFormatFloat64, true, 1e-7f},
                                           WriteCase{"s16.caf", AVAudioCommonFormat::pcmFormatInt16, false, 1.0f / 32768},
                                           WriteCase{"s32be.caf", AVAudioCommonFormat::pcmFormatInt32, true, 1e-7f},
                                           WriteCase{"s16.wav", AVAudioCommonFormat::pcmFormatInt16, false, 1.0f / 32768},
                                           WriteCase{"f32.wav", AVAudioCommonFormat::pcmFormatFloat32, false, 0}),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             // A dot is not allowed in a test name, so "f32.caf" becomes
                             // "f32_caf". Keeping the extension holds it apart from "f32_wav".
                             for (auto& ch : name) if (ch == '.') ch = '_';
                             return name;
                         });

TEST(AudioFile, WritesAacThatDecodesToTheSameLengthAndLevel) {
    TempDir dir;
    const Url url = Url::fileURL(dir / "tone.m4a");
    {
        AVAudioFile file = AVAudioFile::forWriting(url, AudioFileSettings::aac(48000, 2));
        // Twenty buffers of 4800 frames make 96000 frames, or two seconds.
        for (AVAudioFrameCount start = 0; start < 96000; start += 4800) file.write(sine(48000, 2, 4800, start));
        file.close();
    }
    EXPECT_EQ(AudioTools::probeCodec(dir / "tone.m4a"), "aac");
    EXPECT_NEAR(AudioTools::probeDuration(dir / "tone.m4a"), 2.0, 1e-3);
    // Decodes the whole file and discards the audio; -xerror makes ffmpeg stop at the first error,
    // so damage past the header is found too.
    AudioTools::run("ffmpeg -v error -xerror -i " + AudioTools::quoted(dir / "tone.m4a") + " -f null -");

    AVAudioFile back = AVAudioFile::forReading(url);
    EXPECT_EQ(back.fileFormat().commonFormat(), AVAudioCommonFormat::otherFormat);
    // AAC packs 1024 samples per frame and 96000 is not a multiple of that, so the exact length
    // requires the encoder's leading and trailing padding to be trimmed.
    EXPECT_EQ(back.length(), 96000);
    const Channels got = readAll(back);
    ASSERT_EQ(got[0].size(), 96000u);
    double sum = 0;
    // Leaves out 0.1 s at each end, where a lossy codec is least exact. The RMS of a sine at 0.5
    // is about 0.354.
    for (std::size_t i = 4800; i < 91200; ++i) sum += got[0][i] * got[0][i];
    EXPECT_NEAR(std::sqrt(sum / (91200 - 4800)), 0.5 / std::sqrt(2.0), 0.02);
}

// Reads the signed 64-bit size of the "data" chunk of a CAF file.
std::int64_t cafDataSize(const std::string& bytes) {
    // The 8-byte file header is skipped. Every chunk then starts with a 4-byte type and an 8-byte
    // big-endian size, 12 bytes in all, followed by that many bytes of content.
    std::size_t at = 8;
    while (at + 12 <= bytes.size()) {
        std::int64_t size = 0;
        // Shifts the bytes in with the highest first. Eight bytes of 0xFF give -1, the value CAF
        // uses for a data chunk of unknown size.
        for (int i = 0; i < 8; ++i) size = (size << 8) | static_cast<unsigned char>(bytes[at + 4 + i]);
        // Returns before the size is used to move on, because -1 would not lead to a next chunk. A
        // file without a data chunk gives 0.
        if (bytes.compare(at, 4, "data") == 0) return size;
        at += 12 + static_cast<std::size_t>(size);
    }
    return 0;
}

TEST(AudioFile, CafWhoseWriterWasKilledStaysReadableUpToItsLastBuffer) {
    TempDir dir;
    const Url url = Url::fileURL(dir / "audio.caf");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child must not leave this block, or a second copy of the test program would carry on
    // with the remaining tests. It ends by SIGKILL or, if writing throws, through _exit(3), which
    // the parent tells apart by the wait status.
    if (child == 0) {
        // A capture writer that dies in the middle of recording: no close, no destructor.
        try {
            AVAudioFile file = AVAudioFile::forWriting(url, AudioFileSettings::linearPCM(48000, 1, AVAudioCommonFormat::pcmFormatFloat32));
            // Fifteen buffers of 4800 frames, 1.5 s in all. SIGKILL loses anything still buffered
            // inside the process, so each write must already have handed its samples to the
            // system.
            for (AVAudioFrameCount start = 0; start < 72000; start += 4800) file.write(sine(48000, 1, 4800, start));
            ::kill(::getpid(), SIGKILL);
        } catch (...) {
        }
        ::_exit(3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    EXPECT_EQ(cafDataSize(FileIO::read(dir / "audio.caf")), -1);  // the writer never finished it
    AVAudioFile back = AVAudioFile::forReading(url);
    // The data chunk declares no size, so the length has to come from the bytes that are actually
    // there.
    EXPECT_EQ(back.length(), 72000);
    const Channels got = readAll(back);
    ASSERT_EQ(got[0].size(), 72000u);
    EXPECT_EQ(maxDifference(got, sine(48000, 1, 72000)), 0);
    EXPECT_NEAR(AudioTools::probeDuration(dir / "audio.caf"), 1.5, 1e-6);
}

TEST(AudioFile, FinishedCafGetsItsRealSizeAndACutOffCopyKeepsTheAudioBeforeTheCut) {
    TempDir dir;
    const Url url = Url::fileURL(dir / "audio.caf");
    {
        AVAudioFile file = AVAudioFile::forWriting(url, AudioFileSettings::linearPCM(48000, 2, AVAudioCommonFormat::pcmFormatInt16));
        file.write(sine(48000, 2, 48000));
    }  // closed by its destructor
    const std::string bytes = FileIO::read(dir / "audio.caf");
    // The data chunk begins with a 4-byte edit count, followed by 48000 frames of two 16-bit
    // samples: 4 + 192000 bytes.
    EXPECT_EQ(cafDataSize(bytes), 4 + 48000 * 4);
    // Everything before the first sample, edit count included. This relies on the audio being the
    // last thing in the file.
    const std::size_t header = bytes.size() - 48000 * 4;

    // Cut in the middle of frame 30000 (4 bytes per frame): 30000 whole frames remain.
    FileIO::write(dir / "cut.caf", bytes.substr(0, header + 30000 * 4 + 3));
    AVAudioFile cut = AVAudioFile::forReading(Url::fileURL(dir / "cut.caf"));
    // The copied header still declares all 48000 frames, so the length must be limited by the
    // file's end. The 3 stray bytes do not make another frame.
    EXPECT_EQ(cut.length(), 30000);
    const Channels got = readAll(cut);
    ASSERT_EQ(got[0].size(), 30000u);
    EXPECT_LE(maxDifference(got, sine(48000, 2, 30000)), 1.0f / 32768);
}

TEST(AudioFile, SeeksToTheExactFrameInPcmAndCloseToItInAac) {
    TempDir dir;
    // One second of tone, one of silence, one of tone.
    AudioTools::synth(dir / "tone.wav", 48000, 1, 1, "sine 440 vol 0.5");
    AudioTools::run("sox -n -r 48000 -c 1 -b 16 " + AudioTools::quoted(dir / "silence.wav") + " trim 0 1");
    AudioTools::run("sox " + AudioTools::quoted(dir / "tone.wav") + " " + AudioTools::quoted(dir / "silence.wav") + " " +
                    AudioTools::quoted(dir / "tone.wav") + " " + AudioTools::quoted(dir / "a.wav"));
    AudioTools::run("ffmpeg -v error -i " + AudioTools::quoted(dir / "a.wav") + " -c:a aac -b:a 96k " + AudioTools::quoted(dir / "a.m4a"));
    for (const char* name : {"a.wav", "a.m4a"}) {
        SCOPED_TRACE(name);
        AVAudioFile file = AVAudioFile::forReading(Url::fileURL(dir / name));
        // Three seconds at 48 kHz are 144000 frames; the margin of 2 allows for the length
        // reported for the AAC file.
        EXPECT_NEAR(static_cast<double>(file.length()), 144000, 2);
        auto buffer = AVAudioPCMBuffer::make(file.processingFormat(), 9600);
        // Seeks, reads one buffer of 9600 frames (0.2 s) and returns its RMS. The max keeps an
        // empty read from dividing by zero; it then gives 0.
        auto levelAt = [&](AVAudioFramePosition frame) {
            file.setFramePosition(frame);
            file.read(*buffer);
            double sum = 0;
            for (AVAudioFrameCount i = 0; i < buffer->frameLength(); ++i) sum += buffer->floatChannelData()[0][i] * buffer->floatChannelData()[0][i];
            return std::sqrt(sum / std::max(1u, buffer->frameLength()));
        };
        // The silence spans frames 48000 to 96000. This window and the one at 72000 both stay
        // 14400 frames away from its edges, so a slightly inexact AAC seek cannot pick up the
        // tone.
        EXPECT_LT(levelAt(62400), 0.01);  // 1.3 s: silence
        EXPECT_GT(levelAt(110000), 0.3);  // forward past the silence
        EXPECT_GT(levelAt(4800), 0.3);    // and back to the start
        EXPECT_LT(levelAt(72000), 0.01);
    }
    // In PCM a seek lands on the very frame a straight read reaches.
    AVAudioFile straight = AVAudioFile::forReading(Url::fileURL(dir / "a.wav"));
    const Channels all = readAll(straight);
    AVAudioFile seeking = AVAudioFile::forReading(Url::fileURL(dir / "a.wav"));
    auto buffer = AVAudioPCMBuffer::make(seeking.processingFormat(), 100);
    // An uneven position inside the last second of tone, where neighbouring samples differ and
    // landing a frame off would break the exact comparison.
    seeking.setFramePosition(100123);
    seeking.read(*buffer);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(buffer->floatChannelData()[0][i], all[0][100123 + i]);
}

TEST(AudioFile, ReadsAStreamWhoseFormatChangesPartWay) {
    TempDir dir;
    // Two MP3 streams back to back: mono at 44.1 kHz, then stereo at 48 kHz.
    AudioTools::run("ffmpeg -v error -f lavfi -i sine=f=440:d=1:sample_rate=44100 -c:a libmp3lame " + AudioTools::quoted(dir / "a.mp3"));
    AudioTools::run("ffmpeg -v error -f lavfi -i sine=f=440:d=1:sample_rate=48000 -ac 2 -c:a libmp3lame " + AudioTools::quoted(dir / "b.mp3"));
    // MP3 frames describe themselves, so joining the bytes of two files gives a playable stream
    // whose rate and channel count change at the join.
    FileIO::write(dir / "both.mp3", FileIO::read(dir / "a.mp3") + FileIO::read(dir / "b.mp3"));
    // The plain first file runs through the same checks as a control.
    for (const char* name : {"both.mp3", "a.mp3"}) {
        SCOPED_TRACE(name);
        AVAudioFile file = AVAudioFile::forReading(Url::fileURL(dir / name));
        const Channels got = readAll(file);
        // The bounds are loose: at least 0.9 s at the rate the file reports, and no more frames
        // than length() announces.
        EXPECT_GT(got[0].size(), 0.9 * file.processingFormat().sampleRate());
        EXPECT_LE(static_cast<std::int64_t>(got[0].size()), file.length());
        double sum = 0;
        for (float v : got[0]) sum += v * v;
        EXPECT_GT(std::sqrt(sum / static_cast<double>(got[0].size())), 0.05);  // a sine at 1/8
    }
}

TEST(AudioFile, ReportsMissingAndNonAudioFiles) {
    TempDir dir;
    FileIO::write(dir / "notes.txt", "not audio at all\n");
    using Code = AVFoundationError::Code;
    EXPECT_EQ(codeOf([&] { AVAudioFile::forReading(Url::fileURL(dir / "missing.wav")); }), Code::fileNotFound);
    // A URL that is not a file, and the folder below, give the same code as a missing file. Only a
    // file that exists but holds no audio gives fileFormatNotRecognized.
    EXPECT_EQ(codeOf([&] { AVAudioFile::forReading(*Url::parse("https://example.invalid/a.wav")); }), Code::fileNotFound);
    EXPECT_EQ(codeOf([&] { AVAudioFile::forReading(Url::fileURL(dir / "notes.txt")); }), Code::fileFormatNotRecognized);
    EXPECT_EQ(codeOf([&] { AVAudioFile::forReading(Url::fileURL(dir.path())); }), Code::fileNotFound);
}

// A header may declare any rate. One outside 1 kHz...768 kHz is refused when the file is
// opened, by whichever decoder reads the container (a CAF of unknown size goes to the second),
// with the typed error naming the file and the rate; the ends of the span are read.
TEST(AudioFile, RefusesARateNoRecordingHasWhenItOpensTheFile) {
    TempDir dir;
    using Code = AVFoundationError::Code;
    const std::function<void(const std::filesystem::path&, std::uint32_t)> writers[] = {
        [](const auto& path, std::uint32_t rate) { mirelo::testing::DeclaredRateWav::write(path, rate, 2000); },
        [](const auto& path, std::uint32_t rate) { mirelo::testing::DeclaredRateCaf::write(path, rate, 2000); },
        [](const auto& path, std::uint32_t rate) { mirelo::testing::DeclaredRateCaf::write(path, rate, 2000, false); },
    };
    // Runs parallel to writers by index: a WAV, a CAF, and a CAF written with the extra false
    // argument. A new writer needs an entry here as well.
    const char* extensions[] = {"wav", "caf", "caf"};
    for (std::size_t kind = 0; kind < std::size(writers); ++kind) {
        // 999 and 768001 lie just outside the accepted span, so a limit shifted by one would show.
        for (const std::uint32_t rate : {1u, 2u, 999u, 768001u, 800000u, 4000000u}) {
            // The index in the name keeps the two CAF variants from sharing a file.
            const auto file = dir / ("declared-" + std::to_string(kind) + "-" + std::to_string(rate) + "." + extensions[kind]);
            SCOPED_TRACE(file.filename().string());
            writers[kind](file, rate);
            const auto error = mirelo::testing::thrownBy<AVFoundationError>([&] { AVAudioFile::forReading(Url::fileURL(file)); });
            EXPECT_EQ(error.code(), Code::implausibleSampleRate);
            // The whole message is compared, so any change to its wording has to be made here too.
            EXPECT_EQ(std::string(error.what()), "The file \"" + file.filename().string() + "\" declares a sample rate of " +
                                                     std::to_string(rate) + " Hz; audio of 1 kHz to 768 kHz is read");
        }
        // Both limits belong to the span: 1000 and 768000 Hz open normally and keep all 2000
        // frames.
        for (const std::uint32_t rate : {1000u, 768000u}) {
            const auto file = dir / ("plausible-" + std::to_string(kind) + "-" + std::to_string(rate) + "." + extensions[kind]);
            SCOPED_TRACE(file.filename().string());
            writers[kind](file, rate);
            const AVAudioFile opened = AVAudioFile::forReading(Url::fileURL(file));
            EXPECT_EQ(opened.fileFormat().sampleRate(), rate);
            EXPECT_EQ(opened.length(), 2000);
        }
    }
}

TEST(AudioFile, RefusesWhatItCannotWrite) {
    TempDir dir;
    using Code = AVFoundationError::Code;
    const auto pcm = AudioFileSettings::linearPCM(48000, 1, AVAudioCommonFormat::pcmFormatInt16);
    // A copy that differs from the accepted 16-bit settings in bit depth alone, so the refusal can
    // be traced to the 24.
    AudioFileSettings pcm24 = pcm;
    pcm24.linearPCMBitDepth = 24;
    // Each row breaks one thing: PCM in an M4A, AAC in a WAV, an MP3 target, an odd AAC rate, nine
    // AAC channels, 24-bit PCM, and a rate of 0.
    const struct {
        const char* name;
        AudioFileSettings settings;
    } cases[] = {
        {"a.m4a", pcm},
        {"a.wav", AudioFileSettings::aac(48000, 1)},
        {"a.mp3", pcm},
        {"a.m4a", AudioFileSettings::aac(44101, 1)},
        {"a.m4a", AudioFileSettings::aac(48000, 9)},
        {"a.caf", pcm24},
        {"a.caf", AudioFileSettings::linearPCM(0, 1, AVAudioCommonFormat::pcmFormatInt16)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(codeOf([&] { AVAudioFile::forWriting(Url::fileURL(dir / c.name), c.settings); }), Code::unsupportedSettings);
    }
    // The settings are fine here and the folder is missing, which is reported as a failed write
    // and not as unsupported settings.
    EXPECT_EQ(codeOf([&] { AVAudioFile::forWriting(Url::fileURL(dir / "no" / "such" / "a.caf"), pcm); }), Code::writeFailed);

    AVAudioFile file = AVAudioFile::forWriting(Url::fileURL(dir / "a.caf"), pcm);
    // The buffer is at 44.1 kHz and the file at 48 kHz; write refuses the mismatch and does not
    // resample.
    EXPECT_EQ(codeOf([&] { file.write(sine(44100, 1, 10)); }), Code::invalidFormat);
}

}  // namespace
