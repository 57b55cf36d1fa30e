/*
 * Runs small test bundles through loading, prediction, state and compilation, and compares the
 * numbers with cases stored in references.json. The helpers turn a stored case into arrays, wrap
 * them as a feature provider and compare the outputs element by element. Other tests vary one
 * thing around that path: storage layout, output backings, batches, state shared between calls or
 * functions, and concurrent callers. Failure tests check the message as well as the type where the
 * wording tells causes apart.
 */
#include "platform/coreml/MLModel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>
#include <vector>

#include "platform/coreml/MLArrayBatchProvider.h"
#include "platform/coreml/MLDictionaryFeatureProvider.h"
#include "platform/coreml/MLModelConfiguration.h"
#include "platform/coreml/MLModelError.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Json.h"
#include "support/MultiArrayValues.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

using namespace platform::coreml;
using mirelo::testing::valuesOf;
using platform::foundation::FileIO;
using platform::foundation::Json;
using platform::foundation::JsonText;
namespace fs = std::filesystem;

namespace {

// The build must define this macro as the folder that holds the test bundles and references.json.
const fs::path kModels = MIRELO_COREML_TEST_MODELS;

std::vector<std::int64_t> shapeOf(const Json& encoded) { return encoded.at("shape").get<std::vector<std::int64_t>>(); }

// Fills the array by logical index from the case's flat list of values. The list must not be
// longer than the shape's element count, since the loop runs over the list.
std::shared_ptr<MLMultiArray> arrayFrom(const Json& encoded, MLMultiArrayDataType type = MLMultiArrayDataType::float32) {
    auto array = MLMultiArray::make(shapeOf(encoded), type);
    const auto values = encoded.at("values").get<std::vector<double>>();
    for (std::size_t i = 0; i < values.size(); ++i) array->setValue(static_cast<std::int64_t>(i), values[i]);
    return array;
}

// A float32 array of the shape with the innermost rows padded to 16 elements, its padding
// filled with a value that would show if anything read it.
std::shared_ptr<MLMultiArray> paddedArray(const std::vector<std::int64_t>& shape, const std::vector<double>& values) {
    // Strides are built from the inside out. For shape {2, 3, 4} they become {48, 16, 1}: rows of
    // 4 start 16 apart, and 3 rows make 48. The shape needs at least one dimension, and rows
    // longer than 16 would overlap.
    std::vector<std::int64_t> strides(shape.size(), 1);
    if (shape.size() > 1) {
        strides[shape.size() - 2] = 16;
        for (std::size_t k = shape.size() - 2; k-- > 0;) strides[k] = strides[k + 1] * shape[k + 1];
    }
    // The outermost stride times its extent covers all rows with their padding, 48 * 2 = 96
    // elements for the shape above. With one dimension the stride is 1 and there is no padding.
    const std::int64_t span = strides[0] * shape[0];
    auto* storage = new float[static_cast<std::size_t>(span)];
    std::fill(storage, storage + span, 1e9f);
    // The array takes over the storage through this deleter, which has to use delete[] to match
    // the new[] above.
    auto array = MLMultiArray::make(storage, shape, MLMultiArrayDataType::float32, strides,
                                    [](void* p) { delete[] static_cast<float*>(p); });
    // Logical indices skip the padding. An empty list leaves the whole storage at the fill value,
    // which is how the output backings are made.
    for (std::size_t i = 0; i < values.size(); ++i) array->setValue(static_cast<std::int64_t>(i), values[i]);
    return array;
}

// Reads by logical index, so packed and padded arrays can be compared with the same flat list.
void expectValues(const MLMultiArray& array, const Json& expected, double tolerance = 1e-5) {
    EXPECT_EQ(array.shape(), shapeOf(expected));
    const auto values = expected.at("values").get<std::vector<double>>();
    // Must stop here on a mismatch, because the loop below indexes by the list's length. It leaves
    // only this helper; the calling test goes on.
    ASSERT_EQ(array.count(), static_cast<std::int64_t>(values.size()));
    for (std::size_t i = 0; i < values.size(); ++i)
        EXPECT_NEAR(array.value(static_cast<std::int64_t>(i)), values[i], tolerance) << "element " << i;
}

const Json& references() {
    // Parsed on first use and kept for the rest of the run, so the returned reference stays valid.
    static const Json all = JsonText::parse(FileIO::read(kModels / "references.json"));
    return all;
}

Json referenceCase(const std::string& name) {
    for (const auto& c : references().at("cases"))
        if (c.at("name") == name) return c;
    // Throwing with the name makes a misspelt case fail plainly instead of running on empty data.
    throw std::runtime_error("no reference case " + name);
}

// Wraps the shared arrays without copying their values, so a model reads the very storage the test
// holds. That is what lets an output backing alias an input.
MLDictionaryFeatureProvider providerOf(std::map<std::string, std::shared_ptr<MLMultiArray>> arrays) {
    std::map<std::string, MLFeatureValue> features;
    for (auto& [name, array] : arrays) features.emplace(name, MLFeatureValue(array));
    return MLDictionaryFeatureProvider(std::move(features));
}

std::shared_ptr<MLMultiArray> output(const MLFeatureProvider& provider, const std::string& name) {
    auto value = provider.featureValue(name);
    // Covers both a missing name and a value that holds no array, so callers can dereference the
    // result.
    if (!value || !value->multiArrayValue()) throw std::runtime_error("no output " + name);
    return value->multiArrayValue();
}

// Returns the message of a model error, or an empty string when nothing was thrown. A search for a
// phrase then fails in both cases, wrong message and no error. Exceptions of other types pass
// through and fail the test.
std::string errorOf(const std::function<void()>& body) {
    try {
        body();
    } catch (const MLModelError& error) {
        return error.what();
    }
    return "";
}

}  // namespace

