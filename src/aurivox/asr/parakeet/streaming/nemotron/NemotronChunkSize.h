#pragma once

#include <array>
#include <optional>
#include <string>

#include "aurivox/Repo.h"

namespace aurivox {

// The chunk lengths in which the English Nemotron 0.6B streaming model is published, each its
// own model-hub entry. The samples and mel frames of a chunk come from the model folder's
// metadata.json, not from here.
class NemotronChunkSize {
public:
    enum Case : int { ms2240 = 2240, ms1120 = 1120, ms560 = 560 };

    constexpr NemotronChunkSize(Case value) noexcept : value_(value) {}
    constexpr operator Case() const noexcept { return value_; }

    // The case of 2240, 1120 or 560; none for any other number.
    static std::optional<NemotronChunkSize> fromRawValue(int milliseconds);
    // 2240, 1120 and 560, in that order.
    static constexpr std::array<Case, 3> allCases{ms2240, ms1120, ms560};

    int rawValue() const { return value_; }
    // nemotronStreaming2240, nemotronStreaming1120, nemotronStreaming560.
    Repo repo() const;
    // The size's folder in the published repository: "nemotron_coreml_<ms>ms".
    std::string subdirectory() const;

private:
    Case value_;
};

}  // namespace aurivox
