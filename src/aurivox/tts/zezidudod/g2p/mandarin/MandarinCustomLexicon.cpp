/*
 * Builds and searches the table of user readings. Texts come in through parse, load or
 * fromTokenTexts and meet in validated, where parseToken turns each one into a syllable or a
 * checked piece of bopomofo. The constructor then derives the longest key length and the
 * canonical-form index from the entries, and both must agree with them for lookups to work.
 * longestMatch tries ever shorter candidates through find, which compares exact bytes first and
 * the NFC form second. A lexicon is not changed once built: merged makes a new one.
 */
#include "aurivox/tts/zezidudod/g2p/mandarin/MandarinCustomLexicon.h"

#include <algorithm>
#include <unordered_set>

#include "aurivox/tts/zezidudod/ZeziduDodError.h"
#include "aurivox/tts/zezidudod/g2p/mandarin/MandarinBopomofoMap.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Text.h"

namespace aurivox {

using platform::foundation::Text;
using Token = MandarinCustomLexicon::Token;
using CharacterSet = std::unordered_set<std::string>;

namespace {

[[noreturn]] void fail(const std::string& text) {
    throw ZeziduDodError::inputProcessingFailed("MandarinCustomLexicon: " + text);
}

// Characters go in one by one in NFC, so a membership test has to normalize its own character
// first, as validateBopomofo does.
void addCharacters(CharacterSet& set, std::string_view text) {
    for (const std::string& character : Text::characters(text)) set.insert(Text::nfc(character));
}

// The characters of the bopomofo map's initials and finals and the tone digits. The
// punctuation is replaceable, so it is read afresh at each check rather than frozen in here.
const CharacterSet& bopomofoLetters() {
    static const CharacterSet letters = [] {
        CharacterSet set;
        for (const auto& [pinyin, bopomofo] : MandarinBopomofoMap::initialMap()) addCharacters(set, bopomofo);
        for (const auto& [pinyin, symbol] : MandarinBopomofoMap::finalMap()) addCharacters(set, symbol);
        // With the digits in the set, "ㄏ压2" passes whole: ㄏ is an initial, 压 stands for the final
        // "ia" and 2 is a tone. A 0 or a 6 passes only if the allowed punctuation holds it.
        for (const char digit : std::string_view("12345")) set.insert(std::string(1, digit));
        return set;
    }();
    return letters;
}

// The second boundary is the end of the first character. Empty text has no second boundary, hence
// the early return.
std::string firstCharacter(std::string_view text) {
    if (text.empty()) return {};
    return std::string(text.substr(0, Text::characterBoundaries(text)[1]));
}

// A character is white space when its first scalar is.
bool isWhitespace(const std::string& character) {
    size_t offset = 0;
    return Text::isWhitespace(Text::nextScalar(character, offset));
}

// A run of several white-space characters makes no empty field, because a field is stored only
// when something has been gathered. "花儿", two spaces and "hua1" give two fields.
std::vector<std::string> fields(std::string_view line) {
    std::vector<std::string> out;
    std::string field;
    for (std::string& character : Text::characters(line)) {
        if (isWhitespace(character)) {
            if (!field.empty()) out.push_back(std::move(field));
            // The string may just have been moved from, so its content is unspecified until it is
            // cleared.
            field.clear();
        } else {
            field += character;
        }
    }
    if (!field.empty()) out.push_back(std::move(field));
    return out;
}

}  // namespace

Token Token::ofSyllable(MandarinPinyinNormalizer::Syllable syllable) {
    Token token;
    token.kind = Kind::syllable;
    token.syllable = std::move(syllable);
    return token;
}

Token Token::ofBopomofo(std::string text) {
    Token token;
    token.kind = Kind::bopomofo;
    token.bopomofo = std::move(text);
    return token;
}

// Only the member that belongs to the kind is compared; whatever the other one holds does not
// count.
bool Token::operator==(const Token& other) const {
    if (kind != other.kind) return false;
    return kind == Kind::syllable ? syllable == other.syllable : bopomofo == other.bopomofo;
}

const MandarinCustomLexicon& MandarinCustomLexicon::empty() {
    static const MandarinCustomLexicon lexicon;
    return lexicon;
}

MandarinCustomLexicon::MandarinCustomLexicon() = default;

// Everything beyond the entries is derived here, so each way of making a filled lexicon, merged
// included, ends in this constructor. The longest key is measured in characters, the unit in which
// longestMatch counts.
MandarinCustomLexicon::MandarinCustomLexicon(std::unordered_map<std::string, std::vector<Token>> entries)
    : entries_(std::move(entries)) {
    for (const auto& [word, tokens] : entries_) {
        maxKeyCharCount_ = std::max(maxKeyCharCount_, Text::characterCount(word));
        // Two keys of one canonical form can only come from a map built in code; the smaller one
        // is found, whatever the map's order.
        const auto [slot, added] = keyByCanonicalForm_.try_emplace(Text::nfc(word), word);
        if (!added && word < slot->second) slot->second = word;
    }
}

// The map has no fixed order, so when several entries are bad, which one the exception names is
// not determined.
MandarinCustomLexicon MandarinCustomLexicon::fromTokenTexts(
    const std::unordered_map<std::string, std::vector<std::string>>& entries) {
    return validated(TokenTexts(entries.begin(), entries.end()));
}

// The first bad entry throws, so the caller gets either a complete lexicon or none. Entries are
// visited in the order given, which for parse is that of the file.
MandarinCustomLexicon MandarinCustomLexicon::validated(const TokenTexts& entries) {
    std::unordered_map<std::string, std::vector<Token>> converted;
    converted.reserve(entries.size());
    for (const auto& [word, texts] : entries) {
        if (word.empty()) fail("empty word");
        if (texts.empty()) fail("'" + word + "' has no tokens");
        std::vector<Token> tokens;
        tokens.reserve(texts.size());
        for (const std::string& text : texts) tokens.push_back(parseToken(text, word));
        converted.insert_or_assign(word, std::move(tokens));
    }
    return MandarinCustomLexicon(std::move(converted));
}

Token MandarinCustomLexicon::parseToken(std::string_view token, std::string_view word) {
    // Appended rather than joined to a literal: GCC 12 warns falsely of overlapping copies there.
    std::string quotedWord = "'";
    quotedWord.append(word).append("'");
    if (token.empty()) fail(quotedWord + " has an empty token");
    if (firstCharacter(token) == "@") {
        // The first character was compared whole with "@", which is one byte, so cutting one byte
        // removes exactly the marker.
        const std::string_view rest = token.substr(1);
        if (rest.empty()) fail(quotedWord + " has a bare '@' token");
        validateBopomofo(rest, word);
        // Written in the vocabulary's own code points, so a canonically equivalent spelling
        // that passed the check is found in the vocabulary too.
        return Token::ofBopomofo(Text::nfc(rest));
    }
    const auto syllable = MandarinPinyinNormalizer::parseDigitForm(token);
    if (!syllable)
        fail(quotedWord + " has invalid pinyin token '" + std::string(token) +
             "' (expected base+tone-digit, e.g. 'zi4')");
    // A trial encoding finds bases that have the form of a syllable but no bopomofo. For the base
    // "yo" no initial matches and the final map has no "yo", so the token is refused here instead
    // of being dropped with a warning during phonemization.
    if (!MandarinBopomofoMap::encode(syllable->base, syllable->tone, false))
        fail(quotedWord + " token '" + std::string(token) + "' parsed but MandarinBopomofoMap can't encode it");
    // The erhua flag starts out false. Tokens such as "hua1 er2" get it later, when
    // MandarinErhua::merge folds the second syllable into the first.
    return Token::ofSyllable(MandarinPinyinNormalizer::Syllable{syllable->base, syllable->tone, false});
}

// Tests single characters, not their order: a piece passes when each of its characters is a known
// letter, a tone digit or allowed punctuation. The message shows the character as it was written,
// not its NFC form.
void MandarinCustomLexicon::validateBopomofo(std::string_view text, std::string_view word) {
    const auto& letters = bopomofoLetters();
    CharacterSet punctuation;
    for (const std::string& entry : *MandarinBopomofoMap::allowedPunctuation()) addCharacters(punctuation, entry);
    for (const std::string& character : Text::characters(text)) {
        const std::string canonical = Text::nfc(character);
        if (letters.contains(canonical) || punctuation.contains(canonical)) continue;
        std::string message = "'";
        message.append(word).append("' bopomofo token contains char '").append(character);
        fail(message + "' that is not in the v1.1-zh vocab");
    }
}

// Splits the text into lines and words first. Missing tokens and repeated words are caught on the
// way, while the token texts are checked by validated once all lines are split. Empty text is one
// blank line and gives an empty lexicon.
MandarinCustomLexicon MandarinCustomLexicon::parse(std::string_view text) {
    TokenTexts entries;
    CharacterSet seen;  // canonical forms of the words so far
    size_t lineNumber = 0;
    size_t start = 0;
    while (true) {
        const size_t end = text.find('\n', start);
        std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (end != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
        // Counted before blank lines and comments are skipped, so the number in a message is the
        // line's place in the file, starting at 1.
        ++lineNumber;

        // Trimming comes before the "#" test, so an indented comment is still a comment.
        const std::string trimmed = Text::trimmedHorizontalWhitespace(line);
        if (!trimmed.empty() && firstCharacter(trimmed) != "#") {
            std::vector<std::string> parts = fields(trimmed);
            if (parts.size() < 2)
                fail("line " + std::to_string(lineNumber) + " has no tokens: '" + trimmed + "'");
            // The set holds NFC forms, so a word repeated in another canonically equivalent
            // spelling is a duplicate too.
            if (!seen.insert(Text::nfc(parts[0])).second)
                fail("duplicate word '" + parts[0] + "' on line " + std::to_string(lineNumber));
            // The word is taken out before its slot is erased; what remains in parts is just the
            // tokens.
            std::string word = std::move(parts[0]);
            parts.erase(parts.begin());
            entries.emplace_back(std::move(word), std::move(parts));
        }

        // The test for the end comes after the line is handled, so a last line without a newline
        // is read as well.
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return validated(entries);
}

MandarinCustomLexicon MandarinCustomLexicon::load(const std::filesystem::path& file) {
    std::string bytes = platform::foundation::FileIO::read(file);
    if (!Text::isValidUtf8(bytes)) fail("file is not valid UTF-8 at " + file.string());
    // The mark has to go before parsing, which would otherwise read its three bytes as the start
    // of the first line.
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.erase(0, 3);
    return parse(bytes);
}

// Works on copies and leaves both lexicons as they were. The constructor recomputes the longest
// key, so a long word that was replaced no longer counts.
MandarinCustomLexicon MandarinCustomLexicon::merged(const MandarinCustomLexicon& other) const {
    auto entries = entries_;
    auto keys = keyByCanonicalForm_;
    for (const auto& [word, tokens] : other.entries_) {
        // The same word in another spelling gives way to the other lexicon's spelling.
        auto& key = keys[Text::nfc(word)];
        // An empty key means the word is new here. Otherwise the old spelling is erased first;
        // without that, two keys of one canonical form would remain and the smaller one, perhaps
        // the old one, would be found.
        if (!key.empty()) entries.erase(key);
        key = word;
        entries.insert_or_assign(word, tokens);
    }
    return MandarinCustomLexicon(std::move(entries));
}

// The exact lookup spares the normalization in the common case. Each value in the canonical index
// is a key of entries_, so at() finds it. The pointer leads into this lexicon and is valid only as
// long as it lives.
const std::vector<Token>* MandarinCustomLexicon::find(const std::string& word) const {
    if (const auto exact = entries_.find(word); exact != entries_.end()) return &exact->second;
    const auto key = keyByCanonicalForm_.find(Text::nfc(word));
    return key == keyByCanonicalForm_.end() ? nullptr : &entries_.at(key->second);
}

std::optional<MandarinCustomLexicon::Match> MandarinCustomLexicon::longestMatch(
    const std::vector<std::string>& characters, size_t from) const {
    if (entries_.empty() || from >= characters.size()) return std::nullopt;
    // No key is longer than maxKeyCharCount_, so longer candidates need no lookup. With 10
    // characters, from = 2 and a longest key of 4, the lengths tried are 4, 3, 2 and 1.
    const size_t longest = std::min(characters.size() - from, maxKeyCharCount_);
    std::string candidate;
    for (size_t index = from; index < from + longest; ++index) candidate += characters[index];
    // Shorten from the end, one character at a time.
    for (size_t length = longest; length >= 1; --length) {
        if (const auto* tokens = find(candidate)) return Match{length, *tokens};
        // Cuts off the bytes of the last character still in the candidate. Three characters of 3
        // bytes each go from 9 bytes to 6, then to 3.
        candidate.resize(candidate.size() - characters[from + length - 1].size());
    }
    return std::nullopt;
}

// Words are looked up through find, so lexicons whose keys differ only in canonical spelling can
// still be equal.
bool MandarinCustomLexicon::operator==(const MandarinCustomLexicon& other) const {
    if (maxKeyCharCount_ != other.maxKeyCharCount_ || entries_.size() != other.entries_.size()) return false;
    return std::all_of(entries_.begin(), entries_.end(), [&](const auto& entry) {
        const auto* tokens = other.find(entry.first);
        return tokens != nullptr && *tokens == entry.second;
    });
}

}  // namespace aurivox