// The parameter is the name of a case in references.json; the case itself says which bundle it
// runs.
class ReferenceCase : public ::testing::TestWithParam<std::string> {};

TEST_P(ReferenceCase, OutputsMatchTheGeneratorsReferences) {
    const Json c = referenceCase(GetParam());
    auto model = MLModel::load(kModels / c.at("bundle").get<std::string>());
    std::map<std::string, std::shared_ptr<MLMultiArray>> inputs;
    for (const auto& [name, encoded] : c.at("inputs").items()) {
        // Uses the type the model declares for the input and falls back to float32 when the
        // description does not list it.
        auto type = MLMultiArrayDataType::float32;
        if (auto it = model->modelDescription().inputDescriptionsByName.find(name);
            it != model->modelDescription().inputDescriptionsByName.end())
            type = it->second.multiArrayConstraint->dataType;
        inputs[name] = arrayFrom(encoded, type);
    }
    auto result = model->prediction(providerOf(inputs));
    std::set<std::string> expectedNames;
    for (const auto& [name, encoded] : c.at("outputs").items()) {
        expectedNames.insert(name);
        expectValues(*output(*result, name), encoded);
    }
    // The loop finds missing or wrong outputs; comparing the names also finds outputs the case
    // does not expect.
    EXPECT_EQ(result->featureNames(), expectedNames);
}

INSTANTIATE_TEST_SUITE_P(Bundles, ReferenceCase,
                         ::testing::Values("scale_add", "half_affine", "projection_1", "projection_3", "ranged_relu",
                                           "int_shift", "no_metadata", "conv_lstm"));

