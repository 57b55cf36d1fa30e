/*
 * Turns Mandarin text into the phoneme string of the vocabulary. phonemize normalizes the text,
 * splits it into characters and has segment cut them into ordered pieces with readings from the
 * custom lexicon or the dictionary. Where a g2pW model is present, it may replace the readings of
 * single characters that have several; its targets point at segments by index, so the list must
 * keep its order and size until then. Syllables then collect across segments and are written out
 * together, so that erhua and tone sandhi see their neighbours.
 */
#include "aurivox/tts/zezidudod/g2p/mandarin/MandarinG2P.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <unordered_map>
#include <utility>

#include "aurivox/tts/zezidudod/ZeziduDodError.h"
#include "aurivox/tts/zezidudod/g2p/mandarin/MandarinBopomofoMap.h"
#include "aurivox/tts/zezidudod/g2p/mandarin/MandarinErhua.h"
#include "aurivox/tts/zezidudod/g2p/mandarin/MandarinNumberNormalizer.h"
#include "aurivox/tts/zezidudod/g2p/mandarin/MandarinPolyphoneCatalog.h"
#include "aurivox/tts/zezidudod/g2p/mandarin/MandarinToneSandhi.h"
#include "platform/foundation/Text.h"

namespace aurivox {

using platform::foundation::Text;

namespace {

// Empty input gives 0, which segment would count as ASCII and phrasePrefix uses for a missing
// second character.
char32_t firstScalar(std::string_view character) {
    if (character.empty()) return 0;
    size_t offset = 0;
    return Text::nextScalar(character, offset);
}

// The full-width and CJK punctuation the vocabulary knows only in its ASCII (or curly-quote) form.
const std::unordered_map<std::string_view, std::string_view>& foldedPunctuation() {
    // Each replacement is in the default set of allowed punctuation, so with that set segment sees
    // a folded mark as punctuation and not as an unknown character.
    static const std::unordered_map<std::string_view, std::string_view> table{
        {"，", ","}, {"、", ","}, {"。", "."}, {"！", "!"}, {"？", "?"}, {"；", ";"}, {"：", ":"},
        {"（", "("}, {"）", ")"}, {"／", "/"}, {"「", "“"}, {"『", "“"}, {"」", "”"}, {"』", "”"},
    };
    return table;
}

}  // namespace

MandarinG2P::Segment MandarinG2P::Segment::pinyin(std::vector<std::string> readings, int hanziCount) {
    Segment segment;
    segment.kind = Kind::pinyin;
    segment.readings = std::move(readings);
    segment.hanziCount = hanziCount;
    return segment;
}

MandarinG2P::Segment MandarinG2P::Segment::ofSyllables(std::vector<Syllable> syllables) {
    Segment segment;
    segment.kind = Kind::syllables;
    segment.syllables = std::move(syllables);
    return segment;
}

// The kinds made here carry finished text: phonemize copies it to the output as it is, without
// erhua or tone sandhi.
MandarinG2P::Segment MandarinG2P::Segment::withText(Kind kind, std::string text) {
    Segment segment;
    segment.kind = kind;
    segment.text = std::move(text);
    return segment;
}

MandarinG2P::Segment MandarinG2P::Segment::punctuation(std::string character) {
    return withText(Kind::punctuation, std::move(character));
}

MandarinG2P::Segment MandarinG2P::Segment::literal(std::string text) { return withText(Kind::literal, std::move(text)); }

MandarinG2P::Segment MandarinG2P::Segment::bopomofoOverride(std::string text) {
    return withText(Kind::bopomofoOverride, std::move(text));
}

// Bit n of shortOnes stands for phrases of n characters. Lengths 2 and 4 give binary 10100, so
// has(4) is true and has(3) false. A shift by 64 or more would be undefined, so those lengths
// share one flag, which says only that some such phrase exists.
bool MandarinG2P::PhraseLengths::has(size_t characters) const {
    return characters < 64 ? (shortOnes >> characters & 1) != 0 : longer;
}

// Packs two scalars into one key, the first in the upper half: 花儿 (U+82B1, U+513F) gives
// 0x000082B10000513F. Only the first scalar of each argument counts, so indexPhrases can pass the
// whole rest of a phrase as the second. Different characters may share a key, and the full phrase
// lookup settles that.
std::uint64_t MandarinG2P::phrasePrefix(std::string_view first, std::string_view second) {
    return std::uint64_t{firstScalar(first)} << 32 | firstScalar(second);
}

// Maps the first two characters of each phrase to the lengths that occur after them. It must be
// built with the same phrasePrefix and the same way of counting characters that segment uses, or
// phrases would be missed without an error.
std::shared_ptr<const MandarinG2P::PhraseIndex> MandarinG2P::indexPhrases(const MandarinPinyinDict& dict) {
    auto index = std::make_shared<PhraseIndex>();
    for (const auto& [phrase, readings] : dict.phrases()) {
        const auto bounds = Text::characterBoundaries(phrase);
        const size_t count = bounds.size() - 1;
        if (count < 2) continue;  // the text is only searched for phrases of two or more
        auto& lengths = (*index)[phrasePrefix(std::string_view(phrase).substr(0, bounds[1]),
                                              std::string_view(phrase).substr(bounds[1]))];
        if (count < 64) {
            lengths.shortOnes |= std::uint64_t{1} << count;
        } else {
            lengths.longer = true;
        }
    }
    return index;
}

// indexPhrases reads *dict_, and members are initialized in the order of their declaration, so
// dict_ has to be declared before phraseLengths_. Without a jieba model the pointer is null, and
// flushHanziRun then reads a run character by character.
MandarinG2P::MandarinG2P(MandarinPinyinDict dict, std::optional<MandarinJiebaHmm> jiebaHmm,
                         std::shared_ptr<MandarinG2pwModel> g2pw)
    : dict_(std::make_shared<const MandarinPinyinDict>(std::move(dict))),
      phraseLengths_(indexPhrases(*dict_)),
      jiebaHmm_(jiebaHmm ? std::make_shared<const MandarinJiebaHmm>(std::move(*jiebaHmm)) : nullptr),
      g2pw_(std::move(g2pw)) {}

MandarinG2P::MandarinG2P(MandarinPinyinDict dict, MandarinCustomLexicon customLexicon)
    : dict_(std::make_shared<const MandarinPinyinDict>(std::move(dict))),
      phraseLengths_(indexPhrases(*dict_)),
      customLexicon_(std::move(customLexicon)) {}

// One matching scalar anywhere is enough, so mixed text counts as hanzi; empty text does not.
bool MandarinG2P::looksLikeHanzi(std::string_view text) {
    size_t offset = 0;
    while (offset < text.size()) {
        const char32_t s = Text::nextScalar(text, offset);
        if ((s >= 0x4E00 && s <= 0x9FFF) || (s >= 0x3400 && s <= 0x4DBF) || (s >= 0xF900 && s <= 0xFAFF) ||
            (s >= 0x20000 && s <= 0x2FA1F) || (s >= 0x30000 && s <= 0x3134F) || s == 0x3007) {
            return true;
        }
    }
    return false;
}

// Folds punctuation and reduces each stretch of white space to one space. Leading white space adds
// nothing because the output is still empty, and the final trim removes a trailing space. "  你  好
// ，" becomes "你 好 ,".
std::string MandarinG2P::normalizeText(std::string_view text) {
    const auto& folded = foldedPunctuation();
    std::string out;
    out.reserve(text.size());
    const auto bounds = Text::characterBoundaries(text);
    bool inWhitespace = false;
    for (size_t k = 0; k + 1 < bounds.size(); ++k) {
        const auto character = text.substr(bounds[k], bounds[k + 1] - bounds[k]);
        if (Text::isWhitespace(firstScalar(character))) {
            if (!out.empty() && !inWhitespace) out += ' ';
            inWhitespace = true;
            continue;
        }
        inWhitespace = false;
        const auto found = folded.find(character);
        out += found != folded.end() ? found->second : character;
    }
    return Text::trimmed(out);
}

// Walks the characters from left to right and takes the first that fits: punctuation, ASCII, a
// custom word, a dictionary phrase. What is left gathers in run until one of these, or the end,
// flushes it. When both buffers are filled, literal holds the earlier text, since ASCII flushes
// the run before it is appended.
MandarinG2P::SegmentResult MandarinG2P::segment(const std::vector<std::string>& chars) const {
    // One snapshot serves the whole call, so a set replaced meanwhile cannot change the rules
    // halfway through a text.
    const auto punctuation = MandarinBopomofoMap::allowedPunctuation();
    const auto& phrases = dict_->phrases();
    const auto& singles = dict_->singles();
    const size_t maxLen = std::max<size_t>(dict_->maxPhraseCharCount(), 2);

    SegmentResult result;
    auto& segments = result.segments;
    segments.reserve(chars.size());
    std::string literal;
    std::vector<std::string> run;
    size_t runStart = 0;

    const auto flushLiteral = [&] {
        if (literal.empty()) return;
        segments.push_back(Segment::literal(std::move(literal)));
        literal.clear();
    };

    // Reads one character on its own with the dictionary's first reading. A character without any
    // reading passes through as a literal. Only characters read here become targets for the model;
    // phrases and custom words keep their readings.
    const auto readCharacter = [&](const std::string& c, size_t position) {
        const auto found = singles.find(firstScalar(c));
        if (found == singles.end() || found->second.empty()) {
            segments.push_back(Segment::literal(c));
            return;
        }
        if (found->second.size() > 1) {
            // The target takes segments.size() as its index, so it must be recorded before the
            // segment is appended.
            result.targets.push_back({segments.size(), static_cast<int>(position)});
        }
        segments.push_back(Segment::pinyin({found->second.front()}, 1));
    };

    const auto flushHanziRun = [&] {
        if (run.empty()) return;
        // ASCII text still waiting came before this run and has to be emitted first.
        flushLiteral();
        if (!jiebaHmm_) {
            for (size_t j = 0; j < run.size(); ++j) readCharacter(run[j], runStart + j);
            run.clear();
            return;
        }
        // The words concatenate to the run, so each one covers the run's next characters
        // whose bytes add up to its length.
        size_t offset = 0;
        for (const auto& word : jiebaHmm_->segment(run)) {
            size_t count = 0;
            // Counts characters until their bytes cover the word: "北京" has 6 bytes, so two
            // characters of 3 bytes give count 2. The second condition keeps the index inside the
            // run.
            for (size_t bytes = 0; bytes < word.size() && offset + count < run.size(); ++count) {
                bytes += run[offset + count].size();
            }
            // A word can only be a phrase when some phrase begins with its first two characters
            // and has its length: the index answers that without hashing the word.
            const auto prefix = count > 1 ? phraseLengths_->find(phrasePrefix(run[offset], run[offset + 1]))
                                          : phraseLengths_->end();
            const auto phrase = prefix != phraseLengths_->end() && prefix->second.has(count) ? phrases.find(word)
                                                                                            : phrases.end();
            if (phrase != phrases.end()) {
                segments.push_back(Segment::pinyin(phrase->second, static_cast<int>(count)));
            } else {
                // The position is the one in the whole text, because the model receives all
                // characters. With runStart 5, offset 2 and j 1 it is 8.
                for (size_t j = 0; j < count; ++j) readCharacter(run[offset + j], runStart + offset + j);
            }
            offset += count;
        }
        run.clear();
    };

    std::string key;
    std::vector<size_t> keyLengths;
    size_t i = 0;
    while (i < chars.size()) {
        const auto& c = chars[i];
        // Tested before ASCII, since marks such as "," would pass that test too.
        if (punctuation->contains(c)) {
            flushHanziRun();
            flushLiteral();
            segments.push_back(Segment::punctuation(c));
            ++i;
            continue;
        }
        if (firstScalar(c) < 0x80) {
            flushHanziRun();
            literal += c;
            ++i;
            continue;
        }
        // Asked before the dictionary, so at the same starting point a custom word wins even over
        // a longer phrase. A word that starts inside a phrase already taken is not looked up.
        if (auto hit = customLexicon_.longestMatch(chars, i)) {
            flushHanziRun();
            flushLiteral();
            emitLexiconHit(hit->tokens, segments);
            i += hit->length;
            continue;
        }
        const size_t remaining = chars.size() - i;
        bool matched = false;
        // The prefix reads the next character as well, so the last character of the text cannot
        // start a phrase.
        const auto lengths = remaining >= 2 ? phraseLengths_->find(phrasePrefix(c, chars[i + 1])) : phraseLengths_->end();
        if (lengths != phraseLengths_->end()) {
            // Only the lengths of the phrases that begin like these two characters are looked
            // up, longest first; the candidate is built once and cut back, with no allocation
            // per length.
            const size_t longest = std::min(remaining, maxLen);
            key.clear();
            // keyLengths[m] is the byte length of the first m characters, with 0 for none. Three
            // characters of 3 bytes give 0, 3, 6, 9, so going from m = 3 to m = 2 cuts the key to
            // 6 bytes. As m only falls, the resize never has to restore bytes.
            keyLengths.assign(1, 0);
            for (size_t m = 0; m < longest; ++m) {
                key += chars[i + m];
                keyLengths.push_back(key.size());
            }
            for (size_t m = longest; m >= 2; --m) {
                if (!lengths->second.has(m)) continue;
                key.resize(keyLengths[m]);
                const auto found = phrases.find(key);
                // The length may belong to another phrase with the same beginning, so a miss just
                // leads to the next shorter length.
                if (found == phrases.end()) continue;
                flushHanziRun();
                flushLiteral();
                segments.push_back(Segment::pinyin(found->second, static_cast<int>(m)));
                i += m;
                matched = true;
                break;
            }
        }
        if (matched) continue;
        // Anything that interrupts a run also flushes it, so its characters are contiguous and
        // runStart plus an index gives the place in the text.
        if (run.empty()) runStart = i;
        run.push_back(c);
        ++i;
    }
    flushHanziRun();
    flushLiteral();
    return result;
}

// Groups neighbouring tokens of one kind while keeping their order, so at most one of the two
// buffers is filled at a time. "hua1 er2 @ㄏ压2" gives one segment of two syllables, then the
// literal "ㄏ压2". Syllables stay together so that they can still merge and take part in tone
// sandhi; bopomofo goes out unchanged.
void MandarinG2P::emitLexiconHit(const std::vector<MandarinCustomLexicon::Token>& tokens,
                                 std::vector<Segment>& segments) {
    std::vector<Syllable> syllables;
    std::string bopomofo;
    for (const auto& token : tokens) {
        if (token.kind == MandarinCustomLexicon::Token::Kind::syllable) {
            if (!bopomofo.empty()) {
                segments.push_back(Segment::literal(std::move(bopomofo)));
                bopomofo.clear();
            }
            syllables.push_back(token.syllable);
        } else {
            if (!syllables.empty()) {
                segments.push_back(Segment::ofSyllables(std::move(syllables)));
                syllables.clear();
            }
            bopomofo += token.bopomofo;
        }
    }
    if (!syllables.empty()) segments.push_back(Segment::ofSyllables(std::move(syllables)));
    if (!bopomofo.empty()) segments.push_back(Segment::literal(std::move(bopomofo)));
}

// Erhua is merged first, so tone sandhi works on the list in which a folded "er" is no longer a
// syllable of its own. A syllable without bopomofo is logged and left out, and the rest still go
// out.
void MandarinG2P::flushPending(std::vector<Syllable>& pending, std::string& out) const {
    if (pending.empty()) return;
    MandarinErhua::merge(pending);
    MandarinToneSandhi::apply(pending);
    for (const auto& syllable : pending) {
        if (const auto encoded = MandarinBopomofoMap::encode(syllable.base, syllable.tone, syllable.erhua)) {
            out += *encoded;
        } else {
            logger_.warning("Mandarin G2P dropped untranslatable syllable '" + syllable.base +
                            std::to_string(syllable.tone) + "'");
        }
    }
    pending.clear();
}

std::string MandarinG2P::phonemize(std::string_view text) const {
    // Numbers are rewritten before punctuation is folded and white space reduced, and the empty
    // test comes after both, so input of nothing but white space is refused too.
    const auto normalized = normalizeText(MandarinNumberNormalizer::normalize(text));
    if (normalized.empty()) throw ZeziduDodError::inputProcessingFailed("(empty input)");

    const auto chars = Text::characters(normalized);
    auto [segments, targets] = segment(chars);

    if (g2pw_ && !targets.empty()) {
        std::vector<int> positions;
        positions.reserve(targets.size());
        for (const auto& target : targets) positions.push_back(target.charPos);
        // Each target's segment already holds the dictionary's first reading. A model that throws,
        // or gives no label for a position, therefore leaves a usable result, and the failure is
        // only logged.
        try {
            const auto labels = g2pw_->disambiguate(chars, positions);
            for (const auto& target : targets) {
                const auto label = labels.find(target.charPos);
                if (label == labels.end()) continue;
                // Replaces the segment in place, so the indices of the other targets stay right.
                // The new kind carries text, so it also ends the group of pending syllables: those
                // before and after it are merged and changed by sandhi separately.
                segments[target.segmentIdx] =
                    Segment::bopomofoOverride(MandarinPolyphoneCatalog::toneDigitForm(label->second));
            }
        } catch (const std::exception& error) {
            logger_.warning(std::string("g2pW disambiguation failed (") + error.what() + ") — " +
                            "falling back to dict pick");
        }
    }

    std::string out;
    out.reserve(normalized.size() * 2);
    std::vector<Syllable> pending;
    for (const auto& segment : segments) {
        switch (segment.kind) {
            // Readings are only collected here, so a phrase boundary does not separate syllables:
            // an "er" that opens one segment can still fold into the last syllable of the one
            // before.
            case Segment::Kind::pinyin:
                for (const auto& reading : segment.readings) {
                    pending.push_back(MandarinPinyinNormalizer::normalize(reading));
                }
                break;
            case Segment::Kind::syllables:
                pending.insert(pending.end(), segment.syllables.begin(), segment.syllables.end());
                break;
            case Segment::Kind::punctuation:
            case Segment::Kind::literal:
            case Segment::Kind::bopomofoOverride:
                // The syllables gathered so far precede this text, so they must be written first.
                // "你好," writes both syllables and then the comma.
                flushPending(pending, out);
                out += segment.text;
                break;
        }
    }
    // Text that ends in a syllable has no later segment to trigger the flush.
    flushPending(pending, out);

    // This can happen when no syllable could be encoded and there was no other text. The message
    // quotes the caller's text, not the normalized one.
    if (out.empty()) {
        throw ZeziduDodError::inputProcessingFailed("Mandarin G2P produced no phonemes for input '" +
                                                    std::string(text) + "'");
    }
    return out;
}

}  // namespace aurivox
