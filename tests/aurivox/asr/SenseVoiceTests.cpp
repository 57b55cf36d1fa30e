/*
 * Checks the SenseVoice recognizer: splitting tags from text, choosing a bucket, picking the best
 * id per frame, and then whole transcriptions and downloads. The recognizer tests turn amplitudes
 * into audio frames, which the generated models map to known ids, so text and tags can be
 * predicted. Each of these tests builds its own managers, as the model set or precision changes
 * from case to case. The download tests serve the same generated set from the fixture's hub and
 * count requests to see when files are fetched.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>

#include "OfflineTestSupport.h"
#include "aurivox/asr/sensevoice/SenseVoiceConfig.h"
#include "aurivox/asr/sensevoice/SenseVoiceManager.h"
#include "aurivox/asr/sensevoice/SenseVoiceModels.h"
#include "aurivox/asr/sensevoice/detail/SenseVoiceTags.h"
#include "aurivox/asr/shared/LogitsArgmax.h"
#include "aurivox/shared/download/LogCapture.h"
#include "aurivox/shared/download/RepositoryHubTest.h"
#include "platform/foundation/FileIO.h"
#include "support/TempDir.h"

using namespace aurivox;
using aurivox::testing::LogCapture;
using aurivox::testing::offlineModels;
using aurivox::testing::loudnessFrames;
using platform::coreml::MLMultiArray;
using platform::coreml::MLMultiArrayDataType;

namespace {

namespace fs = std::filesystem;

TEST(SenseVoiceTagsTest, TagPiecesAreSplitOffAndTheLanguagePicked) {
    struct Case {
        std::string raw;
        SenseVoiceTranscription expected;
    };
    // A language tag wins wherever it stands: "en" is picked after EMO_UNKNOWN, and "nospeech"
    // counts as one after HAPPY and BGM. With no such tag the first tag is taken, as HAPPY is, and
    // with no tags the language is nullopt. An empty tag still counts, so "<||>x" gives an empty
    // language and not nullopt. Spaces and tabs are trimmed at the ends only: "a <|yue|> b" keeps
    // both inner spaces.
    const std::vector<Case> cases{
        {"<|EMO_UNKNOWN|><|en|><|Speech|><|woitn|>hello world",
         {"hello world", "en", {"EMO_UNKNOWN", "en", "Speech", "woitn"}}},
        {"<|HAPPY|><|BGM|><|nospeech|> a", {"a", "nospeech", {"HAPPY", "BGM", "nospeech"}}},
        {"<|HAPPY|><|BGM|> a", {"a", "HAPPY", {"HAPPY", "BGM"}}},
        {" \tplain text\t ", {"plain text", std::nullopt, {}}},
        // A vertical bar between the marks ends the attempt: neither a tag nor removed.
        {"<|a|b|> x", {"<|a|b|> x", std::nullopt, {}}},
        {"<||>x", {"x", "", {""}}},
        {"a <|yue|> b", {"a  b", "yue", {"yue"}}},
        {"", {"", std::nullopt, {}}},
    };
    for (const auto& c : cases) EXPECT_EQ(detail::SenseVoiceTags::split(c.raw), c.expected) << c.raw;
}

TEST(SenseVoiceTagsTest, BucketsHoldTheFrames) {
    // Zero and negative counts fall into the smallest bucket. Above 1800 the largest is returned
    // although the frames do not fit, so the caller must cut them.
    const std::vector<std::pair<int, int>> cases{{-3, 128},   {0, 128},     {1, 128},     {129, 256},
                                                 {1000, 1024}, {1024, 1024}, {1025, 1800}, {2000, 1800}};
    for (const auto& [frames, bucket] : cases) EXPECT_EQ(SenseVoiceConfig::pickBucket(frames), bucket) << frames;
}

// Logits [1, 2, 4] of each element type with the largest value of frame 0 at 2 and of frame
// 1 at 1 (with a tie at 3, which the lower index wins).
TEST(LogitsArgmaxTest, ElementsAreReadByTheirType) {
    const std::vector<double> values{0.5, -1, 2.25, 1, 0, 3, -2, 3};
    for (const auto type : {MLMultiArrayDataType::float32, MLMultiArrayDataType::float16,
                            MLMultiArrayDataType::float64, MLMultiArrayDataType::int32}) {
        const auto logits = MLMultiArray::make({1, 2, 4}, type);
        // An int32 array cannot hold fractions. Times 4 the values become 2, -4, 9, 4 and 0, 12,
        // -8, 12, which keeps their order and the tie, so the same indices are expected.
        for (std::int64_t i = 0; i < 8; ++i) logits->setValue(i, type == MLMultiArrayDataType::int32 ? std::round(values[i] * 4) : values[i]);
        EXPECT_EQ(LogitsArgmax::argmaxPerFrame(*logits, 2), (std::vector<int>{2, 1})) << toString(type);
        // The second argument is the number of leading frames to read, which lets a caller leave
        // out padding at the end.
        EXPECT_EQ(LogitsArgmax::argmaxPerFrame(*logits, 1), (std::vector<int>{2}));
        EXPECT_TRUE(LogitsArgmax::argmaxPerFrame(*logits, 0).empty());
    }
    // NaN must never win. It stands first here because a search that starts from element 0 as its
    // best would stay there, as each comparison with NaN is false.
    const auto withNan = MLMultiArray::make({1, 1, 3}, MLMultiArrayDataType::float32);
    withNan->setValue(0, std::numeric_limits<double>::quiet_NaN());
    withNan->setValue(1, -5);
    withNan->setValue(2, std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(LogitsArgmax::argmaxPerFrame(*withNan, 1), (std::vector<int>{1}));
    // Asking for more frames than the array holds throws instead of reading past its end.
    EXPECT_THROW(LogitsArgmax::argmaxPerFrame(*withNan, 2), std::out_of_range);
}

class SenseVoiceRecognizer : public ::testing::Test {
protected:
    // Language and text normalisation stay at their defaults, so results differ by model set and
    // precision alone.
    static std::unique_ptr<SenseVoiceManager> manager(const fs::path& set, SenseVoiceEncoderPrecision precision) {
        return std::make_unique<SenseVoiceManager>(SenseVoiceModels::load(set, precision),
                                                   SenseVoiceConfig::defaultLanguage, SenseVoiceConfig::defaultTextNorm);
    }
    mirelo::testing::TempDir temp;
};

TEST_F(SenseVoiceRecognizer, RepeatsCollapseTagsComeFirstAndEveryLogitTypeReadsAlike) {
    // Frames give the ids 5 5 0 5 7 7 ("▁a" for 0.3, blank for silence, "▁cat" for 0.6) after
    // the four tag frames.
    const auto audio = loudnessFrames({0.3, 0.3, 0, 0.3, 0.6, 0.6});
    // Equal neighbours merge and blanks are then dropped: 5 5 0 5 7 7 becomes 5 5 7. The blank
    // keeps the two "▁a" apart; without it they would merge into one. The space before the first
    // word is trimmed.
    const SenseVoiceTranscription expected{"a a cat", "en", {"en", "EMO_UNKNOWN", "Speech", "woitn"}};
    const std::vector<std::pair<SenseVoiceEncoderPrecision, MLMultiArrayDataType>> precisions{
        {SenseVoiceEncoderPrecision::fp16, MLMultiArrayDataType::float16},
        {SenseVoiceEncoderPrecision::int8, MLMultiArrayDataType::float32},
        {SenseVoiceEncoderPrecision::fp32, MLMultiArrayDataType::float64}};
    for (const auto& [precision, type] : precisions) {
        const auto recognizer = manager(offlineModels("sensevoice-small"), precision);
        const auto& outputs = recognizer->models().encoder->modelDescription().outputDescriptionsByName;
        // Makes sure that the three encoders really differ in element type; otherwise equal texts
        // would say nothing about how each type is read.
        ASSERT_EQ(outputs.at("ctc_logits").multiArrayConstraint->dataType, type);
        EXPECT_EQ(recognizer->transcribeDetailed(audio), expected) << precision.rawValue();
        EXPECT_EQ(recognizer->transcribe(audio), "a a cat");
    }
}

TEST_F(SenseVoiceRecognizer, FramesArePaddedToTheirBucketAndCutAt1800) {
    // Each case runs on an encoder that takes only the bucket expected; padding frames would
    // decode to "▁pad", so the text also shows that only T + 4 logit frames are read.
    const std::vector<std::pair<int, int>> cases{{1000, 1024}, {1024, 1024}, {1025, 1800}, {2000, 1800}};
    for (const auto& [frames, bucket] : cases) {
        // A folder per case, since the encoder bundle has the same name in each set but takes a
        // different bucket.
        const fs::path set = temp / ("set" + std::to_string(frames));
        fs::create_directories(set);
        fs::copy(offlineModels("sensevoice-small/SenseVoicePreprocessor.mlmodelc"), set / "SenseVoicePreprocessor.mlmodelc",
                 fs::copy_options::recursive);
        fs::copy(offlineModels("sensevoice-variants/bucket" + std::to_string(bucket) + "/SenseVoiceSmall.mlmodelc"),
                 set / "SenseVoiceSmall.mlmodelc", fs::copy_options::recursive);
        fs::copy(offlineModels("sensevoice-small/vocab.json"), set / "vocab.json");
        const auto recognizer = manager(set, SenseVoiceEncoderPrecision::fp16);

        // The last frame kept holds "▁a"; a frame beyond the cut would hold "▁cat".
        std::vector<double> amplitudes(static_cast<std::size_t>(frames), 0);
        // For 2000 frames this is index 1799, for 1000 it is 999. Hearing "a" therefore shows that
        // the cut does not take a frame too many. Index 1900 exists in the longest case only.
        amplitudes[static_cast<std::size_t>(std::min(frames, 1800) - 1)] = 0.3;
        if (frames > 1800) amplitudes[1900] = 0.6;
        LogCapture log;
        EXPECT_EQ(recognizer->transcribe(loudnessFrames(amplitudes)), "a") << frames;
        const std::string logged = log.release();
        const int warnings = aurivox::testing::occurrences(
            logged, "[WARN] [Aurivox.SenseVoiceManager] Audio exceeds max length; truncating 2000 \xe2\x86\x92 1800 frames");
        // Exactly 1800 frames would still fit, so the warning belongs to the 2000-frame case and
        // must come once.
        EXPECT_EQ(warnings, frames > 1800 ? 1 : 0) << logged;
    }
}

class SenseVoiceDownload : public aurivox::testing::RepositoryHubTest {
protected:
    // Mirrors the generated set on the hub: a model bundle is a directory and is put there as a
    // folder, while a plain file such as the vocabulary is put there by its content.
    void serveSenseVoice() {
        const fs::path set = offlineModels("sensevoice-small");
        for (const auto& item : fs::directory_iterator(set)) {
            const std::string name = item.path().filename().string();
            if (item.is_directory())
                files.putFolder(repo, "main", name, item.path());
            else
                files.put(repo, "main", name, platform::foundation::FileIO::read(item.path()));
        }
    }
    fs::path folder() const { return temp / "data" / "Aurivox" / "Models" / "sensevoice-small"; }
    static constexpr const char* repo = "Orvella/sensevoice-small-coreml";
};

TEST_F(SenseVoiceDownload, AForcedDownloadFetchesAgainWhatIsAlreadyThere) {
    serveSenseVoice();
    const auto precision = SenseVoiceEncoderPrecision::int8;
    EXPECT_EQ(SenseVoiceModels::download(precision, false), folder());
    EXPECT_TRUE(SenseVoiceModels::modelsExist(folder(), precision));
    EXPECT_FALSE(SenseVoiceModels::modelsExist(folder(), SenseVoiceEncoderPrecision::fp32));  // not fetched

    // The count is taken after the first download, so the unforced call must leave it equal and
    // the forced one must raise it.
    const int fetched = files.requests();
    EXPECT_EQ(SenseVoiceModels::download(precision, false), folder());
    EXPECT_EQ(files.requests(), fetched);

    // A file that is not part of the set: it disappears only if the forced download clears the
    // folder instead of writing over it.
    platform::foundation::FileIO::write(folder() / "stale.txt", "left from before");
    EXPECT_EQ(SenseVoiceModels::download(precision, true), folder());
    EXPECT_GT(files.requests(), fetched);
    EXPECT_FALSE(fs::exists(folder() / "stale.txt"));
    EXPECT_TRUE(SenseVoiceModels::modelsExist(folder(), precision));
    EXPECT_EQ(SenseVoiceModels::load(folder(), precision).vocabulary.size(), 10u);

    // A package alone does not count as present.
    fs::rename(folder() / "SenseVoiceSmall_int8.mlmodelc", folder() / "SenseVoiceSmall_int8.mlpackage");
    // The rename leaves the content as it was, so the check goes by the ".mlmodelc" name.
    EXPECT_FALSE(SenseVoiceModels::modelsExist(folder(), precision));
}

}  // namespace
