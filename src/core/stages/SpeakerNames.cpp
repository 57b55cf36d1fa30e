/*
 * Replaces numbered speaker labels with names that the transcript bears out. `mapping` reads label
 * and name pairs from the speakers list of a summary, `validated` keeps the pairs for which some
 * turn introduces or addresses the person, and `apply` writes the names over the bold labels of a
 * text. The steps hand over nothing but the map, and `apply` checks nothing itself, so a caller
 * that wants checked names must run `validated` first.
 */
#include "core/stages/SpeakerNames.h"

#include <algorithm>
#include <array>

#include "core/audio/SpeakerTurns.h"
#include "platform/foundation/Regex.h"
#include "platform/foundation/Text.h"

namespace mirelo {

using platform::foundation::Regex;
using platform::foundation::Text;

namespace {

constexpr size_t maxNameCharacters = 40;
constexpr size_t maxNameWords = 3;
// The key word is searched as a substring, so a shorter one such as "al" would turn up inside
// "also".
constexpr size_t minKeyWordCharacters = 3;
constexpr size_t introductionCharacters = 80;
constexpr size_t cueWindowCharacters = 24;

constexpr std::array<std::string_view, 8> notNames = {
    "unknown", "unclear", "n/a", "na", "none", "unidentified", "not named", "?"};

// Lower case, because the windows searched for them are cut from folded text.
constexpr std::array<std::string_view, 14> addressCues = {
    "thanks",  "thank you", "hi",     "hey",         "good morning", "morning",  "good evening",
    "welcome", "back to",   "over to", "go ahead", "you're up",    "up next", "take it away"};

const Regex& headingPattern() {
    static const Regex pattern("^\\*{0,2}Speakers:?\\*{0,2}$");
    return pattern;
}

// Unanchored, so a bullet before the label, as in "- Speaker 2: Anna", does not matter.
const Regex& labelPattern() {
    static const Regex pattern("Speaker \\d+");
    return pattern;
}

// Run on lower-cased text; the key word follows directly.
constexpr std::string_view introductionPattern = "(i'm|i\u2019m|i am|my name is|this is)\\s+[^.]{0,20}";

// The pieces are views into `text`, which must outlive them. Unless empty pieces are dropped, an
// empty text gives one empty piece.
std::vector<std::string_view> split(std::string_view text, char separator, bool dropEmpty) {
    std::vector<std::string_view> pieces;
    size_t from = 0;
    while (true) {
        const size_t at = text.find(separator, from);
        const std::string_view piece = text.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from);
        if (!dropEmpty || !piece.empty()) pieces.push_back(piece);
        if (at == std::string_view::npos) return pieces;
        from = at + 1;
    }
}

std::vector<std::string_view> words(std::string_view text) { return split(text, ' ', true); }

// Lower-cased and composed, so that the name and the turns compare on canonical text.
std::string speakerNamesFolded(std::string_view text) { return Text::nfc(Text::lowercased(text)); }

// The key word goes into the pattern as it is, so a full stop in it matches any character;
// everything else in it is matched literally, whatever a caller passes as a name.
std::string keyWordPattern(std::string_view keyWord) {
    // Empty pieces are kept so that a full stop at either end survives: "dr." splits into "dr" and
    // "", which join to "dr." again.
    const auto pieces = split(keyWord, '.', false);
    std::string pattern;
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0) pattern += '.';
        pattern += Regex::escapedPattern(pieces[i]);
    }
    return pattern;
}

// Apart from the three punctuation marks, only the first scalar is tested, so a letter followed by
// combining marks passes.
bool isNameCharacter(const std::string& character) {
    if (character == "'" || character == "-" || character == ".") return true;
    const std::u32string scalars = Text::scalars(character);
    return !scalars.empty() && Text::isLetter(scalars.front());
}

bool startsWithLetter(const std::string& character) {
    const std::u32string scalars = Text::scalars(character);
    return !scalars.empty() && Text::isLetter(scalars.front());
}

bool holdsCue(std::string_view window) {
    return std::any_of(addressCues.begin(), addressCues.end(),
                       [&](std::string_view cue) { return window.find(cue) != std::string_view::npos; });
}

// The name stands where a greeting or a hand-over puts it: among the first or last three
// words of a sentence, or next to a cue.
bool addressedIn(std::string_view sentence, std::string_view keyWord) {
    // The key word holds no space, so its first occurrence lies within one word, the same one the
    // loop below stops at.
    const size_t at = sentence.find(keyWord);
    if (at == std::string_view::npos) return false;
    const auto all = words(sentence);
    const size_t n = all.size();
    size_t j = 0;
    while (j < n && all[j].find(keyWord) == std::string_view::npos) ++j;
    if (j == n) return false;
    // `j` counts from 0: in a sentence of ten words, positions 0 to 2 and 7 to 9 pass at once,
    // while 3 to 6 need a cue nearby.
    if (j < 3 || n < 3 || j + 3 >= n) return true;
    const std::string before = Text::suffix(sentence.substr(0, at), cueWindowCharacters);
    const std::string after = Text::prefix(sentence.substr(at + keyWord.size()), cueWindowCharacters);
    return holdsCue(before) || holdsCue(after);
}

// Goes on after each replacement without rescanning it, so a `to` that contains `from` cannot
// loop. An empty `from` leaves the text as it is.
std::string replaceAll(std::string_view text, std::string_view from, std::string_view to) {
    std::string out;
    size_t copied = 0;
    size_t at = 0;
    while (!from.empty() && (at = text.find(from, copied)) != std::string_view::npos) {
        out.append(text.substr(copied, at - copied));
        out.append(to);
        copied = at + from.size();
    }
    out.append(text.substr(copied));
    return out;
}

}  // namespace

