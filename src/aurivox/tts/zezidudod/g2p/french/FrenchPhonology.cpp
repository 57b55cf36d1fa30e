#include "aurivox/tts/zezidudod/g2p/french/FrenchPhonology.h"

#include <algorithm>
#include <array>

#include "platform/foundation/Regex.h"
#include "platform/foundation/RegexError.h"
#include "platform/foundation/Text.h"

namespace aurivox {

using platform::foundation::Regex;
using platform::foundation::Text;

namespace {

constexpr std::u32string_view vowels = U"aeiouyøœɛɔɑəɜ";
constexpr std::u32string_view consonants = U"bdfɡklmnpstvzʃʒʁjwɲŋ";
constexpr std::u32string_view onsetSeconds = U"ʁlj";
constexpr char32_t schwa = U'ə';
constexpr char32_t tilde = U'\u0303';

constexpr std::array<std::string_view, 19> sLiaisonWords{
    "plus", "nous", "vous", "sous", "dans", "pas", "mais", "très", "jamais", "trois",
    "moins", "puis", "depuis", "alors", "toujours", "après", "dès", "chez", "assez"};
constexpr std::array<std::string_view, 24> tLiaisonWords{
    "tout", "sont", "ont", "fait", "peut", "doit", "vont", "font", "dont", "quand", "grand", "petit",
    "avant", "pendant", "devant", "était", "est", "soit", "furent", "sept", "huit", "vingt", "fort", "trop"};
constexpr std::array<std::string_view, 13> nasalLiaisonWords{"en", "on", "un", "bien", "son", "mon", "ton",
                                                             "aucun", "rien", "bon", "certain", "plein", "lun"};
constexpr std::array<std::string_view, 2> voicedFinalS{"six", "dix"};

template <std::size_t N>
bool among(const std::array<std::string_view, N>& list, std::string_view value) {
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

struct Patterns {
    std::optional<Regex> voicedCluster = compiled("b[tsc]");
    std::optional<Regex> pBeforeVoiceless = compiled("p(?=[tsk])");
    std::optional<Regex> closedO = compiled("o(mm|nn|pp|ll|tt|rr|ff|cc)");
    std::optional<Regex> innerPalatal = compiled("ɲ(?!$)");
    std::optional<Regex> finalPalatal = compiled("(?<=[aeɛ])ɲ$");
    std::optional<Regex> glideAfterCluster = compiled("(?<=[bdfɡkpstv][lʁ])ij(?=[aeiouyøœɛɔɑə])");
    std::optional<Regex> longVowelSpelling = compiled("[ôû][^aeiouyéèêàâîôû]*e?s?$");
    std::optional<Regex> sException = compiled("(is|us|és)$");
    std::optional<Regex> tEnding = compiled("(ait|aient|eut|ont)$");
};

const Patterns& patterns() {
    static const Patterns instance;
    return instance;
}

bool matches(const std::optional<Regex>& regex, std::string_view text) { return regex && regex->contains(text); }

std::string replaced(const std::optional<Regex>& regex, std::string_view text, std::string_view with) {
    return regex ? regex->replaceAll(text, with) : std::string(text);
}

std::string replaceAll(std::string text, std::string_view from, std::string_view to) {
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

bool isPlainVowelLetter(std::string_view c) { return c.size() == 1 && std::string_view("aeiouy").find(c[0]) != std::string_view::npos; }

// A schwa the citation form dropped after the first consonant: petit /pti/ is /pəti/.
void restoreSchwa(std::u32string& p, const std::vector<std::string>& w) {
    if (p.size() < 2 || w.size() < 3) return;
    if (w[1] != "e" || isPlainVowelLetter(w[0])) return;
    if (isPlainVowelLetter(w[2]) || w[2] == "s" || w[2] == "x") return;
    if (w.size() != 3 && w[2] == w[3]) return;
    if (!in(consonants, p[0]) || !in(consonants, p[1]) || in(onsetSeconds, p[1])) return;
    p.insert(p.begin() + 1, schwa);
}

void openEBeforeDoubleConsonant(std::string& phonemes, std::string_view word) {
    for (const auto& pair : FrenchPhonology::allMatches(word, "e(ll|ss|tt|nn|mm|rr)")) {
        const std::string c = pair == "rr" ? "ʁ" : pair.substr(0, 1);
        if (const auto at = phonemes.find("e" + c); at != std::string::npos) phonemes.replace(at, 1, "ɛ");
    }
}

void midVowels(std::u32string& p, std::string_view word) {
    const auto last = FrenchPhonology::lastVowelIndex(p);
    const bool closedO = matches(patterns().closedO, word);
    const bool spelledOe = word.find("œ") != std::string_view::npos;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const bool nasal = i + 1 < p.size() && p[i + 1] == tilde;
        const bool beforeLast = last && i < *last;
        if (p[i] == U'œ' && !nasal) {
            const bool closingConsonant = i + 1 < p.size() && in(U"vptb", p[i + 1]);
            if (beforeLast || (closingConsonant && !spelledOe)) p[i] = U'ø';
        } else if (p[i] == U'ɔ' && !nasal && beforeLast && !closedO) {
            const bool closedSyllable = i + 2 < p.size() && in(consonants, p[i + 1]) && in(consonants, p[i + 2]) &&
                                        !in(onsetSeconds, p[i + 2]);
            if (!closedSyllable) p[i] = U'o';
        }
    }
}

void deleteSchwas(std::u32string& p) {
    if (p.size() < 5) return;
    for (std::size_t i = 2; i + 2 < p.size(); ++i) {
        if (p[i] == schwa && in(consonants, p[i - 1]) && in(consonants, p[i + 1]) && in(vowels, p[i - 2]) &&
            in(vowels, p[i + 2]))
            p.erase(p.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

std::optional<char32_t> lastPhone(const std::u32string& scalars) {
    for (auto it = scalars.rbegin(); it != scalars.rend(); ++it)
        if (!isStressMark(*it)) return *it;
    return std::nullopt;
}

std::string withLastScalar(std::u32string scalars, char32_t replacement) {
    scalars.back() = replacement;
    return Text::fromScalars(scalars);
}

}  // namespace

bool FrenchPhonology::isVowel(char32_t scalar) { return in(vowels, scalar); }
bool FrenchPhonology::isConsonant(char32_t scalar) { return in(consonants, scalar); }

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

std::string FrenchPhonology::addStress(std::string_view phonemes, Stress stress) {
    if (stress == Stress::none) return std::string(phonemes);
    auto scalars = Text::scalars(phonemes);
    const auto at = lastVowelIndex(scalars);
    if (!at) return std::string(phonemes);
    scalars.insert(scalars.begin() + static_cast<std::ptrdiff_t>(*at), stress == Stress::primary ? U'ˈ' : U'ˌ');
    return Text::fromScalars(scalars);
}

bool FrenchPhonology::startsWithVowel(std::string_view phonemes) {
    for (const auto s : Text::scalars(phonemes)) {
        if (isStressMark(s)) continue;
        return in(vowels, s) || s == U'j' || s == U'w';
    }
    return false;
}

std::vector<std::string> FrenchPhonology::allMatches(std::string_view text, std::string_view pattern) {
    const auto regex = compiled(pattern);
    if (!regex) return {};
    std::vector<std::string> captures;
    for (const auto& match : regex->allMatches(text))
        if (!match.groups.empty() && match.groups[0]) captures.push_back(match.groups[0]->text);
    return captures;
}

std::string FrenchPhonology::mapToEspeak(std::string_view phonemes, std::string_view word) {
    const auto& re = patterns();
    std::string out(phonemes);
    out = replaceAll(std::move(out), "g", "ɡ");
    out = replaceAll(std::move(out), "ɥ", "y");
    out = replaceAll(std::move(out), "ʼ", "");
    out = replaceAll(std::move(out), "‿", "");

    if (matches(re.voicedCluster, word) && re.pBeforeVoiceless) {
        if (const auto m = re.pBeforeVoiceless->firstMatch(out)) out.replace(m->whole.begin, m->whole.end - m->whole.begin, "b");
    }

    auto scalars = Text::scalars(out);
    restoreSchwa(scalars, Text::characters(word));
    out = Text::fromScalars(scalars);

    openEBeforeDoubleConsonant(out, word);

    scalars = Text::scalars(out);
    midVowels(scalars, word);
    deleteSchwas(scalars);
    out = Text::fromScalars(scalars);

    out = replaced(re.innerPalatal, out, "nj");
    out = replaced(re.finalPalatal, out, "nj");
    out = replaced(re.glideAfterCluster, out, "i");

    if (matches(re.longVowelSpelling, word)) {
        scalars = Text::scalars(out);
        const auto at = lastVowelIndex(scalars);
        if (at && (scalars[*at] == U'o' || scalars[*at] == U'y')) {
            scalars.insert(scalars.begin() + static_cast<std::ptrdiff_t>(*at + 1), U'ː');
            out = Text::fromScalars(scalars);
        }
    }
    return out;
}

std::string FrenchPhonology::applyLiaison(std::string_view word, std::string_view phonemes) {
    std::string w(word);
    w.erase(std::remove(w.begin(), w.end(), '\''), w.end());
    const auto scalars = Text::scalars(phonemes);
    const auto last = lastPhone(scalars);
    if (w.empty() || !last) return std::string(phonemes);
    const std::string original(phonemes);
    const auto ending = Text::suffix(w, 1);
    const auto& re = patterns();

    if (ending == "s" || ending == "x" || ending == "z") {
        if (*last == U's' || *last == U'z') {
            if (among(voicedFinalS, w)) return withLastScalar(scalars, U'z');
            return w.ends_with("es") ? original + "z" : original;
        }
        if (among(sLiaisonWords, w)) return original + "z";
        return matches(re.sException, w) ? original : original + "z";
    }
    if (ending == "n") return among(nasalLiaisonWords, w) && *last == tilde ? original + "n" : original;
    if (ending == "t" || ending == "d") {
        if (w.ends_with("ent") && in(consonants, *last)) return original + "t";
        if (*last == U't' || *last == U'd') return original;
        if (among(tLiaisonWords, w) || matches(re.tEnding, w)) return original + "t";
        return original;
    }
    if (ending == "f") return w == "neuf" && *last == U'f' ? withLastScalar(scalars, U'v') : original;
    if (ending == "p") return (w == "trop" || w == "beaucoup") && *last != U'p' ? original + "p" : original;
    return original;
}

}  // namespace aurivox
