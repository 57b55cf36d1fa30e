#include "aurivox/tts/chatterbox/wisp/ChatterboxWispTokenizer.h"

#include <algorithm>
#include <optional>

#include "aurivox/tts/chatterbox/ChatterboxError.h"
#include "aurivox/tts/chatterbox/detail/ChatterboxBpe.h"
#include "aurivox/tts/chatterbox/detail/ChatterboxPunctuation.h"
#include "platform/foundation/FileError.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Text.h"

namespace aurivox {

namespace {

using platform::foundation::FileIO;
using platform::foundation::Json;
using platform::foundation::Text;

// GPT-2's pre-tokenisation: contractions, letter runs, digit runs and other runs (each after an
// optional space), white space not before a non-space, other white space.
constexpr std::string_view splitPattern =
    R"('s|'t|'re|'ve|'m|'ll|'d| ?\p{L}+| ?\p{N}+| ?[^\s\p{L}\p{N}]+|\s+(?!\S)|\s+)";

ChatterboxError malformed(const std::filesystem::path& file, std::string_view what) {
    std::string message = file.filename().string();
    message += ": ";
    message += what;
    return ChatterboxError::malformedAsset(std::move(message));
}

// A JSON object of text keys and integer values, in the object's order.
std::vector<std::pair<std::string, std::int64_t>> readIdObject(const std::filesystem::path& file) {
    const Json object = platform::foundation::JsonText::parse(FileIO::read(file));
    if (!object.is_object()) throw malformed(file, "not an object");
    std::vector<std::pair<std::string, std::int64_t>> entries;
    entries.reserve(object.size());
    for (const auto& [key, value] : object.items()) {
        const bool fits = value.is_number_integer() &&
                          (!value.is_number_unsigned() || value.get<std::uint64_t>() <= INT64_MAX);
        if (!fits) throw malformed(file, "non-integer id for '" + key + "'");
        entries.emplace_back(key, value.get<std::int64_t>());
    }
    return entries;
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

}  // namespace

ChatterboxWispTokenizer::ChatterboxWispTokenizer(const std::filesystem::path& vocabURL,
                                                 const std::filesystem::path& mergesURL,
                                                 const std::filesystem::path& addedTokensURL)
    : splitRegex_(splitPattern) {
    for (auto& [token, id] : readIdObject(vocabURL)) vocab_.insert_or_assign(std::move(token), id);

    const std::string merges = FileIO::read(mergesURL);
    if (!Text::isValidUtf8(merges)) {
        throw platform::foundation::FileError("The file " + mergesURL.string() + " is not valid UTF-8 text");
    }
    std::int64_t rank = 0;
    std::size_t from = 0;
    while (from < merges.size()) {
        const std::size_t newline = std::min(merges.find('\n', from), merges.size());
        const std::string_view line(merges.data() + from, newline - from);
        from = newline + 1;
        if (line.empty() || line.front() == '#') continue;
        mergeRank_.insert_or_assign(std::string(line), rank++);  // a repeated line takes its later rank
    }

    addedTokens_ = readIdObject(addedTokensURL);
    for (const auto& token : addedTokens_) {
        // An empty token would match everywhere without moving on.
        if (token.first.empty()) throw malformed(addedTokensURL, "empty added token");
    }
    std::vector<std::size_t> lengths;
    for (const auto& token : addedTokens_) lengths.push_back(Text::characterCount(token.first));
    std::vector<std::size_t> order(addedTokens_.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return lengths[a] > lengths[b]; });
    std::vector<std::pair<std::string, std::int64_t>> sorted;
    for (const std::size_t i : order) {
        sorted.push_back(std::move(addedTokens_[i]));
        addedTokenLengths_.push_back(lengths[i]);
    }
    addedTokens_ = std::move(sorted);

}

const std::array<std::string, 256>& ChatterboxWispTokenizer::bytesToUnicode() {
    static const std::array<std::string, 256> table = [] {
        std::array<std::string, 256> built;
        char32_t next = 0x100;
        for (int byte = 0; byte < 256; ++byte) {
            const bool printable = (byte >= 33 && byte <= 126) || (byte >= 161 && byte <= 172) || byte >= 174;
            Text::appendScalar(built[static_cast<std::size_t>(byte)], printable ? static_cast<char32_t>(byte) : next++);
        }
        return built;
    }();
    return table;
}

std::vector<std::int64_t> ChatterboxWispTokenizer::encode(std::string_view text) const {
    std::vector<std::int64_t> ids;
    if (text.empty()) return ids;
    const std::vector<std::size_t> boundaries = Text::characterBoundaries(text);
    // boundaries holds every character's start and the text's end.
    const std::size_t characters = boundaries.size() - 1;
    std::size_t plainStart = 0;  // byte offset where the pending plain text begins
    std::size_t position = 0;
    while (position < characters) {
        std::optional<std::size_t> matched;
        for (std::size_t t = 0; t < addedTokens_.size() && !matched; ++t) {
            const std::size_t length = addedTokenLengths_[t];
            if (position + length > characters) continue;
            const std::size_t begin = boundaries[position];
            const std::string_view candidate = text.substr(begin, boundaries[position + length] - begin);
            if (sameText(candidate, addedTokens_[t].first)) matched = t;
        }
        if (!matched) {
            ++position;
            continue;
        }
        const std::size_t begin = boundaries[position];
        if (begin > plainStart) encodeText(text.substr(plainStart, begin - plainStart), ids);
        ids.push_back(addedTokens_[*matched].second);
        position += addedTokenLengths_[*matched];
        plainStart = boundaries[position];
    }
    if (text.size() > plainStart) encodeText(text.substr(plainStart), ids);
    return ids;
}

void ChatterboxWispTokenizer::encodeText(std::string_view text, std::vector<std::int64_t>& ids) const {
    const auto& byteChars = bytesToUnicode();
    for (const auto& match : splitRegex_.allMatches(text)) {
        std::vector<std::string> symbols;
        symbols.reserve(match.whole.text.size());
        for (const char byte : match.whole.text) symbols.push_back(byteChars[static_cast<unsigned char>(byte)]);
        for (const auto& symbol : bpe(std::move(symbols))) {
            const auto found = vocab_.find(symbol);
            if (found != vocab_.end()) ids.push_back(found->second);
        }
    }
}

std::vector<std::string> ChatterboxWispTokenizer::bpe(std::vector<std::string> symbols) const {
    detail::ChatterboxBpe::merge(symbols, mergeRank_);
    return symbols;
}

void ChatterboxWispTokenizer::validate(std::int64_t embeddingRows) const {
    const auto outside = [embeddingRows](std::int64_t id) { return id < 0 || id >= embeddingRows; };
    const auto message = [embeddingRows](std::string_view kind, std::int64_t id, const std::string& text) {
        std::string out(kind);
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
}

std::string ChatterboxWispTokenizer::puncNorm(std::string_view text) {
    static constexpr detail::ChatterboxPunctuation::Replacement replacements[] = {
        {"\u2026", ", "}, {":", ","},  {"\u2014", "-"}, {"\u2013", "-"}, {" ,", ","},
        {"\u201C", "\""}, {"\u201D", "\""}, {"\u2018", "'"}, {"\u2019", "'"},
    };
    static constexpr std::string_view finalMarks[] = {".", "!", "?", "-", ","};
    return detail::ChatterboxPunctuation::normalize(text, replacements, finalMarks);
}

}  // namespace aurivox
