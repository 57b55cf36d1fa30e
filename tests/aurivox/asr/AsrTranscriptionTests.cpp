/*
 * Checks how AsrManager turns audio into tokens, text and duration, from single windows to whole
 * files. The audio is synthetic: a tone numbered 100 is expected to decode to token 100, so a test
 * knows its transcript in advance. The tests cut or pad a signal to an exact length and pass it in
 * with a TdtDecoderState, whose first hidden value then shows which way the audio went: zero means
 * the caller's state was not decoded with. Progress streams are taken before a run, and scratch
 * folders are inspected after it. One encoder frame is 1280 samples at 16 kHz, or 80 ms.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "TdtTestSupport.h"
#include "aurivox/asr/parakeet/AsrManager.h"
#include "aurivox/shared/ASRError.h"
#include "aurivox/shared/AudioWAV.h"
#include "aurivox/shared/download/LogCapture.h"
#include "platform/avfoundation/AVAudioFormat.h"
#include "platform/avfoundation/AVAudioPCMBuffer.h"
#include "platform/avfoundation/AVFoundationError.h"
#include "support/ImplausibleRateFiles.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

using namespace aurivox;
using aurivox::testing::chunkingConfig;
using aurivox::testing::generatedSet;
using aurivox::testing::LogCapture;
using aurivox::testing::occurrences;
using aurivox::testing::RecordingManager;
using aurivox::testing::synchronousTasks;
using aurivox::testing::ToneSegment;
using aurivox::testing::toneAudio;

namespace {

namespace fs = std::filesystem;

constexpr AsrModelVersion asrTranscriptionV2 = AsrModelVersion::v2;
constexpr AsrModelVersion asrTranscriptionV3 = AsrModelVersion::v3;

// Element 0 stands for the whole hidden state. It reads 0 in a new TdtDecoderState, so a non-zero
// value means that decoding has advanced this very object.
float firstHidden(const TdtDecoderState& state) { return static_cast<float>(state.hiddenState->value(0)); }

// Fills the whole hidden state with one value, so that a decoder carrying on from it would start
// from that level in each element.
void setHidden(TdtDecoderState& state, float value) {
    for (std::int64_t i = 0; i < state.hiddenState->count(); ++i) state.hiddenState->setValue(i, value);
}

// Copies count samples starting at from, or all the rest when count is left out. A count reaching
// past the end is cut, but from itself is not checked and must not exceed samples.size().
std::vector<float> slice(const std::vector<float>& samples, std::size_t from, std::size_t count = std::string::npos) {
    // npos is tested first because from + npos would wrap round: with from = 12800 the sum is
    // 12799, and the range would end before it begins.
    const std::size_t end = count == std::string::npos ? samples.size() : std::min(samples.size(), from + count);
    return {samples.begin() + static_cast<std::ptrdiff_t>(from), samples.begin() + static_cast<std::ptrdiff_t>(end)};
}

// Every value the stream holds now, and whether it has ended.
std::pair<std::vector<double>, bool> drain(ProgressStream& stream, bool waitForEnd) {
    std::vector<double> values;
    std::stop_source stopped;
    // The stop is requested before the first read, so next() with this token hands out what is
    // already queued and then returns empty instead of waiting for more.
    stopped.request_stop();
    while (true) {
        // With waitForEnd the plain next() blocks until a value or the end arrives, so use it only
        // on a stream that the finished run has closed. On an open stream the loop would never
        // return.
        auto value = waitForEnd ? stream.next() : stream.next(stopped.get_token());
        if (!value) return {values, waitForEnd};
        values.push_back(*value);
    }
}

// Shared ground for the tests of this file. GoogleTest builds a new fixture object for each test,
// so no test sees the files another one wrote.
class Transcription : public ::testing::Test {
protected:
    mirelo::testing::TempDir temp;

    // 0.4 s of silence, 100 for 0.8 s (frames 5-14), 250 for 0.8 s (15-24), 375 for 0.4 s
    // (25-29), silence to 4.8 s.
    std::vector<float> stream() {
        // The pieces add up to 4.8 s, which is 76800 samples or 60 frames. Slicing at sample 12800
        // therefore starts a window at frame 10, and a tone at global frame 25 is at frame 15 of
        // that window.
        return toneAudio(temp.path(), {{0, 0.4}, {100, 0.8}, {250, 0.8}, {375, 0.4}, {0, 2.4}});
    }

    // Writes the samples as a WAV file in the test's folder and returns its path. Using a name
    // twice in one test replaces the first file, because the stream truncates on opening.
    fs::path wav(const std::string& name, const std::vector<float>& samples, double rate = 16000) {
        const fs::path path = temp.path() / name;
        const auto bytes = AudioWAV::data(samples, rate, false);
        // The stream is a temporary that is destroyed at the end of this statement, so the bytes
        // are flushed and the file is closed before anyone opens the returned path.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                   static_cast<std::streamsize>(bytes.size()));
        return path;
    }
};

TEST_F(Transcription, TheFirstWindowContinuesTheCallersState) {
    AsrManager manager(chunkingConfig(asrTranscriptionV2, 1), generatedSet(asrTranscriptionV2), synchronousTasks());
    TdtDecoderState state(2);
    // 25600 samples are 20 frames, so the window ends halfway through the tone of 250 (frames 15
    // to 24) and before 375. A token is stamped with the frame where its tone begins, so half a
    // tone is enough here.
    const auto result = manager.transcribeChunk(slice(stream(), 0, 25600), state, {}, std::nullopt, 0, false);
    EXPECT_EQ(result.tokens, (std::vector<int>{100, 250}));
    EXPECT_EQ(result.timestamps, (std::vector<int>{5, 15}));
    EXPECT_EQ(result.confidences.size(), 2u);
    EXPECT_EQ(result.droppedPreviousTokens, 0);
    EXPECT_EQ(result.encoderSequenceLength, 20);
    EXPECT_GT(firstHidden(state), 0.0f);
}

TEST_F(Transcription, ASeamWindowStartsAfreshAndCutsWhatTheTranscriptHolds) {
    AsrManager manager(chunkingConfig(asrTranscriptionV2, 1), generatedSet(asrTranscriptionV2), synchronousTasks());
    TdtDecoderState state(2);
    setHidden(state, 1000);  // a carried state: the decoder would count its runs on top of this
    // No tone in stream() stands for 775, so this is a last token the audio cannot explain.
    state.lastToken = 775;
    LogCapture log;
    // The window starts at frame 10, inside the tone of 100: a fresh state hears 100 again
    // at global 10 and 250 at 15, both already in the transcript.
    const auto result = manager.transcribeChunk(slice(stream(), 12800), state, {100, 250}, std::vector<int>{5, 15}, 10,
                                                true);
    EXPECT_EQ(result.tokens, (std::vector<int>{375}));
    // Timestamps count from the start of the window, not of the recording: 375 begins at global
    // frame 25, and 25 - 10 = 15.
    EXPECT_EQ(result.timestamps, (std::vector<int>{15}));
    EXPECT_EQ(result.confidences.size(), 1u);
    // Both repeats were cut from the front of the new window, so the caller keeps its two tokens
    // and appends 375.
    EXPECT_EQ(result.droppedPreviousTokens, 0);
    EXPECT_GT(firstHidden(state), 0.0f);
    EXPECT_LT(firstHidden(state), 1000.0f);  // replaced by a fresh state, then advanced
    const std::string logged = log.release();
    EXPECT_EQ(occurrences(logged, "Window seam: dropped 0 trailing previous tokens, 2 leading current tokens"), 1)
        << logged;
}

TEST_F(Transcription, WithoutTimestampsTheWindowContinuesAndRepeatsAreRemoved) {
    AsrManager manager(chunkingConfig(asrTranscriptionV2, 1), generatedSet(asrTranscriptionV2), synchronousTasks());
    TdtDecoderState state(2);
    // This is the same window as in the seam test, but nullopt gives no frames to compare by. The
    // leading 100 and 250 can still be recognised by their ids, because they equal the tokens
    // passed as previous.
    const auto result = manager.transcribeChunk(slice(stream(), 12800), state, {100, 250}, std::nullopt, 10, true);
    EXPECT_EQ(result.tokens, (std::vector<int>{375}));
    EXPECT_EQ(result.timestamps, (std::vector<int>{15}));
    EXPECT_EQ(result.droppedPreviousTokens, 0);
    EXPECT_EQ(state.lastToken, 375);  // the caller's state, advanced in place
}

TEST_F(Transcription, ALongerReadingTakesBackTheTrailingWordAndRepeatsAreCut) {
    AsrManager manager(chunkingConfig(asrTranscriptionV2, 1), generatedSet(asrTranscriptionV2), synchronousTasks());
    TdtDecoderState state(2);
    // The transcript ends "▁t100 ▁t25" (frames 5, 15); the window (from frame 10) hears
    // 100 again at 12, then "▁t250" at 16, which reads on from "t25", and 375 at 26.
    const auto window = toneAudio(temp.path(), {{0, 0.16}, {100, 0.24}, {0, 0.08}, {250, 0.4}, {0, 0.4}, {375, 0.4},
                                                {0, 1.2}});
    LogCapture log;
    const auto result = manager.transcribeChunk(window, state, {100, 25}, std::vector<int>{5, 15}, 10, false);
    EXPECT_EQ(result.tokens, (std::vector<int>{250, 375}));
    // In window frames, 250 starts after 2 + 3 + 1 = 6 and 375 after another 5 of tone and 5 of
    // silence, at 16. Adding the offset of 10 gives the global frames 16 and 26.
    EXPECT_EQ(result.timestamps, (std::vector<int>{6, 16}));
    // The caller must remove this many tokens from the end of its transcript before appending:
    // {100, 25} loses 25 and gains {250, 375}, which gives {100, 250, 375}.
    EXPECT_EQ(result.droppedPreviousTokens, 1);
    const std::string logged = log.release();
    EXPECT_EQ(occurrences(logged, "Window seam: dropped 1 trailing previous token, 1 leading current token"), 1)
        << logged;
}

TEST_F(Transcription, AOneWordTranscriptAnchorsOnItsLatestFrame) {
    // The recorded arguments of each inference run are what this test looks at, so the returned
    // tokens are ignored.
    RecordingManager manager(chunkingConfig(asrTranscriptionV2, 1), generatedSet(asrTranscriptionV2), synchronousTasks());
    TdtDecoderState state(2);
    // No trailing word to hold back: the emit frame follows the largest timestamp (12 - 4 - 5).
    manager.transcribeChunk(slice(stream(), 5120), state, {100}, std::vector<int>{12}, 4, false);
    // An anchor within five frames of the window start emits from frame 0.
    manager.transcribeChunk(slice(stream(), 5120), state, {100}, std::vector<int>{7}, 4, false);
    const auto runs = manager.recordedRuns();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].emitTokensAfterGlobalFrame, 3);
    EXPECT_EQ(runs[0].initialTimeIndexOverride, 0);
    // The call passed an offset of 4, yet the run gets 0: the frames of this run count from the
    // window start, and the 4 has already been subtracted in the emit frame.
    EXPECT_EQ(runs[0].globalFrameOffset, 0);
    EXPECT_EQ(runs[0].originalLength, static_cast<int>(stream().size()) - 5120);  // later windows are not aligned
    // Here 7 - 4 - 5 is -2, which is raised to 0 because a window has no earlier frame.
    EXPECT_EQ(runs[1].emitTokensAfterGlobalFrame, 0);
}

// One input length with the way it is expected to take. The body does not read originalLength when
// chunked is true, so the 0 in that case has no meaning.
struct StateCase {
    std::size_t samples;
    bool chunked;
    int originalLength;  // of the single window
};

class WithState : public Transcription, public ::testing::WithParamInterface<StateCase> {};

TEST_P(WithState, OneWindowContinuesTheStateLongerAudioLeavesItAlone) {
    const StateCase& c = GetParam();
    RecordingManager manager(chunkingConfig(asrTranscriptionV2, 2), generatedSet(asrTranscriptionV2), synchronousTasks());
    std::vector<float> samples = toneAudio(temp.path(), {{0, 0.16}, {100, 0.08}});
    // The signal is 3840 samples, with the tone starting at frame 2, so even the shortest case of
    // 4800 samples only adds silence and does not cut the tone.
    samples.resize(c.samples, 0.0f);
    TdtDecoderState state(2);
    const ASRResult result = manager.transcribeWithState(samples, state);
    // The duration follows the samples passed in, not the padded window: 4800 samples give 0.3 s
    // although the run below is handed 240000.
    EXPECT_DOUBLE_EQ(result.duration, static_cast<double>(c.samples) / 16000.0);
    // One comparison covers both ways: chunked audio must leave the state at 0, and a single
    // window must have moved it.
    EXPECT_EQ(firstHidden(state) == 0.0f, c.chunked);
    const auto runs = manager.recordedRuns();
    ASSERT_FALSE(runs.empty());
    if (!c.chunked) {
        ASSERT_EQ(runs.size(), 1u);
        // The length is rounded up to whole frames but not beyond the window. 4800 samples become
        // 4 frames, or 5120, while 240000 is 187.5 frames and would become 240640, so it stays
        // 240000.
        EXPECT_EQ(runs[0].originalLength, c.originalLength);
        EXPECT_EQ(runs[0].sampleCount, 240000u);
        EXPECT_TRUE(runs[0].isLastChunk);
        EXPECT_EQ(runs[0].emitTokensAfterGlobalFrame, std::nullopt);
        ASSERT_TRUE(result.tokenTimings);
        ASSERT_FALSE(result.tokenTimings->empty());
        EXPECT_EQ(result.tokenTimings->front().tokenId, 100);
        EXPECT_EQ(result.text, "t100");
    }
}

// The lengths sit on the edges: the shortest accepted input, the longest that fits one window, and
// one sample more.
INSTANTIATE_TEST_SUITE_P(Lengths, WithState,
                         ::testing::Values(StateCase{4800, false, 5120}, StateCase{240000, false, 240000},
                                           StateCase{240001, true, 0}));

TEST_F(Transcription, TooLittleAudioOrNoModelsAreRefused) {
    AsrManager manager(chunkingConfig(asrTranscriptionV2, 1), generatedSet(asrTranscriptionV2), synchronousTasks());
    TdtDecoderState state(2);
    try {
        // 300 ms at 16 kHz is 4800 samples, so this input is one sample short.
        manager.transcribeWithState(std::vector<float>(4799, 0.1f), state);
        FAIL() << "no error";
    } catch (const ASRError& error) {
        EXPECT_EQ(error.kind(), ASRError::Kind::invalidAudioData);
        EXPECT_STREQ(error.what(), "Invalid audio data provided. Must be at least 300ms of 16kHz audio.");
    }
    AsrManager empty(chunkingConfig(asrTranscriptionV2, 1), std::nullopt, synchronousTasks());
    try {
        // Three seconds of audio pass the length check, so the missing models are the only reason
        // left to refuse.
        empty.transcribe(std::vector<float>(48000, 0.1f), state);
        FAIL() << "no error";
    } catch (const ASRError& error) {
        EXPECT_EQ(error.kind(), ASRError::Kind::notInitialized);
    }
}

// An array entry of more than one window reports into the manager's progress stream and ends
// it with 1.0; one window leaves the stream as it was.
TEST_F(Transcription, LongArraysEndTheirProgressStream) {
    // These pieces make 15.2 s, or 243200 samples, which is more than either length below, so the
    // resize only trims silence from the end.
    const std::vector<float> tones = toneAudio(temp.path(), {{0, 0.4}, {100, 0.8}, {0, 14.0}});
    for (const std::size_t length : {std::size_t{240000}, std::size_t{240001}}) {
        AsrManager manager(chunkingConfig(asrTranscriptionV2, 2), generatedSet(asrTranscriptionV2), synchronousTasks());
        // The stream is taken before the run, so that what the run reports can be read from it
        // afterwards.
        const auto progress = manager.transcriptionProgressStream();
        std::vector<float> samples = tones;
        samples.resize(length, 0.0f);
        TdtDecoderState state(2);
        const ASRResult result = manager.transcribe(samples, state);
        EXPECT_EQ(result.text, "t100");
        // Only the longer array may be waited for. The stream of the one-window run stays open,
        // and a blocking read on it would not return.
        const auto [values, ended] = drain(*progress, length > 240000);
        ASSERT_FALSE(values.empty());
        EXPECT_EQ(values.front(), 0.0);
        if (length > 240000) {
            EXPECT_EQ(values.back(), 1.0);
            // Progress may repeat a value but must not fall, which is what is_sorted accepts.
            EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
        } else {
            EXPECT_EQ(values, std::vector<double>{0.0});
        }
    }
}

TEST_F(Transcription, APcmBufferIsConvertedFirst) {
    AsrManager manager(chunkingConfig(asrTranscriptionV2, 1), generatedSet(asrTranscriptionV2), synchronousTasks());
    const std::vector<float> samples = toneAudio(temp.path(), {{0, 0.4}, {250, 0.8}, {0, 0.8}});
    auto format = platform::avfoundation::AVAudioFormat::standard(16000, 1);
    ASSERT_TRUE(format);
    auto buffer = platform::avfoundation::AVAudioPCMBuffer::make(*format, static_cast<std::uint32_t>(samples.size()));
    ASSERT_TRUE(buffer);
    // The format has one channel, so channel 0 takes the whole signal.
    std::copy(samples.begin(), samples.end(), buffer->floatChannelData()[0]);
    // The length is separate from the capacity given to make(), so it has to be set to the number
    // of samples copied in.
    buffer->setFrameLength(static_cast<std::uint32_t>(samples.size()));
    TdtDecoderState state(2);
    EXPECT_EQ(manager.transcribe(*buffer, state).text, "t250");
}

// One file length with the streaming setting and the way it should take. The name becomes the
// suffix of the generated test, so it may hold only letters, digits and underscores.
struct FileCase {
    const char* name;
    std::size_t samples;
    bool streaming;
    bool diskBacked;
};

class Files : public Transcription, public ::testing::WithParamInterface<FileCase> {};

// A file estimated over the threshold goes through a temporary copy and the chunk
// processor (the caller's state stays as it was); the rest is read into memory and decoded
// as one window (the state moves on).
TEST_P(Files, TheLengthEstimateChoosesTheWay) {
    const FileCase& c = GetParam();
    // The last two arguments are the streaming switch and the threshold in samples, and these are
    // what the cases vary against.
    AsrManager manager(chunkingConfig(asrTranscriptionV2, 2, false, true, c.streaming, 200000), generatedSet(asrTranscriptionV2), synchronousTasks());
    std::vector<float> samples = toneAudio(temp.path(), {{0, 0.4}, {100, 0.8}, {250, 0.8}});
    // The tones fill 2.0 s, or 32000 samples, and the rest is silence, so the expected text is the
    // same for each case.
    samples.resize(c.samples, 0.0f);
    const fs::path file = wav("in.wav", samples);
    const fs::path scratch = temp.path() / "scratch";
    fs::create_directory(scratch);
    // Temporary files now go to a folder of their own, apart from in.wav, so an empty scratch
    // folder at the end proves that the copy was removed. This has to be set before transcribe
    // runs.
    mirelo::testing::ScopedEnv tmpdir("TMPDIR", scratch.string());
    TdtDecoderState state(2);
    const ASRResult result = manager.transcribe(platform::foundation::Url::fileURL(file), state);
    EXPECT_EQ(result.text, "t100 t250");
    EXPECT_DOUBLE_EQ(result.duration, static_cast<double>(c.samples) / 16000.0);
    // 200001 samples still fit one window of 240000, so the length alone would not force chunks.
    // The state stays at 0 only where the file was read through its temporary copy.
    EXPECT_EQ(firstHidden(state) == 0.0f, c.diskBacked);
    EXPECT_TRUE(fs::is_empty(scratch));
}

// The estimate has to exceed the threshold: 200000 is still read into memory, and 200001 is not,
// unless streaming is off.
INSTANTIATE_TEST_SUITE_P(Cases, Files,
                         ::testing::Values(FileCase{"AtTheThreshold", 200000, true, false},
                                           FileCase{"OneSampleOver", 200001, true, true},
                                           FileCase{"StreamingOff", 200001, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Transcription, DiskBackedFilesBelowTheMinimumLeaveNoTemporaryFile) {
    AsrManager manager(chunkingConfig(asrTranscriptionV2, 2), generatedSet(asrTranscriptionV2), synchronousTasks());
    const fs::path scratch = temp.path() / "scratch";
    fs::create_directory(scratch);
    mirelo::testing::ScopedEnv tmpdir("TMPDIR", scratch.string());
    std::vector<float> samples = toneAudio(temp.path(), {{100, 0.08}});
    TdtDecoderState state(2);

    // The tone is 1280 samples long, and a constant level fills the rest up to one sample below
    // the minimum of 4800.
    samples.resize(4799, 0.25f);
    try {
        // The disk-backed entry is called directly, so the length estimate plays no part and the
        // minimum has to be enforced on this way too.
        manager.transcribeDiskBacked(platform::foundation::Url::fileURL(wav("short.wav", samples)), state);
        FAIL() << "no error";
    } catch (const ASRError& error) {
        EXPECT_EQ(error.kind(), ASRError::Kind::invalidAudioData);
    }
    EXPECT_TRUE(fs::is_empty(scratch));

    // 4800 samples go through the chunk processor, with no session of their own: the stream
    // the manager opened at its start stays open.
    const auto progress = manager.transcriptionProgressStream();
    // One more sample reaches the minimum, which is itself accepted. The constant fill decodes to
    // no token, so the text is the tone alone.
    samples.resize(4800, 0.25f);
    const ASRResult result = manager.transcribeDiskBacked(platform::foundation::Url::fileURL(wav("ok.wav", samples)), state);
    EXPECT_EQ(result.text, "t100");
    EXPECT_DOUBLE_EQ(result.duration, 0.3);
    EXPECT_TRUE(fs::is_empty(scratch));
    // The drain must not wait, because the stream is still open. A session of its own would have
    // ended the stream with 1.0, as it does for long arrays.
    EXPECT_EQ(drain(*progress, false).first, std::vector<double>{0.0});
}

// A file whose header declares a rate no recording has is refused when it is opened, on the
// way through a temporary copy (streaming) and into memory alike, and nothing is left in the
// temporary folder (at 1 Hz its frames would be estimated as tens of millions of samples).
TEST_F(Transcription, AFileDeclaringARateNoRecordingHasIsRefusedEitherWay) {
    const fs::path scratch = temp.path() / "scratch";
    fs::create_directory(scratch);
    mirelo::testing::ScopedEnv tmpdir("TMPDIR", scratch.string());
    for (const bool streaming : {true, false}) {
        AsrManager manager(chunkingConfig(asrTranscriptionV2, 2, false, true, streaming, 200000), generatedSet(asrTranscriptionV2),
                           synchronousTasks());
        for (const fs::path& file : mirelo::testing::ImplausibleRateFiles::write(temp.path())) {
            // Names the file and the mode in a failure message, since one test body runs through
            // all the combinations.
            SCOPED_TRACE(file.filename().string() + (streaming ? ", streaming" : ""));
            TdtDecoderState state(2);
            try {
                manager.transcribe(platform::foundation::Url::fileURL(file), state);
                FAIL() << "transcribed";
            } catch (const platform::avfoundation::AVFoundationError& error) {
                // The error comes from the audio file layer and not from ASRError, so the file is
                // refused before the manager judges its length.
                EXPECT_EQ(error.code(), platform::avfoundation::AVFoundationError::Code::implausibleSampleRate);
            }
            EXPECT_TRUE(fs::is_empty(scratch));
        }
    }
}

// A long m4a recording decoded from its temporary copy; a failing decode ends the progress
// stream with the error and still removes the copy.
TEST_F(Transcription, LongCompressedFilesDecodeFromATemporaryCopy) {
    std::vector<ToneSegment> pieces{{0, 0.4}};
    std::vector<int> planted;
    for (int i = 0; i < 20; ++i) {
        // 7 and 30 share no factor, so the twenty tokens all differ: the first six are 25, 200,
        // 375, 550, 725 and 150. A lost, repeated or swapped token therefore changes the sequence.
        const int token = 25 * (1 + (i * 7) % 30);
        planted.push_back(token);
        pieces.push_back({token, 0.8});
        pieces.push_back({0, 0.8});
    }
    const std::vector<float> samples = toneAudio(temp.path(), pieces);
    const fs::path m4a = temp.path() / "long.m4a";
    // The recording lasts 0.4 + 20 * 1.6 = 32.4 s, or 518400 samples, so it needs several windows.
    // The test depends on an ffmpeg command being available.
    mirelo::testing::AudioTools::run("ffmpeg -y -loglevel error -i " + mirelo::testing::AudioTools::quoted(wav("long.wav", samples)) +
                                     " -c:a aac -b:a 128k " + mirelo::testing::AudioTools::quoted(m4a));
    const fs::path scratch = temp.path() / "scratch";
    fs::create_directory(scratch);
    mirelo::testing::ScopedEnv tmpdir("TMPDIR", scratch.string());
    TdtDecoderState state(2);

    AsrManager manager(chunkingConfig(asrTranscriptionV3, 4), generatedSet(asrTranscriptionV3), synchronousTasks());
    const ASRResult result = manager.transcribe(platform::foundation::Url::fileURL(m4a), state);
    ASSERT_TRUE(result.tokenTimings);
    std::vector<int> ids;
    for (const auto& timing : *result.tokenTimings) ids.push_back(timing.tokenId);
    // Only ids and their order are compared, so a token lost or doubled at a seam shows, while a
    // shift in its frame does not.
    EXPECT_EQ(ids, planted);
    EXPECT_TRUE(fs::is_empty(scratch));

    RecordingManager failing(chunkingConfig(asrTranscriptionV3, 1), generatedSet(asrTranscriptionV3), synchronousTasks());
    failing.scripted = AsrManager::InferenceResult{};
    failing.scripted->hypothesis.ySequence = {25, 50};
    // Two tokens and two confidences face a single timestamp, which is the mismatch that the
    // expected message reports.
    failing.scripted->hypothesis.timestamps = {1};
    failing.scripted->hypothesis.tokenConfidences = {0.9f, 0.9f};
    failing.scripted->encoderSequenceLength = 188;
    const auto progress = failing.transcriptionProgressStream();
    // The failure reaches two places: it is thrown to the caller here, and the stream taken above
    // delivers it again below.
    EXPECT_THROW(failing.transcribe(platform::foundation::Url::fileURL(m4a), state), ASRError);
    EXPECT_TRUE(fs::is_empty(scratch));
    // The opening 0.0 was queued before the failure and is still handed out ahead of the error.
    EXPECT_EQ(progress->next(), 0.0);
    try {
        // Further progress values may come first, so they are read and ignored until next()
        // throws. An ordinary end would leave the loop and reach FAIL.
        while (progress->next()) {
        }
        FAIL() << "the stream ended without the error";
    } catch (const ASRError& error) {
        EXPECT_STREQ(error.what(), "ASR processing failed: Token, timestamp, and confidence arrays are misaligned");
    }
}

}  // namespace
