/*
 * Loads the tokenizer's tables and turns text into token ids. The constructor reads the
 * vocabulary, ranks the merge rules by their order in the file, then reads the added tokens and
 * sorts them. In encode, an added token found in the text contributes its id directly, while the
 * text between goes through encodeText, which splits, byte-maps and merges it before the
 * vocabulary lookup. encode does not call puncNorm, so a caller that wants normalised text applies
 * it first.
 */
#include "aurivox/tts/chatterbox/wisp/ChatterboxWispTokenizer.h"

#include <algorithm>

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
    // Only the file name goes into the message, not its directory, as in "vocab.json: not an
    // object".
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
        // An unsigned value above INT64_MAX is refused because the signed conversion below could
        // not hold it. Negative ids pass here and are left to validate.
        const bool fits = value.is_number_integer() &&
                          (!value.is_number_unsigned() || value.get<std::uint64_t>() <= INT64_MAX);
        if (!fits) throw malformed(file, "non-integer id for '" + key + "'");
        entries.emplace_back(key, value.get<std::int64_t>());
    }
    return entries;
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
    // Only a line that is kept takes a rank, so ranks have no gaps: "a b", an empty line and "c d"
    // give rank 0 to "a b" and rank 1 to "c d".
    std::int64_t rank = 0;
    std::size_t from = 0;
    while (from < merges.size()) {
        // A last line without a newline makes find return npos; the minimum turns that into the
        // end of the text, and the loop stops after that line.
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
    // The lengths belong to the sorted order, so addedTokens_ must not be reordered or changed
    // after this.
    addedTokenLengths_ = detail::ChatterboxBpe::sortLongestFirst(addedTokens_);
}

std::vector<std::int64_t> ChatterboxWispTokenizer::encode(std::string_view text) const {
    std::vector<std::int64_t> ids;
    // Both appending callbacks write to the same list, so the ids follow the order in which the
    // pieces are reported.
    detail::ChatterboxBpe::splitAddedTokens(
        text, addedTokens_, addedTokenLengths_, [](std::string_view) { return true; },
        [&](std::string_view piece) { encodeText(piece, ids); }, [&](std::int64_t id) { ids.push_back(id); });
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

// Synthesis uses the ids from encode as row numbers of the text embedding table with no further
// range check, so this has to pass for that table's row count first.
void ChatterboxWispTokenizer::validate(std::int64_t embeddingRows) const {
    detail::ChatterboxBpe::validateIds("", vocab_, addedTokens_, embeddingRows);
}

std::string ChatterboxWispTokenizer::puncNorm(std::string_view text) {
    static constexpr detail::ChatterboxPunctuation::Replacement replacements[] = {
        {"\u2026", ", "}, {":", ","},  {"\u2014", "-"}, {"\u2013", "-"}, {" ,", ","},
        {"\u201C", "\""}, {"\u201D", "\""}, {"\u2018", "'"}, {"\u2019", "'"},
    };
    // A comma or hyphen also counts as an ending: "Wait," gets no full stop, while "Wait" becomes
    // "Wait.".
    static constexpr std::string_view finalMarks[] = {".", "!", "?", "-", ","};
    return detail::ChatterboxPunctuation::normalize(text, replacements, finalMarks);
}

}  // namespace aurivox
