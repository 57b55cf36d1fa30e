/*
 * Turns the items of one clause into pronunciations, one string per matched phrase or single item.
 * phonemizeClause lets units group the items, walks the units forwards to collect homograph tags
 * and pauses, then walks them backwards to choose forms, because a form depends on the sound
 * already chosen for the unit after it. Each choice goes to selectWord, selectHyph or phraseForm,
 * which turn to TarnTtsOovReader for words the lexicon lacks. rowForm holds the order of
 * preference among a lexicon row's variants, shared by words and compounds.
 */
#include "aurivox/tts/tarntts/g2p/TarnTtsClausePronouncer.h"

#include <algorithm>

#include "aurivox/tts/tarntts/g2p/TarnTtsG2p.h"
#include "aurivox/tts/tarntts/g2p/TarnTtsG2pSymbols.h"
#include "aurivox/tts/tarntts/g2p/TarnTtsHomographCounters.h"
#include "aurivox/tts/tarntts/g2p/TarnTtsOovReader.h"
#include "platform/foundation/Text.h"

namespace aurivox {

namespace Symbols = TarnTtsG2pSymbols;
using Item = TarnTtsG2pItem;
using platform::foundation::Text;

namespace {

constexpr std::string_view linkingR = "\u0279";  // ɹ
constexpr std::string_view flap = "\u027E";      // ɾ

// Judges by the first scalar alone, so a letter carrying combining marks still counts; empty text
// does not.
bool isLetter(std::string_view character) {
    std::size_t offset = 0;
    return !character.empty() && Text::isLetter(Text::nextScalar(character, offset));
}

// More than one character, all letters, none lower-case: an acronym to spell, unless the word is
// one the auxiliary file lists as read as a word.
bool spelledInCapitals(std::string_view word, const TarnTtsG2p& g2p) {
    const auto characters = Text::characters(word);
    // Digits and signs have no case and pass this comparison, so "A1" is only turned away by the
    // letter test below. A single capital such as "I" stops here and is read as an ordinary word.
    if (characters.size() < 2 || Text::uppercased(word) != word) return false;
    if (!std::all_of(characters.begin(), characters.end(), [](const std::string& c) { return isLetter(c); })) {
        return false;
    }
    return !g2p.allcapsWords().contains(Text::lowercased(word));
}

std::string withoutLastCharacter(std::string_view text) {
    const auto boundaries = Text::characterBoundaries(text);
    // There is one boundary more than there are characters: "ab" has 0, 1 and 2, and the second
    // from the end, 1, leaves "a". A single character leaves empty text, and empty text comes back
    // unchanged.
    if (boundaries.size() < 2) return std::string(text);
    return std::string(text.substr(0, boundaries[boundaries.size() - 2]));
}

bool endsWithCharacter(std::string_view text, const std::string& character) {
    return !text.empty() && Text::suffix(text, 1) == character;
}

bool isVowel(const std::optional<std::string>& phone) {
    return phone && Symbols::vowelScalars().contains(*phone);
}

}  // namespace

// Stress marks are skipped, so "ˈæ" gives "æ". Empty text, or marks alone, gives nothing, which
// the rules treat as neither a vowel nor "ɹ".
std::optional<std::string> TarnTtsClausePronouncer::firstPhone(std::string_view phonemes) {
    for (auto& character : Text::characters(phonemes)) {
        if (!Symbols::stressMarks().contains(character)) return std::move(character);
    }
    return std::nullopt;
}

// The units cover each item exactly once and in order, which both later passes rely on.
// breakBefore needs an entry for each item. The phrase pointers lead into the converter's own
// table and stay valid only as long as it does.
std::vector<TarnTtsClausePronouncer::Unit> TarnTtsClausePronouncer::units(const std::vector<Item>& items,
                                                                          bool clauseInitial,
                                                                          const std::vector<bool>& breakBefore) const {
    const std::size_t n = items.size();
    std::vector<Unit> made;
    std::size_t i = 0;
    while (i < n) {
        if (items[i].kind == Item::Kind::hyph || items[i].kind == Item::Kind::literal) {
            made.push_back({items[i].kind == Item::Kind::hyph ? UnitKind::hyph : UnitKind::literal, nullptr, i, 1});
            ++i;
            continue;
        }
        // With a maximum of 4 and three items left, spans of 3 and then 2 are tried; on the last
        // item the span is 1 and the loop below does not run.
        const std::size_t longest = std::min(g2p_.maxPhraseLength(), n - i);
        bool matched = false;
        for (std::size_t length = longest; length >= 2 && !matched; --length) {
            std::string key;
            // A break before the first word lies outside the span and does no harm, so only later
            // words are tested for one. The key is the lower-case words joined by single spaces.
            bool candidate = true;
            for (std::size_t j = i; j < i + length && candidate; ++j) {
                // A quote or bracket inside the span keeps its words apart.
                candidate = items[j].kind == Item::Kind::word && (j == i || !breakBefore[j]);
                if (j != i) key += ' ';
                key += Text::lowercased(items[j].text);
            }
            if (!candidate) continue;
            const auto found = g2p_.phrases().find(key);
            if (found == g2p_.phrases().end()) continue;
            const TarnTtsPhraseEntry& entry = found->second;
            const bool atEnd = i + length == n;
            const bool atStart = clauseInitial && i == 0;
            const bool endOK = !entry.atEndOnly || atEnd;
            // A phrase with only a final form is taken only at the clause end, and one with only
            // start forms only at the clause start. If it is also marked atEndOnly, those start
            // forms count only when it fills the whole clause. An accepted phrase can still lack a
            // form for its surroundings, for instance with only a vowel form before a consonant;
            // phraseForm then reads it word by word.
            const bool acceptable = entry.mid || entry.midcap || entry.vowel || entry.rvar || (atEnd && entry.final) ||
                                    (atStart && (entry.start || entry.startcap) && endOK);
            if (!acceptable) continue;
            made.push_back({UnitKind::phrase, &entry, i, length});
            i += length;
            matched = true;
        }
        if (!matched) {
            made.push_back({UnitKind::word, nullptr, i, 1});
            ++i;
        }
    }
    return made;
}

std::vector<std::string> TarnTtsClausePronouncer::phonemizeClause(const std::vector<Item>& items, bool clauseInitial,
                                                                  const std::vector<bool>& breakBefore) const {
    const std::size_t n = items.size();
    const std::vector<Unit> unitList = units(items, clauseInitial, breakBefore);

    // Left to right: homograph tags from the expectations so far, and breaks before pause words
    // that end a stretch of at least two items.
    std::vector<std::optional<std::string>> homographKeys(unitList.size());
    std::vector<bool> pauseBefore(unitList.size(), false);
    TarnTtsHomographCounters counters;
    int sinceBreak = 0;
    // sinceBreak counts items, not units, so a three-word phrase adds three.
    for (std::size_t u = 0; u < unitList.size(); ++u) {
        const Unit& unit = unitList[u];
        if (breakBefore[unit.start]) sinceBreak = 0;
        if (unit.kind == UnitKind::word) {
            const std::string& text = items[unit.start].text;
            // The tag is asked for before the word itself is counted below, so it rests on the
            // earlier words only.
            homographKeys[u] = counters.homographKey(text);
            // The last item never gets a pause, since nothing would follow it in the clause.
            if (g2p_.pauseWords().contains(Text::lowercased(text)) && sinceBreak >= 2 && unit.start != n - 1) {
                pauseBefore[u] = true;
                sinceBreak = 0;
            }
        }
        for (std::size_t j = unit.start; j < unit.start + unit.length; ++j) {
            if (items[j].kind == Item::Kind::word) counters.update(items[j].text, g2p_);
            // A word that gets a pause is not counted in the new stretch. If "and" is a pause
            // word, "a b and c and d" breaks before the first "and" only: at the second, just "c"
            // has been counted.
            if (!pauseBefore[u]) ++sinceBreak;
        }
    }

    // Right to left: each unit sees the first phone of the one after it and whether a primary
    // stress follows. The local flag forgets the stresses behind a word that took its unstressed
    // form, so the word before it may take its own.
    std::vector<std::string> pronunciations(unitList.size());
    // Empty for the last unit, which has nothing after it to link to.
    std::optional<std::string> nextFirstPhone;
    bool nextIsBreak = false;
    bool clauseStressed = false;
    bool localStressed = false;
    // The test reads u before lowering it, so the unsigned index ends after unit 0 without
    // wrapping, and an empty list is skipped.
    for (std::size_t u = unitList.size(); u-- > 0;) {
        const Unit& unit = unitList[u];
        Context context{unit.start + unit.length == n, clauseInitial && unit.start == 0, nextFirstPhone, nextIsBreak,
                        false};
        std::string pronunciation;
        switch (unit.kind) {
            case UnitKind::literal:
                pronunciation = items[unit.start].text;
                break;
            case UnitKind::hyph:
                // Compounds never receive a homograph tag.
                context.stressedAfter = clauseStressed;
                pronunciation = selectHyph(items[unit.start].parts, std::nullopt, context);
                localStressed = clauseStressed;
                break;
            case UnitKind::word: {
                context.stressedAfter = localStressed;
                Choice choice = selectWord(items[unit.start].text, homographKeys[u], context);
                if (choice.unstressed) localStressed = false;
                pronunciation = std::move(choice.phonemes);
                break;
            }
            // phraseForm does not look at later stress, so stressedAfter stays false here.
            case UnitKind::phrase:
                pronunciation = phraseForm(*unit.phrase, items, unit, context);
                break;
        }
        if (pronunciation.find(Symbols::primaryStress) != std::string::npos) {
            clauseStressed = true;
            localStressed = true;
        }
        // These values describe this unit to the one before it, so they are set only after its own
        // context has been used. A break before this unit is a break after that one. The phone is
        // taken before the text is moved away.
        nextFirstPhone = firstPhone(pronunciation);
        nextIsBreak = pauseBefore[u] || breakBefore[unit.start];
        pronunciations[u] = std::move(pronunciation);
    }
    return pronunciations;
}

TarnTtsClausePronouncer::Choice TarnTtsClausePronouncer::selectWord(std::string_view word,
                                                                    const std::optional<std::string>& flag,
                                                                    const Context& context) const {
    if (spelledInCapitals(word, g2p_)) return {TarnTtsOovReader(g2p_).spellLetters(word), false};
    // A tag is only a request: if the word has no readings, or none under this tag, the lexicon
    // decides as usual. A reading that is found is used as it is, whatever the neighbours.
    if (flag) {
        const auto readings = g2p_.homographs().find(Text::lowercased(word));
        if (readings != g2p_.homographs().end()) {
            if (const auto reading = readings->second.find(*flag); reading != readings->second.end()) {
                return {reading->second, false};
            }
        }
    }
    const auto* row = g2p_.lookup(word);
    if (!row) return {TarnTtsOovReader(g2p_).oovPron(word), false};
    return rowForm(*row, context, true);
}

TarnTtsClausePronouncer::Choice TarnTtsClausePronouncer::rowForm(const TarnTtsLexiconRow& row, const Context& context,
                                                                 bool withStart) {
    const bool vowelNext = isVowel(context.nextFirstPhone);
    // The clause end outranks everything else, so a one-word clause takes final, or mid without
    // one, and never its start form.
    if (context.atEnd) return {row.final.value_or(row.mid), false};
    if (row.unstr && !context.stressedAfter && !context.nextIsBreak) {
        const std::string& unstr = *row.unstr;
        if (vowelNext && row.vowel && !row.mid.empty()) {
            // A linking form: the vowel form is mid with "ɹ" added, or with its last phone made
            // the flap "ɾ"; the unstressed form links the same way when it ends in mid's phone.
            const std::string last = Text::suffix(row.mid, 1);
            if (*row.vowel == row.mid + std::string(linkingR) && endsWithCharacter(unstr, last)) {
                return {unstr + std::string(linkingR), true};
            }
            // With mid "bˈʌt", vowel "bˈʌɾ" and unstr "bət", both tests hold and the result is
            // "bəɾ". Had unstr ended in another phone, the plain unstressed form would be used.
            if (*row.vowel == withoutLastCharacter(row.mid) + std::string(flap) && endsWithCharacter(unstr, last)) {
                return {withoutLastCharacter(unstr) + std::string(flap), true};
            }
        }
        return {unstr, true};
    }
    // Tested before the linking forms, so a word never links across a break to the phone beyond
    // it.
    if (context.nextIsBreak) return {row.pause.value_or(row.mid), false};
    if (context.nextFirstPhone == linkingR && row.rvar) return {*row.rvar, false};
    if (vowelNext && row.vowel) return {*row.vowel, false};
    // Reached only when no linking form applied: a clause-initial word before a vowel takes its
    // vowel form first.
    if (withStart && context.atStart && row.start) return {*row.start, false};
    return {row.mid, false};
}

std::string TarnTtsClausePronouncer::selectHyph(const std::vector<std::string>& parts,
                                                const std::optional<std::string>& flag, const Context& context) const {
    std::string joined;
    for (std::size_t i = 0; i < parts.size(); ++i) joined += (i == 0 ? "" : "-") + parts[i];
    // This only asks whether the compound is known; selectWord looks it up again to apply the
    // context.
    if (g2p_.lookup(joined)) return selectWord(joined, flag, context).phonemes;

    const TarnTtsOovReader oov(g2p_);
    std::string pronunciation;
    // Inner parts ignore the context, which describes what follows the whole compound. Writing i +
    // 1 on the left keeps an empty list from wrapping the unsigned size.
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        const auto* row = g2p_.lookup(parts[i]);
        pronunciation += row ? row->mid : oov.oovPron(parts[i]);
    }
    if (parts.empty()) return pronunciation;
    const std::string& last = parts.back();
    if (spelledInCapitals(last, g2p_)) return pronunciation + oov.spellLetters(last);
    const auto* row = g2p_.lookup(last);
    if (!row) return pronunciation + oov.oovPron(last);
    // Only the text is returned, so the caller does not learn whether the unstressed form was
    // taken.
    return pronunciation + rowForm(*row, context, false).phonemes;
}

