/*
 * Turns French text into one line of phonemes with stress marks. The text is normalised and cut
 * into tokens, then each word is read as a fixed phrase, a spelled acronym or a single word whose
 * pronunciation comes from the caller's lookup. Stress is settled while a word is read, since it
 * depends on the token that follows; liaison runs afterwards over neighbouring items, because it
 * needs the next word's first phone, and the items are joined last. Citation forms and elided
 * prefixes go through a respelling into eSpeak's phones, while lexicon forms skip it. The shared
 * state is constant tables and function-local statics built on first use.
 */
#include "aurivox/tts/zezidudod/g2p/french/FrenchPhonology.h"

#include <algorithm>
#include <array>
#include <unordered_map>

#include "platform/foundation/Regex.h"
#include "platform/foundation/RegexError.h"
#include "platform/foundation/Text.h"

namespace aurivox {

using platform::foundation::Regex;
using platform::foundation::Text;

namespace {

// A nasal vowel is one of these followed by the combining tilde, which is in neither set. A test
// that looks for a consonant straight after a vowel therefore fails after a nasal one.
constexpr std::u32string_view vowels = U"aeiouyøœɛɔɑəɜ";
// Holds the IPA ɡ (U+0261) and not the ASCII g, and has no ɥ. mapToEspeak replaces both before its
// other steps consult these sets.
constexpr std::u32string_view consonants = U"bdfɡklmnpstvzʃʒʁjwɲŋ";
// The second members of clusters that open a syllable, as in pl or tʁ. restoreSchwa and midVowels
// treat such a pair as one onset, not as two consonants split between syllables.
constexpr std::u32string_view onsetSeconds = U"ʁlj";
constexpr char32_t schwa = U'ə';
constexpr char32_t tilde = U'\u0303';

// Needed above all for words such as "vous", "plus" and "trois", whose -us and -is endings
// applyLiaison would otherwise bar from taking z.
constexpr std::array<std::string_view, 19> sLiaisonWords{
    "plus", "nous", "vous", "sous", "dans", "pas", "mais", "très", "jamais", "trois",
    "moins", "puis", "depuis", "alors", "toujours", "après", "dès", "chez", "assez"};
// A written t or d stays silent in liaison unless the word is listed here or has one of the verb
// endings that applyLiaison tests, the reverse of the default for s, x and z.
constexpr std::array<std::string_view, 24> tLiaisonWords{
    "tout", "sont", "ont", "fait", "peut", "doit", "vont", "font", "dont", "quand", "grand", "petit",
    "avant", "pendant", "devant", "était", "est", "soit", "furent", "sept", "huit", "vingt", "fort", "trop"};
// Membership is not enough: applyLiaison also wants the phonemes to end in the tilde, so a word
// read with a sounded n gets no second one.
constexpr std::array<std::string_view, 13> nasalLiaisonWords{"en", "on", "un", "bien", "son", "mon", "ton",
                                                             "aucun", "rien", "bon", "certain", "plein", "lun"};
// Words whose own final s phone turns into z before a vowel, so sis becomes siz, instead of
// gaining an extra phone.
constexpr std::array<std::string_view, 2> voicedFinalS{"six", "dix"};

template <std::size_t N>
bool frenchAmong(const std::array<std::string_view, N>& list, std::string_view value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

bool in(std::u32string_view set, char32_t c) { return set.find(c) != std::u32string_view::npos; }
bool isStressMark(char32_t c) { return c == U'ˈ' || c == U'ˌ'; }

// A pattern that fails to compile leaves its step out.
std::optional<Regex> compiled(std::string_view pattern) {
    try {
        return Regex(pattern);
    } catch (const platform::foundation::RegexError&) {
        return std::nullopt;
    }
}

// Patterns over the spelling (voicedCluster, closedO, longVowelSpelling, doubledAfterE) and over
// the phonemes (the others). Each is optional, and the helpers below read an absent one as no
// match, so one bad pattern disables its own step and no other.
struct Patterns {
    std::optional<Regex> voicedCluster = compiled("b[tsc]");
    std::optional<Regex> pBeforeVoiceless = compiled("p(?=[tsk])");
    std::optional<Regex> closedO = compiled("o(mm|nn|pp|ll|tt|rr|ff|cc)");
    std::optional<Regex> innerPalatal = compiled("ɲ(?!$)");
    std::optional<Regex> finalPalatal = compiled("(?<=[aeɛ])ɲ$");
    std::optional<Regex> glideAfterCluster = compiled("(?<=[bdfɡkpstv][lʁ])ij(?=[aeiouyøœɛɔɑə])");
    std::optional<Regex> longVowelSpelling = compiled("[ôû][^aeiouyéèêàâîôû]*e?s?$");
    std::optional<Regex> doubledAfterE = compiled("e(ll|ss|tt|nn|mm|rr)");
};

// Compiled once, on the first call; initialisation of a local static is thread-safe.
const Patterns& patterns() {
    static const Patterns instance;
    return instance;
}

bool matches(const std::optional<Regex>& regex, std::string_view text) { return regex && regex->contains(text); }

// Group 1 of every match; none without a pattern.
std::vector<std::string> captures(const std::optional<Regex>& regex, std::string_view text) {
    if (!regex) return {};
    std::vector<std::string> out;
    for (const auto& match : regex->allMatches(text))
        if (!match.groups.empty() && match.groups[0]) out.push_back(match.groups[0]->text);
    return out;
}

std::string replaced(const std::optional<Regex>& regex, std::string_view text, std::string_view with) {
    return regex ? regex->replaceAll(text, with) : std::string(text);
}

// The search resumes after the inserted text, so a replacement that contains `from` is not matched
// again. `from` must not be empty, since an empty needle is found at every position.
std::string replaceAll(std::string text, std::string_view from, std::string_view to) {
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// An accented vowel takes more than one byte in UTF-8 and so gives false here.
bool isPlainVowelLetter(std::string_view c) { return c.size() == 1 && std::string_view("aeiouy").find(c[0]) != std::string_view::npos; }

// A schwa the citation form dropped after the first consonant: petit /pti/ is /pəti/.
void restoreSchwa(std::u32string& p, const std::vector<std::string>& w) {
    if (p.size() < 2 || w.size() < 3) return;
    // Works on spelling and phones together: the second letter must be a plain e after a first
    // letter that is no vowel.
    if (w[1] != "e" || isPlainVowelLetter(w[0])) return;
    // The e has to stand before a single consonant letter for a schwa to be likely; before s, x or
    // a doubled letter, as in "cette", it is left alone. The size test in the next line keeps w[3]
    // from being read in a three-letter word.
    if (isPlainVowelLetter(w[2]) || w[2] == "s" || w[2] == "x") return;
    if (w.size() != 3 && w[2] == w[3]) return;
    // Two consonants that form a normal onset, such as pl, are no sign of a dropped vowel. For
    // "petit", p and t are both consonants and t is not an onset second, so ə goes in at index 1.
    if (!in(consonants, p[0]) || !in(consonants, p[1]) || in(onsetSeconds, p[1])) return;
    p.insert(p.begin() + 1, schwa);
}

// Each doubled consonant in the spelling opens the first matching e that is still closed: for
// "terre" the pair rr becomes ʁ, and teʁ turns into tɛʁ. The replaced e is a single byte, which is
// why the length is 1 although ɛ takes two.
void openEBeforeDoubleConsonant(std::string& phonemes, std::string_view word) {
    for (const auto& pair : captures(patterns().doubledAfterE, word)) {
        const std::string c = pair == "rr" ? "ʁ" : pair.substr(0, 1);
        if (const auto at = phonemes.find("e" + c); at != std::string::npos) phonemes.replace(at, 1, "ɛ");
    }
}

// Adjusts œ and ɔ by their place in the word. Replacements are one scalar for one, so the index of
// the last vowel, worked out once at the start, stays valid through the loop.
void midVowels(std::u32string& p, std::string_view word) {
    const auto last = FrenchPhonology::lastVowelIndex(p);
    const bool closedO = word.find('o') != std::string_view::npos && matches(patterns().closedO, word);
    const bool spelledOe = word.find("œ") != std::string_view::npos;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const bool nasal = i + 1 < p.size() && p[i + 1] == tilde;
        const bool beforeLast = last && i < *last;
        if (p[i] == U'œ' && !nasal) {
            // Before v, p, t or b even the last œ closes to ø, unless the word is written with the
            // letter œ; earlier ones close whatever follows.
            const bool closingConsonant = i + 1 < p.size() && in(U"vptb", p[i + 1]);
            if (beforeLast || (closingConsonant && !spelledOe)) p[i] = U'ø';
        } else if (p[i] == U'ɔ' && !nasal && beforeLast && !closedO) {
            // Two consonants after ɔ close its syllable unless the second can belong to the next
            // onset. In fɔʁme the pair ʁm keeps ɔ open, while in sɔlɛj a single l follows and the
            // result is solɛj.
            const bool closedSyllable = i + 2 < p.size() && in(consonants, p[i + 1]) && in(consonants, p[i + 2]) &&
                                        !in(onsetSeconds, p[i + 2]);
            if (!closedSyllable) p[i] = U'o';
        }
    }
}

// Drops a schwa that stands between single consonants with a vowel on both outer sides: samədi
// becomes samdi. Five scalars are the least that such a frame needs. The scan starts at index 2,
// so a schwa that restoreSchwa put at index 1 survives.
void deleteSchwas(std::u32string& p) {
    if (p.size() < 5) return;
    for (std::size_t i = 2; i + 2 < p.size(); ++i) {
        if (p[i] == schwa && in(consonants, p[i - 1]) && in(consonants, p[i + 1]) && in(vowels, p[i - 2]) &&
            in(vowels, p[i + 2]))
            p.erase(p.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// Phoneme strings are edited in place; ill-formed UTF-8 goes through the scalar sequence,
// which writes each ill-formed byte run back as U+FFFD (as addStress does too).
std::string withLastScalar(std::string_view phonemes, std::size_t lastScalarAt, char32_t replacement) {
    // `phonemes` must not be empty, and lastScalarAt must be the byte offset of its final scalar;
    // applyLiaison gets both from its own scan. The offset is used just in the well-formed case
    // below.
    if (!Text::isValidUtf8(phonemes)) {
        auto scalars = Text::scalars(phonemes);
        scalars.back() = replacement;
        return Text::fromScalars(scalars);
    }
    std::string out(phonemes.substr(0, lastScalarAt));
    Text::appendScalar(out, replacement);
    return out;
}

std::string withMarkAt(std::string_view phonemes, std::size_t at, std::string_view mark) {
    std::string out;
    out.reserve(phonemes.size() + mark.size());
    out.append(phonemes.substr(0, at));
    out.append(mark);
    out.append(phonemes.substr(at));
    return out;
}

}  // namespace

bool FrenchPhonology::isVowel(char32_t scalar) { return in(vowels, scalar); }
bool FrenchPhonology::isConsonant(char32_t scalar) { return in(consonants, scalar); }

// The vowel that carries stress: the last one, or the one before it when the last is a schwa. A
// schwa is chosen when no other vowel precedes it, as in kə. Without any vowel there is no index,
// which callers must check.
std::optional<std::size_t> FrenchPhonology::lastVowelIndex(std::u32string_view scalars) {
    for (auto i = scalars.size(); i-- > 0;) {
        if (!in(vowels, scalars[i])) continue;
        if (scalars[i] != schwa) return i;
        for (auto j = i; j-- > 0;)
            if (in(vowels, scalars[j])) return j;
        return i;
    }
    return std::nullopt;
}

// Puts the mark directly before the vowel, not before its syllable: mɔ̃d becomes mˈɔ̃d, and sadə
// becomes sˈadə because the final schwa is passed over. Text without a vowel comes back unmarked.
// Marks already present are kept, so a caller that wants to move the stress has to strip them
// first.
std::string FrenchPhonology::addStress(std::string_view phonemes, Stress stress) {
    if (stress == Stress::none) return std::string(phonemes);
    const char32_t mark = stress == Stress::primary ? U'ˈ' : U'ˌ';
    if (!Text::isValidUtf8(phonemes)) {
        auto scalars = Text::scalars(phonemes);
        const auto at = lastVowelIndex(scalars);
        if (!at) return std::string(phonemes);
        scalars.insert(scalars.begin() + static_cast<std::ptrdiff_t>(*at), mark);
        return Text::fromScalars(scalars);
    }
    // The byte offsets of the last vowel and of the vowel before it: lastVowelIndex's choice.
    std::optional<std::size_t> last, beforeLast;
    bool lastIsSchwa = false;
    // One forward pass that remembers two vowels is enough, and keeps byte offsets so that the
    // mark can be inserted without converting the string.
    for (std::size_t at = 0; at < phonemes.size();) {
        const auto begin = at;
        const char32_t s = Text::nextScalar(phonemes, at);
        if (!in(vowels, s)) continue;
        beforeLast = last;
        last = begin;
        lastIsSchwa = s == schwa;
    }
    if (!last) return std::string(phonemes);
    std::string markText;
    Text::appendScalar(markText, mark);
    return withMarkAt(phonemes, lastIsSchwa && beforeLast ? *beforeLast : *last, markText);
}

// Decides whether the word before may link to this one. Stress marks are skipped because one can
// stand right before the first vowel; the glides j and w count as vowels here. An empty string
// gives false, so a word without phonemes triggers no liaison.
bool FrenchPhonology::startsWithVowel(std::string_view phonemes) {
    for (std::size_t at = 0; at < phonemes.size();) {
        const char32_t s = Text::nextScalar(phonemes, at);
        if (isStressMark(s)) continue;
        return in(vowels, s) || s == U'j' || s == U'w';
    }
    return false;
}

// Compiles the pattern on every call, and gives an empty list when it does not compile. The
// results are the texts of group 1, so a pattern without a group yields nothing.
std::vector<std::string> FrenchPhonology::allMatches(std::string_view text, std::string_view pattern) {
    return captures(compiled(pattern), text);
}

// Respells a citation form using the word's spelling as evidence. With an empty word the
// spelling-driven steps fall away, and what remains are the plain replacements and the steps that
// look at phones alone.
std::string FrenchPhonology::mapToEspeak(std::string_view phonemes, std::string_view word) {
    const auto& re = patterns();
    std::string out(phonemes);
    // These replacements come first because the vowel and consonant sets know ɡ and y but not g
    // and ɥ. Removing ʼ loses the mark of an aspirated h, so a caller that needs it must look at
    // the unmapped form.
    out = replaceAll(std::move(out), "g", "ɡ");
    out = replaceAll(std::move(out), "ɥ", "y");
    out = replaceAll(std::move(out), "ʼ", "");
    out = replaceAll(std::move(out), "‿", "");

    // Each pattern runs only where its letters or phones occur at all.
    const auto has = [](std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; };
    // A written b before t, s or c is voiced again where the phonemes have p: "absent" given as
    // apsɑ̃ becomes absɑ̃. The first such p is changed and later ones are left.
    if (has(word, "b") && has(out, "p") && matches(re.voicedCluster, word) && re.pBeforeVoiceless) {
        if (const auto m = re.pBeforeVoiceless->firstMatch(out)) {
            // Appended piecewise: GCC 12 at -O3 misreads replace() here as an overlapping copy.
            std::string voiced(out, 0, m->whole.begin);
            voiced += 'b';
            voiced.append(out, std::min(m->whole.end, out.size()));
            out = std::move(voiced);
        }
    }

    auto scalars = Text::scalars(out);
    restoreSchwa(scalars, Text::characters(word));
    out = Text::fromScalars(scalars);

    if (has(word, "e")) openEBeforeDoubleConsonant(out, word);

    // Decoded afresh because the step above edits the UTF-8 string, not the scalars.
    scalars = Text::scalars(out);
    midVowels(scalars, word);
    deleteSchwas(scalars);
    out = Text::fromScalars(scalars);

    if (has(out, "ɲ")) {
        // Inside a word ɲ always becomes nj, so ɡaɲe gives ɡanje. At the end this happens after a,
        // e or ɛ, while a form such as siɲ keeps its ɲ.
        out = replaced(re.innerPalatal, out, "nj");
        out = replaced(re.finalPalatal, out, "nj");
    }
    // After an obstruent with l or ʁ, the glide before another vowel is dropped: plije becomes
    // plie.
    if (has(out, "ij")) out = replaced(re.glideAfterCluster, out, "i");

    // The circumflex must be on the last written vowel, a closing e or es aside. "côte" given as
    // kot becomes koːt, while in "hôpital" later vowels follow the ô and nothing is lengthened.
    if ((has(word, "ô") || has(word, "û")) && matches(re.longVowelSpelling, word)) {
        scalars = Text::scalars(out);
        const auto at = lastVowelIndex(scalars);
        if (at && (scalars[*at] == U'o' || scalars[*at] == U'y')) {
            scalars.insert(scalars.begin() + static_cast<std::ptrdiff_t>(*at + 1), U'ː');
            out = Text::fromScalars(scalars);
        }
    }
    return out;
}

// Gives the form of a word before a vowel; whether the next word allows liaison is for the caller
// to settle. The spelling selects the rule, and the last phone shows whether the consonant is
// already heard. Table comparisons are exact, so the word has to be in lower case.
std::string FrenchPhonology::applyLiaison(std::string_view word, std::string_view phonemes) {
    std::string w(word);
    w.erase(std::remove(w.begin(), w.end(), '\''), w.end());
    // The last phone (stress marks aside) and where the last scalar begins.
    std::optional<char32_t> last;
    std::size_t lastScalarAt = 0;
    for (std::size_t at = 0; at < phonemes.size();) {
        lastScalarAt = at;
        const char32_t s = Text::nextScalar(phonemes, at);
        if (!isStressMark(s)) last = s;
    }
    // Nothing to link: an empty spelling, or phonemes that are empty or consist of stress marks.
    // This also guarantees withLastScalar a last scalar to replace.
    if (w.empty() || !last) return std::string(phonemes);
    const std::string original(phonemes);
    // The endings that matter are ASCII letters: a last byte below 0x80 is the last scalar.
    const std::string ending = static_cast<unsigned char>(w.back()) < 0x80 ? std::string(1, w.back()) : std::string();

    if (ending == "s" || ending == "x" || ending == "z") {
        // The sibilant is already sounded, so a z is added just for an -es ending, while "six" and
        // "dix" have theirs voiced.
        if (*last == U's' || *last == U'z') {
            if (frenchAmong(voicedFinalS, w)) return withLastScalar(phonemes, lastScalarAt, U'z');
            return w.ends_with("es") ? original + "z" : original;
        }
        // The list is tested before the ending exceptions, so "vous" gives vuz although it ends in
        // -us. Words with neither a listing nor an excepted ending take z by default, as "les"
        // does: le becomes lez.
        if (frenchAmong(sLiaisonWords, w)) return original + "z";
        const bool exception = w.ends_with("is") || w.ends_with("us") || w.ends_with("és");
        return exception ? original : original + "z";
    }
    // The vowel keeps its tilde and n is added after it, so "un" read as œ̃ becomes œ̃n.
    if (ending == "n") return frenchAmong(nasalLiaisonWords, w) && *last == tilde ? original + "n" : original;
    if (ending == "t" || ending == "d") {
        // A consonant before the silent -ent points to a plural verb: "parlent" read as paʁl
        // becomes paʁlt. In "souvent" the phonemes end in a nasal vowel, so this test does not
        // apply.
        if (w.ends_with("ent") && in(consonants, *last)) return original + "t";
        if (*last == U't' || *last == U'd') return original;
        const bool verbEnding = w.ends_with("ait") || w.ends_with("aient") || w.ends_with("eut") || w.ends_with("ont");
        // A written d links as t too: "quand" read as kɑ̃ becomes kɑ̃t.
        if (frenchAmong(tLiaisonWords, w) || verbEnding) return original + "t";
        return original;
    }
    if (ending == "f") return w == "neuf" && *last == U'f' ? withLastScalar(phonemes, lastScalarAt, U'v') : original;
    if (ending == "p") return (w == "trop" || w == "beaucoup") && *last != U'p' ? original + "p" : original;
    return original;
}

namespace {

using Pronunciation = FrenchPhonology::Pronunciation;

struct FrenchPhonologyEntry {
    std::string_view key;
    std::string_view phonemes;
};

// Gives a pointer into the table itself, null when the key is absent. espeakCitation and
// espeakPrefix subtract the table's start from it to get an index, so the entry must not be copied
// on the way.
template <std::size_t N>
const FrenchPhonologyEntry* find(const std::array<FrenchPhonologyEntry, N>& table, std::string_view key) {
    const auto it = std::find_if(table.begin(), table.end(), [key](const FrenchPhonologyEntry& e) { return e.key == key; });
    return it == table.end() ? nullptr : &*it;
}

// Fixed readings that win over the lexicon in FrenchPhonology::lookup. They are stored without
// stress, which is added according to the word's place in the sentence.
constexpr std::array<FrenchPhonologyEntry, 18> citationOverrides{{
    {"est", "ɛ"}, {"plus", "ply"}, {"tous", "tu"}, {"un", "œ̃"}, {"six", "sis"}, {"dix", "dis"},
    {"fils", "fis"}, {"y", "i"}, {"os", "ɔs"}, {"ai", "e"}, {"es", "ɛ"}, {"as", "a"},
    {"eu", "y"}, {"eus", "y"}, {"eut", "y"}, {"août", "ut"}, {"ces", "se"}, {"pays", "pɛi"},
}};

// A phrase of up to three tokens; slots from `count` on are empty and not compared. The phonemes
// are final, stress included, and bypass the mapping and the stress rules.
struct Phrase {
    std::array<std::string_view, 3> words;
    std::size_t count;
    std::string_view phonemes;
};
// The words are whole tokens as tokenize cuts them, which is why "est-ce" and "c'est-à-dire" each
// fill one slot: an inner hyphen or apostrophe does not split a word.
constexpr std::array<Phrase, 5> phrases{{
    {{"tout", "le", "monde"}, 3, "tulmˈɔ̃d"},
    {{"parce", "que", ""}, 2, "paʁskˌə"},
    {{"est-ce", "que", ""}, 2, "ɛs kə"},
    {{"c'est-à-dire", "", ""}, 1, "sɛtadˈiʁ"},
    {{"etc", "", ""}, 1, "ɛtseteʁˈa"},
}};

constexpr std::array<FrenchPhonologyEntry, 26> letterNames{{
    {"a", "a"}, {"b", "be"}, {"c", "se"}, {"d", "de"}, {"e", "ə"}, {"f", "ɛf"}, {"g", "ʒe"},
    {"h", "aʃ"}, {"i", "i"}, {"j", "ʒi"}, {"k", "ka"}, {"l", "ɛl"}, {"m", "ɛm"}, {"n", "ɛn"},
    {"o", "o"}, {"p", "pe"}, {"q", "ky"}, {"r", "ɛʁ"}, {"s", "ɛs"}, {"t", "te"}, {"u", "y"},
    {"v", "ve"}, {"w", "dubləve"}, {"x", "iks"}, {"y", "iɡʁɛk"}, {"z", "zɛd"},
}};

// Keys are written without the apostrophe and are compared as a whole with what precedes it, so
// "qu" does not catch "jusqu" and the order has no effect.
constexpr std::array<FrenchPhonologyEntry, 13> elisionPrefixes{{
    {"jusqu", "ʒysk"}, {"lorsqu", "lɔʁsk"}, {"puisqu", "pɥisk"}, {"quoiqu", "kwak"}, {"qu", "k"},
    {"l", "l"}, {"d", "d"}, {"j", "ʒ"}, {"m", "m"}, {"n", "n"}, {"s", "s"}, {"t", "t"}, {"c", "s"},
}};

// mapToEspeak of a table's fixed forms, worked out once by the callers below.
template <std::size_t N>
std::array<std::string, N> espeakForms(const std::array<FrenchPhonologyEntry, N>& table, bool withWord) {
    std::array<std::string, N> forms;
    for (std::size_t k = 0; k < N; ++k)
        forms[k] = FrenchPhonology::mapToEspeak(table[k].phonemes, withWord ? table[k].key : std::string_view());
    return forms;
}

// The prepared form is used when the phonemes are the table's own for that word. A lookup may hand
// over a different citation form, and that one is mapped on the spot.
std::string espeakCitation(const std::string& phonemes, const std::string& word) {
    static const auto forms = espeakForms(citationOverrides, true);
    if (const auto* entry = find(citationOverrides, word); entry && entry->phonemes == phonemes)
        return forms[static_cast<std::size_t>(entry - citationOverrides.data())];
    return FrenchPhonology::mapToEspeak(phonemes, word);
}

// An elided prefix is mapped without its word.
const std::string& espeakPrefix(const FrenchPhonologyEntry& prefix) {
    static const auto forms = espeakForms(elisionPrefixes, false);
    return forms[static_cast<std::size_t>(&prefix - elisionPrefixes.data())];
}

// Used after a hyphen, where these pronouns lose their vowel and lean on the verb: "suis-je" ends
// in ʒ.
constexpr std::array<FrenchPhonologyEntry, 2> reducedClitics{{{"je", "ʒ"}, {"ce", "s"}}};

// Consulted just for pieces of a compound after the first. "lui" is unstressed there, as in
// "dis-lui", but has secondary stress as a word of its own.
constexpr std::array<std::string_view, 13> unstressedClitics{"il", "ils", "on", "vous", "nous", "tu", "le",
                                                             "la", "les", "en", "y", "lui", "leur"};

constexpr std::array<std::string_view, 33> frenchSecondaryWords{
    "avec", "aussi", "plusieurs", "cela", "ainsi", "beaucoup", "après", "plupart", "quelques", "encore", "soit",
    "assez", "parmi", "toujours", "afin", "presque", "alors", "avant", "mieux", "durant", "tandis", "rien",
    "depuis", "comment", "quelque", "néanmoins", "jamais", "loin", "autour", "toutefois", "lorsque", "puisque",
    "lui"};

constexpr std::array<std::string_view, 107> frenchUnstressedWords{
    "de", "les", "la", "et", "le", "des", "à", "un", "est", "du", "en", "une", "que", "qui", "a", "il",
    "pour", "dans", "plus", "sur", "au", "ce", "ou", "se", "qu", "leur", "aux", "par", "comme", "mais",
    "autres", "vous", "ne", "tout", "y", "ils", "on", "leurs", "peu", "tous", "son", "elle", "cette", "car",
    "ces", "sa", "autre", "elles", "toute", "ses", "chaque", "sans", "sous", "nous", "entre", "très", "nos",
    "dont", "où", "vos", "tel", "quand", "lors", "vers", "eu", "toutes", "tels", "près", "non", "celles",
    "furent", "me", "ceux", "notre", "quel", "cet", "telle", "quelle", "je", "ni", "mes", "chez", "ça",
    "quant", "dès", "votre", "faut", "sommes", "l", "d", "j", "m", "n", "s", "t", "c", "jusqu", "lorsqu",
    "puisqu", "te", "tu", "mon", "ma", "ton", "ta", "pas", "contre"};

// A word's stress by its class, one lookup: unstressed words first, then secondary ones.
FrenchPhonology::Stress stressByClass(std::string_view word) {
    using Stress = FrenchPhonology::Stress;
    // The keys are views of string literals, which outlive the map. insert_or_assign lets the
    // unstressed class win should a word stand in both lists; a word in neither is given primary
    // stress.
    static const auto classes = [] {
        std::unordered_map<std::string_view, Stress> map;
        for (const auto w : frenchSecondaryWords) map.emplace(w, Stress::secondary);
        for (const auto w : frenchUnstressedWords) map.insert_or_assign(w, Stress::none);
        return map;
    }();
    const auto found = classes.find(word);
    return found == classes.end() ? Stress::primary : found->second;
}

bool isUnstressedWord(std::string_view word) { return stressByClass(word) == FrenchPhonology::Stress::none; }

constexpr std::array<std::string_view, 15> frenchPauseMarks{",", ".", "!", "?", ";", ":", "—", "…", "(", ")",
                                                            "«", "»", "\"", "“", "”"};

constexpr std::u32string_view upperVowels = U"AEIOUYÀÂÉÈÊËÎÏÔÛÙÜ";

// Separators are compared byte by byte, so they must be ASCII; the bytes of a longer UTF-8
// character then cannot match one. Empty pieces are dropped, so doubled or outer separators leave
// no trace.
std::vector<std::string> splitAt(std::string_view text, std::string_view separators) {
    std::vector<std::string> pieces;
    std::string current;
    for (const char c : text) {
        if (separators.find(c) != std::string_view::npos) {
            if (!current.empty()) pieces.push_back(std::move(current));
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty()) pieces.push_back(std::move(current));
    return pieces;
}

std::string withoutStressMarks(std::string_view phonemes) {
    return replaceAll(replaceAll(std::string(phonemes), "ˈ", ""), "ˌ", "");
}

// One unit of output before joining. For a token that is no word, `phonemes` holds its text
// unchanged. `word` is the spelling that liaison goes by, without an elided prefix, and `hAspire`
// bars the preceding word from linking.
struct Item {
    bool isWord = false;
    std::string phonemes;
    std::string word;
    bool hAspire = false;
    bool spaceBefore = false;
};

FrenchPhonology::Stress stressOf(const std::string& core, const std::vector<FrenchPhonology::Token>& tokens,
                                 std::size_t i) {
    using Stress = FrenchPhonology::Stress;
    auto stress = stressByClass(core);
    // The end of the text counts as a pause. Any word before a pause gets primary stress, even one
    // that is otherwise unstressed, such as "pas" at the end of a sentence.
    const std::string_view next = i + 1 < tokens.size() ? std::string_view(tokens[i + 1].text) : ".";
    if (frenchAmong(frenchPauseMarks, next)) stress = Stress::primary;
    return stress;
}

// Reads a hyphenated word piece by piece without looking it up as a whole. Each piece adds exactly
// one result, so pieces[k] and results[k] belong together in the liaison loop. The parts are
// written without spaces, and the compound's aspirated h is that of its first piece.
FrenchPhonology::WordPhonemes compound(const std::string& word, const FrenchPhonology::Lookup& lookup) {
    using Stress = FrenchPhonology::Stress;
    const auto pieces = splitAt(word, "-");
    std::vector<FrenchPhonology::WordPhonemes> results;
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        const auto& piece = pieces[k];
        if (k == 0) {
            results.push_back(FrenchPhonology::wordPhonemes(
                piece, isUnstressedWord(piece) ? Stress::none : Stress::primary, lookup));
        } else if (piece == "t") {
            // The linking t of "a-t-il" is given as a bare phone, since a lookup could return the
            // letter's name or nothing.
            results.push_back({"t", false});
        } else if (const auto* reduced = find(reducedClitics, piece)) {
            results.push_back({std::string(reduced->phonemes), false});
        } else if (frenchAmong(unstressedClitics, piece)) {
            results.push_back(FrenchPhonology::wordPhonemes(piece, Stress::none, lookup));
        } else if (piece == "moi" || piece == "toi") {
            results.push_back(FrenchPhonology::wordPhonemes(piece, Stress::secondary, lookup));
        } else {
            results.push_back(FrenchPhonology::wordPhonemes(piece, Stress::primary, lookup));
        }
    }
    std::string phonemes;
    for (std::size_t k = 0; k < results.size(); ++k) {
        // Liaison also works across the hyphen: in "allez-y" the second piece starts with i, so
        // the first gains a z.
        const bool linked = k + 1 < results.size() && !results[k + 1].hAspire &&
                            FrenchPhonology::startsWithVowel(results[k + 1].phonemes);
        phonemes += linked ? FrenchPhonology::applyLiaison(pieces[k], results[k].phonemes) : results[k].phonemes;
    }
    return {phonemes, results.empty() ? false : results.front().hAspire};
}

// `s` is the token in lower case, while token.text keeps its capitals for the acronym test. Up to
// three spellings are kept apart: `s` whole, `rest` to be looked up, and `core`, which sets stress
// and liaison.
Item wordItem(const FrenchPhonology::Token& token, std::string s, const std::vector<FrenchPhonology::Token>& tokens,
              std::size_t i, const FrenchPhonology::IsLexiconEntry& isLexiconEntry,
              const FrenchPhonology::Lookup& lookup) {
    bool elided = false;
    while (!s.empty() && s.back() == '\'') {
        s.pop_back();
        elided = true;
    }
    if (FrenchPhonology::isSpelledAcronym(token.text)) return {true, FrenchPhonology::spell(s), s, false, token.spaceBefore};

    const FrenchPhonologyEntry* prefix = nullptr;
    std::string rest = s;
    // A prefix left alone by a closing apostrophe, as in "l'", has no rest, so its phones are all
    // the item contains.
    if (elided && find(elisionPrefixes, s)) {
        prefix = find(elisionPrefixes, s);
        rest.clear();
    } else if (const auto apostrophe = s.find('\''); apostrophe != std::string::npos && !isLexiconEntry(s)) {
        if (const auto* entry = find(elisionPrefixes, std::string_view(s).substr(0, apostrophe))) {
            prefix = entry;
            rest = s.substr(apostrophe + 1);
        }
    }

    // A lexicon entry kept whole may still begin with a prefix. It is looked up as it stands, but
    // its class and its liaison follow the part after the apostrophe.
    std::string core = rest;
    if (const auto apostrophe = rest.find('\''); apostrophe != std::string::npos &&
                                                 find(elisionPrefixes, std::string_view(rest).substr(0, apostrophe)))
        core = rest.substr(apostrophe + 1);

    const auto stress = stressOf(core, tokens, i);
    FrenchPhonology::WordPhonemes result;
    if (rest.find('-') != std::string::npos && stress == FrenchPhonology::Stress::primary) {
        result = compound(rest, lookup);
    } else if (!rest.empty()) {
        result = FrenchPhonology::wordPhonemes(rest, stress, lookup);
    }
    // The prefix is put in front after stress has been placed, so it cannot attract the mark, and
    // the word and its prefix stay one unit without a space.
    if (prefix) result.phonemes.insert(0, espeakPrefix(*prefix));
    return {true, std::move(result.phonemes), std::move(core), result.hAspire, token.spaceBefore};
}

// The phrase that begins at token `at`, its words compared in lower case.
template <class LowerOf>
std::optional<FrenchPhonology::PhraseMatch> phraseAt(const std::vector<FrenchPhonology::Token>& tokens, std::size_t at,
                                                     LowerOf lowerOf) {
    // Every word of a phrase must be a word token, so "parce, que" does not match. The first
    // fitting table row wins, and the bound on phrase.count keeps the comparison inside the token
    // list.
    if (at >= tokens.size() || !tokens[at].isWord) return std::nullopt;
    const auto& first = lowerOf(at);
    for (const auto& phrase : phrases) {
        if (at + phrase.count > tokens.size() || phrase.words[0] != first) continue;
        bool fits = true;
        for (std::size_t k = 1; k < phrase.count && fits; ++k) fits = tokens[at + k].isWord && lowerOf(at + k) == phrase.words[k];
        if (fits) return FrenchPhonology::PhraseMatch{phrase.count, std::string(phrase.phonemes)};
    }
    return std::nullopt;
}

}  // namespace

// Citation forms come first, then the exact spelling, then the lower-case one. The aspirated h is
// looked up in lower case for both kinds of lexicon hit; for a citation form, wordPhonemes reads
// it from a leading ʼ instead.
std::optional<FrenchPhonology::Pronunciation> FrenchPhonology::lookup(const std::string& word,
                                                                      const ZeziduDodLexicon& lexicon) {
    if (const auto* citation = find(citationOverrides, word))
        return Pronunciation{Pronunciation::Form::citation, std::string(citation->phonemes), false};
    const auto lower = Text::lowercased(word);
    const auto entry = [&](const std::string& phonemes) {
        return Pronunciation{Pronunciation::Form::lexicon, phonemes, lexicon.hAspireWords.contains(lower)};
    };
    if (const auto hit = lexicon.caseSensitive.find(word); hit != lexicon.caseSensitive.end()) return entry(hit->second);
    if (const auto hit = lexicon.lower.find(lower); hit != lexicon.lower.end()) return entry(hit->second);
    return std::nullopt;
}

FrenchPhonology::WordPhonemes FrenchPhonology::wordPhonemes(const std::string& word, Stress stress,
                                                            const Lookup& lookup) {
    const auto found = lookup(word);
    if (!found) {
        // A plain unknown word yields empty phonemes, which join leaves out. One with a hyphen or
        // apostrophe is read in pieces without stress and then stressed once as a whole; the
        // pieces hold no separator, so the recursion goes one level deep.
        if (word.find_first_of("-'") == std::string::npos) return {"", false};
        std::string phonemes;
        for (const auto& piece : splitAt(word, "-'")) phonemes += wordPhonemes(piece, Stress::none, lookup).phonemes;
        return {addStress(phonemes, stress), false};
    }
    if (found->form == Pronunciation::Form::citation)
        return {addStress(espeakCitation(found->phonemes, word), stress), found->phonemes.starts_with("ʼ")};
    // The lexicon's own stress position is kept when primary stress is wanted. For another level,
    // or when no primary mark is there, all marks are removed and one is set by the last-vowel
    // rule, or none.
    if (stress == Stress::primary && found->phonemes.find("ˈ") != std::string::npos) return {found->phonemes, found->hAspire};
    return {addStress(withoutStressMarks(found->phonemes), stress), found->hAspire};
}

// Cuts the text into words and single other characters. A word starts with a letter and may hold
// apostrophes and hyphens that have a letter after them.
std::vector<FrenchPhonology::Token> FrenchPhonology::tokenize(std::string_view text) {
    std::vector<Token> tokens;
    if (text.empty()) return tokens;
    // Characters stay offsets into the text; each is classed by its first scalar, read within
    // the character alone.
    const auto bounds = Text::characterBoundaries(text);
    const std::size_t count = bounds.size() - 1;
    const auto first = [&](std::size_t k) {
        auto at = bounds[k];
        return Text::nextScalar(text.substr(0, bounds[k + 1]), at);
    };
    const auto letterAt = [&](std::size_t k) { return k < count && Text::isLetter(first(k)); };
    const auto is = [&](std::size_t k, char c) { return bounds[k + 1] - bounds[k] == 1 && text[bounds[k]] == c; };
    bool pendingSpace = false;
    for (std::size_t i = 0; i < count;) {
        const char32_t scalar = first(i);
        if (Text::isWhitespace(scalar)) {
            pendingSpace = true;
            ++i;
            continue;
        }
        if (Text::isLetter(scalar)) {
            const auto start = i++;
            while (i < count) {
                if (letterAt(i) || ((is(i, '\'') || is(i, '-')) && letterAt(i + 1))) {
                    ++i;
                } else {
                    // A closing apostrophe stays with the word so that wordItem can recognise an
                    // elision; a closing hyphen becomes a token of its own.
                    if (is(i, '\'')) ++i;
                    break;
                }
            }
            tokens.push_back({std::string(text.substr(bounds[start], bounds[i] - bounds[start])), true, pendingSpace});
            pendingSpace = false;
            continue;
        }
        const auto character = text.substr(bounds[i], bounds[i + 1] - bounds[i]);
        // Numbers and underscores yield no token, but leave pendingSpace set, so a space before
        // them passes to the next token.
        const bool dropped = Text::isNumber(scalar) || is(i, '_');
        ++i;
        if (dropped) continue;
        tokens.push_back({std::string(character), false, pendingSpace});
        pendingSpace = false;
    }
    return tokens;
}

std::optional<FrenchPhonology::PhraseMatch> FrenchPhonology::matchPhrase(const std::vector<Token>& tokens,
                                                                         std::size_t at) {
    // Lower-cased on demand, as a failed first word ends the search for most positions. The vector
    // is not resized, so the reference phraseAt keeps to the first word stays valid while others
    // are filled in.
    std::vector<std::string> lower(tokens.size());
    return phraseAt(tokens, at, [&](std::size_t k) -> const std::string& {
        if (lower[k].empty()) lower[k] = Text::lowercased(tokens[k].text);
        return lower[k];
    });
}

bool FrenchPhonology::isSpelledAcronym(std::string_view text) {
    // Most words hold a lower-case ASCII letter: no case mapping needed to say no.
    if (std::any_of(text.begin(), text.end(), [](char c) { return c >= 'a' && c <= 'z'; })) return false;
    // Needs at least one letter that has a case and none in lower case.
    if (Text::uppercased(text) != text || Text::lowercased(text) == text) return false;
    const auto characters = Text::characters(text);
    // "A" and "Y" are excepted because they are also words; other single capitals with a listed
    // name are spelled.
    if (characters.size() == 1) return find(letterNames, Text::lowercased(text)) && text != "A" && text != "Y";
    // Longer capitals and those with a vowel are read as words: "TGV" is spelled, "ONU" is not.
    if (characters.size() > 5) return false;
    for (const auto s : Text::scalars(text))
        if (in(upperVowels, s)) return false;
    return true;
}

// Expects lower case, as the names are keyed that way; characters without a name are skipped. The
// last letter takes primary stress and those before it secondary, so "tgv" gives tˌeʒˌevˈe.
std::string FrenchPhonology::spell(std::string_view word) {
    std::vector<std::string> names;
    for (const auto& c : Text::characters(word))
        if (const auto* name = find(letterNames, c)) names.emplace_back(name->phonemes);
    std::string out;
    for (std::size_t k = 0; k < names.size(); ++k) out += addStress(names[k], k + 1 < names.size() ? Stress::secondary : Stress::primary);
    return out;
}

std::string FrenchPhonology::join(const std::vector<Part>& parts) {
    std::string out;
    bool spaceRemembered = false;
    bool previousIsWord = false;
    bool hasPrevious = false;
    for (const auto& part : parts) {
        // A space before a part with no text is carried over to the next one, so an unknown word
        // disappears without gluing its neighbours together.
        spaceRemembered = spaceRemembered || part.spaceBefore;
        if (part.text.empty()) continue;
        // Two words are kept apart even where the text had no space, for instance when a dropped
        // digit stood between them. Nothing is written before the first part.
        if (!out.empty() && (spaceRemembered || (hasPrevious && previousIsWord && part.isWord))) out += ' ';
        out += part.text;
        spaceRemembered = false;
        previousIsWord = part.isWord;
        hasPrevious = true;
    }
    return out;
}

std::string FrenchPhonology::phonemize(std::string_view text, const IsLexiconEntry& isLexiconEntry,
                                       const Lookup& lookup) {
    // Composition comes first so that accented letters match the composed spellings in the tables.
    // The typographic apostrophe must become the plain one, as tokenize, the prefixes and the
    // phrases know no other.
    auto normalised = replaceAll(Text::nfc(text), "’", "'");
    normalised = replaceAll(std::move(normalised), "«", "“");
    normalised = replaceAll(std::move(normalised), "»", "”");
    const auto tokens = tokenize(normalised);
    // Each word is lower-cased once, for the phrases and for its own reading.
    std::vector<std::string> lower(tokens.size());
    for (std::size_t i = 0; i < tokens.size(); ++i)
        if (tokens[i].isWord) lower[i] = Text::lowercased(tokens[i].text);
    const auto lowerOf = [&](std::size_t k) -> const std::string& { return lower[k]; };

    std::vector<Item> items;
    items.reserve(tokens.size());
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const auto& token = tokens[i];
        if (!token.isWord) {
            items.push_back({false, token.text, "", false, token.spaceBefore});
        } else if (auto phrase = phraseAt(tokens, i, lowerOf)) {
            // `token` still refers to the phrase's first word, whose leading space counts, while
            // lower[i] is now its last word, the one liaison would go by.
            i += phrase->tokenCount - 1;
            items.push_back({true, std::move(phrase->phonemes), lower[i], false, token.spaceBefore});
        } else {
            // Moving lower[i] away is fine because phrase matching looks forward from the current
            // token and does not come back to it.
            items.push_back(wordItem(token, std::move(lower[i]), tokens, i, isLexiconEntry, lookup));
        }
    }
    // Liaison needs two adjacent word items, so any punctuation between them prevents it. It
    // changes the end of the left item after testing the start of the right one, and moving left
    // to right keeps each test on phonemes not yet altered.
    for (std::size_t i = 0; i + 1 < items.size(); ++i) {
        const auto& next = items[i + 1];
        if (items[i].isWord && next.isWord && !next.hAspire && startsWithVowel(next.phonemes))
            items[i].phonemes = applyLiaison(items[i].word, items[i].phonemes);
    }
    std::vector<Part> parts;
    parts.reserve(items.size());
    for (auto& item : items) parts.push_back({item.isWord, std::move(item.phonemes), item.spaceBefore});
    return join(parts);
}

}  // namespace aurivox
