/*
 * Checks that the two zero-copy feature providers hand on the caller's arrays themselves and not
 * copies. Arrays are compared as shared pointers, so equality means the same object. The tests go
 * from wrapping a map of named arrays, to passing one provider's output on under a new input name,
 * to pairing lists of waveforms and masks into a batch.
 */
#include <gtest/gtest.h>

#include "aurivox/shared/ZeroCopyDiarizerFeatureProvider.h"
#include "aurivox/shared/ZeroCopyFeatureProvider.h"
#include "platform/coreml/MLDictionaryFeatureProvider.h"

using aurivox::ZeroCopyDiarizerFeatureProvider;
using aurivox::ZeroCopyFeatureProvider;
using platform::coreml::MLDictionaryFeatureProvider;
using platform::coreml::MLFeatureValue;
using platform::coreml::MLMultiArray;
using platform::coreml::MLMultiArrayDataType;

namespace {

// Each call makes a separate array, so a pointer comparison can tell which one a provider
// returned, although all have the same shape and type.
std::shared_ptr<MLMultiArray> array() { return MLMultiArray::make({1, 4}, MLMultiArrayDataType::float32); }

}  // namespace

TEST(ZeroCopyFeatureProviders, WrapTheCallersArrays) {
    auto audio = array();
    ZeroCopyDiarizerFeatureProvider diarizer({{"audio", MLFeatureValue(audio)}});
    ZeroCopyFeatureProvider plain({{"audio", MLFeatureValue(audio)}});
    // Both are reached through the base class, so the same checks cover the virtual interface of
    // each. The casts give the braced list one element type, which it could not deduce from two
    // different pointer types.
    for (const platform::coreml::MLFeatureProvider* provider :
         {static_cast<const platform::coreml::MLFeatureProvider*>(&diarizer),
          static_cast<const platform::coreml::MLFeatureProvider*>(&plain)}) {
        EXPECT_EQ(provider->featureNames(), (std::set<std::string>{"audio"}));
        EXPECT_EQ(provider->featureValue("audio")->multiArrayValue(), audio);
        // A name that was not supplied gives an empty result, not an exception.
        EXPECT_FALSE(provider->featureValue("mask"));
    }
}

TEST(ZeroCopyFeatureProviders, ChainPassesOneOutputOnUnderANewName) {
    auto segments = array();
    auto replaced = array();
    auto extra = array();
    MLDictionaryFeatureProvider output({{"segments", MLFeatureValue(segments)}});

    // Without the requested output there is nothing to pass on, and the caller gets null to test
    // for.
    EXPECT_EQ(ZeroCopyDiarizerFeatureProvider::chain(output, "missing", "input"), nullptr);
    EXPECT_EQ(ZeroCopyFeatureProvider::chain(output, "missing", "input"), nullptr);

    // The additional map also contains "input". The chained output has to win over it, so "input"
    // must be the segments array and not the replaced one, while "extra" is simply added.
    auto chained = ZeroCopyDiarizerFeatureProvider::chain(
        output, "segments", "input", {{"input", MLFeatureValue(replaced)}, {"extra", MLFeatureValue(extra)}});
    ASSERT_NE(chained, nullptr);
    EXPECT_EQ(chained->featureNames(), (std::set<std::string>{"input", "extra"}));
    EXPECT_EQ(chained->featureValue("input")->multiArrayValue(), segments);
    EXPECT_EQ(chained->featureValue("extra")->multiArrayValue(), extra);

    // Without additional features the result holds just the renamed output.
    auto plain = ZeroCopyFeatureProvider::chain(output, "segments", "input");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->featureNames(), (std::set<std::string>{"input"}));
    EXPECT_EQ(plain->featureValue("input")->multiArrayValue(), segments);
}

TEST(ZeroCopyFeatureProviders, BatchProviderPairsWaveformsAndMasksUpToTheShorterList) {
    std::vector<std::shared_ptr<MLMultiArray>> waveforms = {array(), array(), array()};
    std::vector<std::shared_ptr<MLMultiArray>> masks = {array(), array()};
    // Three waveforms and two masks give two providers: index i pairs waveform i with mask i, and
    // the third waveform is left out.
    auto providers = ZeroCopyDiarizerFeatureProvider::batchProvider(waveforms, masks);
    // ASSERT, because the loop indexes both lists by the number of providers, and a third one
    // would read past the end of the masks.
    ASSERT_EQ(providers.size(), 2u);
    for (std::size_t i = 0; i < providers.size(); ++i) {
        EXPECT_EQ(providers[i]->featureNames(), (std::set<std::string>{"waveform", "mask"}));
        EXPECT_EQ(providers[i]->featureValue("waveform")->multiArrayValue(), waveforms[i]);
        EXPECT_EQ(providers[i]->featureValue("mask")->multiArrayValue(), masks[i]);
    }
    // The rule of the shorter list also holds at zero: masks alone give no providers.
    EXPECT_TRUE(ZeroCopyDiarizerFeatureProvider::batchProvider({}, masks).empty());
}
