#include "tn/es/electronic.h"

#include "ascii.h"
#include "text.h"
#include "tn/es/number_words.h"

#include "platform/foundation/Text.h"

namespace veve::tn::es::electronic {
namespace {

std::string_view symbol_word(char c) {
    switch (c) {
    case ':':
        return "dos puntos";
    case '_':
        return "guion bajo";
    case '~':
        return "tilde";
    case '-':
        return "guion";
    case '/':
        return "barra";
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
            emit(std::string(1, ascii::is_upper(c) ? static_cast<char>(c - 'A' + 'a') : c));
        } else if (ascii::is_digit(c)) {
            emit(UNITS[static_cast<size_t>(c - '0')]);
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
        if (!first) out += " punto ";
        first = false;
        out += spell_electronic(piece);
    }
    return out;
}

std::optional<std::string> parse(std::string_view span) {
    const std::string_view trimmed = text::trim_view(span);
    if (trimmed.empty() || holds_white_space(trimmed)) return std::nullopt;
    if (const size_t at = trimmed.find('@'); at != std::string_view::npos) {
        const std::string_view local = trimmed.substr(0, at);
        const std::string_view domain = trimmed.substr(at + 1);
        if (local.empty() || domain.empty()) return std::nullopt;
        return spell_domain(local) + " arroba " + spell_domain(domain);
    }
    const std::string lower = ascii::lower(trimmed);
    std::string out;
    std::string_view rest;
    if (lower.starts_with("https://")) {
        out = "h t t p s dos puntos barra barra";
        rest = trimmed.substr(8);
    } else if (lower.starts_with("http://")) {
        out = "h t t p dos puntos barra barra";
        rest = trimmed.substr(7);
    } else if (lower.starts_with("www.")) {
        rest = trimmed;
    } else {
        return std::nullopt;
    }
    if (!out.empty() && !rest.empty()) out += ' ';
    return out + spell_domain(rest);
}

}  // namespace veve::tn::es::electronic
