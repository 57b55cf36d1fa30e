#include "aurivox/tts/chatterbox/wisp/ChatterboxWispTokenizer.h"

#include <algorithm>
#include <optional>

#include "aurivox/tts/chatterbox/ChatterboxError.h"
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

constexpr std::string_view emptyTextSentence = "You need to add some text for me to talk.";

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

void replaceAll(std::string& text, std::string_view from, std::string_view to) {
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    for (std::size_t found = text.find(from); found != std::string::npos; found = text.find(from, at)) {
        out.append(text, at, found - at);
        out += to;
        at = found + from.size();
    }
    out.append(text, at, std::string::npos);
    text = std::move(out);
}

bool isWhitespaceCharacter(std::string_view character) {
    std::size_t offset = 0;
    return !character.empty() && Text::isWhitespace(Text::nextScalar(character, offset));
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
    ByteLevelBpe::Ranks mergeRank;
    std::int64_t rank = 0;
    std::size_t from = 0;
    while (from < merges.size()) {
        const std::size_t newline = std::min(merges.find('\n', from), merges.size());
        const std::string_view line(merges.data() + from, newline - from);
        from = newline + 1;
        if (line.empty() || line.front() == '#') continue;
        mergeRank.insert_or_assign(std::string(line), rank++);  // a repeated line takes its later rank
    }
    merges_ = ByteLevelBpe(std::move(mergeRank));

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
    for (const auto& match : splitRegex_.allMatches(text)) {
        for (const auto& symbol : merges_.merge(ByteLevelBpe::mapBytes(match.whole.text))) {
            const auto found = vocab_.find(symbol);
            if (found != vocab_.end()) ids.push_back(found->second);
        }
    }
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
    if (text.empty()) return std::string(emptyTextSentence);

    std::string capitalised;
    const std::vector<std::string> characters = Text::characters(text);
    const std::string& first = characters.front();
    if (Text::isLowercase(first)) {
        capitalised = Text::uppercased(first);
        capitalised.append(text.substr(first.size()));
    } else {
        capitalised.assign(text);
    }

    std::string collapsed;
    bool pendingSpace = false;
    for (const auto& character : Text::characters(capitalised)) {
        if (isWhitespaceCharacter(character)) {
            pendingSpace = !collapsed.empty();
            continue;
        }
        if (pendingSpace) collapsed += ' ';
        pendingSpace = false;
        collapsed += character;
    }

    static constexpr std::pair<std::string_view, std::string_view> replacements[] = {
        {"\u2026", ", "}, {":", ","},  {"\u2014", "-"}, {"\u2013", "-"}, {" ,", ","},
        {"\u201C", "\""}, {"\u201D", "\""}, {"\u2018", "'"}, {"\u2019", "'"},
    };
    for (const auto& [from, to] : replacements) replaceAll(collapsed, from, to);

    while (!collapsed.empty() && collapsed.back() == ' ') collapsed.pop_back();
    if (!collapsed.empty()) {
        const std::string last = Text::suffix(collapsed, 1);
        if (last != "." && last != "!" && last != "?" && last != "-" && last != ",") collapsed += '.';
    }
    return collapsed;
}

}  // namespace aurivox
