#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/wordspotting/BpeTokenizerError.h"

namespace aurivox {

// A byte-pair-encoding tokenizer read from a model folder's tokenizer.json: text becomes token
// ids by lower-casing, compatibility normalisation, a "▁" for every plain space and greedy
// merging of neighbouring symbols, lowest merge rank first. Only the BPE description is read
// (model.type, model.vocab, model.merges and added_tokens); every other key is ignored, and a
// tokenizer.json of any other shape is refused, whatever the file is called.
//
// Never changed after loading: one tokenizer may serve any number of threads at once.
class BpeTokenizer {
public:
    using Error = BpeTokenizerError;
    using Merge = std::pair<std::string, std::string>;

    // Reads `directory`/tokenizer.json. Throws Error (fileNotFound when nothing is there;
    // invalidJSON "Root is not a dictionary"; missingField "model", "model.type",
    // "model.vocab" (an object of integer ids) or "model.merges" (an array of strings);
    // unsupportedTokenizerType for a type other than "BPE"), FileError when the file cannot be
    // read and JsonError when it is not JSON. Merge strings that give no two pieces are
    // skipped; an added_tokens value that is not an array made only of objects gives no added
    // tokens, and entries without a string content and an integer id are skipped.
    static BpeTokenizer load(const std::filesystem::path& directory);

    // One id per final symbol. The text is lower-cased (full, locale-independent), put in
    // normalisation form KC, every U+0020 becomes "▁" (other white space stays) and, with
    // `prependWordBoundary`, one "▁" goes in front. Its user-perceived characters are the
    // first symbols; then, while a neighbouring pair has a merge rule, every non-overlapping
    // occurrence of the lowest-ranked pair (leftmost first) is joined in one left-to-right
    // pass. A symbol's id comes from the added tokens, else the vocabulary, else the id of
    // "<unk>" (added tokens first), else 0. `addSpecialTokens` changes nothing: no special
    // tokens are ever added. Never fails; an empty text without the mark gives no ids.
    std::vector<int> encode(std::string_view text, bool addSpecialTokens, bool prependWordBoundary) const;

    const std::unordered_map<std::string, int>& vocab() const { return vocab_; }
    // In file order: a rule's position is its rank, 0 the strongest.
    const std::vector<Merge>& merges() const { return merges_; }
    const std::unordered_map<std::string, int>& addedTokens() const { return addedTokens_; }

private:
    struct MergeHash {
        std::size_t operator()(const Merge& merge) const noexcept;
    };

    BpeTokenizer() = default;
    // The rank of a pair of neighbouring symbols: the first position of the rule in merges.
    const std::size_t* rank(const std::string& left, const std::string& right) const;
    int id(const std::string& symbol) const;

    std::unordered_map<std::string, int> vocab_;
    std::vector<Merge> merges_;
    std::unordered_map<std::string, int> addedTokens_;
    // Each distinct pair at its first (lowest) position, so a pair listed twice keeps the
    // rank a scan of the list from its start would find.
    std::unordered_map<Merge, std::size_t, MergeHash> ranks_;
};

}  // namespace aurivox
