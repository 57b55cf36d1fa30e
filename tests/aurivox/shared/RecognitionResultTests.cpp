/*
 * These tests fix the recognizer's value types: configuration defaults and limits, the JSON form
 * of results and metrics, and the kinds and texts of errors. Results are encoded with toJson and
 * read back with fromJson, and the comparison covers whole objects so that a lost member shows.
 * Optional members are left out when absent, whereas required ones must be present with the right
 * type. Exact texts and defaults are spelled out, so changing one in the code means changing it
 * here too.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "aurivox/asr/TdtConfig.h"
#include "aurivox/shared/ASRConfig.h"
#include "aurivox/shared/ASRError.h"
#include "aurivox/shared/ASRPerformanceMetrics.h"
#include "aurivox/shared/ASRResult.h"
#include "platform/foundation/JsonError.h"
#include "platform/foundation/Url.h"

using namespace aurivox;
using platform::foundation::Json;
using platform::foundation::JsonError;
using platform::foundation::Url;

namespace {

TEST(ASRConfig, DefaultsAndTheTwoClampedMembers) {
    const ASRConfig& config = ASRConfig::defaultConfig();
    EXPECT_EQ(config.sampleRate(), 16000);
    EXPECT_EQ(config.tdtConfig(), TdtConfig::defaultConfig());
    EXPECT_EQ(config.encoderHiddenSize(), 1024);
    EXPECT_EQ(config.parallelChunkConcurrency(), 4);
    EXPECT_TRUE(config.streamingEnabled());
    EXPECT_EQ(config.streamingThreshold(), 480000);
    // The override and the effective setting are separate: with no override stored,
    // melChunkContext still answers true.
    EXPECT_EQ(config.melChunkContextOverride(), std::nullopt);
    EXPECT_TRUE(config.melChunkContext());
    EXPECT_FALSE(config.dualDecodeArbitration());
    EXPECT_TRUE(config.seamGapRepair());
    EXPECT_EQ(config.seamGapRepairMinGapSeconds(), 1.5);

    struct Case {
        int concurrency;
        double minGap;
        int storedConcurrency;
        double storedMinGap;
    };
    // Concurrency is raised to at least 1 and the minimum gap to at least 0.5, so {-3, -1.0} is
    // stored as {1, 0.5} while {8, 2.0} passes unchanged. NaN compares false with any number, so
    // the order of operands in the clamp decides whether it ends up as 0.5.
    const Case cases[] = {
        {0, 0.2, 1, 0.5},
        {-3, -1.0, 1, 0.5},
        {1, 0.5, 1, 0.5},
        {8, 2.0, 8, 2.0},
        {2, std::numeric_limits<double>::quiet_NaN(), 2, 0.5},
    };
    for (const auto& c : cases) {
        const ASRConfig made(16000, TdtConfig::defaultConfig(), 1024, c.concurrency, true, 480000, std::nullopt,
                             false, true, c.minGap);
        EXPECT_EQ(made.parallelChunkConcurrency(), c.storedConcurrency) << c.concurrency;
        EXPECT_EQ(made.seamGapRepairMinGapSeconds(), c.storedMinGap) << c.minGap;
    }

    // An explicit false must win over the default of true, and the override must remain
    // distinguishable from one that was never set.
    const ASRConfig withoutContext(16000, TdtConfig::defaultConfig(), 1024, 4, true, 480000, false);
    EXPECT_EQ(withoutContext.melChunkContextOverride(), false);
    EXPECT_FALSE(withoutContext.melChunkContext());
}

TEST(TdtConfig, Defaults) {
    // ASRConfig's default carries an equal TdtConfig, as the test above requires, so a change to
    // these values reaches it as well.
    const TdtConfig& config = TdtConfig::defaultConfig();
    EXPECT_TRUE(config.includeTokenDuration);
    EXPECT_EQ(config.maxSymbolsPerStep, 10);
    EXPECT_EQ(config.durationBins, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(config.blankId, 8192);
    EXPECT_EQ(config.boundarySearchFrames, 20);
    EXPECT_EQ(config.maxTokensPerChunk, 150);
    EXPECT_EQ(config.consecutiveBlankLimit, 5);
}

TEST(ASRResult, EncodesOnlyThePresentMembers) {
    // Values such as 0.5 and 0.25 are exact in binary, so the float confidence equals the double
    // in the expected JSON.
    const ASRResult bare{"hello", 0.5f, 2.0, 0.25};
    const Json json = bare.toJson();
    EXPECT_EQ(json, (Json{{"text", "hello"}, {"confidence", 0.5}, {"duration", 2.0}, {"processingTime", 0.25}}));
    const ASRResult decoded = ASRResult::fromJson(json);
    EXPECT_EQ(decoded, bare);
    // An absent optional stays absent after decoding; it does not turn into an empty list.
    EXPECT_FALSE(decoded.tokenTimings);
    EXPECT_FALSE(decoded.performanceMetrics);
    EXPECT_FALSE(decoded.ctcDetectedTerms);
    EXPECT_FALSE(decoded.ctcAppliedTerms);
}

TEST(ASRResult, EveryMemberRoundTrips) {
    // Fills all optional members, giving four required keys plus four optional ones, the 8 counted
    // below.
    ASRResult full{"Hi Ada", 0.75f, 3.5, 0.5};
    full.tokenTimings = std::vector<TokenTiming>{{"\u2581Hi", 7, 0.0, 0.25, 0.9f}, {"\u2581Ada", 9, 0.5, 1.0, 0.8f}};
    full.performanceMetrics = ASRPerformanceMetrics{0.01, 0.2, 0.1, 0.31, 11.25f, 512.5f, 40.0f};
    full.ctcDetectedTerms = std::vector<std::string>{"Ada", "Lovelace"};
    full.ctcAppliedTerms = std::vector<std::string>{"Ada"};
    const Json json = full.toJson();
    EXPECT_EQ(json.size(), 8u);
    EXPECT_EQ(ASRResult::fromJson(json), full);
    // Going through text as well checks that numbers are written with enough digits to be read
    // back unchanged and that the non-ASCII token marks survive.
    EXPECT_EQ(ASRResult::fromJson(platform::foundation::JsonText::parse(platform::foundation::JsonText::write(json))),
              full);
}

TEST(ASRResult, DecodingToleratesNullsAndUnknownKeysButNotMissingOrMistypedMembers) {
    // An integer 1 is accepted for the floating-point confidence, null counts as absent for an
    // optional member, and the unknown key is ignored.
    const Json nulls{{"text", "a"},           {"confidence", 1},         {"duration", 1.5},
                     {"processingTime", 0.5}, {"tokenTimings", nullptr}, {"performanceMetrics", nullptr},
                     {"ctcAppliedTerms", nullptr}, {"somethingElse", {1, 2}}};
    const ASRResult decoded = ASRResult::fromJson(nulls);
    EXPECT_EQ(decoded.text, "a");
    EXPECT_FALSE(decoded.tokenTimings);
    EXPECT_FALSE(decoded.performanceMetrics);
    EXPECT_FALSE(decoded.ctcAppliedTerms);

    for (const char* key : {"text", "confidence", "duration", "processingTime"}) {
        // Each round works on a fresh copy, so exactly one required member is missing at a time.
        Json missing = nulls;
        missing.erase(key);
        EXPECT_THROW(ASRResult::fromJson(missing), JsonError) << key;
    }
    struct Mistyped {
        const char* key;
        Json value;
    };
    // A member that is present but malformed must be an error even when it is optional. The checks
    // reach inside too: a timing without its other members and metrics holding just one key are
    // both refused.
    const Mistyped mistyped[] = {
        {"text", 3},
        {"duration", "long"},
        {"tokenTimings", Json::object()},
        {"tokenTimings", Json::array({Json{{"token", "x"}}})},  // an element lacking members
        {"performanceMetrics", Json{{"rtfx", 1}}},
        {"ctcDetectedTerms", Json::array({1})},
    };
    for (const auto& m : mistyped) {
        Json bad = nulls;
        bad[m.key] = m.value;
        EXPECT_THROW(ASRResult::fromJson(bad), JsonError) << m.key;
    }
    EXPECT_THROW(ASRResult::fromJson(Json::array()), JsonError);
}

TEST(ASRResult, NonFiniteNumbersDoNotEncode) {
    // JSON has no notation for infinity, so encoding throws instead of writing a value that could
    // not be read back.
    const ASRResult infinite{"a", 1.0f, std::numeric_limits<double>::infinity(), 1.0};
    EXPECT_THROW(infinite.toJson(), JsonError);
}

TEST(ASRResult, RtfxIsUnguarded) {
    // The factor is duration over processing time: 10 / 2 = 5. A zero processing time is not
    // intercepted, so callers get infinity, or NaN for 0 / 0, and must handle both.
    EXPECT_FLOAT_EQ((ASRResult{"", 0, 10.0, 2.0}.rtfx()), 5.0f);
    EXPECT_TRUE(std::isinf(ASRResult{"", 0, 10.0, 0.0}.rtfx()));
    EXPECT_TRUE(std::isnan(ASRResult{"", 0, 0.0, 0.0}.rtfx()));
}

TEST(ASRResult, RescoringReplacesTextAndTermsOnly) {
    ASRResult original{"helo wrld", 0.6f, 4.0, 1.0};
    original.tokenTimings = std::vector<TokenTiming>{{"\u2581helo", 1, 0, 1, 0.5f}};
    original.performanceMetrics = ASRPerformanceMetrics{1, 2, 3, 6, 0.5f, 10, std::nullopt};
    original.ctcDetectedTerms = std::vector<std::string>{"old"};
    // The terms passed in replace the old ones outright, so a nullopt means no terms and not "keep
    // what was there".
    const ASRResult rescored =
        original.withRescoring("hello world", std::vector<std::string>{"world"}, std::nullopt);
    // Starting from a copy and changing three members makes the comparison fail if rescoring
    // touches anything else. Token timings therefore still describe the old text "helo".
    ASRResult expected = original;
    expected.text = "hello world";
    expected.ctcDetectedTerms = std::vector<std::string>{"world"};
    expected.ctcAppliedTerms = std::nullopt;
    EXPECT_EQ(rescored, expected);
}

TEST(ASRPerformanceMetrics, Summary) {
    // Seconds are printed with three decimals, the rest with one. 812.46 becomes 812.5, and 37.25,
    // an exact tie in binary, is rounded to the even digit as 37.2.
    ASRPerformanceMetrics metrics{0.0123, 0.5, 0.25, 0.7623, 21.34f, 812.46f, 37.25f};
    EXPECT_EQ(metrics.summary(),
              "Performance Metrics:\n"
              "- Preprocessor: 0.012s\n"
              "- Encoder: 0.500s\n"
              "- Decoder: 0.250s\n"
              "- Total: 0.762s\n"
              "- RTFx: 21.3x real-time\n"
              "- Peak Memory: 812.5 MB\n"
              "- GPU Utilization: 37.2%");
    metrics.gpuUtilization.reset();
    const std::string summary = metrics.summary();
    // Takes what follows the last line break, which also shows that the summary does not end with
    // one.
    EXPECT_EQ(summary.substr(summary.rfind('\n') + 1), "- GPU Utilization: N/A");
}

TEST(ASRPerformanceMetrics, GpuUtilizationIsTheOnlyOptionalKey) {
    const ASRPerformanceMetrics metrics{1, 2, 3, 6, 0.5f, 10, std::nullopt};
    Json json = metrics.toJson();
    // Six of the seven members are required; the absent utilization is left out instead of being
    // written as null.
    EXPECT_EQ(json.size(), 6u);
    EXPECT_FALSE(json.contains("gpuUtilization"));
    EXPECT_EQ(ASRPerformanceMetrics::fromJson(json), metrics);
    json.erase("peakMemoryMB");
    EXPECT_THROW(ASRPerformanceMetrics::fromJson(json), JsonError);
}

TEST(ASRError, Descriptions) {
    // The message of this wrapped exception must appear at the end of the descriptions that carry
    // a cause.
    const auto cause = std::make_exception_ptr(std::runtime_error("disk unplugged"));
    struct Case {
        ASRError error;
        ASRError::Kind kind;
        const char* text;
    };
    // Most kinds put a fixed text before the detail, but unsupportedPlatform shows the caller's
    // message alone. The file error prints the plain path, so the space in "a b.wav" is not
    // percent-encoded.
    const Case cases[] = {
        {ASRError::processingFailed("no frames"), ASRError::Kind::processingFailed, "ASR processing failed: no frames"},
        {ASRError::unsupportedPlatform("Needs a recognizer backend"), ASRError::Kind::unsupportedPlatform,
         "Needs a recognizer backend"},
        {ASRError::streamingConversionFailed(cause), ASRError::Kind::streamingConversionFailed,
         "Streaming audio conversion failed: disk unplugged"},
        {ASRError::fileAccessFailed(Url::fileURL("/tmp/a b.wav"), cause), ASRError::Kind::fileAccessFailed,
         "Failed to access audio file at /tmp/a b.wav: disk unplugged"},
        {ASRError::encoderInstantiationFailed("ANE busy"), ASRError::Kind::encoderInstantiationFailed,
         "Encoder model failed to instantiate: ANE busy"},
        {ASRError::notInitialized(), ASRError::Kind::notInitialized,
         "AsrManager not initialized. Call initialize() first."},
        {ASRError::invalidAudioData(), ASRError::Kind::invalidAudioData,
         "Invalid audio data provided. Must be at least 300ms of 16kHz audio."},
        {ASRError::modelLoadFailed(), ASRError::Kind::modelLoadFailed, "Failed to load Parakeet CoreML models."},
        {ASRError::modelCompilationFailed(), ASRError::Kind::modelCompilationFailed,
         "CoreML model compilation failed after recovery attempts."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.error.kind(), c.kind);
        // Both accessors must give the same text, so code catching std::exception sees the full
        // description.
        EXPECT_STREQ(c.error.what(), c.text);
        EXPECT_EQ(c.error.errorDescription(), c.text);
    }
    const ASRError access = ASRError::fileAccessFailed(Url::fileURL("/tmp/x.wav"), cause);
    EXPECT_EQ(access.url()->path(), "/tmp/x.wav");
    // Exception pointers are equal when they refer to the same exception object, so the error must
    // hand back the original cause, not a rebuilt one.
    EXPECT_EQ(access.underlyingError(), cause);
}

}  // namespace
