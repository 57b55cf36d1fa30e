#include "number_reach.h"

#include "ascii.h"
#include "itn/de/cardinal.h"
#include "itn/de/range.h"
#include "itn/de/telephone.h"
#include "itn/en/cardinal.h"
#include "itn/es/cardinal.h"
#include "itn/fr/cardinal.h"
#include "itn/fr/range.h"
#include "sentence.h"
#include "text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace veve {
namespace {

// More tokens than any number the readers take: eight groups of at most six words ("nine
// hundred and ninety nine sextillion"), a sign word and the "and" before the last group.
constexpr size_t LONGEST_NUMBER_TOKENS = 64;
// The unit or currency words that may follow a number and belong to its span.
constexpr size_t TAIL_TOKENS = 6;

// What a language's spoken numbers are made of, on lower-cased words.
struct NumberWords {
    bool (*is_number)(std::string_view word);  // a word a spoken number may hold
    bool (*is_scale)(std::string_view word);   // a hundreds or scale word
    bool (*reads)(std::string_view words);     // whether the words are one number
};

bool english_number(std::string_view w) {
    using namespace itn::en::cardinal;
    return ONES->contains(w) || TENS->contains(w) || SCALES->contains(w) || w == "and" || w == "a" || w == "minus" ||
           w == "negative";
}
bool english_scale(std::string_view w) { return itn::en::cardinal::SCALES->contains(w); }
// The reader takes "a" and "and" in wherever they stand; a number never ends in one.
bool english_reads(std::string_view words) {
    if (words.ends_with(" a") || words.ends_with(" and")) return false;
    itn::en::cardinal::strip_sign_word(words);
    return itn::en::cardinal::words_to_number(words).has_value();
}

// "entre" too: the Spanish cardinal class reads "entre cuarenta y sesenta" as one range, which
// a limit would cut inside its second number.
bool spanish_number(std::string_view w) {
    using namespace itn::es::cardinal;
    return ONES->contains(w) || TENS->contains(w) || HUNDREDS->contains(w) || SCALES->contains(w) || w == "y" ||
           w == "menos" || w == "entre";
}
bool spanish_scale(std::string_view w) {
    return itn::es::cardinal::HUNDREDS->contains(w) || itn::es::cardinal::SCALES->contains(w);
}
bool spanish_reads(std::string_view words) { return itn::es::cardinal::parse(words).has_value(); }

// A German word is a number word when it splits whole into number words ("dreihundert"); and
// "zwischen", as the German range reads "zwischen sieben und zwanzig" as one.
bool german_number(std::string_view w) {
    using namespace itn::de::cardinal;
    if (w == "minus" || w == "zwischen") return true;
    for (const std::string& part : text::split_white_space(decompose_compound(w)))
        if (!ONES->contains(part) && !TENS->contains(part) && !SCALES->contains(part) && part != "und") return false;
    return true;
}
bool german_scale(std::string_view w) {
    static constexpr std::array<std::string_view, 7> PARTS = {"hundert",  "tausend",  "million", "milliard",
                                                              "billion", "billiard", "trillion"};
    return std::any_of(PARTS.begin(), PARTS.end(), [w](std::string_view part) { return w.find(part) != w.npos; });
}
bool german_reads(std::string_view words) {
    if (words.starts_with("zwischen ")) return itn::de::range::parse(words).has_value();
    if (words.starts_with("minus ")) words.remove_prefix(6);
    return itn::de::cardinal::words_to_number(words).has_value();
}

// A French word is a number word when each of its hyphenated parts is one ("quatre-vingt-dix");
// and "entre", as the French range reads "entre sept et vingt" as one.
bool french_number(std::string_view w) {
    using namespace itn::fr::cardinal;
    if (w == "moins" || w == "entre") return true;
    std::string spaced(w);
    std::replace(spaced.begin(), spaced.end(), '-', ' ');
    const std::vector<std::string> parts = text::split_white_space(spaced);
    return !parts.empty() && std::all_of(parts.begin(), parts.end(), [](const std::string& part) {
        return ONES->contains(part) || TENS->contains(part) || SCALES->contains(part) || part == "vingt" ||
               part == "vingts" || part == "et";
    });
}
bool french_scale(std::string_view w) {
    return itn::fr::cardinal::SCALES->contains(w) || w.find("cent") != w.npos || w.find("mille") != w.npos;
}
bool french_reads(std::string_view words) {
    if (words.starts_with("entre ")) return itn::fr::range::parse(words).has_value();
    if (words.starts_with("moins ")) words.remove_prefix(6);
    return itn::fr::cardinal::words_to_number(words).has_value();
}

std::optional<NumberWords> number_words(Language language) {
    switch (language) {
    case Language::en: return NumberWords{&english_number, &english_scale, &english_reads};
    case Language::es: return NumberWords{&spanish_number, &spanish_scale, &spanish_reads};
    case Language::de: return NumberWords{&german_number, &german_scale, &german_reads};
    case Language::fr: return NumberWords{&french_number, &french_scale, &french_reads};
    default: return std::nullopt;
    }
}

// The tokens of the text searched as the reach looks at them, each worked out once per text and
// only when a start looks at it: its word, whether that is a number word, and whether a
// hundreds or scale word. Most starts look at one token only.
struct TokenWords {
    enum class Kind : uint8_t { unread, other, number, scale };

