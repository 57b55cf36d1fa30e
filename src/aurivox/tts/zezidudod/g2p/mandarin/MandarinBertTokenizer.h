#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace aurivox {

// The character-level BERT tokenizer of the g2pW model: every character is one token (no
// word-piece splitting), framed by [CLS] and [SEP] and padded with [PAD]. A value: immutable,
// shared read-only.
class MandarinBertTokenizer {
public:
    static constexpr int defaultMaxLength = 512;

    struct Encoded {
        std::vector<std::int32_t> inputIds;
        std::vector<std::int32_t> attentionMask;  // 1 for real tokens, 0 for padding
        std::vector<std::int32_t> tokenTypeIds;   // all 0
        // For each encoded character, the index of its token in inputIds (the first is 1).
        std::vector<int> tokenPositionForChar;
        bool operator==(const Encoded&) const = default;
    };

    // Looks up "[CLS]", "[SEP]", "[PAD]" and "[UNK]" in that order; throws
    // MandarinBertTokenizerLoadError (missingSpecialToken) naming the first one missing.
    explicit MandarinBertTokenizer(std::unordered_map<std::string, std::int32_t> vocab);

    // Reads "vocab.txt": one token a line (LF; a CR ending a line is dropped), the id being the
    // zero-based line number. Empty lines count, except the empty text after a final line
    // break; a token listed twice takes its later line's id; lines past the 32-bit id range are
    // ignored. Throws the read failure (FileError, also for text that is not valid UTF-8) or
    // MandarinBertTokenizerLoadError.
    static MandarinBertTokenizer load(const std::filesystem::path& vocabURL);

    // The first maxLength - 2 characters (each a one-character text) between [CLS] and [SEP],
    // a character absent from the vocabulary as [UNK], padded to maxLength. Every list of the
    // result has maxLength entries. Throws std::invalid_argument when maxLength is below 2.
    Encoded encode(const std::vector<std::string>& characters, int maxLength) const;

    const std::unordered_map<std::string, std::int32_t>& vocab() const { return vocab_; }
    std::int32_t clsId() const { return clsId_; }
    std::int32_t sepId() const { return sepId_; }
    std::int32_t padId() const { return padId_; }
    std::int32_t unkId() const { return unkId_; }

    bool operator==(const MandarinBertTokenizer&) const = default;

private:
    std::unordered_map<std::string, std::int32_t> vocab_;
    std::int32_t clsId_ = 0;
    std::int32_t sepId_ = 0;
    std::int32_t padId_ = 0;
    std::int32_t unkId_ = 0;
};

}  // namespace aurivox