TEST(MLModel, DescriptionComesFromTheBundlesMetadata) {
    MLModelConfiguration configuration;
    // Values set to differ from a plain configuration are easy to follow: the loaded model must
    // hand back the ones it was given.
    configuration.computeUnits = MLComputeUnits::cpuAndNeuralEngine;
    configuration.allowLowPrecisionAccumulationOnGPU = true;
    auto model = MLModel::load(kModels / "scale_add.mlmodelc", configuration);
    EXPECT_EQ(model->configuration().computeUnits, MLComputeUnits::cpuAndNeuralEngine);
    EXPECT_TRUE(model->configuration().allowLowPrecisionAccumulationOnGPU);

    const auto& description = model->modelDescription();
    EXPECT_EQ(description.metadata.author, "Aurivox tests");
    EXPECT_EQ(description.metadata.versionString, "1.0");
    EXPECT_EQ(description.metadata.license, "MIT");
    EXPECT_EQ(description.metadata.creatorDefined.at("chunk_len"), "188");
    // Nested metadata stays JSON text; it is not parsed into a structure.
    EXPECT_EQ(description.metadata.creatorDefined.at("config"), R"({"frames": 3})");
    ASSERT_EQ(description.inputDescriptionsByName.size(), 2u);
    const auto& x = description.inputDescriptionsByName.at("x");
    EXPECT_EQ(x.type, MLFeatureType::multiArray);
    EXPECT_EQ(x.multiArrayConstraint->shape, (std::vector<std::int64_t>{2, 3}));
    EXPECT_EQ(x.multiArrayConstraint->dataType, MLMultiArrayDataType::float32);
    EXPECT_EQ(description.outputDescriptionsByName.count("product"), 1u);
    EXPECT_TRUE(description.stateDescriptionsByName.empty());

    // Copies the description, because the model is a temporary that goes away at the end of this
    // statement. The references taken from it below point into the copy.
    const auto projection = MLModel::load(kModels / "projection.mlmodelc")->modelDescription();
    const auto& features = projection.inputDescriptionsByName.at("features").multiArrayConstraint->shapeConstraint;
    EXPECT_EQ(features.type, MLMultiArrayShapeConstraint::Type::enumerated);
    EXPECT_EQ(features.enumeratedShapes, (std::vector<std::vector<std::int64_t>>{{1, 8}, {3, 8}}));

    const auto ranged = MLModel::load(kModels / "ranged_relu.mlmodelc")->modelDescription();
    const auto& signal = ranged.inputDescriptionsByName.at("signal").multiArrayConstraint->shapeConstraint;
    ASSERT_EQ(signal.type, MLMultiArrayShapeConstraint::Type::range);
    ASSERT_EQ(signal.sizeRangeForDimension.size(), 2u);
    // Bounds are inclusive: another test here has a signal of 64 accepted and one of 65 refused.
    EXPECT_EQ(signal.sizeRangeForDimension[1].lowerBound, 1);
    EXPECT_EQ(signal.sizeRangeForDimension[1].upperBound, 64);

    const auto stateful = MLModel::load(kModels / "accumulator.mlmodelc")->modelDescription();
    const auto& total = stateful.stateDescriptionsByName.at("total");
    EXPECT_EQ(total.type, MLFeatureType::state);
    EXPECT_EQ(total.stateConstraint->bufferShape, (std::vector<std::int64_t>{1, 4}));
    // The state is stored as float16 although the callers' arrays in these tests are float32.
    EXPECT_EQ(total.stateConstraint->dataType, MLMultiArrayDataType::float16);
}

// Cases run with inputs and outputs in storage laid out other than the network's tensors.
class BoundaryCase : public ::testing::TestWithParam<std::string> {};

TEST_P(BoundaryCase, StridedAndOtherTypedInputsArePackedAtTheBoundary) {
    // The first input in padded storage, any others as float64.
    const Json c = referenceCase(GetParam());
    auto model = MLModel::load(kModels / c.at("bundle").get<std::string>());
    std::map<std::string, std::shared_ptr<MLMultiArray>> inputs;
    // The right side of an assignment is evaluated before the left, so inputs.empty() is asked
    // before the new key is inserted. It is true for the first input alone.
    for (const auto& [name, encoded] : c.at("inputs").items())
        inputs[name] = inputs.empty() ? paddedArray(shapeOf(encoded), encoded.at("values").get<std::vector<double>>())
                                      : arrayFrom(encoded, MLMultiArrayDataType::float64);
    auto result = model->prediction(providerOf(inputs));
    for (const auto& [name, encoded] : c.at("outputs").items()) expectValues(*output(*result, name), encoded);
}

