/*
 * Derives the phones of a Spanish word from its spelling. phonemizeWord folds foreign letters,
 * lets segment map letters to phones, and has syllabify settle which glides are really vowels and
 * group the segments into syllables; stressedSyllable and nucleus then decide where the stress
 * mark goes. Syllables hold indices into the segment list, so that list must stay in place and in
 * order until the output is written. applyAllophones is a separate later step on finished phones,
 * since it also depends on the word before.
 */
#include "aurivox/tts/zezidudod/g2p/spanish/SpanishWordPhonology.h"

#include <algorithm>
#include <array>

#include "platform/foundation/Text.h"

namespace aurivox {

using platform::foundation::Text;

namespace {

using Kind = SpanishWordPhonology::SegmentKind;
using Segment = SpanishWordPhonology::Segment;

constexpr std::u32string_view spanishLetters = U"abcdefghijklmnopqrstuvwxyzáéíóúüñ";
constexpr std::u32string_view vowelLetters = U"aeiouáéíóúü";
constexpr std::u32string_view frontVowelLetters = U"eiéí";
// Final letters that put the stress on the second-last syllable. Accented vowels are not needed
// here, because a written accent is found first.
constexpr std::u32string_view stressFinalLetters = U"aeiouns";

// Pairs of phones, not letters, that may open a syllable together. The tapped ɾ is listed and the
// trilled r is not.
constexpr std::array<std::string_view, 13> onsetClusters{"pɾ", "bɾ", "tɾ", "dɾ", "kɾ", "ɡɾ", "fɾ",
                                                         "pl", "bl", "kl", "ɡl", "fl", "tl"};

// The letters are the phones of a vowel and its glide with accents removed; the token replaces
// both.
struct Diphthong {
    std::string_view letters;
    std::string_view token;
};
constexpr std::array<Diphthong, 7> fallingDiphthongs{{{"ai", "I"}, {"au", "W"}, {"ei", "A"}, {"oi", "oɪ"},
                                                      {"eu", "eʊ"}, {"ui", "uj"}, {"ou", "oʊ"}}};

constexpr std::u32string_view nasals = U"mnɲŋ";
// Includes the diphthong tokens, so a stop beside "I" or "W" is treated as standing beside a
// vowel.
constexpr std::u32string_view vocalicPhones = U"aeiouɛIAWOɪʊ";
constexpr std::u32string_view voicedStopContexts = U"ɾlwjr";  // besides the vocalic phones

constexpr char32_t primaryMark = U'ˈ';
constexpr char32_t secondaryMark = U'ˌ';

bool contains(std::u32string_view set, char32_t c) { return set.find(c) != std::u32string_view::npos; }
bool isStressMark(char32_t c) { return c == primaryMark || c == secondaryMark; }

std::string utf8(char32_t scalar) {
    std::string out;
    Text::appendScalar(out, scalar);
    return out;
}

bool isConsonant(const std::vector<Segment>& segments, std::size_t i) { return segments[i].kind == Kind::consonant; }

std::string phonesOf(const std::vector<Segment>& segments, const std::vector<std::size_t>& indices) {
    std::string out;
    for (const auto i : indices) out += segments[i].phone;
    return out;
}

// Glides are stored as "i" or "u" so that syllabify can still turn them into vowels; here those
// left over become "j" or "w".
std::string writtenPhone(const Segment& segment) {
    if (segment.kind != Kind::glide) return segment.phone;
    return segment.phone == "i" ? "j" : "w";
}

std::string writtenPhones(const std::vector<Segment>& segments, const std::vector<std::size_t>& indices,
                          std::size_t from, std::size_t to) {
    std::string out;
    for (std::size_t k = from; k < to; ++k) out += writtenPhone(segments[indices[k]]);
    return out;
}

// Runs of vowels and glides; a second vowel in a run opens the next group.
std::vector<std::vector<std::size_t>> nucleusGroups(const std::vector<Segment>& segments) {
    std::vector<std::vector<std::size_t>> groups;
    std::vector<std::size_t> current;
    bool hasVowel = false;
    const auto close = [&] {
        if (!current.empty()) groups.push_back(std::move(current));
        current.clear();
        hasVowel = false;
    };
    for (std::size_t i = 0; i < segments.size(); ++i) {
        if (segments[i].kind == Kind::consonant) {
            close();
            continue;
        }
        if (segments[i].kind == Kind::vowel) {
            if (hasVowel) close();
            hasVowel = true;
        }
        current.push_back(i);
    }
    close();
    return groups;
}

}  // namespace

bool SpanishWordPhonology::isVowelLetter(char32_t letter) { return contains(vowelLetters, letter); }

char32_t SpanishWordPhonology::stripAccent(char32_t letter) {
    switch (letter) {
        case U'á': return U'a';
        case U'é': return U'e';
        case U'í': return U'i';
        case U'ó': return U'o';
        case U'ú':
        case U'ü': return U'u';
        default: return letter;
    }
}

std::u32string SpanishWordPhonology::foldForeign(std::u32string_view word) {
    // Words made up of Spanish letters skip the costly decomposition.
    if (std::all_of(word.begin(), word.end(), [](char32_t s) { return contains(spanishLetters, s); }))
        return std::u32string(word);
    std::u32string folded;
    for (const auto& character : Text::characters(Text::fromScalars(word))) {
        const auto scalars = Text::scalars(character);
        // Kept before decomposing, which would reduce "ñ" to "n" and "á" to "a", losing the sound
        // or the stress.
        if (scalars.size() == 1 && contains(spanishLetters, scalars[0])) {
            folded += scalars[0];
            continue;
        }
        std::u32string rest;
        for (const auto s : Text::scalars(Text::nfd(character)))
            if (!Text::isDiacritic(s)) rest += s;
        const bool spanish = std::all_of(rest.begin(), rest.end(), [](char32_t s) { return contains(spanishLetters, s); });
        // A foreign letter is replaced by its base, "ê" by "e". One that has no Spanish base, such
        // as "ß", is dropped.
        if (!rest.empty() && spanish) folded += rest;
    }
    return folded;
}

// Walks the letters once, with up to two letters of look-ahead; an extra step of i swallows the
// second letter of a pair such as "ch" or "qu". The u and i kinds set here are provisional until
// syllabify has run.
std::vector<SpanishWordPhonology::Segment> SpanishWordPhonology::segment(std::u32string_view letters) {
    std::vector<Segment> out;
    const auto n = letters.size();
    const auto consonant = [&](std::string phone) { out.push_back({std::move(phone), Kind::consonant, false}); };
    for (std::size_t i = 0; i < n; ++i) {
        const char32_t c = letters[i];
        // Past the end the look-ahead is a null character, which belongs to none of the letter
        // sets, so the tests below need no bounds checks.
        const char32_t next = i + 1 < n ? letters[i + 1] : U'\0';
        const char32_t after = i + 2 < n ? letters[i + 2] : U'\0';
        const bool last = i + 1 == n;
        const std::string previous = out.empty() ? std::string() : out.back().phone;
        switch (c) {
            case U'a': case U'e': case U'o': case U'á': case U'é': case U'ó':
                out.push_back({utf8(stripAccent(c)), Kind::vowel, c != stripAccent(c)});
                break;
            // An accented i or u is a vowel from the start and so forms its own syllable beside
            // another vowel: "día" has two.
            case U'í': case U'ú':
                out.push_back({utf8(stripAccent(c)), Kind::vowel, true});
                break;
            case U'i': case U'u': case U'ü':
                out.push_back({utf8(stripAccent(c)), Kind::glide, false});
                break;
            case U'y':
                // In "muy" the u carries the syllable and y closes it, giving "muj"; without this
                // both would be glides. After other vowels a final y is a glide, so "rey" ends in
                // the diphthong "ei".
                if (last && previous == "u") {
                    out.back().kind = Kind::vowel;
                    consonant("j");
                } else if (!last && isVowelLetter(next)) {
                    consonant("ʝ");
                } else {
                    out.push_back({"i", Kind::glide, false});
                }
                break;
            case U'c':
                if (next == U'h') {
                    consonant("ʧ");
                    ++i;
                } else {
                    consonant(contains(frontVowelLetters, next) ? "θ" : "k");
                }
                break;
            case U'q':
                consonant("k");
                // The u after q is silent: "queso" starts k, e.
                if (next == U'u') ++i;
                break;
            case U'g':
                // A final "ng" is one sound, so the n already stored is rewritten instead of
                // adding a segment.
                if (last && previous == "n") {
                    out.back().phone = "ŋ";
                } else if (contains(frontVowelLetters, next)) {
                    // Order matters: "ge" gives x, "gue" gives ɡ with a silent u, and the rest
                    // keep ɡ. In "güe" and "gua" the ü or u is not skipped and remains as a glide.
                    consonant("x");
                } else if (next == U'u' && contains(frontVowelLetters, after)) {
                    consonant("ɡ");
                    ++i;
                } else {
                    consonant("ɡ");
                }
                break;
            case U'j': consonant("x"); break;
            case U'h':
                // An h inside a word leaves a consonant with an empty phone. It is not heard but
                // parts the vowels: in "prohibir" the o and i fall into separate syllables instead
                // of forming "oi". At either end of the word h leaves nothing.
                if (i != 0 && !last) consonant("");
                break;
            case U'l':
                if (next == U'l') {
                    consonant("ʎ");
                    ++i;
                } else {
                    consonant("l");
                }
                break;
            case U'r':
                if (next == U'r') {
                    consonant("r");
                    ++i;
                } else {
                    // A single r is trilled at the start of the word and after n, l or s, as in
                    // "alrededor"; elsewhere it is a tap.
                    consonant(i == 0 || previous == "n" || previous == "l" || previous == "s" ? "r" : "ɾ");
                }
                break;
            case U'ñ': consonant("ɲ"); break;
            case U'v': consonant("b"); break;
            case U'z': consonant("θ"); break;
            case U'x':
                // Two segments, so that a syllable break can fall between them: "taxi" divides as
                // tak-si.
                consonant("k");
                consonant("s");
                break;
            default: consonant(utf8(c)); break;
        }
    }
    return out;
}

// Changes segment kinds in place before grouping, and nucleus relies on those changed kinds, so
// this must run first on the same list. Without a vowel or glide the result is empty.
std::vector<SpanishWordPhonology::Syllable> SpanishWordPhonology::syllabify(std::vector<Segment>& segments) {
    const auto n = segments.size();
    if (n == 0) return {};
    // A glide needs a vowel beside it. At the start before a consonant, as in "isla", or alone, it
    // becomes the vowel.
    if (segments[0].kind == Kind::glide && (n == 1 || isConsonant(segments, 1))) segments[0].kind = Kind::vowel;
    if (n > 1) {
        for (std::size_t k = 1; k < n; ++k) {
            if (segments[k].kind != Kind::glide || !isConsonant(segments, k - 1)) continue;
            // Likewise between consonants or at the end after one: both i's of "mili" become
            // vowels.
            if (k + 1 == n || isConsonant(segments, k + 1)) segments[k].kind = Kind::vowel;
        }
        // A glide between a liquid and a vowel is a hiatus: cli-en-te.
        for (std::size_t k = 1; k + 1 < n; ++k) {
            if (segments[k].kind != Kind::glide || segments[k + 1].kind != Kind::vowel) continue;
            const auto& liquid = segments[k - 1].phone;
            if (liquid != "l" && liquid != "r" && liquid != "ɾ") continue;
            // The split applies when the liquid starts the word, follows a consonant or is the
            // trilled r: "barrio" has three syllables, but "familia" keeps its glide because a
            // vowel stands before the l. Testing k == 1 first keeps k - 2 in range.
            if (k == 1 || isConsonant(segments, k - 2) || liquid == "r") segments[k].kind = Kind::vowel;
        }
        // Of two glides in a row the second becomes the vowel, as in "viuda". This runs after the
        // liquid rule on purpose: in "triunfo" the u is still a glide there, so the i stays a
        // glide and the syllable is "tɾjun".
        for (std::size_t k = 1; k < n; ++k)
            if (segments[k].kind == Kind::glide && segments[k - 1].kind == Kind::glide) segments[k].kind = Kind::vowel;
    }

    const auto groups = nucleusGroups(segments);
    if (groups.empty()) return {};
    std::vector<Syllable> syllables(groups.size());
    for (std::size_t g = 0; g < groups.size(); ++g) syllables[g].nucleus = groups[g];
    // Everything before the first nucleus opens the first syllable, however many consonants there
    // are.
    for (std::size_t i = 0; i < groups.front().front(); ++i) syllables[0].onset.push_back(i);
    for (std::size_t g = 0; g + 1 < groups.size(); ++g) {
        const auto from = groups[g].back() + 1;
        const auto to = groups[g + 1].front();
        const auto count = to - from;
        std::size_t onsetStart = from;
        // One consonant between nuclei opens the next syllable. Of several, the last two go there
        // if they form a cluster, otherwise the last: "hombre" gives om-bre, "instante" gives
        // ins-tan-te.
        if (count >= 2) {
            const auto pair = segments[to - 2].phone + segments[to - 1].phone;
            const bool cluster = std::find(onsetClusters.begin(), onsetClusters.end(), pair) != onsetClusters.end();
            onsetStart = cluster ? to - 2 : to - 1;
        }
        for (auto i = from; i < onsetStart; ++i) syllables[g].coda.push_back(i);
        for (auto i = onsetStart; i < to; ++i) syllables[g + 1].onset.push_back(i);
    }
    for (auto i = groups.back().back() + 1; i < n; ++i) syllables.back().coda.push_back(i);
    return syllables;
}

// A written accent decides first. Otherwise the last letter of the spelling does: "casa" is
// stressed on syllable 0 of 2 and "hablar" on syllable 1. A final y is not in the set, so "estoy"
// is stressed at the end.
std::size_t SpanishWordPhonology::stressedSyllable(std::u32string_view word, const std::vector<Segment>& segments,
                                                   const std::vector<Syllable>& syllables) {
    for (std::size_t i = 0; i < syllables.size(); ++i)
        for (const auto s : syllables[i].nucleus)
            if (segments[s].accented) return i;
    if (syllables.size() <= 1) return 0;
    if (word.empty()) return syllables.size() - 1;
    return contains(stressFinalLetters, word.back()) ? syllables.size() - 2 : syllables.size() - 1;
}

// Returns what goes before the stress mark and what goes after it, so that the mark lands directly
// before the vowel.
std::pair<std::string, std::string> SpanishWordPhonology::nucleus(const Syllable& syllable,
                                                                  const std::vector<Segment>& segments) {
    const auto& indices = syllable.nucleus;
    const auto n = indices.size();
    if (n >= 2 && segments[indices[n - 1]].kind == Kind::glide && segments[indices[n - 2]].kind == Kind::vowel) {
        const auto pair = segments[indices[n - 2]].phone + segments[indices[n - 1]].phone;
        // Glides ahead of the diphthong stay in the first part: u, a, i gives "w" and "I".
        for (const auto& diphthong : fallingDiphthongs)
            if (diphthong.letters == pair) return {writtenPhones(segments, indices, 0, n - 2), std::string(diphthong.token)};
    }
    // With no falling diphthong the split is at the first vowel: u, e gives "w" and "e". The
    // preset value serves a nucleus without a vowel, whose last glide then takes the mark.
    std::size_t split = n == 0 ? 0 : n - 1;
    for (std::size_t k = 0; k < n; ++k) {
        if (segments[indices[k]].kind == Kind::vowel) {
            split = k;
            break;
        }
    }
    return {writtenPhones(segments, indices, 0, split), writtenPhones(segments, indices, split, n)};
}

std::string SpanishWordPhonology::phonemizeWord(std::string_view word, Stress stress) {
    const auto lowered = Text::scalars(Text::lowercased(Text::nfc(word)));
    // The adverb ending is cut off and the stem stressed as its own word, so "claramente" gets two
    // primary marks: "klˈaɾamˈente". At least two letters must remain as the stem, so "mente"
    // itself takes the normal path.
    if (stress == Stress::primary && lowered.size() >= 7 && lowered.ends_with(U"mente"))
        return phonemizeWord(Text::fromScalars(lowered.substr(0, lowered.size() - 5)), Stress::primary) + "mˈente";

    auto segments = segment(foldForeign(lowered));
    const auto syllables = syllabify(segments);
    // Nothing can carry stress here, so the phones are joined without a mark; an empty word gives
    // an empty string.
    if (syllables.empty()) {
        std::string out;
        for (const auto& s : segments) out += s.phone;
        return out;
    }
    const auto stressed = stressedSyllable(lowered, segments, syllables);
    std::string out;
    for (std::size_t i = 0; i < syllables.size(); ++i) {
        const auto& syllable = syllables[i];
        auto [glides, vowels] = nucleus(syllable, segments);
        std::string_view mark;
        if (i == stressed) {
            if (stress == Stress::secondary) mark = "ˌ";
            if (stress == Stress::primary) {
                mark = "ˈ";
                const bool closedByN = !syllable.coda.empty() && segments[syllable.coda.front()].phone.starts_with("n");
                const bool followed = i + 1 < syllables.size() && !syllables[i + 1].onset.empty();
                // Stressed e opens to ɛ before n when another consonant follows, in the coda or
                // the next onset: "cuento" gives "kwˈɛnto", while "bien" keeps its e.
                if (vowels == "e" && closedByN && (syllable.coda.size() > 1 || followed)) vowels = "ɛ";
            }
        } else if (stress == Stress::primary && i % 2 == 0 && i + 2 <= stressed) {
            // Every second syllable from the start gets a secondary mark if it lies at least two
            // before the stress: "universidad", stressed on syllable 4, is marked on 0 and 2,
            // giving "ˌunibˌeɾsidˈad".
            mark = "ˌ";
        }
        out += phonesOf(segments, syllable.onset);
        out += glides;
        out += mark;
        out += vowels;
        out += phonesOf(segments, syllable.coda);
    }
    return out;
}

// Rewrites phones from left to right. The left neighbour is the phone as already written, the
// right neighbour the one still to be processed, and stress marks are copied without counting as
// either.
std::string SpanishWordPhonology::applyAllophones(std::string_view phonemes, std::optional<char32_t> previous,
                                                  bool firstPhoneOnly) {
    const auto scalars = Text::scalars(phonemes);
    std::string out;
    bool firstDone = false;
    for (std::size_t i = 0; i < scalars.size(); ++i) {
        const char32_t phone = scalars[i];
        if (isStressMark(phone)) {
            Text::appendScalar(out, phone);
            continue;
        }
        // After the first phone the rest is copied unchanged.
        if (firstPhoneOnly && firstDone) {
            Text::appendScalar(out, phone);
            previous = phone;
            continue;
        }
        firstDone = true;
        std::optional<char32_t> next;
        for (auto j = i + 1; j < scalars.size(); ++j) {
            if (!isStressMark(scalars[j])) {
                next = scalars[j];
                break;
            }
        }
        // True at the start, after a pause and after a nasal: there b, d and ɡ remain stops.
        const bool soft = !previous || contains(nasals, *previous);
        // With no phone to the right this is false, so a final d stays d here.
        const bool voicedContext = next && !soft && (contains(vocalicPhones, *next) || contains(voicedStopContexts, *next));
        std::u32string written(1, phone);
        switch (phone) {
            case U'b':
                // Wider than the rule for d and ɡ: b also changes before s or at the end of the
                // word, and is held back by a following t.
                if (!soft && next != U't') written = U"β";
                break;
            case U'd':
                if (voicedContext) written = U"ð";
                break;
            case U'ɡ':
                if (voicedContext) written = U"ɣ";
                break;
            case U'n':
                // The n becomes m, which is still a nasal, so a b after it remains a stop:
                // "enviar" gets "mb".
                if (next && contains(U"bpf", *next)) written = U"m";
                else if (next && (*next == U'ɡ' || *next == U'x')) written = U"ŋ";
                break;
            case U'p':
                if (next == U't') written = U"pː";
                break;
            default: break;
        }
        out += Text::fromScalars(written);
        previous = written.back();
    }
    return out;
}

}  // namespace aurivox
