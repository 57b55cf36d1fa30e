/*
 * Checks the sample sources, one over an array in memory and one over a mapped file, and the
 * factory that converts an audio file into such a mapped file of raw floats. Both sources are
 * driven through the same copySamples call, so one table of windows covers them. The factory tests
 * point TMPDIR at a folder of their own, which lets them count the temporary files made and left
 * behind. Failures are checked twice, in the exception's text and in the log lines captured from
 * standard error.
 */
#include <gtest/gtest.h>
#include <syslog.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <numeric>
#include <random>

#include "aurivox/shared/ArrayAudioSampleSource.h"
#include "aurivox/shared/AudioConverter.h"
#include "aurivox/shared/AudioSource.h"
#include "aurivox/shared/AudioSourceError.h"
#include "aurivox/shared/AudioSourceFactory.h"
#include "aurivox/shared/DiskBackedAudioSampleSource.h"
#include "platform/avfoundation/AVAudioFile.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Regex.h"
#include "support/AudioTools.h"
#include "support/FdCapture.h"
#include "support/ImplausibleRateFiles.h"
#include "support/ScopedEnv.h"
#include "support/SyslogScope.h"
#include "support/TempDir.h"

using aurivox::ArrayAudioSampleSource;
using aurivox::AudioSampleSource;
using aurivox::AudioSourceError;
using aurivox::AudioSourceFactory;
using aurivox::DiskBackedAudioSampleSource;
using mirelo::testing::FdCapture;
using mirelo::testing::ScopedEnv;
using mirelo::testing::SyslogScope;
using mirelo::testing::TempDir;
using platform::foundation::FileIO;
using platform::foundation::Url;
namespace AudioTools = mirelo::testing::AudioTools;

