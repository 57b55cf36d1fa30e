/*
 * Passes text through the C library and turns its results into owned strings, falling back to the
 * input when the library returns null. The plain calls go straight through calling(). The sentence
 * calls first run maskAmbiguousWords(), hand the masked text to the library, and then use
 * restored() to put the hidden words back. Each string is cut at its first NUL before it crosses
 * the C interface.
 */
#include "aurivox/itn/TextNormalizer.h"

#include "platform/foundation/Text.h"
#include "veve.h"

#include <array>
#include <utility>
#include <vector>

namespace aurivox {
namespace {

using platform::foundation::Text;
using platform::naturallanguage::NLTag;
using platform::naturallanguage::NLTagger;
using platform::naturallanguage::NLTagScheme;

constexpr char32_t FIRST_PLACEHOLDER = 0xE000;

const std::array<std::string_view, 9>& ambiguousWords() {
    static constexpr std::array<std::string_view, 9> WORDS = {"period", "dash", "colon", "pipe",   "slash",
                                                               "dot",    "plus", "hash",  "percent"};
    return WORDS;
}

// The whole piece has to match, so "Period" counts but "period," with its comma does not.
bool isAmbiguous(std::string_view piece) {
    const std::string lower = Text::lowercased(piece);
    for (const std::string_view word : ambiguousWords())
        if (word == lower) return true;
    return false;
}

// An absent tag equals none of these, so a word the tagger cannot classify stays visible.
bool isContentTag(std::optional<NLTag> tag) {
    return tag == NLTag::noun || tag == NLTag::verb || tag == NLTag::adjective || tag == NLTag::adverb;
}

// Surrogates and values above 0x10FFFF are not Unicode scalars and cannot be encoded as
// placeholders.
bool isScalar(char32_t c) { return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF); }

struct Piece {
    size_t offset;
    std::string_view text;
};

// The pieces between single spaces (U+0020), empty ones dropped, with their byte offsets.
std::vector<Piece> pieces(std::string_view text) {
    std::vector<Piece> out;
    size_t start = 0;
    // The index runs one past the last character so that the final piece is closed too. "a  b"
    // gives pieces at offsets 0 and 3; the empty one between the spaces is dropped.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != ' ') continue;
        if (i > start) out.push_back({start, text.substr(start, i - start)});
        start = i + 1;
    }
    return out;
}

// The library's string copied out and released; nothing when it gave none.
std::optional<std::string> taken(char* result) {
    if (!result) return std::nullopt;
    // The copy has to be made before the release, since the library's buffer is gone after it.
    std::string copy(result);
    veve_free_string(result);
    return copy;
}

// The library sees the text up to its first NUL character, as a C string does.
std::string cString(std::string_view text) { return std::string(text.substr(0, text.find('\0'))); }

// The temporary C string lives until the end of the full expression, long enough for taken() to
// copy the result. On null the fallback is the whole input, including anything after a NUL.
std::string calling(char* (*function)(const char*), std::string_view text) {
    return taken(function(cString(text).c_str())).value_or(std::string(text));
}

std::string restored(std::string text, const std::map<char32_t, std::string>& restore) {
    for (const auto& [placeholder, word] : restore) {
        std::string mark;
        Text::appendScalar(mark, placeholder);
        // The search resumes after the inserted word, so restored text is not scanned again for
        // the same mark. A mark that occurs twice is replaced both times.
        for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + word.size()))
            text.replace(at, mark.size(), word);
    }
    return text;
}

std::unique_ptr<NLTagger> linkGrammarTagger(const std::string& text) {
    auto tagger = std::make_unique<NLTagger>(std::vector<NLTagScheme>{NLTagScheme::lexicalClass});
    tagger->setString(text);
    return tagger;
}

}  // namespace

TextNormalizer& TextNormalizer::shared() {
    // A function-local static is initialised once even when several threads arrive together.
    static TextNormalizer instance;
    return instance;
}

TextNormalizer::TextNormalizer() : TextNormalizer(&linkGrammarTagger) {}

TextNormalizer::TextNormalizer(TaggerFactory makeTagger) : makeTagger_(std::move(makeTagger)) {}

std::string TextNormalizer::normalize(std::string_view text) const { return calling(&veve_normalize, text); }

std::string TextNormalizer::tnNormalize(std::string_view text) const { return calling(&veve_tn_normalize, text); }

