#include "tn/zh/electronic.h"

#include "ascii.h"
#include "text.h"
#include "tn/zh/mod.h"

#include <vector>

namespace veve::tn::zh::electronic {
namespace {

// An empty result means the character has no symbol word; spell_electronic then tries it as a
// letter or a digit.
std::string_view symbol_word(char c) {
    switch (c) {
    case '-': return "gang";
    case '/': return "xie gang";
    case ':': return "mao hao";
    case '_': return "xia hua xian";
    case '~': return "bo lang hao";
    default: return {};
    }
}

}  // namespace

// A dropped character leaves no extra space, since the space is added only before a word: "a+b"
// gives "a b".
std::string spell_electronic(std::string_view piece) {
    std::string out;
    const auto add = [&out](std::string_view word) {
        if (!out.empty()) out += ' ';
        out += word;
    };
    for (const char c : piece) {
        if (const std::string_view word = symbol_word(c); !word.empty()) {
            add(word);
        } else if (ascii::is_letter(c)) {
            add(ascii::lower(std::string_view(&c, 1)));
        } else if (ascii::is_digit(c)) {
            add(spell_digits(std::string_view(&c, 1)));
        }
    }
    return out;
}

std::string spell_domain(std::string_view text) {
    std::string out;
    bool first = true;
    for (const std::string_view piece : ascii::split(text, '.')) {
        // A flag rather than a test for empty output: a first piece made only of dropped
        // characters leaves the output empty, yet its full stop must still be said.
        if (!first) out += " dian ";
        first = false;
        out += spell_electronic(piece);
    }
    return out;
}

std::optional<std::string> parse(std::string_view span) {
    const std::string_view text = text::trim_view(span);
    // An address is one word of ASCII characters: the characters of the writing it touches
    // ("我的邮箱是wang@mail.cn") and the words around it are no part of it.
    if (text.empty() || !ascii::is_ascii(text)) return std::nullopt;
    for (const char c : text)
        if (c == ' ' || c == '\t') return std::nullopt;
    if (text.find('@') != std::string_view::npos) {
        const std::vector<std::string_view> pieces = ascii::split(text, '@');
        // Exactly one "@" with something on both sides: "a@b@c" and "@mail.cn" decline.
        if (pieces.size() != 2 || pieces[0].empty() || pieces[1].empty()) return std::nullopt;
        return text::concat({spell_domain(pieces[0]), " at ", spell_domain(pieces[1])});
    }
    // Without an @, only an address that begins "http://", "https://" or "www." is read.
    if (const char first = text.front(); first != 'h' && first != 'H' && first != 'w' && first != 'W') return std::nullopt;
    // Used only to compare prefixes. Lowering ASCII keeps the length, so a prefix's size also cuts
    // the original text at the right place.
    const std::string lowered = ascii::lower(text);
    struct Scheme {
        std::string_view prefix;
        std::string_view spoken;
    };
    for (const Scheme scheme : {Scheme{"https://", "h t t p s mao hao xie gang xie gang"},
                                Scheme{"http://", "h t t p mao hao xie gang xie gang"}}) {
        if (!lowered.starts_with(scheme.prefix)) continue;
        const std::string_view rest = text.substr(scheme.prefix.size());
        // A scheme with nothing after it is returned alone, without the joining space.
        if (rest.empty()) return std::string(scheme.spoken);
        return text::concat({scheme.spoken, " ", spell_domain(rest)});
    }
    if (lowered.starts_with("www.")) return spell_domain(text);
    return std::nullopt;
}

}  // namespace veve::tn::zh::electronic