namespace {

// Each value equals its index, so a copied value shows where it was read from.
std::vector<float> ramp(int n) {
    std::vector<float> v(static_cast<std::size_t>(n));
    std::iota(v.begin(), v.end(), 0.0f);
    return v;
}

// Each test writes its temporary sample files into a folder of its own (other temporary
// folders the test makes afterwards land there too).
struct TemporaryFolder {
    TempDir dir;
    // Built from dir's path, so dir must stay declared before it: members are initialised in the
    // order of declaration.
    ScopedEnv tmpdir{"TMPDIR", dir.path().string()};
    // Lists only names that begin with the factory's prefix (rfind at position 0 is a prefix
    // test), so that other folders made under TMPDIR are not counted.
    std::vector<std::filesystem::path> files() const {
        std::vector<std::filesystem::path> found;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            if (entry.path().filename().string().rfind("aurivox-streaming-", 0) == 0) found.push_back(entry.path());
        return found;
    }
};

// A disk-backed source over the ramp 0, 1, …, n − 1, written as the factory writes them.
DiskBackedAudioSampleSource diskRamp(const TempDir& dir, int n) {
    const std::vector<float> values = ramp(n);
    FileIO::write(dir / "ramp.raw", std::string_view(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(float)));
    // The source shares ownership of the map and also gets the file's URL, as reading goes through
    // the one and cleanup through the other.
    return DiskBackedAudioSampleSource(
        std::make_shared<const platform::foundation::MappedData>(platform::foundation::MappedData::readMappedIfSafe(dir / "ramp.raw")),
        Url::fileURL(dir / "ramp.raw"));
}

struct CopyCase {
    // The window asked for, which may begin before the audio or run past its end. Offset 95 with
    // count 10 over 100 samples gives 5 samples starting with the value 95.
    std::int64_t offset, count;
    int copied;        // how many samples arrive
    float firstValue;  // the value of the first one
};

class SampleCopy : public ::testing::TestWithParam<CopyCase> {};

TEST_P(SampleCopy, BothSourcesCopyTheSameWindowAndLeaveTheRestAlone) {
    const CopyCase& c = GetParam();
    TempDir dir;
    const ArrayAudioSampleSource memory(ramp(100));
    const DiskBackedAudioSampleSource disk = diskRamp(dir, 100);
    // The borrowing source reads this vector in place, so it has to outlive the source.
    const std::vector<float> callers = ramp(100);
    const auto borrowed = ArrayAudioSampleSource::borrowing(callers);
    for (const AudioSampleSource* source : {static_cast<const AudioSampleSource*>(&memory),
                                            static_cast<const AudioSampleSource*>(&disk),
                                            static_cast<const AudioSampleSource*>(borrowed.get())}) {
        EXPECT_EQ(source->sampleCount(), 100);
        // The ramp holds no −1, so a slot that still has it was not written. Twelve slots are
        // enough because no case asks for more than 12 samples.
        std::vector<float> destination(12, -1.0f);
        source->copySamples(destination.data(), c.offset, c.count);
        // Slots past the copied samples must keep their −1: a short copy does not fill the rest
        // with zeros.
        for (int i = 0; i < 12; ++i) {
            if (i < c.copied)
                EXPECT_EQ(destination[static_cast<std::size_t>(i)], c.firstValue + static_cast<float>(i)) << i;
            else
                EXPECT_EQ(destination[static_cast<std::size_t>(i)], -1.0f) << i;
        }
    }
}

// A negative offset is moved to 0 without shortening the count, so {-5, 10} still copies 10
// samples from value 0. An offset of 100 is the first one past the end and copies nothing, as do
// counts of 0 and −3.
INSTANTIATE_TEST_SUITE_P(Windows, SampleCopy,
                         ::testing::Values(CopyCase{0, 10, 10, 0}, CopyCase{-5, 10, 10, 0}, CopyCase{95, 10, 5, 95},
                                           CopyCase{100, 10, 0, 0}, CopyCase{250, 3, 0, 0}, CopyCase{40, 0, 0, 0},
                                           CopyCase{40, -3, 0, 0}, CopyCase{99, 12, 1, 99}, CopyCase{7, 12, 12, 7}));

// Hours of audio are hundreds of megabytes: an array source reads the array it was given,
// moved in or borrowed, and never a copy of it.
TEST(ArrayAudioSampleSource, ReadsTheArrayItWasGivenWithoutACopy) {
    std::vector<float> moved = ramp(1000);
    // Taken before the move, since moving a vector hands over its buffer at the same address. An
    // equal pointer after two moves proves that no copy was made.
    const float* movedData = moved.data();
    ArrayAudioSampleSource owner(std::move(moved));
    const ArrayAudioSampleSource movedAgain(std::move(owner));
    EXPECT_EQ(movedAgain.samples().data(), movedData);

    std::vector<float> callers = ramp(1000);
    const auto borrowed = ArrayAudioSampleSource::borrowing(callers);
    EXPECT_EQ(borrowed->samples().data(), callers.data());
    EXPECT_EQ(borrowed->sampleCount(), 1000);
    callers[500] = -7.0f;  // read in place, so a change shows
    float sample = 0;
    borrowed->copySamples(&sample, 500, 1);
    EXPECT_EQ(sample, -7.0f);
}

TEST(SampleCopy, AnEmptySourceCopiesNothing) {
    std::vector<float> destination(4, -1.0f);
    ArrayAudioSampleSource(std::vector<float>{}).copySamples(destination.data(), 0, 4);
    EXPECT_EQ(destination, std::vector<float>(4, -1.0f));
    EXPECT_NE(aurivox::AudioSource::microphone, aurivox::AudioSource::system);
}

TEST(AudioSourceFactory, ConvertsAFileIntoAMappedTemporaryFileOfMonoFloats) {
    TemporaryFolder tmp;
    TempDir audio;
    AudioTools::synth(audio / "tone.wav", 48000, 2, 3.0, "sine 1000 vol 0.5");
    const auto made = AudioSourceFactory().makeDiskBackedSource(Url::fileURL(audio / "tone.wav"), 16000);
    const DiskBackedAudioSampleSource& source = made.source;
    EXPECT_GE(made.loadDuration, 0);
    // Three seconds at 16 kHz are 48,000 samples; the tolerance leaves the resampler one sample of
    // rounding at the end.
    EXPECT_NEAR(static_cast<double>(source.sampleCount()), 48000, 1);

    const auto files = tmp.files();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0], source.fileURL().path());
    // The name carries a UUID in upper-case hex, in groups of 8, 4, 4, 4 and 12 digits, which
    // keeps conversions that share a folder apart.
    EXPECT_TRUE(platform::foundation::Regex("^aurivox-streaming-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\.raw$")
                    .contains(files[0].filename().string()))
        << files[0];
    // The file is bare 4-byte floats with no header, so 48,000 samples take 192,000 bytes.
    EXPECT_EQ(std::filesystem::file_size(files[0]), static_cast<std::uintmax_t>(4 * source.sampleCount()));
    // Owner read and write only: the audio lies in a temporary folder that other users may be able
    // to list. The mask drops the set-id and sticky bits from the comparison.
    EXPECT_EQ(std::filesystem::status(files[0]).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    // The same audio the converter gives (both average the channels; filters differ a little).
    const std::vector<float> expected = aurivox::AudioConverter().resampleAudioFile(Url::fileURL(audio / "tone.wav"));
    std::vector<float> got(static_cast<std::size_t>(source.sampleCount()));
    source.copySamples(got.data(), 0, source.sampleCount());
    double worst = 0;
    // Leaves out 100 samples at either end, where filters differ most. Writing i + 100 on the left
    // avoids an unsigned wrap-around if a buffer is shorter than 100.
    for (std::size_t i = 100; i + 100 < std::min(got.size(), expected.size()); ++i)
        worst = std::max(worst, std::fabs(static_cast<double>(got[i]) - expected[i]));
    EXPECT_LT(worst, 1e-3);

    // Copies share the map; cleanup removes only the file.
    const DiskBackedAudioSampleSource copy = source;
    source.cleanup();
    EXPECT_FALSE(std::filesystem::exists(files[0]));
    source.cleanup();  // harmless
    std::vector<float> window(10);
    copy.copySamples(window.data(), 1000, 10);
    EXPECT_EQ(window[0], got[1000]);
}

