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
    return value.is_number_integer() && (!value.is_number_unsigned() || value.get<std::uint64_t>() <= INT64_MAX);
}

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Equality of two texts as the platform compares strings: canonical equivalence.
bool sameText(std::string_view a, std::string_view b) {
    if (a == b) return true;
    if (isAscii(a) && isAscii(b)) return false;
    return Text::canonicallyEquivalent(a, b);
}

std::string replacedSpaces(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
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
    const bool listOfObjects = added != root.end() && added->is_array() &&
                               std::all_of(added->begin(), added->end(), [](const Json& e) { return e.is_object(); });
    if (listOfObjects) {
        std::vector<std::pair<std::string, std::int64_t>> tokens;
        for (const Json& entry : *added) {
            const auto content = entry.find("content");
            const auto id = entry.find("id");
            if (entry.empty() || content == entry.end() || !content->is_string() || id == entry.end() ||
                !isInteger(*id)) {
                throw ChatterboxError::malformedAsset("tokenizer json: malformed added_tokens entry");
            }
            tokens.emplace_back(content->get<std::string>(), id->get<std::int64_t>());
        }
        std::vector<std::size_t> lengths;
        for (const auto& token : tokens) lengths.push_back(Text::characterCount(token.first));
        std::vector<std::size_t> order(tokens.size());
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return lengths[a] > lengths[b]; });
        for (const std::size_t i : order) {
            addedTokens_.push_back(std::move(tokens[i]));
            addedTokenLengths_.push_back(lengths[i]);
        }
    }

    const auto merges = model->find("merges");
    if (merges != model->end() && merges->is_array()) {
        std::int64_t rank = 0;
        for (const Json& entry : *merges) {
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
    unkId_ = unknown != vocab_.end() ? unknown->second : 1;
}

void ChatterboxTokenizer::validate(std::int64_t embeddingRows) const {
    const auto outside = [embeddingRows](std::int64_t id) { return id < 0 || id >= embeddingRows; };
    const auto message = [embeddingRows](std::string_view kind, std::int64_t id, const std::string& text) {
        std::string out = "tokenizer ";
        out += kind;
        out += " id ";
        out += std::to_string(id);
        out += " for '";
        out += text;
        out += "' outside 0..<";
        out += std::to_string(embeddingRows);
        return out;
    };
    for (const auto& [token, id] : vocab_) {
        if (outside(id)) throw ChatterboxError::malformedAsset(message("vocab", id, token));
    }
    for (const auto& [content, id] : addedTokens_) {
        if (outside(id)) throw ChatterboxError::malformedAsset(message("added-token", id, content));
    }
    if (outside(unkId_)) {
        throw ChatterboxError::malformedAsset("tokenizer [UNK] id " + std::to_string(unkId_) + " out of range");
    }
}

std::string ChatterboxTokenizer::puncNorm(std::string_view text) {
    static constexpr detail::ChatterboxPunctuation::Replacement replacements[] = {
        {"...", ", "},     {"\u2026", ", "},  {":", ","},        {" - ", ", "},
        {";", ", "},       {"\u2014", "-"},   {"\u2013", "-"},   {" ,", ","},
        {"\u201C", "\""}, {"\u201D", "\""}, {"\u2018", "'"},   {"\u2019", "'"},
    };
    static constexpr std::string_view finalMarks[] = {".", "!", "?", "-", ",", "\u3001", "\uFF0C", "\u3002",
                                                      "\uFF1F", "\uFF01"};
    std::string cleaned = detail::ChatterboxPunctuation::normalize(text, replacements, finalMarks);
    if (cleaned.empty()) cleaned = ".";
    return cleaned;
}

std::vector<std::int64_t> ChatterboxTokenizer::encode(std::string_view text, std::string_view languageId) const {
    std::string prepared = "[";
    prepared += Text::lowercased(languageId);
    prepared += "]";
    prepared += Text::nfkd(Text::lowercased(text));
    std::vector<std::int64_t> ids;
    for (const Segment& segment : splitAddedTokens(replacedSpaces(prepared))) {
        if (segment.kind == Segment::Kind::added) {
            ids.push_back(segment.id);
            continue;
        }
        for (const auto& match : splitRegex_.allMatches(segment.text)) bpe(match.whole.text, ids);
    }
    return ids;
}

std::vector<ChatterboxTokenizer::Segment> ChatterboxTokenizer::splitAddedTokens(std::string_view text) const {
    std::vector<Segment> segments;
    if (text.empty()) return segments;
    // boundaries holds every character's start and the text's end.
    const std::vector<std::size_t> boundaries = Text::characterBoundaries(text);
    const std::size_t characters = boundaries.size() - 1;
    std::size_t pendingStart = 0;  // byte offset where the pending text begins
    std::size_t position = 0;
    while (position < characters) {
        const std::size_t begin = boundaries[position];
        std::optional<std::size_t> matched;
        if (boundaries[position + 1] - begin == 1 && text[begin] == '[') {
            for (std::size_t t = 0; t < addedTokens_.size() && !matched; ++t) {
                const std::size_t length = addedTokenLengths_[t];
                if (length == 0 || position + length > characters) continue;
                const std::string_view candidate = text.substr(begin, boundaries[position + length] - begin);
                if (sameText(candidate, addedTokens_[t].first)) matched = t;
            }
        }
        if (!matched) {
            ++position;
            continue;
        }
        if (begin > pendingStart) segments.push_back({Segment::Kind::text, 0, std::string(text.substr(pendingStart, begin - pendingStart))});
        segments.push_back({Segment::Kind::added, addedTokens_[*matched].second, {}});
        position += addedTokenLengths_[*matched];
        pendingStart = boundaries[position];
    }
    if (text.size() > pendingStart) segments.push_back({Segment::Kind::text, 0, std::string(text.substr(pendingStart))});
    return segments;
}

void ChatterboxTokenizer::bpe(std::string_view piece, std::vector<std::int64_t>& ids) const {
    std::vector<std::string> symbols;
    std::size_t offset = 0;
    while (offset < piece.size()) {
        const std::size_t from = offset;
        Text::nextScalar(piece, offset);
        symbols.emplace_back(piece.substr(from, offset - from));
    }
    detail::ChatterboxBpe::merge(symbols, mergeRank_);
    for (const auto& symbol : symbols) {
        const auto found = vocab_.find(symbol);
        ids.push_back(found != vocab_.end() ? found->second : unkId_);
    }
}

}  // namespace aurivox
