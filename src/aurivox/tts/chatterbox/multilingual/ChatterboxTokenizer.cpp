/*
 * Loads a vocabulary, added tokens and merge ranks from JSON once, then turns text into ids by
 * lookup in those tables. Encoding normalises the string, cuts it into added tokens and plain
 * text, splits the plain text with the regex and hands each match to bpe, which appends to the
 * shared id list in text order. puncNorm is a separate static step that encode does not call, so a
 * caller that wants the clean-up runs it first. validate compares the loaded ids with an embedding
 * table's row count, so that they can serve as row indices.
 */
#include "aurivox/tts/chatterbox/multilingual/ChatterboxTokenizer.h"

#include <algorithm>
#include <optional>

#include "aurivox/tts/chatterbox/ChatterboxError.h"
#include "aurivox/tts/chatterbox/detail/ChatterboxBpe.h"
#include "aurivox/tts/chatterbox/detail/ChatterboxPunctuation.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Text.h"

namespace aurivox {

namespace {

using platform::foundation::Json;
using platform::foundation::Text;

constexpr std::string_view splitPattern = R"([\w]+|[^\w\s]+)";

bool isInteger(const Json& value) {
    // Unsigned values above INT64_MAX are turned down because the later conversion to int64_t
    // could not represent them.
    return value.is_number_integer() && (!value.is_number_unsigned() || value.get<std::uint64_t>() <= INT64_MAX);
}

std::string replacedSpaces(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // Comparing bytes is enough: in UTF-8 a space byte is never part of a longer character.
        // Tabs and line breaks pass through unchanged.
        if (c == ' ') {
            out += "[SPACE]";
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

ChatterboxTokenizer::ChatterboxTokenizer(const std::filesystem::path& tokenizerJsonURL) : splitRegex_(splitPattern) {
    const Json root = platform::foundation::JsonText::parse(platform::foundation::FileIO::read(tokenizerJsonURL));
    const auto missingVocab = [] { return ChatterboxError::malformedAsset("tokenizer json missing model.vocab"); };
    if (!root.is_object() || root.empty()) throw missingVocab();
    const auto model = root.find("model");
    if (model == root.end() || !model->is_object() || model->empty()) throw missingVocab();
    const auto vocab = model->find("vocab");
    if (vocab == model->end() || !vocab->is_object()) throw missingVocab();
    for (const auto& [token, id] : vocab->items()) {
        if (!isInteger(id)) {
            throw ChatterboxError::malformedAsset("tokenizer json: non-integer id for vocab entry '" + token + "'");
        }
        vocab_.insert_or_assign(token, id.get<std::int64_t>());
    }

    const auto added = root.find("added_tokens");
    // A list that holds anything but objects is ignored as a whole, without an error, and leaves
    // no added tokens. Once all entries are objects, a missing or mistyped field in one of them
    // throws instead.
    const bool listOfObjects = added != root.end() && added->is_array() &&
                               std::all_of(added->begin(), added->end(), [](const Json& e) { return e.is_object(); });
    if (listOfObjects) {
        detail::ChatterboxBpe::AddedTokens tokens;
        for (const Json& entry : *added) {
            const auto content = entry.find("content");
            const auto id = entry.find("id");
            if (entry.empty() || content == entry.end() || !content->is_string() || id == entry.end() ||
                !isInteger(*id)) {
                throw ChatterboxError::malformedAsset("tokenizer json: malformed added_tokens entry");
            }
            tokens.emplace_back(content->get<std::string>(), id->get<std::int64_t>());
        }
        // The sort reorders tokens in place, so it has to run before the move; the returned
        // lengths then match addedTokens_ index by index.
        addedTokenLengths_ = detail::ChatterboxBpe::sortLongestFirst(tokens);
        addedTokens_ = std::move(tokens);
    }

    const auto merges = model->find("merges");
    if (merges != model->end() && merges->is_array()) {
        std::int64_t rank = 0;
        for (const Json& entry : *merges) {
            // Both spellings of a merge end up as one key: the string "t h" and the pair ["t",
            // "h"] are each stored as "t h". Entries of any other shape leave the key empty and
            // are passed over.
            std::optional<std::string> key;
            if (entry.is_string()) {
                key = entry.get<std::string>();
            } else if (entry.is_array() && entry.size() == 2 && entry[0].is_string() && entry[1].is_string()) {
                key = entry[0].get<std::string>() + " " + entry[1].get<std::string>();
            }
            // Every entry takes its place in the ranking, skipped ones too; a repeated key takes
            // its later rank.
            if (key) mergeRank_.insert_or_assign(std::move(*key), rank);
            ++rank;
        }
    }

    const auto unknown = vocab_.find("[UNK]");
    // Id 1 is the fallback for a vocabulary without "[UNK]"; validate checks it against the
    // embedding rows like a stored id.
    unkId_ = unknown != vocab_.end() ? unknown->second : 1;
}

void ChatterboxTokenizer::validate(std::int64_t embeddingRows) const {
    detail::ChatterboxBpe::validateIds("tokenizer ", vocab_, addedTokens_, embeddingRows);
    if (unkId_ < 0 || unkId_ >= embeddingRows) {
        throw ChatterboxError::malformedAsset("tokenizer [UNK] id " + std::to_string(unkId_) + " out of range");
    }
}

std::string ChatterboxTokenizer::puncNorm(std::string_view text) {
    // Pairs of a sought string and its replacement. The escapes are the one-character ellipsis
    // (2026), the em and en dash (2014, 2013) and the curly double and single quotes (201C to
    // 2019).
    static constexpr detail::ChatterboxPunctuation::Replacement replacements[] = {
        {"...", ", "},     {"\u2026", ", "},  {":", ","},        {" - ", ", "},
        {";", ", "},       {"\u2014", "-"},   {"\u2013", "-"},   {" ,", ","},
        {"\u201C", "\""}, {"\u201D", "\""}, {"\u2018", "'"},   {"\u2019", "'"},
    };
    // The escaped marks are the ideographic comma and full stop and the full-width comma, question
    // mark and exclamation mark, so Chinese or Japanese text that ends in one of them counts as
    // finished.
    static constexpr std::string_view finalMarks[] = {".", "!", "?", "-", ",", "\u3001", "\uFF0C", "\u3002",
                                                      "\uFF1F", "\uFF01"};
    std::string cleaned = detail::ChatterboxPunctuation::normalize(text, replacements, finalMarks);
    if (cleaned.empty()) cleaned.push_back('.');
    return cleaned;
}

std::vector<std::int64_t> ChatterboxTokenizer::encode(std::string_view text, std::string_view languageId) const {
    std::string prepared = "[";
    prepared += Text::lowercased(languageId);
    prepared += "]";
    prepared += Text::nfkd(Text::lowercased(text));
    std::vector<std::int64_t> ids;
    // Spaces are replaced after lower-casing, which would otherwise turn the marker into
    // "[space]", and after NFKD, which turns a no-break space into a plain one. "Hi you" with
    // language "EN" arrives here as "[en]hi[SPACE]you".
    for (const Segment& segment : splitAddedTokens(replacedSpaces(prepared))) {
        if (segment.kind == Segment::Kind::added) {
            ids.push_back(segment.id);
            continue;
        }
        // White space that is still present matches neither half of the pattern and yields no id.
        // Each match is merged on its own, so no merge spans two matches.
        for (const auto& match : splitRegex_.allMatches(segment.text)) bpe(match.whole.text, ids);
    }
    return ids;
}

std::vector<ChatterboxTokenizer::Segment> ChatterboxTokenizer::splitAddedTokens(std::string_view text) const {
    // Segments own their text: the string passed in by encode is a temporary that may be gone by
    // the time encode loops over the result.
    std::vector<Segment> segments;
    detail::ChatterboxBpe::splitAddedTokens(
        text, addedTokens_, addedTokenLengths_, [](std::string_view character) { return character == "["; },
        [&](std::string_view piece) { segments.push_back({Segment::Kind::text, 0, std::string(piece)}); },
        [&](std::int64_t id) { segments.push_back({Segment::Kind::added, id, {}}); });
    return segments;
}

void ChatterboxTokenizer::bpe(std::string_view piece, std::vector<std::int64_t>& ids) const {
    std::vector<std::string> symbols;
    std::size_t offset = 0;
    while (offset < piece.size()) {
        const std::size_t from = offset;
        Text::nextScalar(piece, offset);
        // Symbols start as whole scalars, not bytes. After NFKD an accented e is two of them, the
        // letter and its combining accent, which become one symbol only if a merge joins them.
        symbols.emplace_back(piece.substr(from, offset - from));
    }
    detail::ChatterboxBpe::merge(symbols, mergeRank_);
    // Each symbol left after merging gives exactly one id, so an unknown symbol of several
    // characters costs a single unkId.
    for (const auto& symbol : symbols) {
        const auto found = vocab_.find(symbol);
        ids.push_back(found != vocab_.end() ? found->second : unkId_);
    }
}

}  // namespace aurivox
