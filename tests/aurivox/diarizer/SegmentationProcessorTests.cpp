/*
 * Checks how one audio chunk becomes per-frame speaker activity, and how audio and embeddings are
 * validated before use. Probe models make the segmentation predictable: they take their class
 * scores from the start of the audio, so a test scripts the scores and reads back the speakers
 * that the processor switches on. Other models return missing or misshapen outputs to fix the
 * error messages. A last model reacts to sound and ties frame numbers to real time. The validation
 * tests need no model and feed plain buffers and vectors.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <numbers>
#include <vector>

#include "aurivox/diarizer/DiarizerError.h"
#include "aurivox/diarizer/segmentation/AudioValidation.h"
#include "aurivox/diarizer/segmentation/SegmentationProcessor.h"
#include "platform/coreml/MLModel.h"

using namespace aurivox;
using platform::coreml::MLModel;

namespace {

// At 16000 samples per second a chunk lasts 10 s, and each of the 589 frames stands for about 272
// samples.
constexpr int segmentationProcessorChunk = 160000;
constexpr int segmentationProcessorFrames = 589;

std::shared_ptr<MLModel> segmentationProcessorModel(const std::string& name) {
    return MLModel::load(std::filesystem::path(AURIVOX_DIARIZER_TEST_MODELS) / (name + ".mlmodelc"));
}

// Audio whose first frames * classes values are the probe's class scores: every frame gets
// `scores`, except frame 0, which gets `first`.
std::vector<float> scripted(const std::vector<float>& first, const std::vector<float>& rest, int classes = 7) {
    // Only the first 589 * 7 = 4123 samples carry scores, or 4712 with eight classes; the rest
    // stay silent. The classes argument has to match the model's class count, or each frame's
    // scores shift against the next.
    std::vector<float> audio(segmentationProcessorChunk, 0.0f);
    for (int frame = 0; frame < segmentationProcessorFrames; ++frame) {
        const auto& scores = frame == 0 ? first : rest;
        // Scores lie frame by frame: class 2 of frame 10 is sample 10 * 7 + 2 = 72.
        for (int k = 0; k < classes; ++k) audio[frame * classes + k] = scores[k];
    }
    return audio;
}

// One score per class and the expected on/off value of each of the three speakers. The name
// becomes part of the test's name, so it must be unique and made of letters and digits.
struct PowersetCase {
    const char* name;
    std::vector<float> scores;
    std::vector<float> speakers;
};

class Powerset : public ::testing::TestWithParam<PowersetCase> {};

TEST_P(Powerset, TheWinningClassSwitchesItsSpeakersOn) {
    SegmentationProcessor processor;
    const auto probe = segmentationProcessorModel("segmentation_probe");
    // Class 0 wins in every frame but the first, so the check of frame 1 below shows that frame
    // 0's speakers do not spill over.
    const auto audio = scripted(GetParam().scores, {1, 0, 0, 0, 0, 0, 0});
    const auto [segments, output] = processor.getSegments(audio, *probe, segmentationProcessorChunk);
    ASSERT_EQ(segments.size(), 1u);
    ASSERT_EQ(segments[0].size(), static_cast<size_t>(segmentationProcessorFrames));
    EXPECT_EQ(segments[0][0], GetParam().speakers);
    EXPECT_EQ(segments[0][1], (std::vector<float>{0, 0, 0}));
    ASSERT_NE(output, nullptr);
}

// Class 0 is silence, 1 to 3 are single speakers and 4 to 6 are pairs: with class 5 on top,
// speakers 0 and 2 go on. On a tie the lowest class wins, so 0.5 for both class 1 and class 4
// gives speaker 0 alone, and seven equal scores give silence.
INSTANTIATE_TEST_SUITE_P(
    Classes, Powerset,
    ::testing::Values(PowersetCase{"silence", {0.9f, 0.1f, 0, 0, 0, 0, 0}, {0, 0, 0}},
                      PowersetCase{"speaker0", {0, 0.9f, 0, 0, 0, 0, 0}, {1, 0, 0}},
                      PowersetCase{"speaker1", {0, 0, 0.9f, 0, 0, 0, 0}, {0, 1, 0}},
                      PowersetCase{"speaker2", {0, 0, 0, 0.9f, 0, 0, 0}, {0, 0, 1}},
                      PowersetCase{"speakers01", {0, 0, 0, 0, 0.9f, 0, 0}, {1, 1, 0}},
                      PowersetCase{"speakers02", {0, 0, 0, 0, 0, 0.9f, 0}, {1, 0, 1}},
                      PowersetCase{"speakers12", {0, 0, 0, 0, 0, 0, 0.9f}, {0, 1, 1}},
                      PowersetCase{"tieOfClass1And4", {0, 0.5f, 0, 0, 0.5f, 0, 0}, {1, 0, 0}},
                      PowersetCase{"allEqual", {0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f}, {0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SegmentationProcessor, AShortChunkIsZeroPaddedAndALongOneCut) {
    SegmentationProcessor processor;
    const auto probe = segmentationProcessorModel("segmentation_probe");
    std::vector<float> half(80000, 0.25f);
    // The echo output hands back the samples the model received, which makes the padding visible.
    auto echo = processor.getSegments(half, *probe, segmentationProcessorChunk).second->featureValue("echo")->multiArrayValue();
    ASSERT_EQ(echo->count(), segmentationProcessorChunk);
    // The last real sample and the first padded one, to catch a boundary that is off by one.
    EXPECT_FLOAT_EQ(echo->value(79999), 0.25f);
    EXPECT_FLOAT_EQ(echo->value(80000), 0.0f);
    EXPECT_FLOAT_EQ(echo->value(segmentationProcessorChunk - 1), 0.0f);

    std::vector<float> longer(segmentationProcessorChunk + 500, 0.5f);
    // This is the first sample past the chunk. Its odd value would stand out if the cut kept it.
    longer[segmentationProcessorChunk] = 7.0f;
    // This call has to come before the next one and use the same processor: it fills the second
    // half of the input with 0.5, which a reused buffer would still hold if the padding were not
    // written again.
    echo = processor.getSegments(longer, *probe, segmentationProcessorChunk).second->featureValue("echo")->multiArrayValue();
    EXPECT_FLOAT_EQ(echo->value(segmentationProcessorChunk - 1), 0.5f);
    // The next, shorter chunk is padded with zeros again, not with the last one's samples.
    echo = processor.getSegments(half, *probe, segmentationProcessorChunk).second->featureValue("echo")->multiArrayValue();
    EXPECT_FLOAT_EQ(echo->value(80000), 0.0f);
    EXPECT_FLOAT_EQ(echo->value(segmentationProcessorChunk - 1), 0.0f);
}

TEST(SegmentationProcessor, BrokenOutputsAreClearErrors) {
    SegmentationProcessor processor;
    const std::vector<float> audio(segmentationProcessorChunk, 0.0f);
    struct Case {
        const char* model;
        std::vector<float> audio;
        std::string message;
    };
    // In frame 0 class 7 leads with 0.5, a class with no speaker set. The model's eight outputs
    // alone are no error; the winning class is.
    std::vector<float> eightClasses = scripted({0, 0, 0, 0, 0, 0, 0, 0.5f}, {1, 0, 0, 0, 0, 0, 0, 0}, 8);
    const std::vector<Case> cases{
        {"segmentation_missing", audio, "Processing failed: Missing segments output from segmentation model"},
        {"segmentation_flat", audio,
         "Processing failed: Segmentation output \"segments\" has 2 dimensions; expected [batch, frames, classes]"},
        {"segmentation_probe8", eightClasses,
         "Processing failed: Segmentation output \"segments\" lets class 7 win; only classes 0 to 6 exist"},
    };
    for (const auto& c : cases) {
        const auto broken = segmentationProcessorModel(c.model);
        try {
            processor.getSegments(c.audio, *broken, segmentationProcessorChunk);
            // ADD_FAILURE records the problem and lets the loop go on to the next model, where
            // FAIL would leave the test.
            ADD_FAILURE() << c.model << ": no error";
        } catch (const DiarizerError& error) {
            EXPECT_EQ(error.errorCase(), DiarizerError::Case::processingFailed) << c.model;
            EXPECT_EQ(std::string(error.what()), c.message) << c.model;
        }
    }
    // Eight classes are fine while none above 6 wins.
    const auto probe8 = segmentationProcessorModel("segmentation_probe8");
    // Class 5 with 0.9 beats class 7 with 0.5, so frame 0 has speakers 0 and 2 on.
    const auto fine = scripted({0, 0, 0, 0, 0, 0.9f, 0, 0.5f}, {1, 0, 0, 0, 0, 0, 0, 0}, 8);
    EXPECT_EQ(processor.getSegments(fine, *probe8, segmentationProcessorChunk).first[0][0], (std::vector<float>{1, 0, 1}));
}

TEST(SegmentationProcessor, TheEnergyModelSwitchesSpeakerZeroOnWhereThereIsSound) {
    SegmentationProcessor processor;
    const auto segmentation = segmentationProcessorModel("segmentation");
    std::vector<float> audio(segmentationProcessorChunk, 0.0f);
    // A 200 Hz tone from 2 s to 5 s.
    for (int i = 32000; i < 80000; ++i) audio[i] = 0.3f * static_cast<float>(std::sin(i * 2 * std::numbers::pi * 200 / 16000));
    const auto segments = processor.getSegments(audio, *segmentation, segmentationProcessorChunk).first[0];
    ASSERT_EQ(segments.size(), static_cast<size_t>(segmentationProcessorFrames));
    // Frame 50 lies near 0.85 s, frame 200 near 3.4 s and frame 400 near 6.8 s, which is before,
    // inside and after the tone. They keep well away from its edges, near frames 118 and 294, so
    // small shifts at the boundaries do not matter.
    EXPECT_EQ(segments[50], (std::vector<float>{0, 0, 0}));
    EXPECT_EQ(segments[200], (std::vector<float>{1, 0, 0}));
    EXPECT_EQ(segments[400], (std::vector<float>{0, 0, 0}));
}

// Describes a buffer of count equal samples and the report expected for it. With equal samples the
// RMS level is simply the size of the value.
struct ValidationCase {
    const char* name;
    size_t count;
    float value;
    float duration;
    std::vector<std::string> issues;
};

class ValidateAudio : public ::testing::TestWithParam<ValidationCase> {};

TEST_P(ValidateAudio, ReportsItsIssuesInOrder) {
    const std::vector<float> samples(GetParam().count, GetParam().value);
    const auto result = AudioValidation::validateAudio(samples);
    EXPECT_FLOAT_EQ(result.durationSeconds, GetParam().duration);
    // Compares whole lists, so the order and exact wording of the messages count. The empty buffer
    // raises three issues at once: validation collects them all and does not stop at the first.
    EXPECT_EQ(result.issues, GetParam().issues);
    EXPECT_EQ(result.isValid, GetParam().issues.empty());
}

// One sample fewer than 16000 is already too short, while exactly one second passes. A level of
// 0.005 counts as quiet and 0.5 does not, so the limit lies between them.
INSTANTIATE_TEST_SUITE_P(
    Buffers, ValidateAudio,
    ::testing::Values(
        ValidationCase{"empty", 0, 0, 0,
                       {"Audio too short (minimum 1 second)", "No audio data", "Audio too quiet or silent"}},
        ValidationCase{"oneSecond", 16000, 0.5f, 1.0f, {}},
        ValidationCase{"justShort", 15999, 0.5f, 15999.0f / 16000, {"Audio too short (minimum 1 second)"}},
        ValidationCase{"quiet", 16000, 0.005f, 1.0f, {"Audio too quiet or silent"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AudioValidation, EmbeddingsNeedFiniteValuesAndSomeMagnitude) {
    EXPECT_FALSE(AudioValidation::validateEmbedding(std::vector<float>(256, 0.0f)));
    EXPECT_FALSE(AudioValidation::validateEmbedding({}));
    // A magnitude of 0.2 is enough and 0.05 is not; the length of the vector is not checked.
    EXPECT_TRUE(AudioValidation::validateEmbedding({0.2f}));
    EXPECT_FALSE(AudioValidation::validateEmbedding({0.05f}));
    // The 5.0 gives plenty of magnitude, so only the test for finite values can reject this vector
    // and the next.
    EXPECT_FALSE(AudioValidation::validateEmbedding({5.0f, std::numeric_limits<float>::infinity()}));
    EXPECT_FALSE(AudioValidation::validateEmbedding({5.0f, std::numeric_limits<float>::quiet_NaN()}));
    // sqrt((9 + 16 + 0 + 0) / 4) = 2.5: zeros add no energy but still count in the mean.
    EXPECT_FLOAT_EQ(AudioValidation::calculateRMSEnergy(std::vector<float>{3, -4, 0, 0}), 2.5f);
}

}  // namespace
