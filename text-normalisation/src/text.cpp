#include "text.h"

#include "ascii.h"

#include "platform/foundation/Text.h"

#include <algorithm>
#include <cstring>

namespace veve::text {

using platform::foundation::Text;

bool is_white_space(char32_t scalar) { return Text::isWhitespace(scalar); }

namespace {

// White space among the ASCII bytes: the space and U+0009 to U+000D.
constexpr bool is_ascii_white_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The scalar a UTF-8 sequence of `length` bytes starting at `at` encodes; U+FFFD when the bytes
// are no such sequence.
char32_t decode(std::string_view text, size_t at, size_t length) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[at + i]); };
    if (at + length > text.size()) return U'\uFFFD';
    char32_t scalar = 0;
    switch (length) {
    case 1:
        return byte(0) < 0x80 ? byte(0) : U'\uFFFD';
    case 2:
        scalar = byte(0) & 0x1F;
        break;
    case 3:
        scalar = byte(0) & 0x0F;
        break;
    default:
        scalar = byte(0) & 0x07;
        break;
    }
    for (size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return U'\uFFFD';
        scalar = (scalar << 6) | (byte(i) & 0x3F);
    }
    return scalar;
}

size_t sequence_length(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    return 4;
}

}  // namespace

bool next_scalar_is_white_space(std::string_view text, size_t& at) { return is_white_space(Text::nextScalar(text, at)); }

std::string trim(std::string_view text) {
    // Nearly every text the parsers trim is ASCII, whose white space is a byte of its own; other
    // well-formed text is trimmed as a view (its ends are seldom white space), and malformed text
    // as Text::trimmed writes it, each byte that is no scalar as U+FFFD.
    if (!ascii::is_ascii(text))
        return Text::isValidUtf8(text) ? std::string(trim_view(text)) : Text::trimmed(text);
    size_t begin = 0, end = text.size();
    while (begin < end && is_ascii_white_space(text[begin])) ++begin;
    while (end > begin && is_ascii_white_space(text[end - 1])) --end;
    return std::string(text.substr(begin, end - begin));
}

bool changes_span(std::string_view answer, std::string_view span) {
    if (!ascii::is_ascii(answer)) {
        const std::string trimmed = trim(answer);
        return !trimmed.empty() && trimmed != span;
    }
    size_t begin = 0, end = answer.size();
    while (begin < end && is_ascii_white_space(answer[begin])) ++begin;
    while (end > begin && is_ascii_white_space(answer[end - 1])) --end;
    return end > begin && answer.substr(begin, end - begin) != span;
}

std::string_view trim_view(std::string_view text) {
    // Most texts begin and end with a character that is no white space and needs no decoding:
    // ASCII, or a sequence of three bytes or four that is not U+3000, the last white space (so
    // kana and ideographs too).
    const auto kept = [&](size_t at) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte < 0x80) return !is_ascii_white_space(text[at]);
        return byte >= 0xE4 || (byte == 0xE3 && (text.size() - at < 3 || text[at + 1] != '\x80' || text[at + 2] != '\x80'));
    };
    if (!text.empty() && kept(0)) {
        size_t start = text.size() - 1;
        while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
        const size_t length = text.size() - start;
        if ((length == 1 || length == sequence_length(static_cast<unsigned char>(text[start]))) && kept(start))
            return text;
    }
    size_t begin = 0;
    while (begin < text.size()) {
        const size_t length = sequence_length(static_cast<unsigned char>(text[begin]));
        if (!is_white_space(decode(text, begin, length))) break;
        begin += length;
    }
    size_t end = text.size();
    while (end > begin) {
        size_t start = end - 1;
        while (start > begin && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
        const size_t length = end - start;
        if (length != sequence_length(static_cast<unsigned char>(text[start])) ||
            !is_white_space(decode(text, start, length)))
            break;
        end = start;
    }
    return text.substr(begin, end - begin);
}

std::string lowercase(std::string_view text) { return Text::lowercased(text); }