TEST_P(BoundaryCase, OutputBackingsReceiveTheOutputsEvenWhenTheyAliasAnInput) {
    // The first output written over the storage of the first input (the input itself when the
    // shapes agree), any others into padded backings.
    const Json c = referenceCase(GetParam());
    auto model = MLModel::load(kModels / c.at("bundle").get<std::string>());
    std::map<std::string, std::shared_ptr<MLMultiArray>> inputs;
    // No declared types are looked up here; these cases run with float32 inputs, which the float32
    // view below relies on.
    for (const auto& [name, encoded] : c.at("inputs").items()) inputs[name] = arrayFrom(encoded);
    const auto& first = inputs.begin()->second;
    MLPredictionOptions options;
    for (const auto& [name, encoded] : c.at("outputs").items()) {
        const auto shape = shapeOf(encoded);
        // Empty on the first pass only, so the first output aliases the input and later ones get
        // padded arrays.
        if (!options.outputBackings.empty()) {
            options.outputBackings[name] = paddedArray(shape, {});
        } else if (shape == first->shape()) {
            // One array object serves as input and output. Results stay correct only if the input
            // has been read before the output is written over it.
            options.outputBackings[name] = first;
        } else {
            // A second array over the same memory with the output's shape. It has no deleter of
            // its own and holds the first array as owner, so the storage outlives the view.
            auto view = MLMultiArray::make(first->dataPointer(), shape, MLMultiArrayDataType::float32,
                                           MLMultiArray::packedStrides(shape), {}, first);
            // The view must fit inside the borrowed storage, or the prediction would write past
            // its end.
            ASSERT_LE(view->storageElementCount(), first->storageElementCount());
            options.outputBackings[name] = view;
        }
    }
    auto result = model->prediction(providerOf(inputs), options);
    for (const auto& [name, encoded] : c.at("outputs").items()) {
        const auto& backing = options.outputBackings.at(name);
        // The result must hand back the backing itself, not a copy with equal values.
        EXPECT_EQ(output(*result, name), backing);
        expectValues(*backing, encoded);
        // Packed storage has no gaps, so there is no padding to inspect.
        if (backing->isPacked()) continue;
        // Marks the offsets that hold elements; the rest is padding and must still carry the fill
        // value. For shape {2, 3} with strides {16, 1} the marks fall on 0 to 2 and 16 to 18.
        std::vector<bool> addressed(static_cast<std::size_t>(backing->storageElementCount()));
        for (std::int64_t i = 0; i < backing->count(); ++i) addressed[static_cast<std::size_t>(backing->storageOffset(i))] = true;
        const float* storage = static_cast<const float*>(backing->dataPointer());
        for (std::size_t k = 0; k < addressed.size(); ++k)
            EXPECT_TRUE(addressed[k] || storage[k] == 1e9f) << "padding at " << k << " overwritten";
    }
}

INSTANTIATE_TEST_SUITE_P(Bundles, BoundaryCase, ::testing::Values("scale_add", "conv_lstm"));

TEST(MLModel, BadBackingsAndInputsAreRefusedWithClearErrors) {
    const Json c = referenceCase("scale_add");
    auto model = MLModel::load(kModels / "scale_add.mlmodelc");
    auto x = arrayFrom(c["inputs"]["x"]);
    auto y = arrayFrom(c["inputs"]["y"]);

    MLPredictionOptions wrongShape;
    auto small = MLMultiArray::make({3, 2}, MLMultiArrayDataType::float32);
    auto untouched = MLMultiArray::make({2, 3}, MLMultiArrayDataType::float32);
    // This backing is valid and the one for the sum is not. The valid one must stay at its initial
    // zeros, which shows that the refusal comes before any output is written.
    wrongShape.outputBackings["product"] = untouched;
    wrongShape.outputBackings["sum"] = small;
    EXPECT_NE(errorOf([&] { model->prediction(providerOf({{"x", x}, {"y", y}}), wrongShape); })
                  .find("The output backing for \"sum\" has the shape [3, 2]"),
              std::string::npos);
    EXPECT_EQ(valuesOf(*untouched), std::vector<double>(6, 0.0));

    MLPredictionOptions unknown;
    // The model has no output of this name, so the backing is refused rather than ignored.
    unknown.outputBackings["difference"] = small;
    EXPECT_THROW(model->prediction(providerOf({{"x", x}, {"y", y}}), unknown), MLModelError);

    try {
        model->prediction(providerOf({{"x", x}}));
        FAIL() << "a missing input went through";
    } catch (const MLModelError& error) {
        EXPECT_EQ(error.code(), MLModelError::Code::featureType);
        // The message has to name the input that is missing, here the second of two.
        EXPECT_STREQ(error.what(), "Required input feature \"y\" was not provided");
    }
    auto projection = MLModel::load(kModels / "projection.mlmodelc");
    EXPECT_EQ(errorOf([&] {
                  // Two rows lie between the accepted shapes of one and three, which shows that
                  // enumerated shapes are a list and not a range.
                  projection->prediction(providerOf({{"features", MLMultiArray::make({2, 8}, MLMultiArrayDataType::float32)}}));
              }),
              "Input feature \"features\" has the shape [2, 8], which the model does not accept (expected one of [1, 8], [3, 8])");
    auto ranged = MLModel::load(kModels / "ranged_relu.mlmodelc");
    EXPECT_THROW(ranged->prediction(providerOf({{"signal", MLMultiArray::make({1, 65}, MLMultiArrayDataType::float32)}})),
                 MLModelError);
    EXPECT_NO_THROW(ranged->prediction(providerOf({{"signal", MLMultiArray::make({1, 64}, MLMultiArrayDataType::float32)}})));
}

