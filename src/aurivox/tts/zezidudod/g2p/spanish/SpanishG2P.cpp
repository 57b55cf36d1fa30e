/*
 * Turns Spanish text into one line of phonemes. The text is normalized, split by tokenize and
 * given a kind and stress by classify; phonemize then takes each word's phones from the lexicon,
 * from spelling or from SpanishWordPhonology, and join sets the blanks. The last phone of the
 * preceding word is carried along the loop, because it shapes the start of the next word, whose
 * first phone may in turn change the end of the entry already stored. A pause mark clears that
 * link.
 */
#include "aurivox/tts/zezidudod/g2p/spanish/SpanishG2P.h"

#include <algorithm>
#include <array>
#include <optional>

#include "platform/foundation/Text.h"

namespace aurivox {

using platform::foundation::Text;

namespace {

// Compared with the lower-cased word, accents included: "tu" and "si" are here, while "tú" and
// "sí" are not and keep their primary stress.
constexpr std::array<std::string_view, 34> unstressedWords{
    "de", "la", "el", "en", "que", "y", "los", "a", "las", "se", "del", "con", "su", "por", "o", "al", "sus",
    "si", "lo", "le", "sin", "tras", "e", "quien", "u", "nos", "mis", "me", "te", "mi", "tu", "tus", "les", "os"};
constexpr std::array<std::string_view, 21> secondaryWords{
    "para", "como", "entre", "pero", "cuando", "sobre", "desde", "hacia", "hasta", "quienes", "bajo",
    "aunque", "donde", "mientras", "porque", "nuestros", "nuestra", "nuestro", "nuestras", "ante", "cuanto"};
// These give the word before them full stress and cut the sound link between words. The opening
// "¿" and "¡" are absent, so "pero ¿" leaves "pero" with secondary stress.
constexpr std::array<std::string_view, 15> pauseMarks{",", ".", "!", "?", ";", ":", "—", "…", "(", ")",
                                                      "«", "»", "\"", "“", "”"};
// Marks in neither attach list, such as "—" and the straight quote, stand with a blank on both
// sides.
constexpr std::array<std::string_view, 10> attachLeft{",", ".", "!", "?", ";", ":", "…", ")", "»", "”"};
constexpr std::array<std::string_view, 5> attachRight{"¿", "¡", "(", "«", "“"};

struct LetterName {
    char32_t letter;
    std::string_view name;
};
// The names are ordinary spellings that spell sends through the word rules. Letters with an accent
// have no entry, which keeps a word holding one from being an acronym.
constexpr std::array<LetterName, 27> letterNames{{
    {U'a', "a"},   {U'b', "be"},   {U'c', "ce"},  {U'd', "de"},   {U'e', "e"},    {U'f', "efe"},
    {U'g', "ge"},  {U'h', "ache"}, {U'i', "i"},   {U'j', "jota"}, {U'k', "ka"},   {U'l', "ele"},
    {U'm', "eme"}, {U'n', "ene"},  {U'ñ', "eñe"}, {U'o', "o"},    {U'p', "pe"},   {U'q', "cu"},
    {U'r', "ere"}, {U's', "ese"},  {U't', "te"},  {U'u', "u"},    {U'v', "uve"},  {U'w', "uvedoble"},
    {U'x', "equis"}, {U'y', "igriega"}, {U'z', "zeta"},
}};

template <std::size_t N>
bool spanishAmong(const std::array<std::string_view, N>& list, std::string_view value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

const LetterName* letterName(char32_t letter) {
    const auto found = std::find_if(letterNames.begin(), letterNames.end(),
                                    [letter](const LetterName& l) { return l.letter == letter; });
    return found == letterNames.end() ? nullptr : &*found;
}

std::string withoutStressMarks(std::string_view phones) {
    std::u32string out;
    for (const auto s : Text::scalars(phones))
        if (s != U'ˈ' && s != U'ˌ') out += s;
    return Text::fromScalars(out);
}

std::string replaceAll(std::string text, std::string_view from, std::string_view to) {
    // The search resumes behind the inserted text, so a replacement that contains the pattern is
    // not replaced again. The pattern must not be empty, as it would match at every position.
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The word before takes the place of articulation of the word after: un beso, un gato;
// a final d before a vowel softens.
void assimilate(std::string& before, char32_t first) {
    auto scalars = Text::scalars(before);
    if (scalars.empty()) return;
    char32_t& last = scalars.back();
    // Testing for the plain stops is enough: applyAllophones has already run on the following word
    // and leaves b and ɡ unsoftened after a nasal.
    if (last == U'n' && (first == U'p' || first == U'b')) last = U'm';
    else if (last == U'n' && (first == U'ɡ' || first == U'x')) last = U'ŋ';
    else if (last == U'd' && std::u32string_view(U"aeiou").find(first) != std::u32string_view::npos) last = U'ð';
    else return;
    before = Text::fromScalars(scalars);
}

std::vector<SpanishG2P::Item> classify(const std::vector<SpanishG2P::Token>& tokens) {
    using Kind = SpanishG2P::ItemKind;
    using Stress = SpanishG2P::Stress;
    std::vector<SpanishG2P::Item> items;
    items.reserve(tokens.size());
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const auto& token = tokens[i];
        if (!token.isWord) {
            items.push_back({Kind::punctuation, token.text, Stress::primary});
            continue;
        }
        auto lower = Text::lowercased(token.text);
        auto stress = spanishAmong(unstressedWords, lower)  ? Stress::none
                      : spanishAmong(secondaryWords, lower) ? Stress::secondary
                                                            : Stress::primary;
        // A function word in last place or before a pause mark is stressed after all: "para" is
        // secondary in "para ti" but primary in "para.".
        const bool beforePause = i + 1 == tokens.size() || spanishAmong(pauseMarks, tokens[i + 1].text);
        if (beforePause) stress = Stress::primary;
        // This needs the token as written, since the lower-cased copy has lost the capitals.
        const auto kind = SpanishG2P::isAcronym(token.text) ? Kind::acronym : Kind::word;
        items.push_back({kind, std::move(lower), stress});
    }
    return items;
}

// An exact match wins over the lower-case table.
std::optional<std::string> lookup(const ZeziduDodLexicon& lexicon, const std::string& word) {
    if (const auto hit = lexicon.caseSensitive.find(word); hit != lexicon.caseSensitive.end()) return hit->second;
    if (const auto hit = lexicon.lower.find(Text::lowercased(word)); hit != lexicon.lower.end()) return hit->second;
    return std::nullopt;
}

}  // namespace

std::vector<SpanishG2P::Token> SpanishG2P::tokenize(std::string_view text) {
    std::vector<Token> tokens;
    std::string word;
    const auto closeWord = [&] {
        // The clear that follows is needed because a moved-from string has no guaranteed content.
        if (!word.empty()) tokens.push_back({std::move(word), true});
        word.clear();
    };
    for (auto& character : Text::characters(text)) {
        const char32_t first = Text::scalars(character).front();
        if (Text::isLetter(first)) {
            word += character;
            continue;
        }
        // Whatever is not a letter ends the word, even when it is then dropped: "a1b" gives the
        // words "a" and "b".
        closeWord();
        if (Text::isWhitespace(first) || Text::isNumber(first) || character == "_") continue;
        tokens.push_back({std::move(character), false});
    }
    closeWord();
    return tokens;
}

bool SpanishG2P::isAcronym(std::string_view text) {
    // Most words hold a lower-case ASCII letter: no case mapping needed to say no.
    if (std::any_of(text.begin(), text.end(), [](char c) { return c >= 'a' && c <= 'z'; })) return false;
    const auto lower = Text::lowercased(text);
    // The second test rejects text without case, which equals both its upper-case and its
    // lower-case form.
    if (text != Text::uppercased(text) || text == lower) return false;
    const auto letters = Text::scalars(lower);
    if (!std::all_of(letters.begin(), letters.end(), [](char32_t c) { return letterName(c) != nullptr; })) return false;
    // A lone consonant such as "B" is spelled by its name; "A" and "Y" are read as words. Longer
    // candidates need two to five letters without a vowel or y, so "DVD" passes and "ONU" does
    // not.
    if (letters.size() == 1) return std::u32string_view(U"aeiouy").find(letters[0]) == std::u32string_view::npos;
    if (letters.size() > 5) return false;
    return std::none_of(letters.begin(), letters.end(),
                        [](char32_t c) { return c == U'y' || SpanishWordPhonology::isVowelLetter(c); });
}

std::string SpanishG2P::spell(std::string_view word) {
    std::vector<std::string> names;
    for (const auto c : Text::scalars(Text::lowercased(word)))
        if (const auto* name = letterName(c)) names.push_back(phonemizeWord(name->name, Stress::primary));
    std::string out;
    // The last name keeps the primary stress and the earlier ones drop to secondary: "dvd" gives
    // "dˌeˌubedˈe".
    for (std::size_t i = 0; i < names.size(); ++i) out += i + 1 < names.size() ? replaceAll(names[i], "ˈ", "ˌ") : names[i];
    return out;
}

std::string SpanishG2P::join(const std::vector<Entry>& entries) {
    std::string out;
    for (const auto& entry : entries) {
        if (entry.isWord) {
            // The trailing blank is provisional: a following left-attaching mark takes it back,
            // and the final trim removes the last one.
            out += entry.text + " ";
        } else if (spanishAmong(attachLeft, entry.text)) {
            while (!out.empty() && out.back() == ' ') out.pop_back();
            out += entry.text + " ";
        } else if (spanishAmong(attachRight, entry.text)) {
            out += entry.text;
        } else {
            out += entry.text + " ";
        }
    }
    return Text::trimmed(out);
}

std::string SpanishG2P::phonemize(std::string_view text, const ZeziduDodLexicon& lexicon) {
    // Composed letters are needed because later tables and switches compare "ñ" or "á" as a single
    // scalar.
    auto cleaned = Text::nfc(text);
    cleaned = replaceAll(std::move(cleaned), "«", "“");
    cleaned = replaceAll(std::move(cleaned), "»", "”");
    // The apostrophe becomes a blank, so the parts around it turn into separate words.
    std::replace(cleaned.begin(), cleaned.end(), '\'', ' ');

    const auto items = classify(tokenize(cleaned));
    std::vector<Entry> entries;
    // Last phone of the word before, without stress marks; empty at the start and after a pause.
    std::optional<char32_t> previous;
    for (const auto& item : items) {
        if (item.kind == ItemKind::punctuation) {
            entries.push_back({false, item.text});
            if (spanishAmong(pauseMarks, item.text)) previous.reset();
            continue;
        }
        std::string phones;
        bool fromLexicon = false;
        if (item.kind == ItemKind::acronym) {
            // An acronym never consults the lexicon. A word with reduced stress skips it too and
            // is built by the rules, which can place the weaker mark or none.
            phones = spell(item.text);
        } else if (auto hit = item.stress == Stress::primary ? lookup(lexicon, item.text) : std::nullopt) {
            phones = std::move(*hit);
            fromLexicon = true;
        } else {
            // "y" is written as a bare "i"; the word rules would add a mark to it under primary
            // stress.
            phones = item.text == "y" ? "i" : phonemizeWord(item.text, item.stress);
        }
        // Lexicon phones are adapted in their first phone alone, the one that meets the word
        // before; rule-made phones get the whole treatment.
        auto result = SpanishWordPhonology::applyAllophones(phones, previous, fromLexicon);
        const auto bare = Text::scalars(withoutStressMarks(result));
        // This must run before the new entry is stored, while back() is still the earlier word.
        // For "un beso" the n keeps b a stop, then itself becomes m: "um bˈeso".
        if (previous && !bare.empty() && !entries.empty() && entries.back().isWord)
            assimilate(entries.back().text, bare.front());
        entries.push_back({true, std::move(result)});
        if (!bare.empty()) previous = bare.back();
    }
    return join(entries);
}

}  // namespace aurivox
