/*
 * Loads a MeCab dictionary and a word list from one folder, then uses both to turn text into
 * phonemes. Construction reads the list into a set and indexes that set. Each phonemize call trims
 * its text and passes it to JapaneseCutlet with the tokenizer and the index, throwing when the
 * input or the result is empty.
 */
#include "aurivox/tts/zezidudod/g2p/japanese/JapaneseG2P.h"

#include "aurivox/tts/zezidudod/ZeziduDodError.h"
#include "aurivox/tts/zezidudod/g2p/japanese/JapaneseCutlet.h"
#include "platform/foundation/FileError.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Text.h"

namespace aurivox {

namespace {

using platform::foundation::Text;

bool isNewline(char32_t scalar) {
    return scalar == U'\n' || scalar == U'\v' || scalar == U'\f' || scalar == U'\r' || scalar == U'\u0085' ||
           scalar == U'\u2028' || scalar == U'\u2029';
}

std::unordered_set<std::string> readWords(const std::filesystem::path& file) {
    const std::string text = platform::foundation::FileIO::read(file);
    // Checked before parsing, so a malformed list stops construction instead of reaching the word
    // set.
    if (!Text::isValidUtf8(text))
        throw platform::foundation::FileError("The file " + file.string() + " is not valid UTF-8 text");
    return JapaneseG2P::parseWords(text);
}

}  // namespace

std::unordered_set<std::string> JapaneseG2P::parseWords(std::string_view text) {
    std::unordered_set<std::string> words;
    std::size_t lineStart = 0;
    const auto endLine = [&](std::size_t lineEnd) {
        if (lineEnd > lineStart) words.insert(Text::trimmedHorizontalWhitespace(text.substr(lineStart, lineEnd - lineStart)));
    };
    for (std::size_t offset = 0; offset < text.size();) {
        const std::size_t start = offset;
        const char32_t scalar = Text::nextScalar(text, offset);
        if (!isNewline(scalar)) continue;
        endLine(start);
        // CR LF is one line end.
        if (scalar == U'\r' && offset < text.size() && text[offset] == '\n') ++offset;
        lineStart = offset;
    }
    // The last line may lack a newline. If the text ends with one, lineStart already equals the
    // size and nothing is added.
    endLine(text.size());
    return words;
}

// Members initialise in the order the header declares them, so dictionaryWords_ must stay declared
// ahead of wordIndex_, which keeps views into its strings.
JapaneseG2P::JapaneseG2P(const std::filesystem::path& directory)
    : tokenizer_(JapaneseMecabDictionary(directory)),
      dictionaryWords_(readWords(directory / "ja_words.txt")),
      wordIndex_(dictionaryWords_) {}

std::string JapaneseG2P::phonemize(std::string_view text) {
    // Held until return or throw, so calls on one object run one at a time.
    const std::lock_guard lock(mutex_);
    const std::string trimmed = Text::trimmed(text);
    if (trimmed.empty()) throw ZeziduDodError::inputProcessingFailed("Japanese G2P received empty text.");
    std::string phonemes = JapaneseCutlet::phonemize(trimmed, tokenizer_, wordIndex_);
    if (phonemes.empty())
        throw ZeziduDodError::inputProcessingFailed("Japanese G2P produced no phonemes for '" + std::string(text) + "'.");
    return phonemes;
}

}  // namespace aurivox
