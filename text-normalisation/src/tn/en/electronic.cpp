/*
 * Recognises addresses, paths and slash-joined words and spells them out for speech. parse tries
 * one shape after another and the first that fits decides the reading. Host names go through
 * render_domain_path, while URLs and paths go through render_remainder; both cut the text into
 * labels for render_label, which hands each run of letters to case_word. The full_address and
 * is_last flags travel down that path unchanged except where a caller fixes them, and they decide
 * the capitals.
 */
#include "tn/en/electronic.h"

#include "ascii.h"
#include "text.h"
#include "tn/en/electronic_vocabulary.h"

#include <algorithm>
#include <array>
#include <vector>

namespace veve::tn::en::electronic {
namespace {

std::string join(const std::vector<std::string>& words, std::string_view glue) {
    std::string out;
    for (size_t i = 0; i < words.size(); ++i) {
        if (i > 0) out += glue;
        out += words[i];
    }
    return out;
}

bool contains(const Lazy<WordSet>& set, std::string_view word) { return set->contains(word); }

// An empty result means the character has no spoken word, and render_label then leaves it out.
std::string_view symbol_word(char c) {
    switch (c) {
    case '&':
        return "ampersand";
    case '+':
        return "plus";
    case '-':
        return "dash";
    case '_':
        return "underscore";
    case '~':
        return "tilde";
    default:
        return {};
    }
}

// The word split greedily from the left into members of WORDS, longest member first; nothing
// when some position starts no member or the word is one member only.
std::optional<std::vector<std::string_view>> split_known_words(std::string_view word) {
    // The pieces are views into the word passed in, so that string must outlive them; case_word
    // keeps its lower-cased copy alive for this.
    std::vector<std::string_view> pieces;
    size_t at = 0;
    while (at < word.size()) {
        // "nvidiadeveloper" shrinks from 15 letters to 6 for "nvidia", then "developer" fits at
        // once. There is no going back to a shorter member: "process" takes "pro", finds nothing
        // for "cess" and stays unsplit.
        size_t length = word.size() - at;
        // One-letter members would be tried last; there are none.
        while (length >= 2 && !contains(WORDS, word.substr(at, length))) --length;
        if (length < 2) return std::nullopt;
        pieces.push_back(word.substr(at, length));
        at += length;
    }
    // A single member is left to the set tests in case_word, which decide its capitals.
    if (pieces.size() < 2) return std::nullopt;
    return pieces;
}

}  // namespace

std::string case_word(std::string_view word, bool full_address, bool is_last) {
    const std::string lower = ascii::lower(word);
    // Splitting comes before the other tests, so "nvidiadeveloper" becomes "NVIDIA developer". The
    // last label of a host is never split.
    if (full_address && !is_last) {
        if (const auto pieces = split_known_words(lower)) {
            std::vector<std::string> cased;
            for (const std::string_view piece : *pieces)
                cased.push_back(contains(BRAND, piece) ? ascii::upper(piece) : std::string(piece));
            return join(cased, " ");
        }
    }
    if (lower == "jpg") return "jpeg";
    if (contains(PROTOCOL_UPPER, lower)) return ascii::upper(lower);
    if (full_address && contains(BRAND, lower)) return ascii::upper(lower);
    // In a bare domain "uk" is capitalised at the end, but an earlier label "it" stays in lower
    // case.
    if (contains(CCTLD, lower)) return full_address || is_last ? ascii::upper(lower) : lower;
    // Reached with both flags set only through the host of an e-mail address: an ending such as
    // "xyz" becomes "XYZ", while "com" stays a word.
    if (is_last && !contains(GTLD, lower) && full_address) return ascii::upper(lower);
    return lower;
}

std::string render_label(std::string_view label, bool full_address, bool is_last) {
    if (label.empty()) return {};
    if (ascii::is_letters(label)) return case_word(label, full_address, is_last);
    std::vector<std::string> words;
    size_t i = 0;
    while (i < label.size()) {
        const char c = label[i];
        if (ascii::is_letter(c)) {
            size_t end = i;
            while (end < label.size() && ascii::is_letter(label[end])) ++end;
            // A run inside a mixed label is not the whole label, so it never counts as the last
            // one. "node-7b" becomes "node dash seven b".
            words.push_back(case_word(label.substr(i, end - i), full_address, false));
            i = end;
            continue;
        }
        if (ascii::is_digit(c)) {
            words.emplace_back(digit_word(c));
        } else if (const std::string_view symbol = symbol_word(c); !symbol.empty()) {
            words.emplace_back(symbol);
        }
        ++i;
    }
    return join(words, " ");
}

std::string render_remainder(std::string_view text, bool full_address) {
    std::vector<std::string> words;
    size_t start = 0;
    // The loop runs one step past the text so that the final piece is flushed too; the null
    // character used there matches no separator.
    for (size_t i = 0; i <= text.size(); ++i) {
        const bool end = i == text.size();
        const char c = end ? '\0' : text[i];
        if (!end && c != '.' && c != '/' && c != ':') continue;
        // Neighbouring separators have no piece between them, so "://" gives "colon slash slash"
        // with no empty words.
        if (i > start) words.push_back(render_label(text.substr(start, i - start), full_address, false));
        if (c == '.') words.emplace_back("dot");
        if (c == '/') words.emplace_back("slash");
        if (c == ':') words.emplace_back("colon");
        start = i + 1;
    }
    // The file extension is known only once all pieces are read: "index.html" ends in "dot" and
    // "html", which becomes "HTML". It is lower-cased first because the set holds lower-case
    // words. A closing "/" makes "slash" the last word, so no extension is found.
    if (words.size() >= 2 && words[words.size() - 2] == "dot") {
        std::string& last = words.back();
        last = ascii::lower(last);
        if (contains(EXT_UPPER, last)) last = ascii::upper(last);
    }
    return join(words, " ");
}

std::string render_domain_path(std::string_view text, bool full_address) {
    const size_t slash = text.find('/');
    // Without a slash, find gives npos and substr takes the whole text as the host.
    const std::vector<std::string_view> labels = ascii::split(text.substr(0, slash), '.');
    std::vector<std::string> words;
    for (size_t i = 0; i < labels.size(); ++i)
        words.push_back(render_label(labels[i], full_address, i + 1 == labels.size()));
    std::string out = join(words, " dot ");
    if (slash != std::string_view::npos) out += " slash " + render_remainder(text.substr(slash + 1), full_address);
    return out;
}

bool is_bare_domain(std::string_view text) {
    const std::vector<std::string_view> labels = ascii::split(text.substr(0, text.find('/')), '.');
    if (labels.size() < 2) return false;
    if (std::any_of(labels.begin(), labels.end(), [](std::string_view label) { return label.empty(); })) return false;
    const std::string_view last = labels.back();
    if (last.size() < 2 || last.size() > 4 || !ascii::is_letters(last)) return false;
    // Stopping before the last label relies on the size test above. A letter is required there so
    // that "3.pm" is no domain.
    return std::any_of(labels.begin(), labels.end() - 1, [](std::string_view label) {
        return std::any_of(label.begin(), label.end(), ascii::is_letter);
    });
}

std::optional<std::string> parse_email(std::string_view address) {
    const size_t at = address.find('@');
    if (at == std::string_view::npos) return std::nullopt;
    const std::string_view local = address.substr(0, at);
    const std::string_view domain = address.substr(at + 1);
    // The split is at the first "@", so a second one can only be in the domain, and it rules the
    // address out.
    if (local.empty() || domain.empty() || domain.find('@') != std::string_view::npos) return std::nullopt;
    std::vector<std::string> pieces;
    for (const std::string_view piece : ascii::split(local, '.')) pieces.push_back(render_label(piece, true, false));
    return join(pieces, " dot ") + " at " + render_domain_path(domain, true);
}

std::optional<std::string> parse_ipv4(std::string_view text) {
    const std::vector<std::string_view> octets = ascii::split(text, '.');
    if (octets.size() != 4) return std::nullopt;
    std::vector<std::string> words;
    for (const std::string_view octet : octets) {
        if (octet.size() > 3 || !ascii::is_digits(octet)) return std::nullopt;
        std::vector<std::string> digits;
        for (const char c : octet) digits.emplace_back(digit_word(c));
        words.push_back(join(digits, " "));
    }
    return join(words, " dot ");
}

std::optional<std::string> parse_slash_words(std::string_view text) {
    // A "." or "@" suggests an address or a file name, which the later steps of parse handle.
    if (text.find('/') == std::string_view::npos || text.find_first_of(".@") != std::string_view::npos ||
        text::equals_ignoring_ascii_case(text, "and/or"))
        return std::nullopt;
    const std::vector<std::string_view> pieces = ascii::split(text, '/');
    std::vector<std::string> words;
    for (const std::string_view piece : pieces) {
        const std::string_view trimmed = text::trim_view(piece);
        // One piece with anything but letters declines the whole text, as in "24/7".
        if (!ascii::is_letters(trimmed)) return std::nullopt;
        // Capitals alone are letters a voice spells ("TCP/IP", "N/A"); any other word is said.
        const bool capitals = std::all_of(trimmed.begin(), trimmed.end(), [](char c) { return ascii::is_upper(c); });
        // "TCP/IP" gives "TCP slash IP" and "Yes/No" gives "yes slash no".
        words.push_back(capitals ? std::string(trimmed) : ascii::lower(trimmed));
    }
    if (words.size() < 2) return std::nullopt;
    return join(words, " slash ");
}

std::optional<std::string> parse(std::string_view span) {
    const std::string_view text = text::trim_view(span);
    // A home folder's tilde begins an address ("~hoshi@example.com") or a path ("~/bin/tool").
    if (text == "~/") return std::string("tilde slash");
    // "~50" gets in here but has neither "@" nor "/", so it is declined.
    if (text.size() > 2 && text.front() == '~' && text::count_words(text) == 1 && ascii::is_alphanumeric(text.back())) {
        if (text.find('@') != std::string_view::npos) return parse_email(text);
        // A path is no full address, so brand words and country codes in it stay in lower case.
        if (text.find('/') != std::string_view::npos) return render_remainder(text, false);
        return std::nullopt;
    }
    if (text.empty() || !ascii::is_alphanumeric(text.front())) return std::nullopt;
    // A closing "/" may end an address; other closing punctuation declines the span.
    if (!ascii::is_alphanumeric(text.back()) && text.back() != '/') return std::nullopt;
    // Tried before the one-word test because blanks may stand around the slash ("yes / no").
    if (auto words = parse_slash_words(text)) return words;
    if (text::count_words(text) != 1) return std::nullopt;
    if (auto address = parse_ipv4(text)) return address;
    if (text.find('@') != std::string_view::npos) return parse_email(text);

    const std::string lower = ascii::lower(text);
    for (const std::string_view scheme : {"https", "http", "ftp", "file"}) {
        // The colon must follow directly, so "http" does not match "https:" and "filename" is no
        // scheme. The size test comes first to keep the index within the text.
        if (!lower.starts_with(scheme) || text.size() <= scheme.size() || text[scheme.size()] != ':') continue;
        const std::string word = scheme == "file" ? std::string("file") : ascii::upper(scheme);
        // The rest starts at the colon itself, so the colon is spoken as well.
        return word + " " + render_remainder(text.substr(scheme.size()), true);
    }
    if (lower.starts_with("www.")) return render_remainder(text, true);
    if (is_bare_domain(text)) return render_domain_path(text, false);
    return std::nullopt;
}

}  // namespace veve::tn::en::electronic