TEST(AudioSourceFactory, AFileAtTheTargetRateStillGoesThroughTheTemporaryFile) {
    TemporaryFolder tmp;
    TempDir audio;
    // Already mono 32-bit float at the target rate, so there is nothing to resample, mix or round,
    // and the samples can be compared exactly.
    AudioTools::synth(audio / "mono.wav", 16000, 1, 2.0, "pinknoise vol 0.3", "-e floating-point -b 32");
    const auto made = AudioSourceFactory().makeDiskBackedSource(Url::fileURL(audio / "mono.wav"), 16000);
    ASSERT_EQ(made.source.sampleCount(), 32000);
    ASSERT_EQ(tmp.files().size(), 1u);
    // The expected samples are read straight from the file, without the converter, so they do not
    // depend on the code under test.
    auto file = platform::avfoundation::AVAudioFile::forReading(Url::fileURL(audio / "mono.wav"));
    auto all = *platform::avfoundation::AVAudioPCMBuffer::make(file.processingFormat(), 32000);
    file.read(all);
    std::vector<float> got(32000);
    made.source.copySamples(got.data(), 0, 32000);
    for (std::size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], all.floatChannelData()[0][i]) << i;
    made.source.cleanup();
}

TEST(AudioSourceFactory, AnEmptyFileGivesAnEmptySourceAndAnEmptyFile) {
    TemporaryFolder tmp;
    TempDir audio;
    {
        // The block destroys the writer before the factory opens the file, leaving a valid header
        // with no frames.
        auto writer = platform::avfoundation::AVAudioFile::forWriting(
            Url::fileURL(audio / "empty.wav"),
            platform::avfoundation::AudioFileSettings::linearPCM(44100, 2, platform::avfoundation::AVAudioCommonFormat::pcmFormatInt16));
    }
    const auto made = AudioSourceFactory().makeDiskBackedSource(Url::fileURL(audio / "empty.wav"), 16000);
    // A zero-length file cannot be mapped with mmap, so no audio is a case of its own: it must
    // give a source with 0 samples, not an error.
    EXPECT_EQ(made.source.sampleCount(), 0);
    ASSERT_EQ(tmp.files().size(), 1u);
    EXPECT_EQ(std::filesystem::file_size(tmp.files()[0]), 0u);
    made.source.cleanup();
}

// Returns the message of an AudioSourceError. If nothing is thrown, it returns a text that matches
// no expected message; an exception of another type passes through and fails the test.
std::string failureOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const AudioSourceError& error) {
        return error.what();
    }
    return "no AudioSourceError";
}