TEST(MLModel, BatchPredictionAnswersEveryItemInOrder) {
    auto model = MLModel::load(kModels / "projection.mlmodelc");
    // The three-row case goes first, so results put in another order would fail the shape check.
    std::vector<Json> cases = {referenceCase("projection_3"), referenceCase("projection_1")};
    std::vector<std::shared_ptr<const MLFeatureProvider>> items;
    for (const auto& c : cases)
        items.push_back(std::make_shared<MLDictionaryFeatureProvider>(providerOf({{"features", arrayFrom(c["inputs"]["features"])}})));
    auto results = model->predictions(MLArrayBatchProvider(items));
    ASSERT_EQ(results->count(), 2);
    for (std::size_t i = 0; i < cases.size(); ++i)
        expectValues(*output(*results->features(static_cast<std::int64_t>(i)), "projected"), cases[i]["outputs"]["projected"]);

    MLPredictionOptions backed;
    // A backing is a single array for an output, while this batch produces that output twice; the
    // call must throw.
    backed.outputBackings["projected"] = MLMultiArray::make({1, 4}, MLMultiArrayDataType::float32);
    EXPECT_THROW(model->predictions(MLArrayBatchProvider(items), backed), MLModelError);
}

TEST(MLModel, StateCarriesFromOnePredictionToTheNext) {
    auto model = MLModel::load(kModels / "accumulator.mlmodelc");
    auto state = model->makeState();
    auto step = MLMultiArray::make({1, 4}, MLMultiArrayDataType::float32);
    // The steps are 0.5, 1, 1.5 and 2, so three rounds add up to 1.5, 3, 4.5 and 6. These are
    // exact in float16, which is why the test compares without a tolerance.
    for (std::int64_t i = 0; i < 4; ++i) step->setValue(i, 0.5 * static_cast<double>(i + 1));
    std::shared_ptr<MLFeatureProvider> result;
    for (int round = 0; round < 3; ++round) result = model->prediction(providerOf({{"step", step}}), *state);
    EXPECT_EQ(result->featureNames(), (std::set<std::string>{"running"}));
    EXPECT_EQ(valuesOf(*output(*result, "running")), (std::vector<double>{1.5, 3.0, 4.5, 6.0}));
    // The callback works on the live buffer, not a copy: the 100 written here plus the next step
    // of 0.5 gives the 100.5 expected below.
    state->withMultiArray("total", [](MLMultiArray& buffer) {
        EXPECT_EQ(buffer.dataType(), MLMultiArrayDataType::float16);
        EXPECT_EQ(valuesOf(buffer), (std::vector<double>{1.5, 3.0, 4.5, 6.0}));
        buffer.setValue(0, 100.0);
    });
    result = model->prediction(providerOf({{"step", step}}), *state);
    EXPECT_EQ(output(*result, "running")->value(0), 100.5);

    EXPECT_THROW(state->withMultiArray("missing", [](MLMultiArray&) {}), MLModelError);
    // A model with state refuses a prediction that is given none.
    EXPECT_THROW(model->prediction(providerOf({{"step", step}})), MLModelError);
    // Another load of the same bundle takes the state; a copy of the bundle is another bundle.
    EXPECT_NO_THROW(MLModel::load(kModels / "accumulator.mlmodelc")->prediction(providerOf({{"step", step}}), *state));
    mirelo::testing::TempDir temp;
    fs::copy(kModels / "accumulator.mlmodelc", temp / "accumulator.mlmodelc");
    auto other = MLModel::load(temp / "accumulator.mlmodelc");
    EXPECT_NE(errorOf([&] { other->prediction(providerOf({{"step", step}}), *state); }).find("another bundle"),
              std::string::npos);
    EXPECT_NE(model->makeState(), nullptr);
}

