/*
 * Maps each streaming model variant to its names, engine family, model repository and chunk
 * layout, and creates the engine that runs it. The texts come from a table indexed by the
 * variant's numeric value, while the other properties come from switches or from the order of the
 * values. createManager asks the three layout lookups in turn and builds the engine of the first
 * that answers. Adding or reordering a variant therefore means keeping the enumeration, the table,
 * the range tests and the switches in step.
 */
#include "aurivox/asr/parakeet/streaming/StreamingModelVariant.h"

#include "aurivox/asr/parakeet/streaming/eou/StreamingEouAsrManager.h"
#include "aurivox/asr/parakeet/streaming/nemotron/StreamingNemotronAsrManager.h"
#include "aurivox/asr/parakeet/unified/StreamingUnifiedAsrManager.h"
#include "aurivox/asr/parakeet/unified/UnifiedAsrManager.h"

namespace aurivox {

namespace {

struct VariantRow {
    std::string_view raw;
    std::string_view display;
};

// Indexed by the enumerator's value, so the rows must stand in the order of the enumeration: value
// 5 reads the row "nemotron-560ms". A row out of place would give a variant another one's names.
constexpr std::array<VariantRow, 11> rows{{
    {"parakeet-eou-160ms", "Parakeet EOU 120M (160ms)"},
    {"parakeet-eou-320ms", "Parakeet EOU 120M (320ms)"},
    {"parakeet-eou-1280ms", "Parakeet EOU 120M (1280ms)"},
    {"nemotron-2240ms", "Nemotron 0.6B (2240ms)"},
    {"nemotron-1120ms", "Nemotron 0.6B (1120ms)"},
    {"nemotron-560ms", "Nemotron 0.6B (560ms)"},
    {"parakeet-unified-2080ms", "Parakeet Unified 0.6B (2080ms)"},
    {"parakeet-unified-1120ms", "Parakeet Unified 0.6B (1120ms)"},
    {"parakeet-unified-320ms", "Parakeet Unified 0.6B (320ms)"},
    {"parakeet-unified-640ms", "Parakeet Unified 0.6B (640ms)"},
    {"parakeet-unified-offline-15s", "Parakeet Unified 0.6B (offline 15s batch)"},
}};

// Indexed by the family's value in the same way; fromRawValue also turns a position here back into
// a family, so the order matters in both directions.
constexpr std::array<std::string_view, 3> familyRaw{"parakeet-eou", "nemotron", "parakeet-unified"};

}  // namespace

std::optional<StreamingModelVariant::EngineFamily> StreamingModelVariant::EngineFamily::fromRawValue(
    std::string_view raw) {
    // The match is exact, case included; an unknown name gives no family and no default.
    for (std::size_t i = 0; i < familyRaw.size(); ++i)
        if (familyRaw[i] == raw) return EngineFamily(static_cast<Case>(i));
    return std::nullopt;
}

std::string_view StreamingModelVariant::EngineFamily::rawValue() const {
    return familyRaw[static_cast<std::size_t>(value_)];
}

std::optional<StreamingModelVariant> StreamingModelVariant::fromRawValue(std::string_view raw) {
    // Compares whole names only: "nemotron-560ms" is found, while the family name "nemotron" or a
    // display name gives nullopt.
    for (const Case value : allCases)
        if (rows[static_cast<std::size_t>(value)].raw == raw) return StreamingModelVariant(value);
    return std::nullopt;
}

// The view refers to a string literal in the table, so it stays valid after the variant is gone.
std::string_view StreamingModelVariant::rawValue() const { return rows[static_cast<std::size_t>(value_)].raw; }

std::string_view StreamingModelVariant::displayName() const {
    return rows[static_cast<std::size_t>(value_)].display;
}

StreamingModelVariant::EngineFamily StreamingModelVariant::engineFamily() const {
    // Range tests that rely on the enumeration's order, with the Parakeet EOU variants first, the
    // Nemotron ones next and the unified ones last. In that order nemotron1120ms has value 4: it
    // fails the first test (4 > 2) and passes the second (4 <= 5).
    if (value_ <= parakeetEou1280ms) return EngineFamily::parakeetEou;
    if (value_ <= nemotron560ms) return EngineFamily::nemotron;
    return EngineFamily::parakeetUnified;
}

Repo StreamingModelVariant::repo() const {
    switch (value_) {
        case parakeetEou160ms: return Repo::parakeetEou160;
        case parakeetEou320ms: return Repo::parakeetEou320;
        case parakeetEou1280ms: return Repo::parakeetEou1280;
        case nemotron2240ms: return Repo::nemotronStreaming2240;
        case nemotron1120ms: return Repo::nemotronStreaming1120;
        case nemotron560ms: return Repo::nemotronStreaming560;
        // The unified variants, the offline one included, share one repository. A new variant
        // without a case of its own would also end up here without a compile error.
        default: return Repo::parakeetUnified;
    }
}

// An empty result also tells createManager that the variant is not a Parakeet EOU one.
std::optional<StreamingChunkSize> StreamingModelVariant::eouChunkSize() const {
    switch (value_) {
        case parakeetEou160ms: return StreamingChunkSize::ms160;
        case parakeetEou320ms: return StreamingChunkSize::ms320;
        case parakeetEou1280ms: return StreamingChunkSize::ms1280;
        default: return std::nullopt;
    }
}

std::optional<NemotronChunkSize> StreamingModelVariant::nemotronChunkSize() const {
    switch (value_) {
        case nemotron2240ms: return NemotronChunkSize::ms2240;
        case nemotron1120ms: return NemotronChunkSize::ms1120;
        case nemotron560ms: return NemotronChunkSize::ms560;
        default: return std::nullopt;
    }
}

std::optional<UnifiedConfig> StreamingModelVariant::unifiedConfig() const {
    switch (value_) {
        case parakeetUnified2080ms: return UnifiedConfig::latency2080ms();
        case parakeetUnified1120ms: return UnifiedConfig::latency1120ms();
        case parakeetUnified320ms: return UnifiedConfig::latency320ms();
        case parakeetUnified640ms: return UnifiedConfig::latency640ms();
        // The offline variant lands here although it belongs to the unified family; createManager
        // depends on that to give it the batch engine.
        default: return std::nullopt;
    }
}

std::unique_ptr<StreamingAsrManager> StreamingModelVariant::createManager(
    const std::optional<platform::coreml::MLModelConfiguration>& configuration) const {
    // Without a configuration from the caller, a default-constructed one is used.
    const platform::coreml::MLModelConfiguration chosen = configuration.value_or(platform::coreml::MLModelConfiguration{});
    // A variant has a value in at most one of the three lookups, so their order does not change
    // the result.
    if (const auto chunk = eouChunkSize()) return std::make_unique<StreamingEouAsrManager>(chosen, *chunk, 1280, false);
    if (const auto chunk = nemotronChunkSize()) return std::make_unique<StreamingNemotronAsrManager>(chosen, *chunk);
    if (const auto layout = unifiedConfig())
        return std::make_unique<StreamingUnifiedAsrManager>(chosen, *layout, UnifiedEncoderPrecision::int8);
    // Reached when no lookup answered, which is the case for the offline variant; its 15-second
    // layout is given here because unifiedConfig returns none for it.
    return std::make_unique<UnifiedAsrManager>(chosen, UnifiedConfig::offline15s(), UnifiedEncoderPrecision::int8);
}

}  // namespace aurivox