std::vector<std::string> split_white_space(std::string_view text) {
    std::vector<std::string> words;
    // ASCII, nearly every span the parsers split, is cut byte by byte, its words counted first.
    if (ascii::is_ascii(text)) {
        size_t count = 0;
        for (size_t at = 0; at < text.size(); ++at)
            count += !is_ascii_white_space(text[at]) && (at == 0 || is_ascii_white_space(text[at - 1]));
        words.reserve(count);
        for (size_t at = 0; at < text.size();) {
            while (at < text.size() && is_ascii_white_space(text[at])) ++at;
            const size_t start = at;
            while (at < text.size() && !is_ascii_white_space(text[at])) ++at;
            if (at > start) words.emplace_back(text.substr(start, at - start));
        }
        return words;
    }
    // Valid UTF-8 is cut by byte offsets: its words are then exactly its bytes between the
    // white space. Other text is decoded, so that each byte that is no scalar reads as U+FFFD.
    if (Text::isValidUtf8(text)) {
        words.reserve(count_words(text));
        size_t start = text.size();  // where the word being read begins, or the end outside one
        for (size_t at = 0; at < text.size();) {
            const size_t begin = at;
            const bool white = next_is_white_space(text, at);
            if (!white && start == text.size()) {
                start = begin;
            } else if (white && start != text.size()) {
                words.emplace_back(text.substr(start, begin - start));
                start = text.size();
            }
        }
        if (start != text.size()) words.emplace_back(text.substr(start));
        return words;
    }
    std::u32string word;
    for (const char32_t scalar : Text::scalars(text)) {
        if (!is_white_space(scalar)) {
            word.push_back(scalar);
        } else if (!word.empty()) {
            words.push_back(Text::fromScalars(word));
            word.clear();
        }
    }
    if (!word.empty()) words.push_back(Text::fromScalars(word));
    return words;
}

std::string join_words(const std::vector<std::string>& words, size_t from, size_t to) {
    std::string out;
    for (size_t i = from; i < to && i < words.size(); ++i) {
        if (i > from) out += ' ';
        out += words[i];
    }
    return out;
}

std::string concat(std::initializer_list<std::string_view> pieces) {
    size_t size = 0;
    for (const std::string_view piece : pieces) size += piece.size();
    std::string out;
    out.reserve(size);
    for (const std::string_view piece : pieces) out += piece;
    return out;
}

size_t count_words(std::string_view text) {
    size_t words = 0;
    bool inWord = false;
    for (size_t at = 0; at < text.size();) {
        const bool white = next_is_white_space(text, at);
        if (!white && !inWord) ++words;
        inWord = !white;
    }
    return words;
}

bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    const auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (size_t i = 0; i < a.size(); ++i)
        if (fold(a[i]) != fold(b[i])) return false;
    return true;
}

bool contains_ignoring_ascii_case(std::string_view text, std::string_view part) {
    if (part.empty()) return true;
    if (part.size() > text.size()) return false;
    // The places where the part's first byte stands in either case, found with memchr.
    const char first = part.front();
    const char lower = ascii::is_upper(first) ? static_cast<char>(first - 'A' + 'a') : first;
    const char upper = ascii::is_lower(lower) ? static_cast<char>(lower - 'a' + 'A') : lower;
    const std::string_view rest = part.substr(1);
    const size_t last = text.size() - part.size();  // the last place the part can begin
    const auto next = [&](char c, size_t from) -> size_t {
        const void* found = std::memchr(text.data() + from, c, last + 1 - from);
        return found ? static_cast<size_t>(static_cast<const char*>(found) - text.data()) : text.size();
    };
    size_t atLower = next(lower, 0);
    size_t atUpper = upper == lower ? text.size() : next(upper, 0);
    while (true) {
        const size_t at = std::min(atLower, atUpper);
        if (at > last) return false;
        if (equals_ignoring_ascii_case(text.substr(at + 1, rest.size()), rest)) return true;
        if (at == atLower) atLower = at + 1 <= last ? next(lower, at + 1) : text.size();
        if (at == atUpper) atUpper = at + 1 <= last ? next(upper, at + 1) : text.size();
    }
}

bool lowercase_may_hold(std::string_view text, std::initializer_list<std::string_view> parts) {
    if (text.find("\u0130") != std::string_view::npos || text.find("\u212A") != std::string_view::npos) return true;
    for (const std::string_view part : parts)
        if (contains_ignoring_ascii_case(text, part)) return true;
    return false;
}

bool is_ascii_alphanumeric(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool ends_with_ignoring_ascii_case(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && equals_ignoring_ascii_case(text.substr(text.size() - suffix.size()), suffix);
}

}  // namespace veve::text
