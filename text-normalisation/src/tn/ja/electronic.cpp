/*
 * Spells e-mail and web addresses as words. parse first rules out spans that cannot be an address,
 * then splits at "@" or matches a web prefix. Both ways lead to spell_domain, which cuts at the
 * full stops and has spell_electronic spell each piece.
 */
#include "tn/ja/electronic.h"

#include "ascii.h"
#include "text.h"
#include "tn/ja/mod.h"
#include "tn/ja/written.h"

namespace veve::tn::ja::electronic {
namespace {

// An empty result means the character has no word, and spell_electronic then leaves it out.
std::string_view symbol_word(char c) {
    switch (c) {
    case '-': return "haifen";
    case '/': return "surasshu";
    case ':': return "koron";
    case '_': return "anda baa";
    case '~': return "chiruda";
    default: return {};
    }
}

std::string with_rest(std::string_view prefix_words, std::string_view rest) {
    std::string out(prefix_words);
    if (!rest.empty()) {
        out += ' ';
        out += spell_domain(rest);
    }
    return out;
}

}  // namespace

std::string spell_electronic(std::string_view text) {
    std::string out;
    auto add = [&out](std::string_view word) {
        if (!out.empty()) out += ' ';
        out += word;
    };
    for (const char c : text) {
        if (ascii::is_letter(c)) add(std::string(1, ascii::is_upper(c) ? static_cast<char>(c - 'A' + 'a') : c));
        else if (ascii::is_digit(c)) add(digit_word(static_cast<unsigned>(c - '0')));
        else if (const std::string_view word = symbol_word(c); !word.empty()) add(word);
    }
    return out;
}

// Full stops are spoken only here; spell_electronic has no word for them. "a.jp" becomes "a dotto
// j p".
std::string spell_domain(std::string_view text) {
    std::string out;
    bool first = true;
    for (const std::string_view piece : ascii::split(text, '.')) {
        if (!first) out += " dotto ";
        first = false;
        out += spell_electronic(piece);
    }
    return out;
}

std::optional<std::string> parse(std::string_view span) {
    const std::string_view text = text::trim_view(span);
    // An address holds its "@" or begins with its web prefix, in any ASCII case.
    const auto begins = [text](std::string_view prefix) {
        return text.size() >= prefix.size() && text::equals_ignoring_ascii_case(text.substr(0, prefix.size()), prefix);
    };
    if (text.find('@') == std::string_view::npos && !begins("http") && !begins("www.")) return std::nullopt;
    // An address is one word of ASCII characters: the words around it, and the characters of
    // the writing it touches ("メールはa@b.jpです"), are no part of it.
    if (text.empty() || holds_white_space(text) || !ascii::is_ascii(text)) return std::nullopt;
    // "@" is tried before the web prefixes, so a web address that holds one is split there and its
    // prefix is spelled character by character.
    if (const size_t at = text.find('@'); at != std::string_view::npos) {
        const std::string_view local = text.substr(0, at);
        const std::string_view domain = text.substr(at + 1);
        if (local.empty() || domain.empty()) return std::nullopt;
        return text::concat({spell_domain(local), " atto ", spell_domain(domain)});
    }
    // The lower-case copy serves only to match the prefix. The rest is cut from `text` at the same
    // offset, and spell_electronic lowers the letters itself.
    const std::string lower = ascii::lower(text);
    if (lower.size() < 4) return std::nullopt;
    if (lower.starts_with("https://")) return with_rest("h t t p s koron surasshu surasshu", text.substr(8));
    if (lower.starts_with("http://")) return with_rest("h t t p koron surasshu surasshu", text.substr(7));
    if (lower.starts_with("www.")) return spell_domain(text);
    // Reached by words that merely begin with "http", such as "httpd".
    return std::nullopt;
}

}  // namespace veve::tn::ja::electronic