std::string TarnTtsClausePronouncer::phraseForm(const TarnTtsPhraseEntry& entry, const std::vector<Item>& items,
                                                const Unit& unit, const Context& context) const {
    // Phrase keys are lower-case, so the capital has to be read from the item's own text.
    const auto characters = Text::characters(items[unit.start].text);
    const bool cap = !characters.empty() && isLetter(characters.front()) && Text::isUppercase(characters.front());
    // Start forms come before final, so a phrase that fills the whole clause uses its start form
    // if it has one. Without a fitting start form the later rules still apply.
    if (context.atStart) {
        if (cap && entry.startcap) return *entry.startcap;
        if (entry.start) return *entry.start;
    }
    if (context.atEnd && entry.final) return *entry.final;
    // Linking needs a following phone in the same stretch; at a break the phrase falls through to
    // its mid forms.
    if (context.nextFirstPhone && !context.atEnd && !context.nextIsBreak) {
        if (context.nextFirstPhone == linkingR && entry.rvar) return *entry.rvar;
        if (isVowel(context.nextFirstPhone) && entry.vowel) return *entry.vowel;
    }
    if (!context.atEnd) {
        if (cap && entry.midcap) return *entry.midcap;
        if (entry.mid) return *entry.mid;
    }
    // Word by word: a phrase at the clause end without a final form always comes here.
    const TarnTtsOovReader oov(g2p_);
    std::string pronunciation;
    for (std::size_t j = unit.start; j < unit.start + unit.length; ++j) {
        const std::string& word = items[j].text;
        std::string read;
        if (const auto* row = g2p_.lookup(word)) {
            // Only the last word of a phrase at the clause end takes its final form; the others
            // use mid.
            read = context.atEnd && j + 1 == unit.start + unit.length ? row->final.value_or(row->mid) : row->mid;
        } else {
            read = oov.oovPron(word);
        }
        pronunciation += (j == unit.start ? "" : " ") + read;
    }
    return pronunciation;
}

}  // namespace aurivox