TEST(MLModel, TheFunctionsOfOneBundleShareOneState) {
    MLModelConfiguration accumulating;
    // Picks one function of the bundle. Each function has its own inputs and outputs, while the
    // metadata and the state belong to the bundle.
    accumulating.functionName = "accumulate";
    auto accumulate = MLModel::load(kModels / "two_functions.mlmodelc", accumulating);
    auto read = MLModel::load(kModels / "two_functions.mlmodelc");  // the default function
    EXPECT_EQ(accumulate->configuration().functionName, "accumulate");
    EXPECT_EQ(accumulate->modelDescription().inputDescriptionsByName.count("x"), 1U);
    EXPECT_TRUE(read->modelDescription().inputDescriptionsByName.empty());
    EXPECT_EQ(read->modelDescription().outputDescriptionsByName.count("doubled"), 1U);
    EXPECT_EQ(read->modelDescription().stateDescriptionsByName.count("tally"), 1U);
    EXPECT_EQ(accumulate->modelDescription().metadata.author, "Aurivox tests");

    // Made through one function and first used by the other, so the test fails if a state is tied
    // to the function that made it.
    auto state = read->makeState();
    auto x = MLMultiArray::make({2, 4}, MLMultiArrayDataType::float32);
    for (std::int64_t i = 0; i < 8; ++i) x->setValue(i, 0.25 * static_cast<double>(i));
    accumulate->prediction(providerOf({{"x", x}}), *state);
    auto second = accumulate->prediction(providerOf({{"x", x}}), *state);
    // This output is the tally before the call adds to it, so on the second call it equals x.
    EXPECT_EQ(valuesOf(*output(*second, "before")), valuesOf(*x));
    auto doubled = read->prediction(providerOf({}), *state);
    EXPECT_EQ(doubled->featureNames(), (std::set<std::string>{"doubled"}));
    // Two calls leave 2x in the tally and this function doubles it. For the last element x is
    // 1.75, the tally 3.5 and the output 7.
    for (std::int64_t i = 0; i < 8; ++i) EXPECT_EQ(output(*doubled, "doubled")->value(i), 4 * x->value(i));
    // The state made by the other function serves just as well.
    auto fresh = accumulate->makeState();
    // A new state starts at zero, so nothing leaks over from the state used above.
    EXPECT_EQ(valuesOf(*output(*read->prediction(providerOf({}), *fresh), "doubled")), std::vector<double>(8, 0.0));
}

TEST(MLModel, AFunctionNameTheBundleLacksIsRefusedAtLoad) {
    struct Case {
        std::string bundle;
        std::string function;
        std::string known;
    };
    // The message lists the functions that do exist. A bundle that declares none counts as having
    // a single one called main.
    for (const Case& c : std::vector<Case>{{"two_functions.mlmodelc", "generate", "accumulate, read"},
                                           {"scale_add.mlmodelc", "prefill", "main"}}) {
        MLModelConfiguration configuration;
        configuration.functionName = c.function;
        try {
            MLModel::load(kModels / c.bundle, configuration);
            ADD_FAILURE() << c.bundle << " loaded " << c.function;
        } catch (const MLModelError& error) {
            EXPECT_EQ(error.code(), MLModelError::Code::io);
            EXPECT_EQ(std::string(error.what()), "The model at " + (kModels / c.bundle).string() +
                                                     " has no function named \"" + c.function +
                                                     "\" (its functions: " + c.known + ")");
        }
    }
    MLModelConfiguration plain;
    // Asking for main by name works on such a bundle just as leaving the name out does.
    plain.functionName = "main";
    EXPECT_NO_THROW(MLModel::load(kModels / "scale_add.mlmodelc", plain));
}

TEST(MLModel, AWindowedStateShowsItsFirstValuesAndKeepsTheRestOfItsBuffer) {
    auto model = MLModel::load(kModels / "window.mlmodelc");
    auto state = model->makeState();
    state->withMultiArray("buffer", [](MLMultiArray& buffer) {
        // Rows of four values start eight apart, so value 4 lies at storage offset 8 and offsets 4
        // to 7 are padding.
        EXPECT_EQ(buffer.strides(), (std::vector<std::int64_t>{8, 1}));
        for (std::int64_t i = 0; i < 16; ++i) buffer.setValue(i, static_cast<double>(i));
    });
    auto step = MLMultiArray::make({2, 3}, MLMultiArrayDataType::float32);
    for (std::int64_t i = 0; i < 6; ++i) step->setValue(i, 100.0);
    auto result = model->prediction(providerOf({{"step", step}}), *state);
    // The window of 2 by 3 takes the first six values in order: the whole first row and two from
    // the second. It is not a block cut from the corner, which would show 0, 1, 2, 4, 5, 6.
    EXPECT_EQ(valuesOf(*output(*result, "seen")), (std::vector<double>{0, 1, 2, 3, 4, 5}));
    state->withMultiArray("buffer", [](MLMultiArray& buffer) {
        // The six values in the window gained 100; the other ten must keep what was written before
        // the prediction.
        for (std::int64_t i = 0; i < 16; ++i) EXPECT_EQ(buffer.value(i), i < 6 ? 100.0 + i : i) << "value " << i;
        // The padding between the rows is never written.
        for (std::int64_t offset : {4, 5, 6, 7, 12, 15}) EXPECT_EQ(buffer.valueAtStorageOffset(offset), 0.0);
    });
}