    const Pretoken* first = nullptr;  // the text they were worked out for
    size_t count = 0;
    std::vector<std::string> words;
    std::vector<Kind> kinds;

    void reset(const std::vector<Pretoken>& tokens) {
        first = tokens.data();
        count = tokens.size();
        words.assign(count, {});
        kinds.assign(count, Kind::unread);
    }
    Kind kind_of(const std::vector<Pretoken>& tokens, size_t i, const NumberWords& kind, bool english,
                 const Pass& spelling) {
        if (kinds[i] != Kind::unread) return kinds[i];
        std::string word = english ? ascii::lower(tokens[i].text) : text::lowercase(tokens[i].text);
        words[i] = spelling ? spelling(word) : std::move(word);
        kinds[i] = !kind.is_number(words[i]) ? Kind::other : kind.is_scale(words[i]) ? Kind::scale : Kind::number;
        return kinds[i];
    }
};

// The tokens from the start that a German telephone number said in digit groups apart by commas
// may hold (itn::de::telephone::parse_in_sentence): groups of two digit words or more, the first
// perhaps "plus" and one or more, two groups at least and one of three or more; 0 where no such
// number begins at the start. The limit would cut its last group in two.
size_t telephone_groups_run(TokenWords& t, const std::vector<Pretoken>& tokens, size_t start, const NumberWords& kind,
                            const Pass& spelling) {
    size_t groups = 0;
    size_t group_words = 0;
    bool plus = false;
    bool long_group = false;
    size_t end = start;  // after the last whole group
    const auto close = [&]() {
        if (group_words < (plus && groups == 0 ? 1 : 2)) return false;
        long_group = long_group || group_words >= 3;
        ++groups;
        group_words = 0;
        return true;
    };
    size_t i = start;
    for (; i < tokens.size() && i - start < LONGEST_NUMBER_TOKENS; ++i) {
        if (tokens[i].text == ",") {
            if (!close()) break;
            end = i;
            continue;
        }
        t.kind_of(tokens, i, kind, false, spelling);
        if (!itn::de::telephone::is_group_word(t.words[i], i == start)) break;
        plus = plus || (i == start && t.words[i] == "plus");
        if (!(i == start && plus)) ++group_words;
    }
    if (i - start < LONGEST_NUMBER_TOKENS && close()) end = i;
    return groups >= 2 && long_group ? end - start : 0;
}

}  // namespace

SpanReach spoken_number_reach(Language language, size_t max_span_tokens, const Pass& spelling) {
    const std::optional<NumberWords> kind = number_words(language);
    if (!kind || max_span_tokens < DEFAULT_MAX_SPAN_TOKENS) return {};
    const bool english = language == Language::en;
    const bool german = language == Language::de;
    auto seen = std::make_shared<TokenWords>();
    return [kind = *kind, limit = max_span_tokens, english, german, spelling, seen](const std::vector<Pretoken>& tokens,
                                                                             size_t start) -> size_t {
        TokenWords& t = *seen;
        if (t.first != tokens.data() || t.count != tokens.size()) t.reset(tokens);
        // More number words than the limit, and a hundreds or scale word among the first of them:
        // without one no well-formed number has more than three words.
        if (start + limit >= tokens.size()) return 0;
        if (german) {
            if (const size_t run = telephone_groups_run(t, tokens, start, kind, spelling); run > limit) return run;
        }
        bool scaled = false;
        for (size_t i = start; i <= start + limit; ++i) {
            const TokenWords::Kind read = t.kind_of(tokens, i, kind, english, spelling);
            if (read == TokenWords::Kind::other) return 0;
            scaled = scaled || read == TokenWords::Kind::scale;
        }
        if (!scaled) return 0;
        // The number words from the start, as far as the longest number takes them.
        size_t run = limit + 1;
        while (run < LONGEST_NUMBER_TOKENS && start + run < tokens.size() &&
               t.kind_of(tokens, start + run, kind, english, spelling) != TokenWords::Kind::other)
            ++run;
        std::string text;
        for (size_t i = start; i <= start + limit; ++i) {
            if (i > start) text += ' ';
            text += t.words[i];
        }
        // The longest run read as one number; a word that does not read may be the joining word
        // of a longer one ("hundred and", "quarante y"), so two in a row end the run.
        const size_t end_of_run = start + std::min(run, LONGEST_NUMBER_TOKENS);
        size_t longest = 0;
        size_t misses = 0;
        for (size_t end = start + limit + 1;; ++end) {
            if (kind.reads(text)) {
                longest = end - start;
                misses = 0;
            } else if (++misses == 2) {
                break;
            }
            if (end == end_of_run || end == tokens.size()) break;
            t.kind_of(tokens, end, kind, english, spelling);
            text += ' ';
            text += t.words[end];
        }
        return longest > limit ? longest + TAIL_TOKENS : 0;
    };
}

}  // namespace veve
