/*
 * Turns a vocabulary file into a list of cleaned terms plus thresholds. The first visible byte
 * picks the JSON or the text-line loader, and both pass term texts and aliases through the same
 * cleaning before building the context. Only the JSON loader logs what cleaning found; the
 * text-line loader drops those warnings. Terms whose text ends up empty are left out, while
 * aliases that end up empty just disappear from their term.
 */
#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/CustomVocabularyContext.h"

#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/CustomVocabularyConfig.h"
#include "aurivox/shared/AppLogger.h"
#include "aurivox/shared/LogCategory.h"
#include "platform/foundation/FileError.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Text.h"

namespace aurivox {
namespace {

namespace fs = std::filesystem;
using platform::foundation::Text;

// A text line has no place for a weight, so each term of that format gets this one.
constexpr float simpleFormatWeight = 10.0f;

// The separator goes before each part except the first, so one part comes back bare and an empty
// list gives an empty string.
std::string joined(const std::vector<std::string>& parts, std::string_view separator) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i) out += separator;
        out += parts[i];
    }
    return out;
}

// Judged by the first scalar alone, so a character made of several scalars counts when it starts
// with a line break. The empty check protects front().
bool isLineBreakCharacter(std::string_view character) {
    const std::u32string scalars = Text::scalars(character);
    return !scalars.empty() && Text::isNewline(scalars.front());
}

// The text's lines, split at every line-break character; empty ones are left out.
std::vector<std::string> lines(std::string_view text) {
    std::vector<std::string> out;
    std::u32string current;
    for (const char32_t scalar : Text::scalars(text)) {
        if (Text::isNewline(scalar)) {
            // Skipping an empty current line is also what makes "a\r\nb" give two lines: "\r" ends
            // "a", and "\n" then finds nothing collected.
            if (!current.empty()) out.push_back(Text::fromScalars(current));
            current.clear();
        } else {
            current.push_back(scalar);
        }
    }
    // The last line need not end in a line break; without this it would be lost.
    if (!current.empty()) out.push_back(Text::fromScalars(current));
    return out;
}

}  // namespace

CustomVocabularyContext::CustomVocabularyContext(std::vector<CustomVocabularyTerm> terms_, float alpha_,
                                                 float minCtcScore_, float minSimilarity_,
                                                 float minCombinedConfidence_, int minTermLength_)
    : terms(std::move(terms_)),
      alpha(alpha_),
      minCtcScore(minCtcScore_),
      minSimilarity(minSimilarity_),
      minCombinedConfidence(minCombinedConfidence_),
      minTermLength(minTermLength_) {}

CustomVocabularyContext CustomVocabularyContext::loadVocabularyFile(const fs::path& file) {
    const std::string bytes = platform::foundation::FileIO::read(file);
    const std::size_t first = bytes.find_first_not_of(" \t\n\r");
    // A file with no visible byte gives npos, which must not be used as an index. It goes to the
    // text-line loader and yields a vocabulary without terms.
    if (first != std::string::npos && bytes[first] == '{') return load(file);
    return loadFromSimpleFormat(file);
}

CustomVocabularyContext CustomVocabularyContext::load(const fs::path& file) {
    const AppLogger logger(LogCategory::customVocabularyContext);
    const CustomVocabularyConfig config = CustomVocabularyConfig::fromJson(
        platform::foundation::JsonText::parse(platform::foundation::FileIO::read(file)));
    std::vector<CustomVocabularyTerm> kept;
    for (const CustomVocabularyTerm& term : config.terms) {
        // The term is judged by its cleaned text, but both log lines quote the text as the file
        // has it, so the user can find the entry.
        const Sanitized cleaned = sanitizeVocabularyTerm(term.text);
        if (!cleaned.warnings.empty()) logger.warning("Term '" + term.text + "': " + joined(cleaned.warnings, ", "));
        if (cleaned.sanitized.empty()) {
            logger.warning("Term '" + term.text + "' is empty after sanitization, skipping");
            continue;
        }
        // Built anew rather than copied, so that textLowercased follows the cleaned text. Token
        // ids from the file are carried over as they are, not recomputed for the cleaned spelling.
        kept.emplace_back(cleaned.sanitized, term.weight, cleanAliases(term.aliases), term.tokenIds, term.ctcTokenIds,
                          term.minSimilarity);
    }
    return CustomVocabularyContext(std::move(kept), config.alpha.value_or(0.5f), config.minCtcScore.value_or(-12.0f),
                                   config.minSimilarity.value_or(0.52f), config.minCombinedConfidence.value_or(0.54f),
                                   config.minTermLength.value_or(3));
}

