/*
 * Turns normalised text into one phoneme string. rawTokens cuts the text and records where each
 * token lies, segments groups the tokens into items and punctuation, and phonemize walks over
 * these, collecting items until a mark ends the clause and the pronouncer is run on it. The
 * recorded positions matter throughout: they are the only trace of the spaces in the text, and
 * they decide whether a hyphen joins words and whether a mark counts as glued. Spacing is tidied
 * once, at the end.
 */
#include "aurivox/tts/tarntts/g2p/TarnTtsTextPhonemizer.h"

#include <cstddef>
#include <optional>
#include <unordered_set>

#include "aurivox/tts/tarntts/g2p/TarnTtsClausePronouncer.h"
#include "aurivox/tts/tarntts/g2p/TarnTtsG2pSymbols.h"
#include "platform/foundation/Text.h"

namespace aurivox {

using Item = TarnTtsG2pItem;
using RawToken = TarnTtsG2p::RawToken;
using platform::foundation::Text;

namespace {

// What a glued "." and "!" say.
constexpr std::string_view dot = "d\u02C8\u0251\u02D0t";                                     // dˈɑːt
constexpr std::string_view exclamation = "\u02C8\u025Bkskl\u0259m\u02CCe\u026A\u0283\u0259n";  // ˈɛkskləmˌeɪʃən
constexpr std::string_view ellipsis = "\u2026";

bool isAsciiLetter(char32_t scalar) { return (scalar >= U'a' && scalar <= U'z') || (scalar >= U'A' && scalar <= U'Z'); }

// The null character stands for an empty text; it is neither a letter nor a digit, so callers need
// no check of their own.
char32_t firstScalar(std::string_view text) {
    std::size_t offset = 0;
    return text.empty() ? U'\0' : Text::nextScalar(text, offset);
}

bool beginsWithLetter(const RawToken& token) { return !token.text.empty() && Text::isLetter(firstScalar(token.text)); }

// Marks that only set a break on the next word; they are not written.
const std::unordered_set<std::string>& breakMarks() {
    static const std::unordered_set<std::string> marks{"\"", "'", "(", ")", "[", "]", "\u00AB", "\u00BB"};
    return marks;
}

// A word or compound carries an item; anything else its text as punctuation.
struct Segment {
    std::optional<Item> item;
    std::string punctuation;
    // Positions count Unicode scalars, with the end exclusive: two segments touch when one's end
    // equals the other's start.
    std::size_t start = 0;
    std::size_t end = 0;
};

std::vector<Segment> segments(const std::vector<RawToken>& tokens) {
    std::vector<Segment> made;
    std::size_t k = 0;
    while (k < tokens.size()) {
        const RawToken& token = tokens[k];
        // A compound: letter-words joined by "-" with no space anywhere.
        const auto joins = [&](std::size_t hyphen) {
            // The index is that of the supposed "-" and has to be at least 1, because the token
            // before it is read; both callers pass an index past a word.
            return hyphen + 1 < tokens.size() && tokens[hyphen].text == "-" &&
                   tokens[hyphen].start == tokens[hyphen - 1].end && beginsWithLetter(tokens[hyphen + 1]) &&
                   tokens[hyphen + 1].start == tokens[hyphen].end;
        };
        if (beginsWithLetter(token) && joins(k + 1)) {
            std::vector<std::string> parts{token.text};
            std::size_t last = k;
            // In "state-of-the-art" the tokens are 0 to 6 and last moves 0, 2, 4, 6, giving one
            // item of four parts. In "covid-19" the part after the hyphen is no letter-word, so
            // nothing is joined.
            while (joins(last + 1)) {
                parts.push_back(tokens[last + 2].text);
                last += 2;
            }
            // The span covers the whole compound, so a mark right after its last part still counts
            // as touching it.
            made.push_back({Item::hyph(std::move(parts)), {}, token.start, tokens[last].end});
            k = last + 1;
            continue;
        }
        const char32_t first = firstScalar(token.text);
        if (Text::isLetter(first) || Text::isDigit(first)) {
            made.push_back({Item::word(token.text), {}, token.start, token.end});
        } else {
            made.push_back({std::nullopt, token.text, token.start, token.end});
        }
        ++k;
    }
    return made;
}

}  // namespace

// Whitespace yields no token but leaves a gap between the positions of its neighbours. "don't 42"
// gives "don't" at 0 to 5 and "42" at 6 to 8.
std::vector<RawToken> TarnTtsTextPhonemizer::rawTokens(std::string_view text) {
    const std::u32string s = Text::scalars(text);
    std::vector<RawToken> tokens;
    std::size_t i = 0;
    while (i < s.size()) {
        if (Text::isWhitespace(s[i]) || Text::isNewline(s[i])) {
            ++i;
            continue;
        }
        const std::size_t start = i;
        if (isAsciiLetter(s[i])) {
            // An apostrophe continues a word but never begins one.
            while (i < s.size() && (isAsciiLetter(s[i]) || s[i] == U'\'')) ++i;
        } else if (Text::isDigit(s[i])) {
            while (i < s.size() && Text::isDigit(s[i])) ++i;
        } else {
            // Anything else is a token by itself, including an apostrophe at the start of a word:
            // "'tis" gives "'" and "tis".
            ++i;
        }
        tokens.push_back({Text::fromScalars(std::u32string_view(s).substr(start, i - start)), start, i});
    }
    return tokens;
}

std::string TarnTtsTextPhonemizer::phonemize(std::string_view normalized) const {
    const std::vector<Segment> list = segments(rawTokens(normalized));
    const TarnTtsClausePronouncer pronouncer(g2p_);
    std::vector<Item> items;
    // Runs parallel to items: each push to one needs a push to the other, or the breaks shift to
    // the wrong words.
    std::vector<bool> breakBefore;
    bool pendingBreak = false;
    std::string output;

    const auto endClause = [&] {
        if (!items.empty()) {
            std::string clause;
            for (const auto& pronunciation : pronouncer.phonemizeClause(items, true, breakBefore)) {
                // An item may come back without phonemes; skipping it avoids a doubled space.
                if (pronunciation.empty()) continue;
                clause += (clause.empty() ? "" : " ") + pronunciation;
            }
            output += clause;
        }
        // Reset even when there was nothing to say, so a break left pending by a closing bracket
        // does not leak into the next clause.
        items.clear();
        breakBefore.clear();
        pendingBreak = false;
    };

    for (std::size_t s = 0; s < list.size(); ++s) {
        const Segment& segment = list[s];
        if (segment.item) {
            items.push_back(*segment.item);
            breakBefore.push_back(pendingBreak);
            pendingBreak = false;
            continue;
        }
        // Dashes end a clause as a semicolon does.
        const std::string_view p = segment.punctuation == "\u2014" || segment.punctuation == "\u2013"
                                       ? std::string_view(";")
                                       : std::string_view(segment.punctuation);
        // Glued means touching a neighbour on both sides, so the first and the last segment never
        // are. In "file.txt" the "." spans 4 to 5, between "file" ending at 4 and "txt" starting
        // at 5.
        const bool glued = s > 0 && list[s - 1].end == segment.start && s + 1 < list.size() &&
                           list[s + 1].start == segment.end;
        if (TarnTtsG2pSymbols::clausePunct().contains(std::string(p)) || p == ellipsis) {
            if (glued && p == ".") {
                items.push_back(Item::literal(std::string(dot)));
                // The literal takes no break itself, and one that is pending stays so for the next
                // word.
                breakBefore.push_back(false);
            } else if (glued && p == "!") {
                items.push_back(Item::literal(std::string(exclamation)));
                breakBefore.push_back(false);
            } else if (glued && p == ",") {
                // "a,b" stays one clause.
            } else if (glued && p == "?") {
                endClause();
            } else {
                endClause();
                // An ellipsis ends the clause but leaves no mark in the output.
                if (p != ellipsis) output += p;
                if (p == "," || p == ";" || p == ":") output += " ";
            }
        } else if (breakMarks().contains(std::string(p))) {
            // A mark before the clause's first item sets no break, as there is no word to separate
            // from. In "say (hello)" the "(" marks the break before "hello".
            if (!items.empty()) pendingBreak = true;
        }
        // Any other mark ("-", "/", "&", "#") is dropped.
    }
    // Speaks the words left over when the text does not end in a clause mark.
    endClause();

    std::string collapsed;
    collapsed.reserve(output.size());
    for (const char c : output) {
        if (c == ' ' && !collapsed.empty() && collapsed.back() == ' ') continue;
        collapsed += c;
    }
    // Trimming removes the space written after a closing ",", ";" or ":".
    return Text::trimmed(collapsed);
}

}  // namespace aurivox
