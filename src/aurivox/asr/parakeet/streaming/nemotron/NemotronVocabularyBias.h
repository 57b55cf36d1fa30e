#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace aurivox {

// The custom-vocabulary bias of the multilingual recognizer's decode loops: the end of the
// emitted text, matched against the vocabulary's terms, and the candidate tokens computed from
// it. This holds the match state only; not synchronised, its recognizer serialises every call.
class NemotronVocabularyBias {
public:
    struct Candidate {
        std::int64_t tokenId = 0;
        float boost = 0;
        bool operator==(const Candidate&) const = default;
    };

    // Forgets the match in progress (the emitted tail and the candidates computed from it);
    // the terms stay.
    void resetMatchState();

    const std::u32string& tail() const { return tail_; }

private:
    std::u32string tail_;
    std::optional<std::vector<Candidate>> cached_;
};

}  // namespace aurivox
