#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace aurivox {

// A model's vocabulary file (vocab.json: a JSON object of pieces keyed by decimal token ids)
// and the decoding of token ids back into text. Read-only after construction: one instance
// may serve any number of threads.
class Tokenizer {
public:
    // Reads the file. Throws FileError when it cannot be read and JsonError when it is not
    // JSON, or not an object whose values are all text. Keys that are not decimal ids (an
    // optional sign, then ASCII digits, within 64 bits) stay in vocab() only; of two keys
    // naming one id, one piece is kept.
    explicit Tokenizer(const std::filesystem::path& vocabPath);

    // The pieces of the known ids in order (unknown ids are skipped), every "▁" turned into
    // a space, then spaces and tabs trimmed at both ends; line breaks stay.
    std::string decode(const std::vector<int>& ids) const;
    // The piece of an id as stored, marks kept; none for an unknown id.
    std::optional<std::string> rawToken(std::int64_t id) const;
    std::optional<std::string> piece(std::int64_t id) const { return rawToken(id); }

    // The file's object as read: key text to piece.
    const std::map<std::string, std::string>& vocab() const { return vocab_; }
    const std::unordered_map<std::int64_t, std::string>& idToToken() const { return idToToken_; }

private:
    std::map<std::string, std::string> vocab_;
    std::unordered_map<std::int64_t, std::string> idToToken_;
};

}  // namespace aurivox
