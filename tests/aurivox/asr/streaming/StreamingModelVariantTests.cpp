/*
 * Checks the streaming model variants against one table of expected values, then checks the engine
 * that each variant creates. The first test walks the table beside Variant::allCases and compares
 * names, families, repositories and chunk settings, along with the parsing of raw names. The
 * second passes a configuration to createManager() and casts the result to the concrete recognizer
 * of the variant's family. Both tests share the table, so a new variant needs a row at the
 * position where it is declared.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "aurivox/asr/parakeet/streaming/StreamingModelVariant.h"
#include "aurivox/asr/parakeet/streaming/eou/StreamingEouAsrManager.h"
#include "aurivox/asr/parakeet/streaming/nemotron/StreamingNemotronAsrManager.h"
#include "aurivox/asr/parakeet/unified/StreamingUnifiedAsrManager.h"
#include "aurivox/asr/parakeet/unified/UnifiedAsrManager.h"

using namespace aurivox;
using Variant = StreamingModelVariant;
using Family = StreamingModelVariant::EngineFamily;
using platform::coreml::MLComputeUnits;

namespace {

// Expected properties of one variant. An empty chunkAndRight means that unifiedConfig() must be
// empty too; that holds for the other two families and also for the offline unified variant.
struct Row {
    Variant variant;
    std::string raw, display;
    Family family;
    Repo repo;
    std::optional<std::pair<std::int64_t, std::int64_t>> chunkAndRight;
};

const std::vector<Row>& table() {
    // Built on the first call and shared by both tests. The row order is part of the expectation,
    // since row i is compared with allCases[i].
    static const std::vector<Row> rows{
        {Variant::parakeetEou160ms, "parakeet-eou-160ms", "Parakeet EOU 120M (160ms)", Family::parakeetEou, Repo::parakeetEou160, {}},
        {Variant::parakeetEou320ms, "parakeet-eou-320ms", "Parakeet EOU 120M (320ms)", Family::parakeetEou, Repo::parakeetEou320, {}},
        {Variant::parakeetEou1280ms, "parakeet-eou-1280ms", "Parakeet EOU 120M (1280ms)", Family::parakeetEou, Repo::parakeetEou1280, {}},
        {Variant::nemotron2240ms, "nemotron-2240ms", "Nemotron 0.6B (2240ms)", Family::nemotron, Repo::nemotronStreaming2240, {}},
        {Variant::nemotron1120ms, "nemotron-1120ms", "Nemotron 0.6B (1120ms)", Family::nemotron, Repo::nemotronStreaming1120, {}},
        {Variant::nemotron560ms, "nemotron-560ms", "Nemotron 0.6B (560ms)", Family::nemotron, Repo::nemotronStreaming560, {}},
        {Variant::parakeetUnified2080ms, "parakeet-unified-2080ms", "Parakeet Unified 0.6B (2080ms)", Family::parakeetUnified, Repo::parakeetUnified, {{13, 13}}},
        {Variant::parakeetUnified1120ms, "parakeet-unified-1120ms", "Parakeet Unified 0.6B (1120ms)", Family::parakeetUnified, Repo::parakeetUnified, {{7, 7}}},
        {Variant::parakeetUnified320ms, "parakeet-unified-320ms", "Parakeet Unified 0.6B (320ms)", Family::parakeetUnified, Repo::parakeetUnified, {{2, 2}}},
        {Variant::parakeetUnified640ms, "parakeet-unified-640ms", "Parakeet Unified 0.6B (640ms)", Family::parakeetUnified, Repo::parakeetUnified, {{7, 1}}},
        {Variant::parakeetUnifiedOffline15s, "parakeet-unified-offline-15s", "Parakeet Unified 0.6B (offline 15s batch)", Family::parakeetUnified, Repo::parakeetUnified, {}},
    };
    return rows;
}

TEST(StreamingModelVariantTest, TheElevenVariantsAndTheirProperties) {
    // A fatal check, because the loop below indexes allCases by table position and a shorter list
    // would be read past its end.
    ASSERT_EQ(Variant::allCases.size(), table().size());
    for (std::size_t i = 0; i < table().size(); ++i) {
        const Row& row = table()[i];
        SCOPED_TRACE(row.raw);
        EXPECT_EQ(Variant::allCases[i], row.variant) << "declaration order";
        EXPECT_EQ(row.variant.rawValue(), row.raw);
        EXPECT_EQ(Variant::fromRawValue(row.raw), row.variant);
        EXPECT_EQ(row.variant.displayName(), row.display);
        EXPECT_EQ(row.variant.engineFamily(), row.family);
        EXPECT_EQ(row.variant.repo(), row.repo);
        // A chunk size must be present for its own family and absent for the others, so a caller
        // can use has_value() to tell the families apart.
        EXPECT_EQ(row.variant.eouChunkSize().has_value(), row.family == Family::parakeetEou);
        EXPECT_EQ(row.variant.nemotronChunkSize().has_value(), row.family == Family::nemotron);
        const auto config = row.variant.unifiedConfig();
        // Fatal as well: the block below dereferences the row's pair whenever the variant has a
        // configuration.
        ASSERT_EQ(config.has_value(), row.chunkAndRight.has_value());
        if (config) {
            // The pair is (chunk, right) in frames of 80 ms. For example, 13 + 13 gives 2080 ms, 7
            // + 7 gives 1120 ms, 2 + 2 gives 320 ms and 7 + 1 gives 640 ms, so two variants can
            // share a chunk length and differ in their right context.
            EXPECT_EQ(std::make_pair(config->chunkFrames, config->rightFrames), *row.chunkAndRight);
            EXPECT_EQ(config->leftFrames, 70);
            // The number in the name is (chunk + right) × 80 ms.
            EXPECT_NE(row.raw.find(std::to_string(config->latencyMs()) + "ms"), std::string::npos);
        }
    }
    // The loop checks only that these sizes are present; here one value per family is compared.
    EXPECT_EQ(Variant(Variant::parakeetEou160ms).eouChunkSize(), StreamingChunkSize::ms160);
    EXPECT_EQ(Variant(Variant::nemotron560ms).nemotronChunkSize(), NemotronChunkSize::ms560);
    // Raw names match exactly: a different case, a missing unit or a bare family name gives no
    // variant.
    for (const char* other : {"Parakeet-EOU-160ms", "parakeet-eou-160", "nemotron", ""})
        EXPECT_FALSE(Variant::fromRawValue(other)) << other;

    for (const auto& [family, raw] : std::vector<std::pair<Family, std::string>>{
             {Family::parakeetEou, "parakeet-eou"}, {Family::nemotron, "nemotron"}, {Family::parakeetUnified, "parakeet-unified"}}) {
        EXPECT_EQ(family.rawValue(), raw);
        EXPECT_EQ(Family::fromRawValue(raw), family);
    }
    EXPECT_FALSE(Family::fromRawValue("Nemotron"));
}

TEST(StreamingModelVariantTest, EachVariantBuildsItsEngine) {
    // Both fields are set explicitly so that the engine's compute units can be traced back to this
    // argument.
    const platform::coreml::MLModelConfiguration given{MLComputeUnits::cpuOnly, false};
    for (const Row& row : table()) {
        SCOPED_TRACE(row.raw);
        const auto engine = row.variant.createManager(given);
        // Fatal, since the casts and calls below use the pointer.
        ASSERT_TRUE(engine);
        switch (row.family) {
            case Family::parakeetEou: {
                // The factory returns a common streaming type; the cast proves which recognizer is
                // behind it and gives access to getters of that class.
                const auto* eou = dynamic_cast<const StreamingEouAsrManager*>(engine.get());
                ASSERT_TRUE(eou);
                EXPECT_EQ(eou->chunkSize(), *row.variant.eouChunkSize());
                EXPECT_EQ(eou->configuration().computeUnits, MLComputeUnits::cpuOnly);
                EXPECT_EQ(eou->eouDebounceMs(), 1280) << "whatever the chunk size";
                break;
            }
            case Family::nemotron: {
                const auto* nemotron = dynamic_cast<const StreamingNemotronAsrManager*>(engine.get());
                ASSERT_TRUE(nemotron);
                // Compares two optionals, so an engine that lost its requested size would fail
                // here too.
                EXPECT_EQ(nemotron->requestedChunkSize(), row.variant.nemotronChunkSize());
                EXPECT_EQ(nemotron->mlConfiguration().computeUnits, MLComputeUnits::cpuOnly);
                break;
            }
            case Family::parakeetUnified:
                // The presence of a unified configuration separates the streaming recognizer from
                // the offline one. The family alone does not, as both belong to parakeetUnified.
                if (const auto config = row.variant.unifiedConfig()) {
                    const auto* unified = dynamic_cast<const StreamingUnifiedAsrManager*>(engine.get());
                    ASSERT_TRUE(unified);
                    EXPECT_EQ(unified->config(), *config);
                    EXPECT_EQ(unified->encoderPrecision(), UnifiedEncoderPrecision::int8);
                    EXPECT_EQ(unified->mlConfiguration().computeUnits, MLComputeUnits::cpuOnly);
                } else {
                    const auto* offline = dynamic_cast<const UnifiedAsrManager*>(engine.get());
                    ASSERT_TRUE(offline);
                    // The offline variant reports no configuration of its own, yet its engine
                    // carries the 2080 ms one.
                    EXPECT_EQ(offline->config(), UnifiedConfig::latency2080ms()) << "the 13 / 13 layout";
                    EXPECT_EQ(offline->encoderPrecision(), UnifiedEncoderPrecision::int8);
                }
                EXPECT_EQ(engine->displayName(), row.display);
                break;
        }
    }
    // No configuration: a new default one per call; two calls give two engines.
    const auto first = Variant(Variant::parakeetUnified320ms).createManager();
    const auto second = Variant(Variant::parakeetUnified320ms).createManager();
    EXPECT_NE(first.get(), second.get());
    // A cast to a reference throws std::bad_cast on the wrong type, so no separate null check is
    // needed.
    EXPECT_EQ(dynamic_cast<const StreamingUnifiedAsrManager&>(*first).mlConfiguration().computeUnits,
              platform::coreml::MLModelConfiguration{}.computeUnits);
}

}  // namespace
