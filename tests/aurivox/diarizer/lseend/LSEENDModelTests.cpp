/*
 * Runs the LS-EEND model on generated bundles and compares its rows and state with values computed
 * here in plain C++. Features and mask go into an LSEENDInput, predict() runs the model on it,
 * returns the rows after the warm-up and leaves the advanced state in the input's own arrays. A
 * second prediction on the same input therefore continues from the first. The hub tests at the end
 * cover how a bundle is found, fetched once and then reused from disk.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numeric>
#include <string>
#include <vector>

#include "LSEENDTestSupport.h"
#include "aurivox/diarizer/lseend/LSEENDError.h"
#include "aurivox/diarizer/lseend/LSEENDInput.h"
#include "aurivox/diarizer/lseend/LSEENDModel.h"
#include "aurivox/shared/download/RepositoryHubTest.h"
#include "platform/coreml/MLModelError.h"

namespace aurivox {
namespace {

using platform::coreml::MLComputeUnits;
using testing::lseendBundle;
using testing::mainMetadata;
using testing::values;

// These repeat the sizes of the main bundle: 23 mel frames are 9 × 2 + 2 × 2 + 1 for a chunk of
// 10. They have to change together with mainMetadata().
constexpr std::int64_t frames = 23, mels = 8, chunk = 10, slots = 3;

// A chunk of features whose band pattern changes from frame to frame.
std::vector<float> patternFeatures() {
    std::vector<float> f(static_cast<std::size_t>(frames * mels));
    // 0.37 radians per value puts neighbouring frames at different phases, and the second term
    // adds a ramp over the 8 bands. A row taken from the wrong frame or a slot read from the wrong
    // bands then gives another probability.
    for (std::size_t i = 0; i < f.size(); ++i) f[i] = 0.8f * std::sin(0.37f * static_cast<float>(i)) + 0.1f * static_cast<float>(i % 8);
    return f;
}

// What the stand-in computes for output frame t and slot s (see make_lseend_models.py).
float expectedProbability(const std::vector<float>& features, std::int64_t t, std::int64_t slot) {
    // Averages the two mel frames behind output t, after skipping the 2 frames of left context: t
    // = 0 reads frames 2 and 3, t = 9 reads 20 and 21.
    std::vector<float> band(mels, 0.0f);
    for (std::int64_t j = 0; j < 2; ++j) {
        for (std::int64_t b = 0; b < mels; ++b) band[b] += features[static_cast<std::size_t>((2 + t * 2 + j) * mels + b)] / 2;
    }
    const auto mean = [&](std::int64_t from, std::int64_t to) {
        return std::accumulate(band.begin() + from, band.begin() + to, 0.0f) / static_cast<float>(to - from);
    };
    // Slots 0, 1 and 2 listen to bands 0–2, 5–7 and 3–4. The mean goes through a sigmoid centred
    // on 3: a score of 3 gives exactly 0.5.
    const float score = slot == 0 ? mean(0, 3) : slot == 1 ? mean(5, 8) : mean(3, 5);
    return 1.0f / (1.0f + std::exp(-(2 * score - 6)));
}

// The amount that one prediction adds to each state element: 1, plus the mean square of the
// features, plus 0.01 for each unit of mask. A full mask of 10 adds 0.1. The constant 1 makes a
// step visible even for silent features, and the dependence on both inputs shows that both reached
// the model.
float expectedStep(const std::vector<float>& features, const std::vector<float>& mask) {
    double squares = 0;
    for (float v : features) squares += static_cast<double>(v) * v;
    const double maskSum = std::accumulate(mask.begin(), mask.end(), 0.0);
    return static_cast<float>(1 + squares / static_cast<double>(features.size()) + 0.01 * maskSum);
}

std::vector<float> ones(std::size_t count) { return std::vector<float>(count, 1.0f); }

// Gives each test its own model and input, so state left by one prediction does not leak into the
// next test. The order of the two members matters: they are initialised as declared, and the input
// is sized from the model's metadata.
class LSEENDModelTest : public ::testing::Test {
protected:
    std::shared_ptr<LSEENDModel> model = LSEENDModel::open(lseendBundle("lseend"), MLComputeUnits::cpuOnly);
    std::shared_ptr<LSEENDInput> input = LSEENDInput::make(model->metadata());
};

TEST_F(LSEENDModelTest, OpensWithTheRecordOfItsBundle) {
    EXPECT_EQ(model->metadata(), mainMetadata());
    EXPECT_EQ(model->model()->configuration().computeUnits, MLComputeUnits::cpuOnly);
    EXPECT_EQ(input->melFeatures()->shape(), (std::vector<std::int64_t>{1, frames, mels}));
    EXPECT_EQ(input->decoderMask()->shape(), (std::vector<std::int64_t>{chunk}));
    EXPECT_EQ(input->outputProbs()->shape(), (std::vector<std::int64_t>{1, chunk, slots}));
    // The 3 slots of a row are padded to 16 floats, so 10 rows span 160. The array's memory is
    // therefore not dense, although the rows that predict() returns are.
    EXPECT_EQ(input->outputProbs()->strides(), (std::vector<std::int64_t>{160, 16, 1}));
    EXPECT_EQ(input->warmupFrames(), 0);
}

// A generated bundle that must not open, with the complete error message expected for it.
struct BrokenBundle {
    const char* bundle;
    const char* message;
};

TEST(LSEENDModel, BundlesWithoutAUsableRecordAreRefused) {
    // 1099511627776 is 2^40. The same number set directly on a record makes validate() complain
    // about the size of encRetKv instead; here the range check on reading comes first and names
    // the field.
    for (const auto& [bundle, message] : std::vector<BrokenBundle>{
             {"lseend_noconfig", "No `config` found in model metadata"},
             {"lseend_zeroheads", "Invalid LS-EEND metadata: nHeads=0"},
             // Refused as the record is read, before any product is formed from it.
             {"lseend_overflow", "Invalid LS-EEND metadata: nUnits=1099511627776"},
         }) {
        try {
            LSEENDModel::open(lseendBundle(bundle), MLComputeUnits::cpuOnly);
            ADD_FAILURE() << bundle << " opened";
        } catch (const LSEENDError& error) {
            EXPECT_EQ(error.errorCase(), LSEENDError::Case::initializationFailed) << bundle;
            EXPECT_EQ(error.message(), message) << bundle;
        }
    }
    // The model runtime's own error for something that is no bundle.
    EXPECT_THROW(LSEENDModel::open(lseendBundle("missing"), MLComputeUnits::cpuOnly), platform::coreml::MLModelError);
}

TEST_F(LSEENDModelTest, PredictionDropsTheWarmupRowsAndAdvancesTheStateInPlace) {
    const auto features = patternFeatures();
    const auto mask = ones(chunk);
    // Remembered before the run so that the later comparison can tell an update in place from a
    // newly allocated result.
    const auto storage = input->state().encRetKv->dataPointer();
    // The explicit count of 2 is used although the mask holds no zeros at all, so the dropped rows
    // can only come from that count.
    input->loadInputs(features, mask, 2);
    const auto rows = model->predict(*input);

    // Rows 2 … 9 of the output, dense, whatever the mask says.
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(8 * slots));
    for (std::int64_t t = 2; t < chunk; ++t) {
        for (std::int64_t s = 0; s < slots; ++s) {
            // The returned rows start at the first one after the warm-up: t = 4, slot 1 sits at (4
            // - 2) × 3 + 1 = 7, while the output array keeps it at 4 × 3 + 1 = 13.
            const float got = rows[static_cast<std::size_t>((t - 2) * slots + s)];
            EXPECT_EQ(got, static_cast<float>(input->outputProbs()->value(t * slots + s)));
            EXPECT_NEAR(got, expectedProbability(features, t, s), 1e-5) << t << "," << s;
        }
    }
    // Every state tensor took one step, in the same arrays.
    const float step = expectedStep(features, mask);
    EXPECT_EQ(input->state().encRetKv->dataPointer(), storage);
    // The state began at zero, so after one run each element equals the step itself.
    for (float v : values(input->state())) ASSERT_NEAR(v, step, 1e-5);

    // A chunk that is all warm-up gives no rows, yet the state goes on.
    input->setWarmupFrames(chunk);
    EXPECT_TRUE(model->predict(*input).empty());
    for (float v : values(input->state())) ASSERT_NEAR(v, 2 * step, 1e-5);
}

TEST_F(LSEENDModelTest, ReplacedStatesAreTheOnesReadAndWritten) {
    const auto features = patternFeatures();
    const auto mask = ones(chunk);
    input->loadInputs(features, mask, 0);
    // Holds on to the arrays that are about to be replaced, to check afterwards that the run did
    // not touch them.
    const LSEENDState first = input->state();
    LSEENDState other = LSEENDState::make(model->metadata());
    // A start value other than zero proves that the model reads the new state: a run that only
    // wrote to it would end at the step, not at 10 + step.
    other.decRetScale->setValue(0, 10.0);
    input->setState(other);
    EXPECT_EQ(model->predict(*input).size(), static_cast<std::size_t>(chunk * slots));

    const float step = expectedStep(features, mask);
    EXPECT_NEAR(other.decRetScale->value(0), 10.0 + step, 1e-5);
    EXPECT_NEAR(other.encRetKv->value(0), step, 1e-5);
    for (float v : values(first)) ASSERT_EQ(v, 0.0f);  // the old arrays are left alone

    // The reset reaches `other` as well, because the input took over its arrays without copying
    // them. A caller who wants to keep a state across a reset needs copy().
    input->resetState();
    for (float v : values(other)) ASSERT_EQ(v, 0.0f);
    EXPECT_EQ(input->state().decRetScale, other.decRetScale);
}

TEST_F(LSEENDModelTest, LoadInputsChecksTheMaskThenTheFeatures) {
    const auto features = patternFeatures();
    // -0.0 compares equal to 0 as a float but has a different bit pattern, so counting zeros by
    // their bytes would give 2 here.
    std::vector<float> mask{-0.0f, 0, 0, 1, 1, 1, 1, 1, 1, 1};
    input->loadInputs(features, mask);
    EXPECT_EQ(input->warmupFrames(), 3);  // zeros of either sign
    EXPECT_EQ(values(*input->melFeatures()), features);
    input->loadInputs(features, mask, 5);  // an explicit count is not checked against the mask
    EXPECT_EQ(input->warmupFrames(), 5);

    // Calls loadInputs() without a count and compares the whole message, so the numbers show which
    // of the two inputs was turned down.
    const auto invalid = [&](std::span<const float> f, std::span<const float> m, const std::string& message) {
        try {
            input->loadInputs(f, m);
            ADD_FAILURE() << "accepted";
        } catch (const LSEENDError& error) {
            EXPECT_EQ(error.errorCase(), LSEENDError::Case::invalidInputSize);
            EXPECT_EQ(error.message(), message);
        }
    };
    const std::vector<float> shortMask(9, 0.0f);
    const std::vector<float> zeros(features.size(), 0.0f);
    // The features have the right length and differ from the loaded ones, so a write made before
    // the mask was checked would show in the lines below.
    invalid(zeros, shortMask, "Input size mismatch: new=9 expected=10");
    EXPECT_EQ(values(*input->decoderMask()), mask);  // nothing changed
    EXPECT_EQ(values(*input->melFeatures()), features);

    const std::vector<float> newMask = ones(chunk);
    const std::vector<float> shortFeatures(features.size() - 1, 0.0f);
    // 184 is 23 frames × 8 bands. The order of the checks is visible from outside: after this
    // failure the input holds the new mask next to the old features, and a caller has to load both
    // again before predicting.
    invalid(shortFeatures, newMask, "Input size mismatch: new=183 expected=184");
    EXPECT_EQ(values(*input->decoderMask()), newMask);  // the mask went in first
    EXPECT_EQ(values(*input->melFeatures()), features);
}

TEST_F(LSEENDModelTest, AnswersForTheEightInputNamesAlone) {
    const std::set<std::string> names{"features",       "valid_mask", "enc_kv", "enc_scale",
                                      "enc_conv_cache", "cnn_window", "dec_kv", "dec_scale"};
    EXPECT_EQ(input->featureNames(), names);
    // These comparisons are on the array objects, not on their contents: the model is handed the
    // input's own arrays, so values written through loadInputs() need no further step to reach it.
    EXPECT_EQ(input->featureValue("features")->multiArrayValue(), input->melFeatures());
    EXPECT_EQ(input->featureValue("valid_mask")->multiArrayValue(), input->decoderMask());
    EXPECT_EQ(input->featureValue("cnn_window")->multiArrayValue(), input->state().cnnWindow);
    EXPECT_EQ(input->featureValue("dec_kv")->multiArrayValue(), input->state().decRetKv);
    // Output names are unknown on the input side and give an empty result instead of an error.
    EXPECT_FALSE(input->featureValue("probs"));
    EXPECT_FALSE(input->featureValue("enc_kv_new"));
    const auto& backings = input->predictionOptions().outputBackings;
    // One backing for the probabilities and one for each of the six state tensors. The output
    // "enc_scale_new" is backed by the very array that serves as the input "enc_scale", which is
    // how a prediction advances the state in place.
    EXPECT_EQ(backings.size(), 7u);
    EXPECT_EQ(backings.at("probs"), input->outputProbs());
    EXPECT_EQ(backings.at("enc_scale_new"), input->state().encRetScale);
}

// The hub serves the LS-EEND repository's bundles below optimized/<variant>/<step>/.
class LSEENDHubTest : public testing::RepositoryHubTest {
protected:
    static constexpr const char* repo = "Orvella/ls-eend-coreml";
};

TEST_F(LSEENDHubTest, DownloadsOnlyWhenTheBundleIsMissing) {
    using ModelNames::LSEEND::StepSize;
    using ModelNames::LSEEND::Variant;
    // Two steps of the same variant are on offer, so the test can tell a download of the requested
    // folder from one of the whole repository.
    files.putFolder(repo, "main", "optimized/ami/100ms/ls_eend_ami_100ms.mlmodelc", lseendBundle("lseend"));
    files.putFolder(repo, "main", "optimized/ami/200ms/ls_eend_ami_200ms.mlmodelc", lseendBundle("lseend_delay12"));

    const auto model = LSEENDModel::loadFromHuggingFace(Variant::ami, StepSize::step100ms, models);
    EXPECT_EQ(model->metadata(), mainMetadata());
    EXPECT_TRUE(std::filesystem::exists(models / "ls-eend/ami/optimized/ami/100ms/ls_eend_ami_100ms.mlmodelc/model.onnx"));
    EXPECT_FALSE(std::filesystem::exists(models / "ls-eend/ami/optimized/ami/200ms"));
    EXPECT_GT(files.requests(), 0);

    // Counting starts again after the first load, so the zero below belongs to the second load
    // alone: a bundle already on disk is opened without asking the hub.
    files.resetCounts();
    const auto again = LSEENDModel::loadFromHuggingFace(Variant::ami, StepSize::step100ms, models);
    EXPECT_EQ(again->metadata(), mainMetadata());
    EXPECT_EQ(files.requests(), 0);
}

TEST_F(LSEENDHubTest, ABundleStillMissingAfterTheDownloadIsReported) {
    using ModelNames::LSEEND::StepSize;
    using ModelNames::LSEEND::Variant;
    // The hub knows the repository, but not this step.
    files.putFolder(repo, "main", "optimized/ch/100ms/ls_eend_ch_100ms.mlmodelc", lseendBundle("lseend"));
    // This file makes the 300ms folder exist on the hub without a bundle in it. The failure then
    // comes from the check for the bundle after the download and not from the download itself.
    files.put(repo, "main", "optimized/ch/300ms/README.md", "nothing here yet");
    // The local path is a folder for the variant followed by the path used on the hub, so "ch"
    // occurs in it three times. The error message quotes both forms.
    const auto path = models / "ls-eend/ch/optimized/ch/300ms/ls_eend_ch_300ms.mlmodelc";
    try {
        LSEENDModel::loadFromHuggingFace(Variant::callhome, StepSize::step300ms, models);
        ADD_FAILURE() << "loaded";
    } catch (const LSEENDError& error) {
        EXPECT_EQ(error.errorCase(), LSEENDError::Case::initializationFailed);
        EXPECT_EQ(error.message(), "HF download completed but mlmodelc missing at " + path.string() +
                                       ". Expected HF path: optimized/ch/300ms/ls_eend_ch_300ms.mlmodelc");
    }
}

TEST(LSEENDModel, RelativePathsFollowTheCatalogue) {
    using ModelNames::LSEEND::StepSize;
    using ModelNames::LSEEND::Variant;
    // The variant's short name appears as a folder and again in the file name, and so does the
    // step. The short name can differ from the enumerator: dihard3 is stored as "dih3".
    EXPECT_EQ(LSEENDModel::relativeModelPath(Variant::ami, StepSize::step100ms),
              "optimized/ami/100ms/ls_eend_ami_100ms.mlmodelc");
    EXPECT_EQ(LSEENDModel::relativeModelPath(Variant::dihard3, StepSize::step500ms),
              "optimized/dih3/500ms/ls_eend_dih3_500ms.mlmodelc");
}

}  // namespace
}  // namespace aurivox
