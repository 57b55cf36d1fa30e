#include "aurivox/asr/parakeet/streaming/nemotron/NemotronMultilingualTokenizer.h"

#include "aurivox/shared/detail/PieceText.h"

namespace aurivox {

namespace {

// Every run of two or more spaces as one. Decoding runs on each emitted token, over the whole
// utterance so far, so this stays a plain pass rather than a pattern match.
std::string collapseSpaceRuns(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (c == ' ' && !out.empty() && out.back() == ' ') continue;
        out.push_back(c);
    }
    return out;
}

}  // namespace

NemotronMultilingualTokenizer::NemotronMultilingualTokenizer(const std::filesystem::path& vocabPath,
                                                             std::set<std::int64_t> langTagTokenIds)
    : base_(vocabPath), langTagTokenIds_(std::move(langTagTokenIds)) {}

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
    decoded.text = collapseSpaceRuns(detail::textFromPieces(joined));
    return decoded;
}

std::optional<std::int64_t> NemotronMultilingualTokenizer::langTagTokenId(std::string_view language) const {
    std::string tag;
    tag.reserve(language.size() + 2);
    tag.append(1, '<').append(language).append(1, '>');
    for (const std::int64_t id : langTagTokenIds_) {
        if (base_.rawToken(id) == tag) return id;
    }
    return std::nullopt;
}

std::string NemotronMultilingualTokenizer::stripAngleBrackets(std::string_view piece) {
    if (piece.size() >= 2 && piece.front() == '<' && piece.back() == '>')
        return std::string(piece.substr(1, piece.size() - 2));
    return std::string(piece);
}

}  // namespace aurivox