CustomVocabularyContext CustomVocabularyContext::loadFromSimpleFormat(const fs::path& file) {
    const std::string text = platform::foundation::FileIO::read(file);
    // Checked before anything is decoded, since splitting into lines works on Unicode scalars.
    if (!Text::isValidUtf8(text))
        throw platform::foundation::FileError("The vocabulary file " + file.string() + " is not valid UTF-8 text");
    std::vector<CustomVocabularyTerm> kept;
    for (const std::string& raw : lines(text)) {
        const std::string line = Text::trimmed(raw);
        // The test comes after trimming, so an indented "#" also starts a comment.
        if (line.empty() || line.front() == '#') continue;
        std::string termText = line;
        std::optional<std::vector<std::string>> aliases;
        // Only the first colon separates: "a: b:c" gives the term "a" and the alias "b:c".
        // Searching bytes is enough, because in UTF-8 a colon or comma byte never occurs inside a
        // longer character.
        if (const std::size_t colon = line.find(':'); colon != std::string::npos) {
            termText = Text::trimmedHorizontalWhitespace(line.substr(0, colon));
            std::vector<std::string> pieces;
            std::string_view rest = std::string_view(line).substr(colon + 1);
            while (true) {
                const std::size_t comma = rest.find(',');
                // With no comma left, comma is npos and substr takes the whole remainder. "Foo:
                // bar, , baz" thus gives "bar" and "baz", the blank piece being skipped.
                const std::string piece = Text::trimmedHorizontalWhitespace(rest.substr(0, comma));
                if (!piece.empty()) pieces.push_back(piece);
                if (comma == std::string_view::npos) break;
                rest.remove_prefix(comma + 1);
            }
            // "Foo:" names no alias, so aliases stays unset instead of holding an empty list.
            if (!pieces.empty()) aliases = std::move(pieces);
        }
        const Sanitized cleaned = sanitizeVocabularyTerm(termText);
        // Also catches a line such as ": alias", whose term part is empty.
        if (cleaned.sanitized.empty()) continue;
        kept.emplace_back(cleaned.sanitized, simpleFormatWeight, cleanAliases(aliases));
    }
    return CustomVocabularyContext(std::move(kept), 0.5f, -12.0f, 0.52f, 0.54f, 3);
}

// Cleans each alias like a term text, ignoring the warnings. Order and duplicates are kept. The
// result is unset both when no list was given and when no alias survives, so callers never get an
// empty list.
std::optional<std::vector<std::string>> CustomVocabularyContext::cleanAliases(
    const std::optional<std::vector<std::string>>& aliases) {
    if (!aliases) return std::nullopt;
    std::vector<std::string> cleaned;
    for (const std::string& alias : *aliases) {
        std::string sanitized = sanitizeVocabularyTerm(alias).sanitized;
        if (!sanitized.empty()) cleaned.push_back(std::move(sanitized));
    }
    if (cleaned.empty()) return std::nullopt;
    return cleaned;
}

// Works in two stages: the control and format test looks at the text as given and decides whether
// it is rebuilt, while the later checks look at the result and only add warnings. A text without
// such characters is never altered, so "a", U+00A0, "b" keeps its no-break space.
CustomVocabularyContext::Sanitized CustomVocabularyContext::sanitizeVocabularyTerm(std::string_view text) {
    Sanitized result{std::string(text), {}};
    const auto has = [](std::string_view value, auto&& test) {
        for (const char32_t scalar : Text::scalars(value)) {
            if (test(scalar)) return true;
        }
        return false;
    };

    if (has(text, [](char32_t s) { return Text::isControl(s) || Text::isFormat(s); })) {
        result.warnings.emplace_back("contains control characters");
        // Line breaks and white space other than the plain space go; every other character,
        // control and format characters included, stays.
        std::string rebuilt;
        for (const std::string& character : Text::characters(text)) {
            if (isLineBreakCharacter(character)) continue;
            // The first scalar decides for the whole character, which is then dropped or copied
            // complete, so combining marks stay with their base.
            const char32_t first = Text::scalars(character).front();
            if (Text::isWhitespace(first) && first != U' ') continue;
            rebuilt += character;
        }
        result.sanitized = std::move(rebuilt);
    }
    // Folding serves only as a test here: "café" differs from its folded form "cafe", which brings
    // the warning, but the accented spelling is what is kept.
    if (Text::diacriticFolded(result.sanitized) != result.sanitized)
        result.warnings.emplace_back("contains diacritics - consider adding ASCII alias");
    if (has(result.sanitized, [](char32_t s) { return Text::isDigit(s); }))
        result.warnings.emplace_back("contains numbers");
    if (has(result.sanitized, [](char32_t s) {
            return !(Text::isLetter(s) || Text::isMark(s) || Text::isHorizontalWhitespace(s) || s == U'-' ||
                     s == U'\'');
        }))
        result.warnings.emplace_back("contains unusual characters");
    return result;
}

}  // namespace aurivox
