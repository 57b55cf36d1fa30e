#pragma once

#include <optional>
#include <vector>

#include "aurivox/tts/pockettts/tokenizer/SentencePieceTokenizer.h"

namespace aurivox {

// A language pack's constant tensors and tokenizer, loaded once per pack.
struct PocketTtsConstantsBundle {
    // The latent frame that starts the sequence: 32 values.
    std::vector<float> bosEmbedding;
    // rows x 1,024: row r is the embedding of token id r.
    std::vector<float> textEmbedTable;
    SentencePieceTokenizer tokenizer;
    // The vector placed before a cloned voice's prompt (1,024 values); absent when the pack
    // lacks the file.
    std::optional<std::vector<float>> bosBeforeVoice;
};

}  // namespace aurivox
