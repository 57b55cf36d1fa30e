/*
 * Turns an e-mail or web address into spoken words in layers. parse trims the span and refuses
 * inner white space, read tells mail from web and takes off a scheme, spell_domain cuts the
 * remainder at its dots, and spell_electronic says each piece byte by byte. The language comes in
 * through the Vocabulary alone, and no state is kept between calls.
 */
#include "tn/address_words.h"

#include "ascii.h"
#include "text.h"

#include "platform/foundation/Text.h"

namespace veve::tn::address_words {
namespace {

// An empty result means the symbol is not said.
std::string_view symbol_word(char c, const Vocabulary& words) {
    switch (c) {
    case '-':
        return words.hyphen;
    case '/':
        return words.slash;
    case ':':
        return words.colon;
    case '_':
        return words.underscore;
    case '~':
        return words.tilde;
    default:
        return {};
    }
}

// "h t t p" (or "h t t p s"), the colon and two slashes.
std::string scheme_words(std::string_view letters, const Vocabulary& words) {
    return text::concat({letters, " ", words.colon, " ", words.slash, " ", words.slash});
}

}  // namespace

std::string spell_electronic(std::string_view text, const Vocabulary& words) {
    std::string out;
    // The space goes before a word, never after it, so a dropped character leaves no gap: "a+b"
    // gives "a b".
    const auto emit = [&out](std::string_view word) {
        if (!out.empty()) out += ' ';
        out += word;
    };
    for (const char c : text) {
        if (ascii::is_letter(c)) {
            const char lower = ascii::is_upper(c) ? static_cast<char>(c - 'A' + 'a') : c;
            emit(std::string_view(&lower, 1));
        } else if (ascii::is_digit(c)) {
            emit(words.digits[static_cast<size_t>(c - '0')]);
        } else if (const std::string_view word = symbol_word(c, words); !word.empty()) {
            emit(word);
        }
    }
    return out;
}

std::string spell_domain(std::string_view text, const Vocabulary& words) {
    std::string out;
    // Testing out.empty() instead would lose the dot after an empty first piece.
    bool first = true;
    for (const std::string_view piece : ascii::split(text, '.')) {
        if (!first) {
            out += ' ';
            out += words.dot;
            out += ' ';
        }
        first = false;
        out += spell_electronic(piece, words);
    }
    return out;
}

std::optional<std::string> read(std::string_view trimmed, const Vocabulary& words) {
    if (trimmed.empty()) return std::nullopt;
    // A second "@" falls into the domain and is dropped there: "a@b@c" is said as a, at, b, c.
    if (const size_t at = trimmed.find('@'); at != std::string_view::npos) {
        const std::string_view local = trimmed.substr(0, at);
        const std::string_view domain = trimmed.substr(at + 1);
        if (local.empty() || domain.empty()) return std::nullopt;
        return text::concat({spell_domain(local, words), " ", words.at, " ", spell_domain(domain, words)});
    }
    // Only the prefix is tested on this copy; the remainder is cut from trimmed.
    const std::string lower = text::lowercase(trimmed);
    std::string out;
    std::string_view rest;
    if (lower.starts_with("https://")) {
        out = scheme_words("h t t p s", words);
        rest = trimmed.substr(8);
    } else if (lower.starts_with("http://")) {
        out = scheme_words("h t t p", words);
        rest = trimmed.substr(7);
    } else if (lower.starts_with("www.")) {
        rest = trimmed;
    } else {
        return std::nullopt;
    }
    if (!out.empty() && !rest.empty()) out += ' ';
    out += spell_domain(rest, words);
    return out;
}

std::optional<std::string> parse(std::string_view span, const Vocabulary& words) {
    const std::string_view trimmed = text::trim_view(span);
    // Checked here because read would silently drop an inner space and join the words around it.
    for (const char32_t scalar : platform::foundation::Text::scalars(trimmed)) {
        if (text::is_white_space(scalar)) return std::nullopt;
    }
    return read(trimmed, words);
}

}  // namespace veve::tn::address_words