TEST(AudioSourceFactory, ReportsEveryFailureAsProcessingFailedAndLeavesNoFileBehind) {
    TemporaryFolder tmp;
    TempDir audio;
    const AudioSourceFactory factory;
    std::string log;
    {
        // Collects what is logged to standard error. The text has to be released inside the block,
        // because the capture ends with it.
        FdCapture err(STDERR_FILENO);
        EXPECT_EQ(failureOf([&] { factory.makeDiskBackedSource(Url::fileURL(audio / "missing.wav"), 16000); }),
                  "Processing failed: Streaming audio source creation failed: The file \"missing.wav\" couldn't be opened "
                  "because there is no such file.");
        log = err.release();
    }
    // The log line carries the same reason as the exception but without its "Processing failed: "
    // prefix.
    EXPECT_NE(log.find("[ERROR] [Aurivox.AudioSourceFactory] Streaming audio source creation failed: The file"), std::string::npos)
        << log;

    // A stream that loses sync part-way fails the whole conversion, and its file goes again.
    AudioTools::synth(audio / "tone.flac", 48000, 1, 4.0, "sine 440 vol 0.5");
    std::string bytes = FileIO::read(audio / "tone.flac");
    // A fixed seed gives the same damage on every run. The first half stays intact, so the file
    // opens and the decoder fails later, while samples are being read.
    std::mt19937 noise(7);
    for (std::size_t i = bytes.size() / 2; i < bytes.size(); ++i) bytes[i] = static_cast<char>(noise());
    FileIO::write(audio / "damaged.flac", bytes);
    {
        FdCapture err(STDERR_FILENO);
        const std::string text = failureOf([&] { factory.makeDiskBackedSource(Url::fileURL(audio / "damaged.flac"), 16000); });
        // Compares only the beginning, as the decoder's own wording follows.
        EXPECT_EQ(text.rfind("Processing failed: Failed while reading audio: Reading \"damaged.flac\" failed: ", 0), 0u) << text;
        log = err.release();
    }
    EXPECT_NE(log.find("[ERROR] [Aurivox.AudioSourceFactory] Streaming conversion failed before file mapping: Processing failed: "
                       "Failed while reading audio"),
              std::string::npos)
        << log;
    // Covers both failures above: the missing file and the conversion that broke off part-way.
    EXPECT_TRUE(tmp.files().empty());

    AudioTools::synth(audio / "tone.wav", 16000, 1, 0.5, "sine 440");
    // A readable file with a target rate of 0 must end in the same kind of error as an unreadable
    // one.
    EXPECT_EQ(failureOf([&] { factory.makeDiskBackedSource(Url::fileURL(audio / "tone.wav"), 0); }).rfind(
                  "Processing failed: Streaming audio source creation failed: ", 0),
              0u);
}

// A file whose header declares a rate no recording has is refused before anything is sized
// from it: no temporary file is made (at 1 Hz, three thousand frames would become tens of
// millions of samples).
TEST(AudioSourceFactory, RefusesAFileDeclaringARateNoRecordingHasAndMakesNoTemporaryFile) {
    TemporaryFolder tmp;
    TempDir audio;
    for (const auto& file : mirelo::testing::ImplausibleRateFiles::write(audio.path())) {
        // Names the file in any failure message, as the same checks run for every file the helper
        // writes.
        SCOPED_TRACE(file.filename().string());
        FdCapture err(STDERR_FILENO);
        const std::string text = failureOf([&] { AudioSourceFactory().makeDiskBackedSource(Url::fileURL(file), 16000); });
        EXPECT_EQ(text.rfind("Processing failed: Streaming audio source creation failed: The file \"" +
                                 file.filename().string() + "\" declares a sample rate of ",
                             0),
                  0u)
            << text;
        // Checked inside the loop, so a leftover file is reported against the input that caused
        // it.
        EXPECT_TRUE(tmp.files().empty());
    }
}

TEST(AudioSourceFactory, ReportsATemporaryFolderItCannotWriteInto) {
    TempDir audio;
    AudioTools::synth(audio / "tone.wav", 16000, 1, 0.5, "sine 440");
    // Set after the test folder and the tone are made, since those may need a working temporary
    // folder themselves. The folder named here does not exist, so creating the buffer file fails.
    ScopedEnv tmpdir("TMPDIR", (audio / "no-such-folder").string());
    const std::string text = failureOf([&] { AudioSourceFactory().makeDiskBackedSource(Url::fileURL(audio / "tone.wav"), 16000); });
    // The comparison stops at the fixed part of the file name, because the rest differs on every
    // run.
    EXPECT_EQ(text.rfind("Processing failed: Failed to create temporary audio buffer at " + (audio / "no-such-folder").string() +
                             "/aurivox-streaming-",
                         0),
              0u)
        << text;
}

TEST(AudioSourceFactory, LogsTheConversionAtDebugLevel) {
    TemporaryFolder tmp;
    TempDir audio;
    AudioTools::synth(audio / "tone.wav", 48000, 2, 1.0, "sine 440");
    std::string log;
    {
        FdCapture err(STDERR_FILENO);
        // Opened after the capture, so that the echoed lines go into it. The mask lets through
        // every priority down to debug, the level these lines are logged at.
        SyslogScope scope(LOG_UPTO(LOG_DEBUG), /*echoToStandardError=*/true);
        // The returned source is a temporary, so its file is removed in the same statement.
        AudioSourceFactory().makeDiskBackedSource(Url::fileURL(audio / "tone.wav"), 16000).source.cleanup();
        log = err.release();
    }
    EXPECT_NE(log.find("Streaming conversion 48000.0Hz×2ch → 16000.0Hz×1ch"), std::string::npos) << log;
    // One second at 16 kHz is 16,000 samples, and at 4 bytes each that makes 64,000 bytes.
    EXPECT_NE(log.find("Streaming audio temp file size=64000 bytes"), std::string::npos) << log;
    EXPECT_NE(log.find("Streaming audio total samples=16000"), std::string::npos) << log;
}

}  // namespace
