#include "tn/fr/electronic.h"

#include "ascii.h"
#include "text.h"
#include "tn/fr/number_words.h"

#include "platform/foundation/Text.h"

namespace veve::tn::fr::electronic {
namespace {

constexpr std::string_view HTTP_WORDS = "h t t p deux-points barre oblique barre oblique";
constexpr std::string_view HTTPS_WORDS = "h t t p s deux-points barre oblique barre oblique";

std::string_view symbol_word(char c) {
    switch (c) {
    case '-':
        return "tiret";
    case '/':
        return "barre oblique";
    case ':':
        return "deux-points";
    case '_':
        return "tiret bas";
    case '~':
        return "tilde";
    default:
        return {};
    }
}

bool holds_white_space(std::string_view text) {
    for (const char32_t scalar : platform::foundation::Text::scalars(text)) {
        if (text::is_white_space(scalar)) return true;
    }
    return false;
}

}  // namespace

std::string spell_electronic(std::string_view text) {
    std::string out;
    const auto emit = [&out](std::string_view word) {
        if (!out.empty()) out += ' ';
        out += word;
    };
    for (const char c : text) {
        if (ascii::is_letter(c)) {
            const char lower = ascii::is_upper(c) ? static_cast<char>(c - 'A' + 'a') : c;
            emit(std::string_view(&lower, 1));
        } else if (ascii::is_digit(c)) {
            emit(SMALL[static_cast<size_t>(c - '0')]);
        } else if (const std::string_view word = symbol_word(c); !word.empty()) {
            emit(word);
        }
    }
    return out;
}

std::string spell_domain(std::string_view text) {
    std::string out;
    bool first = true;
    for (const std::string_view piece : ascii::split(text, '.')) {
        if (!first) out += " point ";
        first = false;
        out += spell_electronic(piece);
    }
    return out;
}

std::optional<std::string> parse(std::string_view span) {
    const std::string_view trimmed = text::trim_view(span);
    // An address holds no white space: words around it are no part of it.
    if (trimmed.empty() || holds_white_space(trimmed)) return std::nullopt;
    if (const size_t at = trimmed.find('@'); at != std::string_view::npos) {
        const std::string_view local = trimmed.substr(0, at);
        const std::string_view domain = trimmed.substr(at + 1);
        if (local.empty() || domain.empty()) return std::nullopt;
        return text::concat({spell_domain(local), " arobase ", spell_domain(domain)});
    }
    const std::string lower = text::lowercase(trimmed);
    std::string_view prefix;
    std::string_view rest;
    if (lower.starts_with("https://")) {
        prefix = HTTPS_WORDS;
        rest = trimmed.substr(8);
    } else if (lower.starts_with("http://")) {
        prefix = HTTP_WORDS;
        rest = trimmed.substr(7);
    } else if (lower.starts_with("www.")) {
        rest = trimmed;
    } else {
        return std::nullopt;
    }
    std::string out(prefix);
    if (!prefix.empty() && !rest.empty()) out += ' ';
    out += spell_domain(rest);
    return out;
}

}  // namespace veve::tn::fr::electronic