TEST(MLModel, PredictionsFromSeveralThreadsShareOneModel) {
    const Json c = referenceCase("scale_add");
    auto model = MLModel::load(kModels / "scale_add.mlmodelc");
    std::vector<std::thread> threads;
    // The workers only count mismatches; the single check comes after all of them have joined.
    std::atomic<int> wrong{0};
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 25; ++i) {
                // Each call builds its own input arrays, so the threads share the model and the
                // constant reference data but no writable array.
                auto result = model->prediction(providerOf({{"x", arrayFrom(c["inputs"]["x"])}, {"y", arrayFrom(c["inputs"]["y"])}}));
                const auto expected = c["outputs"]["sum"]["values"].get<std::vector<double>>();
                const auto got = valuesOf(*output(*result, "sum"));
                for (std::size_t k = 0; k < expected.size(); ++k)
                    if (std::abs(got[k] - expected[k]) > 1e-5) ++wrong;
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

// Concurrent callers each get a network instance of their own, made from the network read at
// load, so the model keeps serving (and growing its instances) after its bundle is gone; all of
// their predictions are counted.
TEST(MLModel, ConcurrentCallersRunOnInstancesMadeOnDemandEvenAfterTheBundleIsGone) {
    mirelo::testing::TempDir temp;
    fs::copy(kModels / "conv_lstm.mlmodelc", temp.path() / "conv_lstm.mlmodelc", fs::copy_options::recursive);
    auto model = MLModel::load(temp.path() / "conv_lstm.mlmodelc");
    // Loading makes one instance; further ones are made when calls overlap.
    EXPECT_EQ(model->networkInstanceCount(), 1u);
    // Removed before the first prediction, so an instance made later cannot read the network from
    // disk.
    fs::remove_all(temp.path() / "conv_lstm.mlmodelc");

    const Json c = referenceCase("conv_lstm");
    const auto expected = c["outputs"].begin().value()["values"].get<std::vector<double>>();
    const std::string outputName = c["outputs"].begin().key();
    constexpr int callers = 4;
    std::atomic<int> waiting{callers};
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < callers; ++t) {
        threads.emplace_back([&] {
            // Each thread counts itself in and spins until the count reaches zero, so the callers
            // start together and their first predictions are likely to overlap.
            --waiting;
            while (waiting.load() > 0) std::this_thread::yield();
            for (int i = 0; i < 20; ++i) {
                std::map<std::string, std::shared_ptr<MLMultiArray>> inputs;
                for (const auto& [name, encoded] : c["inputs"].items()) inputs[name] = arrayFrom(encoded);
                // The temporary result and its provider live until the end of this statement, by
                // which time the values have been copied out.
                const auto got = valuesOf(*output(*model->prediction(providerOf(inputs)), outputName));
                for (std::size_t k = 0; k < expected.size(); ++k)
                    if (std::abs(got[k] - expected[k]) > 1e-4) ++wrong;
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_GE(model->networkInstanceCount(), 1u);
    // How many instances exist depends on how far the calls overlapped, so only the bounds are
    // fixed: at least one, at most one per caller.
    EXPECT_LE(model->networkInstanceCount(), static_cast<std::size_t>(callers));
    // Every caller's predictions are counted, and their time with them.
    const auto statistics = model->predictionStatistics();
    // Four callers with 20 predictions each make 80; a lost update in the counting would show as a
    // smaller number.
    EXPECT_EQ(statistics.count, static_cast<std::uint64_t>(callers * 20));
    EXPECT_GT(statistics.time.count(), 0);
}

TEST(MLModel, BundlesThatCannotRunAreReportedClearly) {
    mirelo::testing::TempDir temp;
    struct Case {
        fs::path bundle;
        std::string message;
    };
    fs::create_directories(temp / "empty.mlmodelc");
    fs::create_directories(temp / "bad-description.mlmodelc");
    // The network in this bundle is a good one, so the refusal can only come from the description.
    fs::copy_file(kModels / "scale_add.mlmodelc" / "model.onnx", temp / "bad-description.mlmodelc" / "model.onnx");
    FileIO::write(temp / "bad-description.mlmodelc" / "metadata.json", R"({"inputs": [{"name": "x", "dataType": "int8"}]})");
    fs::create_directories(temp / "lost-function.mlmodelc");
    // The network under the usual name is present, but it must not stand in for the f.onnx that
    // the description names.
    fs::copy_file(kModels / "scale_add.mlmodelc" / "model.onnx", temp / "lost-function.mlmodelc" / "model.onnx");
    FileIO::write(temp / "lost-function.mlmodelc" / "metadata.json",
                  R"({"functions": [{"name": "f", "network": "f.onnx"}, {"name": "g"}]})");

    const std::vector<Case> cases = {
        {kModels / "broken.mlmodelc",
         "The model at " + (kModels / "broken.mlmodelc").string() + " holds no runnable model: model.onnx could not be read"},
        {temp / "empty.mlmodelc",
         "The model at " + (temp / "empty.mlmodelc").string() + " holds no runnable model: model.onnx is missing"},
        {temp / "absent.mlmodelc", "No compiled model bundle exists at " + (temp / "absent.mlmodelc").string()},
        {kModels / "scale_add.mlpackage", "The model at " + (kModels / "scale_add.mlpackage").string() + " is not compiled"},
        {temp / "bad-description.mlmodelc", "Feature \"x\" has the unknown data type \"int8\""},
        {temp / "lost-function.mlmodelc", "holds no runnable model: f.onnx is missing"},
    };
    for (const auto& c : cases) {
        try {
            MLModel::load(c.bundle);
            ADD_FAILURE() << c.bundle << " loaded";
        } catch (const MLModelError& error) {
            EXPECT_EQ(error.code(), MLModelError::Code::io);
            // Searches for a part of the message, since some cases give the whole text and others
            // only its telling end.
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
}

TEST(MLModel, CompilingAPackageGivesALoadableBundleInThePrivateTemporaryFolder) {
    mirelo::testing::TempDir temp;
    // Has to be set before compiling, as it decides where the bundle is created. It is declared
    // after the folder, so the old value is back before the folder is removed.
    mirelo::testing::ScopedEnv tmpdir("TMPDIR", temp.path().string());
    const fs::path compiled = MLModel::compileModel(kModels / "scale_add.mlpackage");
    EXPECT_EQ(compiled.filename(), "scale_add.mlmodelc");
    // The bundle lies two levels down: a new folder inside the temporary one, then the bundle
    // itself.
    EXPECT_EQ(compiled.parent_path().parent_path(), temp.path());
    // The mask drops special mode bits; what remains must be exactly read, write and search for
    // the owner and nothing for others.
    EXPECT_EQ(fs::status(compiled.parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);

    const Json c = referenceCase("scale_add");
    auto model = MLModel::load(compiled);
    auto result = model->prediction(providerOf({{"x", arrayFrom(c["inputs"]["x"])}, {"y", arrayFrom(c["inputs"]["y"])}}));
    // Running the compiled bundle against the same references shows that the network survived; the
    // metadata check below does so for the description.
    expectValues(*output(*result, "sum"), c["outputs"]["sum"]);
    EXPECT_EQ(model->modelDescription().metadata.creatorDefined.at("chunk_len"), "188");

    EXPECT_THROW(MLModel::compileModel(temp / "absent.mlpackage"), MLModelError);
    fs::create_directories(temp / "broken.mlpackage");
    // The package exists but its network cannot be read, so compiling must fail here and not leave
    // the problem to a later load.
    fs::copy_file(kModels / "broken.mlmodelc" / "model.onnx", temp / "broken.mlpackage" / "model.onnx");
    EXPECT_NE(errorOf([&] { MLModel::compileModel(temp / "broken.mlpackage"); }).find("holds no runnable model"),
              std::string::npos);
}
