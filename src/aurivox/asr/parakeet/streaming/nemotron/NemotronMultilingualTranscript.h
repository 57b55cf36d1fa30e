#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "aurivox/asr/parakeet/streaming/nemotron/NemotronMultilingualDecoded.h"
#include "aurivox/asr/parakeet/streaming/nemotron/NemotronMultilingualTokenizer.h"

namespace aurivox {

// The decoding of an utterance's token ids as they arrive: each call costs only the pieces of
// the ids added since the last one, and gives what the tokenizer's decode() gives for all of
// them. One per stream; not for concurrent use.
class NemotronMultilingualTranscript {
public:
    // The decoding of `ids`. They must begin with the ids of the last call and be read with
    // the same tokenizer: after any other change to the list call discardFrom(), after a
    // change of tokenizer clear(). The reference holds until the next call.
    const NemotronMultilingualDecoded& decode(const std::vector<int>& ids, const NemotronMultilingualTokenizer& tokenizer);
    // The ids from `index` on were changed or removed: what was decoded of them is forgotten.
    void discardFrom(std::size_t index);
    void clear();

private:
    void append(int id, const NemotronMultilingualTokenizer& tokenizer);
    void appendWhiteSpace(const std::string& white);

    std::size_t decodedIds_ = 0;
    NemotronMultilingualDecoded decoded_;
    // White space after the text's last visible character: written out only when another
    // visible character follows, so the text stays trimmed at its end.
    std::string pendingWhiteSpace_;
};

}  // namespace aurivox
