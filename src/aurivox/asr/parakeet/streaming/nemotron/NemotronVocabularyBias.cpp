/*
 * Offers bonuses for the vocabulary pieces that would begin or continue a custom term. make()
 * turns the terms into normalised forms, indexes the pieces by the same normalisation and builds a
 * trie over the forms. During decoding, observe() appends the piece of an emitted id to a bounded
 * tail, and candidates() matches the suffixes of that tail against the trie to find what can come
 * next, on top of the pieces that start a term afresh. The list is cached until observe() adds a
 * piece or resetMatchState() clears the tail.
 */
#include "aurivox/asr/parakeet/streaming/nemotron/NemotronVocabularyBias.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Text.h"

namespace aurivox {

namespace {

using platform::foundation::Text;

constexpr char32_t wordMarker = U'\u2581';
constexpr float largestWeight = 6.0f;

// Terms and pieces both pass through here and are then compared scalar by scalar, so a step
// applied to one side alone would stop them matching.
std::string normalised(const std::string& text) { return Text::nfc(Text::lowercased(text)); }

bool isWhitespaceCharacter(const std::string& character) {
    const std::u32string scalars = Text::scalars(character);
    return !scalars.empty() && Text::isWhitespace(scalars.front());
}

}  // namespace

// Empty tables instead of a null pointer: observe() then finds no piece, the tail stays empty and
// candidates() returns an empty list.
NemotronVocabularyBias::NemotronVocabularyBias() : tables_(std::make_shared<Tables>()) {}

bool NemotronVocabularyBias::isCjkKanaOrHangul(char32_t s) {
    return (s >= 0x3040 && s <= 0x30FF) || (s >= 0x3400 && s <= 0x4DBF) || (s >= 0x4E00 && s <= 0x9FFF) ||
           (s >= 0xAC00 && s <= 0xD7AF) || (s >= 0xF900 && s <= 0xFAFF);
}

// "New York" becomes "▁new▁york". The first scalar decides for the whole text, so "東京 タワー" loses
// its space and gets no mark: "東京タワー".
std::u32string NemotronVocabularyBias::pieceForm(const std::string& text) {
    const std::string lowered = normalised(text);
    const std::u32string all = Text::scalars(lowered);
    // Scripts written without spaces carry no word marks at all.
    const bool unmarked = !all.empty() && isCjkKanaOrHangul(all.front());
    std::u32string form;
    bool wordStart = true;
    for (const std::string& character : Text::characters(lowered)) {
        if (isWhitespaceCharacter(character)) {
            wordStart = true;
            continue;
        }
        if (wordStart && !unmarked) form.push_back(wordMarker);
        wordStart = false;
        form += Text::scalars(character);
    }
    return form;
}

// A zero or negative weight is returned as given, and usableSurfaces() then drops the term; a
// weight of 10 gives way to defaultBoost.
float NemotronVocabularyBias::boostOf(const CustomVocabularyTerm& term, float defaultBoost) {
    // A weight above the cap (or not a number) is a rescoring value, not a logit bonus.
    if (term.weight && *term.weight <= largestWeight) return *term.weight;
    return defaultBoost;
}

std::vector<std::string> NemotronVocabularyBias::usableSurfaces(const CustomVocabularyTerm& term, float defaultBoost) {
    // Written as a negation so that a default boost that is not a number is refused too.
    if (!(boostOf(term, defaultBoost) > 0)) return {};
    std::vector<std::string> surfaces{term.text};
    if (term.aliases) surfaces.insert(surfaces.end(), term.aliases->begin(), term.aliases->end());
    std::vector<std::string> usable;
    for (const std::string& surface : surfaces) {
        std::size_t characters = 0;
        for (const std::string& character : Text::characters(surface))
            if (!isWhitespaceCharacter(character)) ++characters;
        const std::u32string scalars = Text::scalars(surface);
        const bool cjk = std::any_of(scalars.begin(), scalars.end(), isCjkKanaOrHangul);
        // White space does not count towards the length: "AI" and "a b" are dropped with two
        // characters each, while "東京" is kept.
        if (characters >= (cjk ? 2u : 3u)) usable.push_back(surface);
    }
    return usable;
}

// Looks up each stretch of the form that starts at offset, growing it one scalar at a time. For
// "▁new▁york" at offset 0 the first lookup is "▁ne"; at offset 4, with "▁new" already emitted, it
// is "▁y", then "▁yo" and so on. At the end of the form nothing is left to offer.
void NemotronVocabularyBias::accumulate(const Entry& entry, std::size_t offset,
                                        const std::unordered_map<std::u32string, std::vector<std::int64_t>>& idsByPiece,
                                        std::map<std::int64_t, float>& into) {
    const std::u32string& form = entry.pieceForm;
    // At a fresh start a piece must carry two characters after the word mark.
    const bool freshMarked = offset == 0 && !form.empty() && form.front() == wordMarker;
    std::u32string grown;
    std::size_t letters = 0;
    for (std::size_t at = offset; at < form.size(); ++at) {
        grown.push_back(form[at]);
        if (form[at] != wordMarker) ++letters;
        // A lone word mark could open any word, so it earns no bonus.
        if (grown.size() == 1 && grown.front() == wordMarker) continue;
        if (freshMarked && letters < 2) continue;
        const auto found = idsByPiece.find(grown);
        if (found == idsByPiece.end()) continue;
        for (const std::int64_t id : found->second) {
            const auto [slot, inserted] = into.emplace(id, entry.boost);
            // Entries that share a piece do not add up: boosts of 2 and 3.5 give 3.5.
            if (!inserted) slot->second = std::max(slot->second, entry.boost);
        }
    }
}

std::optional<NemotronVocabularyBias> NemotronVocabularyBias::make(const std::vector<CustomVocabularyTerm>& terms,
                                                                   const std::map<std::int64_t, std::string>& pieces,
                                                                   float defaultBoost) {
    auto tables = std::make_shared<Tables>();
    for (const CustomVocabularyTerm& term : terms) {
        const float boost = boostOf(term, defaultBoost);
        for (const std::string& surface : usableSurfaces(term, defaultBoost)) {
            tables->entries.push_back({pieceForm(surface), boost});
            // No entry is longer than this, so a longer tail could not match more. "▁new▁york"
            // needs 9 scalars.
            tables->tailCap = std::max(tables->tailCap, tables->entries.back().pieceForm.size());
        }
    }
    if (tables->entries.empty()) return std::nullopt;
    for (const auto& [id, piece] : pieces) {
        // Bracketed pieces such as "<de>" are left out of both indexes: they are not offered, and
        // observing one leaves a match in progress untouched.
        if (piece.size() >= 2 && piece.front() == '<' && piece.back() == '>') continue;
        std::u32string form = Text::scalars(normalised(piece));
        // Lower-casing can merge pieces, so one form may hold several ids, as with "▁New" and
        // "▁new". The form is copied as a key here before the next line moves it away.
        tables->idsByPiece[form].push_back(id);
        tables->pieceById[id] = std::move(form);
    }
    // Node 0 is the root and must exist before the first insertion.
    tables->trie.emplace_back();
    for (std::size_t k = 0; k < tables->entries.size(); ++k) {
        std::size_t node = 0;
        for (const char32_t scalar : tables->entries[k].pieceForm) {
            const auto found = tables->trie[node].children.find(scalar);
            if (found != tables->trie[node].children.end()) {
                node = found->second;
            } else {
                // Growing the vector can move its nodes, so the parent is reached again by index
                // afterwards and no reference to it is kept.
                tables->trie.emplace_back();
                tables->trie[node].children.emplace(scalar, tables->trie.size() - 1);
                node = tables->trie.size() - 1;
            }
            // A node lists the entries whose form begins with the path to it, which lets
            // candidates() read them off without walking further down.
            tables->trie[node].entryIndices.push_back(k);
        }
    }
    for (const Entry& entry : tables->entries) accumulate(entry, 0, tables->idsByPiece, tables->freshStartCandidates);
    NemotronVocabularyBias bias;
    bias.tables_ = std::move(tables);
    return bias;
}

void NemotronVocabularyBias::observe(std::int64_t tokenId) {
    const auto found = tables_->pieceById.find(tokenId);
    if (found == tables_->pieceById.end()) return;
    tail_ += found->second;
    // Dropped from the front, because matching needs the most recent scalars.
    if (tail_.size() > tables_->tailCap) tail_.erase(0, tail_.size() - tables_->tailCap);
    cached_.reset();
}

void NemotronVocabularyBias::resetMatchState() {
    tail_.clear();
    cached_.reset();
}

// The list is in ascending id order with each id once. The reference is good only until observe()
// or resetMatchState() discards the cache.
const std::vector<NemotronVocabularyBias::Candidate>& NemotronVocabularyBias::candidates() {
    if (cached_) return *cached_;
    std::map<std::int64_t, float> boosts = tables_->freshStartCandidates;
    const std::size_t n = tail_.size();
    const std::size_t m = std::min(tables_->tailCap, n);
    // Longest suffix first: every entry whose beginning the tail ends with offers its next pieces.
    for (std::size_t i = n - m; i < n; ++i) {
        std::size_t node = 0;
        bool matched = true;
        for (std::size_t at = i; at < n && matched; ++at) {
            const auto found = tables_->trie[node].children.find(tail_[at]);
            if (found == tables_->trie[node].children.end()) matched = false;
            else node = found->second;
        }
        if (!matched) continue;
        // The walk consumed n - i scalars, which is also how much of each entry is already
        // emitted. With the tail "a▁new", the suffix "▁new" matches and passes offset 4, so
        // "▁new▁york" offers pieces from "▁york".
        for (const std::size_t k : tables_->trie[node].entryIndices)
            accumulate(tables_->entries[k], n - i, tables_->idsByPiece, boosts);
    }
    std::vector<Candidate> list;
    list.reserve(boosts.size());
    for (const auto& [id, boost] : boosts) list.push_back({id, boost});
    cached_ = std::move(list);
    return *cached_;
}

}  // namespace aurivox
