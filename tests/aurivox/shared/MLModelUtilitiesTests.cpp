/*
 * The first test checks the default model configuration, the second runs a small compiled model
 * through compatPrediction. Inputs are wrapped in a feature provider, and the results come back
 * either as a new output or in an array the caller supplies as backing. The expected numbers
 * follow from sum = 2x + y and product = x * y.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "aurivox/shared/MLModelConfigurationUtils.h"
#include "aurivox/shared/MLModelExtensions.h"
#include "aurivox/shared/ZeroCopyFeatureProvider.h"
#include "platform/coreml/MLModelError.h"

using namespace platform::coreml;

TEST(MLModelConfigurationUtils, DefaultConfigurationAllowsLowPrecisionWithTheCallersUnits) {
    for (auto units : {MLComputeUnits::cpuOnly, MLComputeUnits::cpuAndGPU, MLComputeUnits::all,
                       MLComputeUnits::cpuAndNeuralEngine}) {
        const auto configuration = aurivox::MLModelConfigurationUtils::defaultConfiguration(units);
        EXPECT_TRUE(configuration.allowLowPrecisionAccumulationOnGPU);
        EXPECT_EQ(configuration.computeUnits, units);
    }
}

TEST(CompatPrediction, AnswersWithTheModelsOutputsAndPassesErrorsOn) {
    const std::filesystem::path bundle = std::filesystem::path(AURIVOX_TEST_MODELS) / "scale_add.mlmodelc";
    auto model = MLModel::load(bundle, aurivox::MLModelConfigurationUtils::defaultConfiguration(MLComputeUnits::cpuOnly));
    EXPECT_EQ(model->configuration().computeUnits, MLComputeUnits::cpuOnly);
    auto x = MLMultiArray::make({2, 3}, MLMultiArrayDataType::float32);
    auto y = MLMultiArray::make({2, 3}, MLMultiArrayDataType::float32);
    for (std::int64_t i = 0; i < 6; ++i) {
        x->setValue(i, static_cast<double>(i));
        y->setValue(i, 10.0);
    }
    aurivox::ZeroCopyFeatureProvider input({{"x", MLFeatureValue(x)}, {"y", MLFeatureValue(y)}});
    auto output = aurivox::compatPrediction(*model, input);
    auto sum = output->featureValue("sum")->multiArrayValue();
    // With y fixed at 10, element 5 must be 2 * 5 + 10 = 20.
    for (std::int64_t i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(static_cast<float>(sum->value(i)), 2.0f * i + 10.0f);

    MLPredictionOptions options;
    // The backing for the product is the input x itself, so the prediction overwrites its own
    // input: element 5 goes from 5 to 5 * 10 = 50.
    options.outputBackings["product"] = x;
    aurivox::compatPrediction(*model, input, options);
    EXPECT_EQ(x->value(5), 50.0);

    // The input y is left out, and the resulting MLModelError must reach the caller through
    // compatPrediction.
    aurivox::ZeroCopyFeatureProvider partial({{"x", MLFeatureValue(x)}});
    EXPECT_THROW(aurivox::compatPrediction(*model, partial), MLModelError);
}
