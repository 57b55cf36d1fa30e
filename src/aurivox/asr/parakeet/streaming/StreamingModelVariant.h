#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string_view>

#include "aurivox/Repo.h"
#include "aurivox/asr/parakeet/streaming/StreamingAsrManager.h"
#include "aurivox/asr/parakeet/streaming/eou/StreamingChunkSize.h"
#include "aurivox/asr/parakeet/streaming/nemotron/NemotronChunkSize.h"
#include "aurivox/asr/parakeet/unified/UnifiedConfig.h"
#include "platform/coreml/MLModelConfiguration.h"

namespace aurivox {

// Every streaming engine configuration the speech package offers, by its stable raw value: the
// end-of-utterance model at three chunk sizes, the English Nemotron model at three, the Parakeet
// Unified model's four streaming layouts and its offline 15 s batch mode. A variant builds its
// engine, not yet loaded, behind the streaming protocol.
class StreamingModelVariant {
public:
    enum Case : int {
        parakeetEou160ms,
        parakeetEou320ms,
        parakeetEou1280ms,
        nemotron2240ms,
        nemotron1120ms,
        nemotron560ms,
        parakeetUnified2080ms,
        parakeetUnified1120ms,
        parakeetUnified320ms,
        parakeetUnified640ms,
        parakeetUnifiedOffline15s,
    };

    // The model family of a variant, with raw values "parakeet-eou", "nemotron" and
    // "parakeet-unified".
    class EngineFamily {
    public:
        enum Case : int { parakeetEou, nemotron, parakeetUnified };

        constexpr EngineFamily(Case value) noexcept : value_(value) {}
        constexpr operator Case() const noexcept { return value_; }

        // The family whose raw value is exactly `raw`; none otherwise.
        static std::optional<EngineFamily> fromRawValue(std::string_view raw);
        std::string_view rawValue() const;

    private:
        Case value_;
    };

    constexpr StreamingModelVariant(Case value) noexcept : value_(value) {}
    constexpr operator Case() const noexcept { return value_; }

    // The variant whose raw value is exactly `raw` (letter case included); none otherwise.
    static std::optional<StreamingModelVariant> fromRawValue(std::string_view raw);
    // The eleven cases in declaration order.
    static constexpr std::array<Case, 11> allCases{
        parakeetEou160ms,      parakeetEou320ms,      parakeetEou1280ms,    nemotron2240ms,
        nemotron1120ms,        nemotron560ms,         parakeetUnified2080ms, parakeetUnified1120ms,
        parakeetUnified320ms,  parakeetUnified640ms,  parakeetUnifiedOffline15s};

    // "parakeet-eou-160ms", ..., "parakeet-unified-offline-15s".
    std::string_view rawValue() const;
    // The variant's own name ("Parakeet EOU 120M (160ms)"); the engine reports its own.
    std::string_view displayName() const;
    EngineFamily engineFamily() const;
    Repo repo() const;
    // Present for the end-of-utterance cases only.
    std::optional<StreamingChunkSize> eouChunkSize() const;
    // Present for the Nemotron cases only.
    std::optional<NemotronChunkSize> nemotronChunkSize() const;
    // Present for the four Unified streaming cases only (not for the offline one).
    std::optional<UnifiedConfig> unifiedConfig() const;

    // A new engine, not loaded, with the given configuration or a new default one. Never fails.
    // The offline case is built with the 13 / 13 layout; every Unified engine uses int8.
    std::unique_ptr<StreamingAsrManager> createManager(
        const std::optional<platform::coreml::MLModelConfiguration>& configuration = std::nullopt) const;

private:
    Case value_;
};

}  // namespace aurivox
