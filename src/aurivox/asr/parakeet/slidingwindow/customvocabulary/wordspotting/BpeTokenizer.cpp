/*
 * Turns a tokenizer.json into lookup tables and uses them to split text into token ids. Loading
 * checks the shape of the JSON as it goes and throws at the first required part that does not fit,
 * so a caller never receives a half-filled tokenizer. The merge list and the rank table belong
 * together: a rank is an index into the list, which lets encoding find the strongest pair through
 * the table and then read its text from the list. Encoding only reads these tables and keeps its
 * working symbols in local variables.
 */
#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/wordspotting/BpeTokenizer.h"

#include <functional>
#include <optional>

#include "aurivox/shared/ASRConstants.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/JsonRead.h"
#include "platform/foundation/Text.h"

namespace aurivox {
namespace {

namespace fs = std::filesystem;
using platform::foundation::Json;
using platform::foundation::JsonRead;
using platform::foundation::Text;

constexpr std::string_view unknownPiece = "<unk>";

// A rule string: the first part (leading spaces skipped) up to its first space, then
// everything after that space. None unless both pieces are non-empty.
std::optional<BpeTokenizer::Merge> parseMerge(std::string_view rule) {
    // The search for the separator starts one past the first non-space character, so the first
    // piece is never empty. "  a b c" gives "a" and "b c", while "a" and "a " give nothing.
    const std::size_t start = rule.find_first_not_of(' ');
    if (start == std::string_view::npos) return std::nullopt;
    const std::size_t space = rule.find(' ', start + 1);
    if (space == std::string_view::npos || space + 1 == rule.size()) return std::nullopt;
    return BpeTokenizer::Merge(std::string(rule.substr(start, space - start)), std::string(rule.substr(space + 1)));
}

// The entries of an added_tokens array made only of objects; nothing for any other value.
std::unordered_map<std::string, int> readAddedTokens(const Json* added) {
    std::unordered_map<std::string, int> tokens;
    if (!added || !added->is_array()) return tokens;
    // All entries are checked before any is stored, so a single non-object discards the whole list
    // rather than leaving part of it.
    for (const Json& entry : *added) {
        if (!entry.is_object()) return {};
    }
    for (const Json& entry : *added) {
        const auto content = JsonRead::lenient<std::string>(entry, "content");
        const auto id = JsonRead::lenient<int>(entry, "id");
        // Assignment lets a later entry with the same content replace an earlier one.
        if (content && id) tokens[*content] = *id;
    }
    return tokens;
}

}  // namespace

// The shifts make the result depend on the order of the pieces, so ("a", "b") and ("b", "a")
// normally land apart. A plain XOR of the two hashes would also give zero for every pair of equal
// pieces.
std::size_t BpeTokenizer::MergeHash::operator()(const Merge& merge) const noexcept {
    const std::size_t left = std::hash<std::string>{}(merge.first);
    return left ^ (std::hash<std::string>{}(merge.second) + 0x9e3779b97f4a7c15ULL + (left << 6) + (left >> 2));
}

BpeTokenizer BpeTokenizer::load(const fs::path& directory) {
    const fs::path file = directory / "tokenizer.json";
    // With an error code, exists reports false instead of throwing, so a path that cannot be
    // examined also ends as fileNotFound.
    std::error_code ignored;
    if (!fs::exists(file, ignored)) throw Error::fileNotFound(file);
    const Json root = platform::foundation::JsonText::parse(platform::foundation::FileIO::read(file));
    if (!root.is_object()) throw Error::invalidJSON("Root is not a dictionary");

    const Json* model = JsonRead::find(root, "model");
    if (!model || !model->is_object()) throw Error::missingField("model");
    const Json* type = JsonRead::find(*model, "type");
    if (!type || !type->is_string()) throw Error::missingField("model.type");
    if (type->get<std::string>() != "BPE") throw Error::unsupportedTokenizerType(type->get<std::string>());

    BpeTokenizer tokenizer;
    const Json* vocab = JsonRead::find(*model, "vocab");
    if (!vocab || !vocab->is_object()) throw Error::missingField("model.vocab");
    for (const auto& [piece, value] : vocab->items()) {
        // One value that does not read as an integer refuses the whole file.
        const auto id = JsonRead::as<int>(value);
        if (!id) throw Error::missingField("model.vocab");
        tokenizer.vocab_.emplace(piece, *id);
    }

    const Json* merges = JsonRead::find(*model, "merges");
    if (!merges || !merges->is_array()) throw Error::missingField("model.merges");
    for (const Json& rule : *merges) {
        if (!rule.is_string()) throw Error::missingField("model.merges");
    }
    for (const Json& rule : *merges) {
        auto merge = parseMerge(rule.get<std::string>());
        // A skipped rule uses up no rank: "a b", "x", "c d" give ranks 0 and 1.
        if (!merge) continue;
        // This must come before the push, while the list size is still the index the pair is about
        // to get and before the pair is moved from. A repeated pair still takes a place in the
        // list, so "a b", "a b", "c d" leave "c d" with rank 2.
        tokenizer.ranks_.emplace(*merge, tokenizer.merges_.size());  // keeps a pair's first rank
        tokenizer.merges_.push_back(std::move(*merge));
    }

    tokenizer.addedTokens_ = readAddedTokens(JsonRead::find(root, "added_tokens"));
    return tokenizer;
}

// The pointer leads into the rank table, which stays unchanged after loading; null means the two
// symbols have no rule.
const std::size_t* BpeTokenizer::rank(const std::string& left, const std::string& right) const {
    const auto found = ranks_.find(Merge(left, right));
    return found == ranks_.end() ? nullptr : &found->second;
}

int BpeTokenizer::id(const std::string& symbol) const {
    if (const auto added = addedTokens_.find(symbol); added != addedTokens_.end()) return added->second;
    if (const auto known = vocab_.find(symbol); known != vocab_.end()) return known->second;
    const std::string unknown(unknownPiece);
    if (const auto added = addedTokens_.find(unknown); added != addedTokens_.end()) return added->second;
    if (const auto known = vocab_.find(unknown); known != vocab_.end()) return known->second;
    return 0;
}

std::vector<int> BpeTokenizer::encode(std::string_view text, bool /*addSpecialTokens*/,
                                      bool prependWordBoundary) const {
    // Normalisation has to precede the marking below, because form KC turns characters such as the
    // no-break space into plain spaces, which then become marks too.
    const std::string normalised = Text::nfkc(Text::lowercased(text));
    std::string marked;
    if (prependWordBoundary) marked += ASRConstants::sentencePieceWordBoundary;
    // Going byte by byte works on UTF-8 because the space byte never occurs inside a longer
    // character.
    for (const char c : normalised) {
        if (c == ' ')
            marked += ASRConstants::sentencePieceWordBoundary;
        else
            marked += c;
    }

    std::vector<std::string> symbols = Text::characters(marked);
    // Each round joins at least one pair or stops, so the list shrinks until no rule applies. With
    // the rules "b c" (rank 0) and "a b" (rank 1), "abc" becomes "a", "bc" and stops there, as "a"
    // and "bc" have no rule.
    while (symbols.size() >= 2) {
        const std::size_t* best = nullptr;
        for (std::size_t i = 0; i + 1 < symbols.size(); ++i) {
            const std::size_t* found = rank(symbols[i], symbols[i + 1]);
            if (found && (!best || *found < *best)) best = found;
        }
        if (!best) break;
        const Merge& pair = merges_[*best];
        std::vector<std::string> merged;
        merged.reserve(symbols.size());
        for (std::size_t i = 0; i < symbols.size();) {
            // Stepping over both symbols after a join prevents overlaps: with the rule "a a",
            // three a's become "aa" and "a". The new symbol can take part in a merge only in the
            // next round.
            if (i + 1 < symbols.size() && symbols[i] == pair.first && symbols[i + 1] == pair.second) {
                merged.push_back(symbols[i] + symbols[i + 1]);
                i += 2;
            } else {
                // Moving is possible because the scan never looks back at an earlier symbol, and
                // pair refers to the merge list rather than to symbols.
                merged.push_back(std::move(symbols[i]));
                i += 1;
            }
        }
        symbols = std::move(merged);
    }

    std::vector<int> ids;
    ids.reserve(symbols.size());
    // Symbols that no rule joined are looked up as they are, so a single character may yield an id
    // of its own.
    for (const std::string& symbol : symbols) ids.push_back(id(symbol));
    return ids;
}

}  // namespace aurivox
