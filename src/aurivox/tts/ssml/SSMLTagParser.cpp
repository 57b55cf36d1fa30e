/*
 * Finds the phoneme, sub and say-as elements of a text with regular expressions. One pass per
 * element kind matches whole elements, a second set of patterns reads the attributes from the
 * captured opening tag, and a callback builds the typed value or rejects the element. The passes
 * share one list, which is sorted at the end so that a caller can replace spans from the back
 * without shifting earlier ones.
 */
#include "aurivox/tts/ssml/SSMLTagParser.h"

#include <algorithm>
#include <optional>
#include <string>

#include "platform/foundation/Regex.h"

namespace aurivox::SSMLTagParser {

using platform::foundation::Regex;

namespace {

// A value is written in double or single quotes and holds neither; the first match wins.
constexpr std::string_view phAttribute = R"(\bph\s*=\s*["']([^"']*)["'])";
constexpr std::string_view alphabetAttribute = R"(\balphabet\s*=\s*["']([^"']*)["'])";
// The word boundary keeps the name from matching as the tail of a longer word, so "myalias" does
// not count as alias.
constexpr std::string_view aliasAttribute = R"(\balias\s*=\s*["']([^"']*)["'])";
constexpr std::string_view interpretAsAttribute = R"(\binterpret-as\s*=\s*["']([^"']*)["'])";
constexpr std::string_view formatAttribute = R"(\bformat\s*=\s*["']([^"']*)["'])";

// Looks the pattern up by its text. The last return serves formatAttribute without a comparison,
// so a new pattern constant needs both its own static and its own test before that line.
const Regex& compiled(std::string_view pattern) {
    // One compiled form per pattern constant, made on first need and then only read.
    static const Regex phoneme(phonemePattern, Regex::caseInsensitive);
    static const Regex sub(subPattern, Regex::caseInsensitive);
    static const Regex sayAs(sayAsPattern, Regex::caseInsensitive);
    static const Regex ph(phAttribute, Regex::caseInsensitive);
    static const Regex alphabet(alphabetAttribute, Regex::caseInsensitive);
    static const Regex alias(aliasAttribute, Regex::caseInsensitive);
    static const Regex interpretAs(interpretAsAttribute, Regex::caseInsensitive);
    static const Regex format(formatAttribute, Regex::caseInsensitive);
    if (pattern == phonemePattern) return phoneme;
    if (pattern == subPattern) return sub;
    if (pattern == sayAsPattern) return sayAs;
    if (pattern == phAttribute) return ph;
    if (pattern == alphabetAttribute) return alphabet;
    if (pattern == aliasAttribute) return alias;
    if (pattern == interpretAsAttribute) return interpretAs;
    return format;
}

// Gives the text between the quotes as written. The pattern also accepts empty quotes, so an
// attribute with an empty value is distinct from a missing one.
std::optional<std::string> attribute(std::string_view pattern, std::string_view attributes) {
    const auto match = compiled(pattern).firstMatch(attributes);
    if (!match || match->groups.empty() || !match->groups[0]) return std::nullopt;
    return match->groups[0]->text;
}

// Runs one element pattern over the whole text. `make` receives the attributes and the content and
// returns the tag's value, or nothing to drop the element.
template <typename Make>
void collect(std::string_view elementPattern, std::string_view text, std::vector<SSMLParsedTag>& tags, Make make) {
    for (const auto& match : compiled(elementPattern).allMatches(text)) {
        if (match.groups.size() < 2 || !match.groups[0] || !match.groups[1]) continue;
        if (auto type = make(match.groups[0]->text, match.groups[1]->text)) {
            // The span covers the whole match, markup included, since that is what gets replaced.
            tags.push_back(SSMLParsedTag{std::move(*type), match.whole.begin, match.whole.end});
        }
    }
}

}  // namespace

std::vector<SSMLParsedTag> parse(std::string_view text) {
    std::vector<SSMLParsedTag> tags;
    collect(phonemePattern, text, tags,
            [](const std::string& attributes, const std::string& content) -> std::optional<SSMLParsedTag::TagType> {
                auto ph = attribute(phAttribute, attributes);
                // A rejected element does not reach the list, so its markup stays in the text that
                // SSMLProcessor produces.
                if (!ph) return std::nullopt;
                auto alphabet = attribute(alphabetAttribute, attributes).value_or("ipa");
                return SSMLParsedTag::Phoneme{std::move(alphabet), std::move(*ph), content};
            });
    collect(subPattern, text, tags,
            [](const std::string& attributes, const std::string& content) -> std::optional<SSMLParsedTag::TagType> {
                auto alias = attribute(aliasAttribute, attributes);
                if (!alias) return std::nullopt;
                return SSMLParsedTag::Sub{std::move(*alias), content};
            });
    collect(sayAsPattern, text, tags,
            [](const std::string& attributes, const std::string& content) -> std::optional<SSMLParsedTag::TagType> {
                auto interpretAs = attribute(interpretAsAttribute, attributes);
                if (!interpretAs) return std::nullopt;
                return SSMLParsedTag::SayAs{std::move(*interpretAs), attribute(formatAttribute, attributes), content};
            });
    // The list is grouped by kind until here. With a phoneme at byte 40 and subs at 5 and 60, the
    // order becomes 60, 40, 5.
    std::stable_sort(tags.begin(), tags.end(),
                     [](const SSMLParsedTag& a, const SSMLParsedTag& b) { return a.begin > b.begin; });
    return tags;
}

}  // namespace aurivox::SSMLTagParser