std::string TextNormalizer::tnNormalizeSentence(std::string_view text) const {
    return calling(&veve_tn_normalize_sentence, text);
}

MaskedText TextNormalizer::maskAmbiguousWords(std::string_view text) const {
    MaskedText unchanged{std::string(text), {}};
    const std::u32string scalars = Text::scalars(text);
    for (const char32_t scalar : scalars)
        if (scalar >= FIRST_PLACEHOLDER) return unchanged;
    const std::vector<Piece> split = pieces(text);
    // Looking for a candidate word first avoids creating a tagger for texts that have nothing to
    // hide.
    bool any = false;
    for (const Piece& piece : split) any = any || isAmbiguous(piece.text);
    if (!any) return unchanged;

    const std::string whole(text);
    // The tagger gets the whole text because a word's class depends on its neighbours. With an
    // empty factory or a null tagger nothing is hidden.
    std::unique_ptr<NLTagger> tagger = makeTagger_ ? makeTagger_(whole) : nullptr;
    char32_t next = FIRST_PLACEHOLDER;
    MaskedText out;
    for (size_t i = 0; i < split.size(); ++i) {
        if (i > 0) out.masked += ' ';
        const Piece& piece = split[i];
        // The offset refers to the original text, not to the masked one being built. If "period"
        // in "a period of time" is tagged as a noun at offset 2, it becomes U+E000 and restore
        // maps U+E000 to "period".
        const bool hide = isAmbiguous(piece.text) && split.size() > 1 && isScalar(next) && tagger &&
                          isContentTag(tagger->tag(piece.offset, NLTagScheme::lexicalClass));
        if (!hide) {
            out.masked += piece.text;
            continue;
        }
        Text::appendScalar(out.masked, next);
        out.restore.emplace(next, std::string(piece.text));
        ++next;
    }
    return out;
}

std::string TextNormalizer::normalizeMasked(std::string_view text, const std::function<char*(const char*)>& call) const {
    // Cutting at the NUL before masking keeps the masks to the part the library will read.
    const MaskedText masked = maskAmbiguousWords(cString(text));
    const std::optional<std::string> result = taken(call(masked.masked.c_str()));
    // The fallback is the caller's text, not the masked one, so no placeholder can leak out.
    if (!result) return std::string(text);
    return restored(*result, masked.restore);
}

std::string TextNormalizer::normalizeSentence(std::string_view text) const {
    return normalizeMasked(text, [](const char* masked) { return veve_normalize_sentence(masked); });
}

std::string TextNormalizer::normalizeSentence(std::string_view text, uint32_t maxSpanTokens) const {
    return normalizeMasked(text, [maxSpanTokens](const char* masked) {
        return veve_normalize_sentence_with_options(masked, 0, maxSpanTokens, 0);
    });
}

ASRResult TextNormalizer::normalize(const ASRResult& result) const {
    const MaskedText masked = maskAmbiguousWords(cString(result.text));
    // The library is called here directly, not through normalizeMasked(), because a null result
    // must return the original object whole.
    const std::optional<std::string> written = taken(veve_normalize_sentence(masked.masked.c_str()));
    if (!written) return result;
    std::string text = restored(*written, masked.restore);
    // Texts that differ only in composed or decomposed characters count as unchanged, so the
    // result keeps its performance figures.
    if (Text::canonicallyEquivalent(text, result.text)) return result;
    return ASRResult(std::move(text), result.confidence, result.duration, result.processingTime, result.tokenTimings,
                     std::nullopt, result.ctcDetectedTerms, result.ctcAppliedTerms);
}

void TextNormalizer::addRule(std::string_view spoken, std::string_view written) const {
    veve_add_rule(cString(spoken).c_str(), cString(written).c_str());
}

bool TextNormalizer::removeRule(std::string_view spoken) const { return veve_remove_rule(cString(spoken).c_str()) != 0; }

void TextNormalizer::clearRules() const { veve_clear_rules(); }

// Going through uint32_t keeps the count between 0 and 4294967295, never negative.
int64_t TextNormalizer::ruleCount() const { return static_cast<int64_t>(static_cast<uint32_t>(veve_rule_count())); }

std::optional<std::string> TextNormalizer::version() const {
    // This string is only copied, not released as the normalised ones are in taken().
    const char* version = veve_version();
    if (!version) return std::nullopt;
    return std::string(version);
}

}  // namespace aurivox
