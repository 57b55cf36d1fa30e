#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace aurivox {

// GPT-2's byte-level BPE core, shared by the byte-level tokenizers of the token-LM engines (the
// Chatterbox Wisp tokenizer and the NeuTTS-Vel tokenizer): the byte-to-character table and the
// rank-ordered merge loop. Immutable once built; any number of threads may use it at once.
class ByteLevelBpe {
public:
    // Merge key ("<left> <right>") to rank; the lowest rank merges first.
    using Ranks = std::unordered_map<std::string, std::int64_t>;

    ByteLevelBpe() = default;
    explicit ByteLevelBpe(Ranks ranks) : ranks_(std::move(ranks)) {}

    // GPT-2's byte-to-character table: entry b is the UTF-8 text of the character for byte b.
    // Bytes 33-126, 161-172 and 174-255 stand for themselves; the other 68 take U+0100 onwards in
    // byte order (so space is U+0120 and line feed U+010A).
    static const std::array<std::string, 256>& bytesToUnicode();

    // One symbol per UTF-8 byte of `piece`, each the byte's table character.
    static std::vector<std::string> mapBytes(std::string_view piece);

    // Merges adjacent symbols one pair per pass: the pair whose key has the lowest rank, the
    // leftmost among equal ranks, until no adjacent pair has a rank (the merge loop all the
    // Chatterbox tokenizers share).
    std::vector<std::string> merge(std::vector<std::string> symbols) const;

    const Ranks& ranks() const { return ranks_; }

private:
    Ranks ranks_;
};

}  // namespace aurivox
