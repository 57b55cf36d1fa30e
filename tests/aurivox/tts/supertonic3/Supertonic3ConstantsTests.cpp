/*
 * Pins the public values of the Supertonic3 code: sizes, language codes, model variants and error
 * texts. Most checks compare with literals, so a changed constant or message fails here first. The
 * list of language codes is written out once and used twice, for the table of languages and for
 * the error that prints it. The error tests build each error through its factory, then read back
 * its case, its text and its payload.
 */
#include <gtest/gtest.h>

#include <string>
#include <unordered_set>
#include <vector>

#include "aurivox/tts/supertonic3/Supertonic3Constants.h"
#include "aurivox/tts/supertonic3/Supertonic3Error.h"
#include "aurivox/tts/supertonic3/Supertonic3Quantization.h"
#include "aurivox/tts/supertonic3/Supertonic3VectorEstimator.h"

namespace aurivox {
namespace {

namespace Constants = Supertonic3Constants;
using Q = Supertonic3Quantization;
using VE = Supertonic3VectorEstimator;

// The order matters as well as the content, since the codes are compared as one joined string.
constexpr const char* allCodes =
    "en, ko, ja, ar, bg, cs, da, de, el, es, et, fi, fr, hi, hr, hu, id, it, lt, lv, nl, pl, pt, ro, ru, sk, sl, "
    "sv, tr, uk, vi, na";

// Where a product is checked, only the product is pinned. The style sizes agree with the shapes
// used in the error cases below: 50 × 256 = 12800 and 8 × 16 = 128.
TEST(Supertonic3Constants, SizesFollowFromTheDefaults) {
    EXPECT_EQ(Constants::sampleRate, 44'100);
    EXPECT_EQ(Constants::baseChunkSize * Constants::chunkCompressFactor, 3'072);
    EXPECT_EQ(Constants::latentDim * Constants::chunkCompressFactor, 144);
    EXPECT_EQ(Constants::ttlStyleTokens * Constants::ttlStyleDim, 12'800);
    EXPECT_EQ(Constants::dpStyleTokens * Constants::dpStyleDim, 128);
    EXPECT_EQ(Constants::textEmbDim, 256);
    EXPECT_EQ(Constants::textTFixed, 128);
    EXPECT_EQ(Constants::defaultTotalSteps, 8);
    EXPECT_FLOAT_EQ(Constants::defaultSpeed, 1.05F);
    EXPECT_FLOAT_EQ(Constants::defaultSilenceDuration, 0.05F);
}

TEST(Supertonic3Constants, ThirtyTwoExactLanguageCodesAndTheTwoLimits) {
    std::string joined;
    // The separator goes before each code but the first, so the result has no trailing comma.
    for (const auto code : Constants::availableLanguages) joined += (joined.empty() ? "" : ", ") + std::string(code);
    EXPECT_EQ(joined, allCodes);
    EXPECT_TRUE(Constants::isAvailableLanguage("na"));
    // Matching is exact: no change of case, no trimming and no cutting of a region suffix.
    for (const char* refused : {"EN", "zh", "", "en-US", " en"}) {
        EXPECT_FALSE(Constants::isAvailableLanguage(refused)) << refused;
    }
    EXPECT_EQ(Constants::maxChunkLength("ko"), 57);
    EXPECT_EQ(Constants::maxChunkLength("ja"), 57);
    EXPECT_EQ(Constants::maxChunkLength("en"), 70);
    // The limit is looked up without checking the language. Whatever is not exactly "ko" or "ja"
    // gets 70, including the unsupported "zh" and the upper-case "KO".
    EXPECT_EQ(Constants::maxChunkLength("zh"), 70);
    EXPECT_EQ(Constants::maxChunkLength("KO"), 70);
}

TEST(Supertonic3Quantization, ExactlyThreeRawValues) {
    std::vector<std::string> raw;
    for (const Q q : Q::allCases()) raw.emplace_back(q.rawValue());
    // Vectors compare in order, so the sequence of allCases is fixed too.
    EXPECT_EQ(raw, (std::vector<std::string>{"int8", "int6", "int4"}));
    EXPECT_EQ(Q::fromRawValue("int6"), Q(Q::int6));
    // An unknown raw value gives an empty result instead of an exception, and upper case counts as
    // unknown.
    EXPECT_FALSE(Q::fromRawValue("INT8"));
    EXPECT_FALSE(Q::fromRawValue("int16"));
    const std::unordered_set<Q> set{Q::int8, Q::int8, Q::int4};
    // The repeated int8 collapses, which requires the hash to agree with equality.
    EXPECT_EQ(set.size(), 2U);
}

TEST(Supertonic3VectorEstimator, DownloadVariantsAndEquality) {
    EXPECT_EQ(VE::defaultOption(), VE::aneBucketed(Q::int4));
    EXPECT_EQ(VE::defaultOption().downloadVariant(), "ane-int4");
    EXPECT_EQ(VE::dynamic(Q::int8).downloadVariant(), "dyn-int8");
    EXPECT_EQ(VE::aneBucketed(Q::int6).downloadVariant(), "ane-int6");
    // The variant name is built from the kind and the quantization. This option has no
    // quantization, so it has no variant either, and callers must handle the empty result.
    EXPECT_FALSE(VE::fp16Dynamic().downloadVariant());
    EXPECT_FALSE(VE::fp16Dynamic().quantization());
    // Equality needs both parts to match: here the quantization is the same but the kind differs,
    // and on the next line it is the other way round.
    EXPECT_NE(VE::dynamic(Q::int8), VE::aneBucketed(Q::int8));
    EXPECT_NE(VE::aneBucketed(Q::int8), VE::aneBucketed(Q::int4));
    EXPECT_EQ(VE::aneBucketed(Q::int6), VE::aneBucketed(Q::int6));
    EXPECT_EQ(VE::fp16Dynamic(), VE::fp16Dynamic());
}

// One row of the table below: an error as its factory built it, with the case and full text it
// must report.
struct ErrorCase {
    Supertonic3Error error;
    Supertonic3Error::Case expectedCase;
    std::string description;
};

TEST(Supertonic3Error, EveryDescription) {
    using E = Supertonic3Error;
    // Each row goes through a factory, so the order of its arguments is tested along with the
    // wording. In the shape rows the expected dimensions come first, and an empty list prints as
    // [].
    const std::vector<ErrorCase> cases = {
        {E::modelFileNotFound("Vocoder.mlmodelc"), E::Case::modelFileNotFound,
         "Supertonic3 model file not found: Vocoder.mlmodelc"},
        {E::corruptedModel("TextEncoder.mlmodelc", "bad network"), E::Case::corruptedModel,
         "Supertonic3 model appears corrupted: TextEncoder.mlmodelc (bad network)"},
        {E::downloadFailed("offline"), E::Case::downloadFailed, "Supertonic3 download failed: offline"},
        {E::unsupportedLanguage("zh"), E::Case::unsupportedLanguage,
         std::string("Supertonic3 unsupported language 'zh'. Available: ") + allCodes},
        {E::voiceStyleLoadFailed("/v/M1.json", "decode: oops"), E::Case::voiceStyleLoadFailed,
         "Supertonic3 voice style load failed at /v/M1.json: decode: oops"},
        {E::voiceStyleShapeMismatch("style_ttl", {1, 50, 256}, {1, 50, 128}), E::Case::voiceStyleShapeMismatch,
         "Supertonic3 voice style style_ttl shape mismatch: expected [1, 50, 256], got [1, 50, 128]"},
        {E::voiceStyleShapeMismatch("style_dp", {1, 8, 16}, {}), E::Case::voiceStyleShapeMismatch,
         "Supertonic3 voice style style_dp shape mismatch: expected [1, 8, 16], got []"},
        {E::unicodeIndexerLoadFailed("not an array"), E::Case::unicodeIndexerLoadFailed,
         "Supertonic3 unicode_indexer.json load failed: not an array"},
        {E::configLoadFailed("bad"), E::Case::configLoadFailed, "Supertonic3 tts.json load failed: bad"},
        {E::textTooLong(171, 128), E::Case::textTooLong,
         "Supertonic3 input chunk has 171 chars; max chunk length is 128."},
        {E::inferenceFailed("vocoder", "missing 'wav' output"), E::Case::inferenceFailed,
         "Supertonic3 vocoder inference failed: missing 'wav' output"},
        {E::invalidTensorShape("tensor", "[1, 8, 16]", "len=3 (x)"), E::Case::invalidTensorShape,
         "Supertonic3 tensor tensor shape mismatch: expected [1, 8, 16], got len=3 (x)"},
        {E::notInitialized(), E::Case::notInitialized,
         "Supertonic3 manager has not been initialized. Call initialize() first."},
        {E::emptyText(), E::Case::emptyText, "Supertonic3 received empty text after normalization."},
    };
    for (const auto& c : cases) {
        // The description is printed on failure because the loop alone would not tell which row
        // broke.
        EXPECT_EQ(c.error.errorCase(), c.expectedCase) << c.description;
        EXPECT_EQ(c.error.errorDescription(), c.description);
        // The text behind what() must equal the description; EXPECT_STREQ compares the characters,
        // not the pointers.
        EXPECT_STREQ(c.error.what(), c.description.c_str());
    }
}

TEST(Supertonic3Error, PayloadsStayReadable) {
    const auto mismatch = Supertonic3Error::voiceStyleShapeMismatch("style_dp", {1, 8, 16}, {8, 16});
    // The accessors are shared between cases: text() returns the first argument here and also for
    // the tensor shape error below.
    EXPECT_EQ(mismatch.text(), "style_dp");
    EXPECT_EQ(mismatch.expectedDims(), (std::vector<std::int64_t>{1, 8, 16}));
    // The dimensions are kept as given, so a missing leading 1 stays visible to the caller.
    EXPECT_EQ(mismatch.gotDims(), (std::vector<std::int64_t>{8, 16}));
    const auto shape = Supertonic3Error::invalidTensorShape("makeInt32", "128 (shape [1, 128])", "3");
    // This error carries its shapes as ready-made text, so they are read through expectedText and
    // gotText and not as dimension lists.
    EXPECT_EQ(shape.text(), "makeInt32");
    EXPECT_EQ(shape.expectedText(), "128 (shape [1, 128])");
    EXPECT_EQ(shape.gotText(), "3");
    const auto tooLong = Supertonic3Error::textTooLong(171, 128);
    // The numbers stay available as integers, so a caller need not parse the message.
    EXPECT_EQ(tooLong.charCount(), 171);
    EXPECT_EQ(tooLong.maxLength(), 128);
    EXPECT_EQ(Supertonic3Error::inferenceFailed("vocoder", "x").underlying(), "x");
}

}  // namespace
}  // namespace aurivox