SpeakerNames::Mapping SpeakerNames::mapping(std::string_view summary) {
    Mapping out;
    bool inList = false;
    for (const std::string_view raw : split(summary, '\n', false)) {
        const std::string line = Text::trimmedHorizontalWhitespace(raw);
        // Tested before the "**" check below, so a repeated bold heading continues the list
        // instead of ending it.
        if (headingPattern().contains(line)) {
            inList = true;
            continue;
        }
        if (!inList) continue;
        if (line.empty() || line.starts_with("**")) return out;
        const auto match = labelPattern().firstMatch(line);
        if (!match) continue;

        // Stripped as scalars, not bytes, because the dashes take several bytes in UTF-8. From "-
        // Speaker 2: Anna." the rest is ": Anna.", then "Anna.", and the trim below leaves "Anna".
        std::u32string rest = Text::scalars(std::string_view(line).substr(match->whole.end));
        const std::u32string_view separators = U":\u2014\u2013- ";
        const size_t first = rest.find_first_not_of(separators);
        rest.erase(0, first == std::u32string::npos ? rest.size() : first);
        std::string name = Text::trimmedHorizontalWhitespace(Text::fromScalars(rest));
        const size_t begin = name.find_first_not_of(".,;");
        const size_t end = name.find_last_not_of(".,;");
        name = begin == std::string::npos ? std::string() : name.substr(begin, end - begin + 1);

        // An implausible name leaves its label unmapped; of several plausible names for one label
        // the last wins.
        if (isPlausibleName(name)) out[match->whole.text] = name;
    }
    return out;
}

SpeakerNames::Mapping SpeakerNames::validated(const Mapping& mapping, std::string_view transcript) {
    const std::vector<Turn> turns = parseTurns(transcript);
    Mapping out;
    for (const auto& [label, name] : mapping)
        if (hasAddressEvidence(label, name, turns)) out.emplace(label, name);
    return out;
}

// The closing ":**" is part of the search, so "Speaker 1" does not touch "**Speaker 12:**", and
// labels in running text stay.
std::string SpeakerNames::apply(const Mapping& mapping, std::string_view text) {
    std::string out(text);
    for (const auto& [label, name] : mapping) out = replaceAll(out, "**" + label + ":**", "**" + name + ":**");
    return out;
}

// Each word must start with a letter, so "Jean-Luc O'Neill" passes while "Speaker 2" and "Anna
// (host)" fail.
bool SpeakerNames::isPlausibleName(std::string_view name) {
    if (name.empty() || Text::characterCount(name) > maxNameCharacters) return false;
    const std::string lower = Text::lowercased(name);
    if (std::find(notNames.begin(), notNames.end(), lower) != notNames.end()) return false;
    const auto all = words(name);
    if (all.empty() || all.size() > maxNameWords) return false;
    for (const std::string_view word : all) {
        const auto characters = Text::characters(word);
        if (!startsWithLetter(characters.front())) return false;
        if (!std::all_of(characters.begin(), characters.end(), isNameCharacter)) return false;
    }
    return true;
}

// Lines that are not turns are skipped, so turns with such lines between them still count as
// neighbours in `hasAddressEvidence`.
std::vector<SpeakerNames::Turn> SpeakerNames::parseTurns(std::string_view transcript) {
    std::vector<Turn> turns;
    for (const std::string_view line : split(transcript, '\n', false)) {
        // A turn line read the same way everywhere: its stamp, when it has one, is dropped.
        auto turn = SpeakerTurns::readTurnLine(line);
        if (turn) turns.push_back({std::move(turn->speaker), std::move(turn->text)});
    }
    return turns;
}

// Looks for the first word of the name with at least three characters: "Al Jones" is searched as
// "jones", and "Al" alone can never be confirmed. The label's own turns count only as
// introductions, and the turns directly before or after them only as address.
bool SpeakerNames::hasAddressEvidence(std::string_view label, std::string_view name, const std::vector<Turn>& turns) {
    const std::string lowerName = speakerNamesFolded(name);
    std::string keyWord;
    for (const std::string_view word : words(lowerName)) {
        if (Text::characterCount(word) >= minKeyWordCharacters) {
            keyWord = word;
            break;
        }
    }
    if (keyWord.empty()) return false;

    // Up to 20 characters other than a full stop may stand before the key word, so "this is your
    // host anna" matches but "my name is dr. anna" does not.
    const Regex introduction(std::string(introductionPattern) + keyWordPattern(keyWord));
    auto spokenBy = [&](size_t i) { return Text::canonicallyEquivalent(turns[i].speaker, label); };

    for (size_t i = 0; i < turns.size(); ++i) {
        if (spokenBy(i)) {
            // The speaker introduces themself early in the turn.
            if (introduction.contains(Text::prefix(speakerNamesFolded(turns[i].text), introductionCharacters))) return true;
            continue;
        }
        const bool besideLabel = (i > 0 && spokenBy(i - 1)) || (i + 1 < turns.size() && spokenBy(i + 1));
        if (!besideLabel) continue;
        const std::string text = speakerNamesFolded(turns[i].text);
        size_t from = 0;
        // When no end mark is left, `at` becomes the text's size and `from` passes it, so the last
        // sentence is checked once and the loop ends.
        while (from <= text.size()) {
            size_t at = text.find_first_of(".!?", from);
            if (at == std::string::npos) at = text.size();
            if (addressedIn(std::string_view(text).substr(from, at - from), keyWord)) return true;
            from = at + 1;
        }
    }
    return false;
}

}  // namespace mirelo
