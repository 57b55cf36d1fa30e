/*
 * Finds a pronunciation for a word by trying ever coarser readings: a known stem plus an "s"
 * ending, spelling for capitals, then a split at changes of case. oovPron drives this and calls
 * itself for pieces the lexicon lacks, while spelling is the last resort and needs only the letter
 * names. The static helpers work on phoneme or word text alone and can be used without a
 * converter.
 */
#include "aurivox/tts/tarntts/g2p/TarnTtsOovReader.h"

#include <array>
#include <cstddef>

#include "aurivox/tts/tarntts/g2p/TarnTtsG2p.h"
#include "aurivox/tts/tarntts/g2p/TarnTtsG2pSymbols.h"
#include "platform/foundation/Text.h"

namespace aurivox {

namespace Symbols = TarnTtsG2pSymbols;
using platform::foundation::Text;

namespace {

bool tarnTtsOovReaderEndsWith(std::string_view text, std::string_view ending) {
    return text.size() >= ending.size() && text.substr(text.size() - ending.size()) == ending;
}

// Judged by the first scalar only, so a letter followed by a combining accent still counts as a
// letter.
bool isLetter(std::string_view character) {
    std::size_t offset = 0;
    return !character.empty() && Text::isLetter(Text::nextScalar(character, offset));
}

bool isLowerOrApostrophe(std::string_view character) { return character == "'" || Text::isLowercase(character); }

}  // namespace

std::string TarnTtsOovReader::oovPron(std::string_view word) const {
    const std::string w = Symbols::straightApostrophes(Text::lowercased(word));
    // Both endings are two bytes long, so "dog's" and "dogs'" are both looked up as "dog". When
    // the stem is unknown the word falls through to the rules below.
    for (const std::string_view ending : std::array<std::string_view, 2>{"'s", "s'"}) {
        if (!tarnTtsOovReaderEndsWith(w, ending)) continue;
        if (const auto* row = g2p_.lookup(std::string_view(w).substr(0, w.size() - ending.size()))) {
            return suffixS(row->mid);
        }
    }
    if (tarnTtsOovReaderEndsWith(w, "s")) {
        if (const auto* row = g2p_.lookup(std::string_view(w).substr(0, w.size() - 1))) return suffixS(row->mid);
    }
    // A word without letters (a run of digits) equals its upper-cased form too, and spells to
    // nothing.
    if (Text::characterCount(word) > 1 && Text::uppercased(word) == word && word.find('\'') == std::string_view::npos) {
        return spellLetters(word);
    }
    const auto pieces = camelParts(word);
    // A single piece means that splitting gained nothing. With two or more, each piece is shorter
    // than the word, which is what makes the recursion below end.
    if (pieces.size() < 2) return spellLetters(word);
    std::string pronunciation;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const std::string& piece = pieces[i];
        std::string read;
        // Tested before the lexicon, so a lone "a" is read as the letter's name even if the
        // lexicon has the word "a".
        if (Text::characterCount(piece) == 1 && isLetter(piece)) {
            read = letterName(piece, Symbols::primaryStress);
        } else if (const auto* row = g2p_.lookup(piece)) {
            read = row->mid;
        } else {
            read = oovPron(piece);
        }
        pronunciation += (i == 0 ? "" : " ") + read;
    }
    return pronunciation;
}

std::string TarnTtsOovReader::spellLetters(std::string_view word) const {
    std::vector<std::string> letters;
    for (auto& character : Text::characters(Text::lowercased(word))) {
        if (isLetter(character)) letters.push_back(std::move(character));
    }
    std::string spelled;
    for (std::size_t i = 0; i < letters.size(); ++i) {
        // The names are run together without spaces. For three letters the marks are "ˌ", "ˌ",
        // "ˈ", which puts the main stress on the last.
        spelled += letterName(letters[i], i + 1 == letters.size() ? Symbols::primaryStress : Symbols::secondaryStress);
    }
    return spelled;
}

std::string TarnTtsOovReader::letterName(std::string_view letter, std::string_view mark) const {
    const auto found = g2p_.letters().find(Text::lowercased(letter));
    return letterNameWithStress(found == g2p_.letters().end() ? std::string_view() : found->second, mark);
}

// Drops the stress marks the name came with and puts the given one before its first vowel: "dˈi"
// with "ˌ" becomes "dˌi". A name without a vowel gets the mark at its front.
std::string TarnTtsOovReader::letterNameWithStress(std::string_view name, std::string_view mark) {
    std::vector<std::string> characters;
    for (auto& character : Text::characters(name)) {
        if (!Symbols::stressMarks().contains(character)) characters.push_back(std::move(character));
    }
    std::string marked;
    bool placed = false;
    for (const auto& character : characters) {
        if (!placed && Symbols::vowelScalars().contains(character)) {
            marked += mark;
            placed = true;
        }
        marked += character;
    }
    return placed ? marked : std::string(mark) + marked;
}

std::string TarnTtsOovReader::suffixS(std::string_view phonemes) {
    if (phonemes.empty()) return std::string(phonemes);
    // Only the last character decides: "kæt" gives "kæts", "dɔɡ" gives "dɔɡz" and "bʌs" gives
    // "bʌsɪz". Vowels are in neither set and take "z".
    const std::string last = Text::suffix(phonemes, 1);
    // The sibilants first: "s" and "ʃ" are voiceless too, and take "ɪz".
    if (Symbols::sibilant().contains(last)) return std::string(phonemes) + "\u026Az";
    if (Symbols::voiceless().contains(last)) return std::string(phonemes) + "s";
    return std::string(phonemes) + "z";
}

// Cuts a word where its case changes: "iPhone" gives "i" and "Phone", "HTTPServer" gives "HTTP"
// and "Server". Joined again in order, the pieces make up the whole word.
std::vector<std::string> TarnTtsOovReader::camelParts(std::string_view word) {
    const std::vector<std::string> c = Text::characters(word);
    const std::size_t n = c.size();
    std::vector<std::string> pieces;
    std::string current;
    std::size_t j = 0;
    while (j < n) {
        if (Text::isUppercase(c[j])) {
            std::size_t k = j;
            while (k < n && Text::isUppercase(c[k])) ++k;
            // A run of capitals that reaches the end of the word, or meets something other than a
            // lower-case letter or an apostrophe, stays whole: "fooBAR" gives "foo" and "BAR".
            if (!(k < n && isLowerOrApostrophe(c[k]))) {
                std::string run;
                for (std::size_t i = j; i < k; ++i) run += c[i];
                pieces.push_back(std::move(run));
                j = k;
                continue;
            }
            // The run's last capital begins the lower-case piece after it.
            std::string run;
            for (std::size_t i = j; i + 1 < k; ++i) run += c[i];
            if (!run.empty()) pieces.push_back(std::move(run));
            // In "HTTPServer" the run is "HTTPS" and k is 5, so "HTTP" is stored and "S" starts
            // the next piece. The character at k is known to exist, so the step below can take it
            // unchecked.
            current = c[k - 1];
            j = k;
        }
        // Takes one character whatever it is, so the loop moves on even at a digit: "x2go" gives
        // "x" and "2go".
        current += c[j++];
        while (j < n && isLowerOrApostrophe(c[j])) current += c[j++];
        pieces.push_back(std::move(current));
        current.clear();
    }
    std::erase_if(pieces, [](const std::string& piece) { return piece.empty(); });
    return pieces;
}

}  // namespace aurivox
