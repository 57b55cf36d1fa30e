/*
 * Splits a note into front matter and body, and looks up keys in the block line by line. noteValue
 * chains split, value and values, and each value found passes through unquoted, so all lookups
 * decode alike.
 */
#include "core/stages/FrontMatterReader.h"

#include "core/stages/FrontMatterQuote.h"
#include "platform/foundation/Text.h"

namespace mirelo {

namespace {

constexpr std::string_view opening = "---\n";
constexpr std::string_view closing = "\n---\n";

// The single-quoted YAML scalar that is the whole of `value`, read back; none for anything else.
std::optional<std::string> singleQuoted(std::string_view value) {
    // The length check stops a lone quote from serving as both ends.
    if (value.size() < 2 || value.front() != '\'' || value.back() != '\'') return std::nullopt;
    std::string out;
    for (size_t i = 1; i + 1 < value.size(); ++i) {
        if (value[i] != '\'') {
            out.push_back(value[i]);
            continue;
        }
        // Inside the quotes a quote is only ever written doubled.
        if (i + 2 >= value.size() || value[i + 1] != '\'') return std::nullopt;
        // 'it''s' reads back as it's: one quote is kept and its twin skipped.
        out.push_back('\'');
        ++i;
    }
    return out;
}

}  // namespace

std::optional<FrontMatterReader::Split> FrontMatterReader::split(std::string_view text) {
    if (!text.starts_with(opening)) return std::nullopt;
    const size_t at = text.find(closing, opening.size());
    if (at == std::string_view::npos) return std::nullopt;
    // Both parts are views into text, so the caller must keep that text alive while using them.
    return Split{text.substr(opening.size(), at - opening.size()), text.substr(at + closing.size())};
}

std::string FrontMatterReader::unquoted(std::string_view raw) {
    // A quoted string must span the whole trimmed value to be decoded. "a", "b" ends its first
    // string early, so it falls through and loses just its outermost quotes.
    const std::string value = platform::foundation::Text::trimmed(raw);
    if (const auto quoted = FrontMatterQuote::quotedStrings(value);
        !quoted.empty() && quoted.front().begin == 0 && quoted.front().end == value.size())
        return quoted.front().value;
    if (auto single = singleQuoted(value)) return std::move(*single);
    const size_t first = value.find_first_not_of('"');
    // A value made of nothing but double quotes is empty; past this check the search for the last
    // other character must succeed.
    if (first == std::string::npos) return {};
    return value.substr(first, value.find_last_not_of('"') - first + 1);
}

std::vector<std::string> FrontMatterReader::values(std::string_view block, std::string_view key) {
    std::vector<std::string> found;
    size_t from = 0;
    while (from <= block.size()) {
        size_t end = block.find('\n', from);
        if (end == std::string_view::npos) end = block.size();
        const std::string_view line = block.substr(from, end - from);
        // The colon must follow the key directly, so "audio" does not match an "audio_file:" line,
        // and an indented key is not found.
        if (line.size() > key.size() && line.starts_with(key) && line[key.size()] == ':')
            found.push_back(unquoted(line.substr(key.size() + 1)));
        from = end + 1;
    }
    return found;
}

std::optional<std::string> FrontMatterReader::value(std::string_view block, std::string_view key) {
    auto found = values(block, key);
    if (found.empty()) return std::nullopt;
    // With a repeated key the first line wins.
    return std::move(found.front());
}

std::optional<std::string> FrontMatterReader::noteValue(std::string_view text, std::string_view key) {
    const auto parts = split(text);
    if (!parts) return std::nullopt;
    return value(parts->block, key);
}

}  // namespace mirelo
