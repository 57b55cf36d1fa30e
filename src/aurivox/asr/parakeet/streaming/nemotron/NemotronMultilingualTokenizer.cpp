/*
 * Turns vocabulary ids into text in two ways that must agree: decode() joins the pieces of a whole
 * list and cleans the result once, while the forms built at construction let a caller append id by
 * id. Language-tag ids are split off in both: they get no form, and decode() reads only a language
 * from them. Both ways share one space-collapsing helper, so a change to the cleaning affects
 * both.
 */
#include "aurivox/asr/parakeet/streaming/nemotron/NemotronMultilingualTokenizer.h"

#include "aurivox/shared/detail/PieceText.h"
#include "platform/foundation/Text.h"

namespace aurivox {

namespace {

using platform::foundation::Text;

// Every run of two or more spaces as one.
std::string collapseSpaceRuns(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // Only U+0020 counts, so a tab breaks a run. Comparing bytes is enough because no
        // multi-byte UTF-8 character contains 0x20.
        if (c == ' ' && !out.empty() && out.back() == ' ') continue;
        out.push_back(c);
    }
    return out;
}

NemotronMultilingualTokenizer::TextForm textFormOf(std::string_view piece) {
    const std::u32string scalars = Text::scalars(detail::spacesForMarks(piece));
    const std::u32string_view all(scalars);
    std::size_t begin = 0, end = all.size();
    while (begin < end && Text::isHorizontalWhitespace(all[begin])) ++begin;
    while (end > begin && Text::isHorizontalWhitespace(all[end - 1])) --end;
    return {collapseSpaceRuns(Text::fromScalars(all.substr(0, begin))),
            collapseSpaceRuns(Text::fromScalars(all.substr(begin, end - begin))),
            collapseSpaceRuns(Text::fromScalars(all.substr(end)))};
}

}  // namespace

NemotronMultilingualTokenizer::NemotronMultilingualTokenizer(const std::filesystem::path& vocabPath,
                                                             std::set<std::int64_t> langTagTokenIds)
    : base_(vocabPath), langTagTokenIds_(std::move(langTagTokenIds)) {
    for (const auto& [id, piece] : base_.idToToken())
        if (langTagTokenIds_.count(id) == 0) textForms_.emplace(id, textFormOf(piece));
}

const NemotronMultilingualTokenizer::TextForm* NemotronMultilingualTokenizer::textForm(std::int64_t id) const {
    const auto found = textForms_.find(id);
    return found == textForms_.end() ? nullptr : &found->second;
}

NemotronMultilingualDecoded NemotronMultilingualTokenizer::decode(const std::vector<int>& ids) const {
    NemotronMultilingualDecoded decoded;
    std::string joined;
    for (const int id : ids) {
        const std::optional<std::string> piece = base_.rawToken(id);
        if (langTagTokenIds_.count(id) != 0) {
            if (!decoded.detectedLanguage && piece) decoded.detectedLanguage = stripAngleBrackets(*piece);
            continue;
        }
        if (piece) joined += *piece;
    }
    // Runs are collapsed after the join because one can span two pieces: "a▁" and "▁b" give "a b".
    decoded.text = collapseSpaceRuns(detail::textFromPieces(joined));
    return decoded;
}

std::optional<std::int64_t> NemotronMultilingualTokenizer::langTagTokenId(std::string_view language) const {
    std::string tag;
    tag.reserve(language.size() + 2);
    tag.append(1, '<').append(language).append(1, '>');
    // The set is walked in ascending order, so the lowest id wins if two tags share a piece; an id
    // without a piece compares unequal.
    for (const std::int64_t id : langTagTokenIds_) {
        if (base_.rawToken(id) == tag) return id;
    }
    return std::nullopt;
}

std::string NemotronMultilingualTokenizer::stripAngleBrackets(std::string_view piece) {
    // The size is tested first because front() and back() need a non-empty piece; "<>" passes and
    // gives an empty string.
    if (piece.size() >= 2 && piece.front() == '<' && piece.back() == '>')
        return std::string(piece.substr(1, piece.size() - 2));
    return std::string(piece);
}

}  // namespace aurivox
