/*
 * Maps characters to BERT vocabulary ids and lays them out as fixed-length model input. Loading
 * turns each line's position into an id and passes the finished map to the constructor, which
 * resolves the four special tokens once. Encoding can then use those ids without a lookup, and
 * needs the map only for the characters themselves.
 */
#include "aurivox/tts/zezidudod/g2p/mandarin/MandarinBertTokenizer.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <utility>

#include "aurivox/tts/zezidudod/g2p/mandarin/MandarinBertTokenizerLoadError.h"
#include "platform/foundation/FileError.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Text.h"

namespace aurivox {

namespace {

// The views share the text's storage, so it must outlive them. A final LF yields one more, empty
// line: "a\nb\n" gives "a", "b" and "".
std::vector<std::string_view> linesAtLf(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(start));
            return lines;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

}  // namespace

MandarinBertTokenizer::MandarinBertTokenizer(std::unordered_map<std::string, std::int32_t> vocab)
    : vocab_(std::move(vocab)) {
    // Searches the member, because the parameter has already been moved from by the time the body
    // runs.
    const auto special = [this](const char* token) {
        const auto found = vocab_.find(token);
        if (found == vocab_.end()) throw MandarinBertTokenizerLoadError::missingSpecialToken(token);
        return found->second;
    };
    clsId_ = special("[CLS]");
    sepId_ = special("[SEP]");
    padId_ = special("[PAD]");
    unkId_ = special("[UNK]");
}

MandarinBertTokenizer MandarinBertTokenizer::load(const std::filesystem::path& vocabURL) {
    const std::string text = platform::foundation::FileIO::read(vocabURL);
    if (!platform::foundation::Text::isValidUtf8(text))
        throw platform::foundation::FileError("The file " + vocabURL.string() + " is not valid UTF-8 text");
    const auto lines = linesAtLf(text);
    if (lines.empty()) throw MandarinBertTokenizerLoadError::emptyVocab(vocabURL);
    std::unordered_map<std::string, std::int32_t> vocab;
    constexpr auto lastId = static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());
    // The bound on i keeps the cast to a 32-bit id below from overflowing.
    for (std::size_t i = 0; i < lines.size() && i <= lastId; ++i) {
        std::string_view token = lines[i];
        // The text after a final line break is no line of its own.
        if (token.empty() && i + 1 == lines.size()) break;
        if (!token.empty() && token.back() == '\r') token.remove_suffix(1);
        vocab.insert_or_assign(std::string(token), static_cast<std::int32_t>(i));
    }
    return MandarinBertTokenizer(std::move(vocab));
}

MandarinBertTokenizer::Encoded MandarinBertTokenizer::encode(const std::vector<std::string>& characters,
                                                             int maxLength) const {
    if (maxLength < 2) throw std::invalid_argument("MandarinBertTokenizer: maxLength must be at least 2");
    const std::size_t length = static_cast<std::size_t>(maxLength);
    // Two places are reserved for [CLS] and [SEP]. Without the check above, a maxLength of 1 would
    // make this unsigned subtraction wrap.
    const std::size_t kept = std::min(characters.size(), length - 2);
    Encoded encoded;
    encoded.inputIds.reserve(length);
    encoded.tokenPositionForChar.reserve(kept);
    encoded.inputIds.push_back(clsId_);
    for (std::size_t i = 0; i < kept; ++i) {
        // Recorded before the id is appended, so the current size is the index that id is about to
        // take.
        encoded.tokenPositionForChar.push_back(static_cast<int>(encoded.inputIds.size()));
        const auto found = vocab_.find(characters[i]);
        encoded.inputIds.push_back(found == vocab_.end() ? unkId_ : found->second);
    }
    encoded.inputIds.push_back(sepId_);
    // The ones must be set before padding, while the size still counts real tokens only. Three
    // characters with maxLength 6 give five ones and a zero.
    encoded.attentionMask.assign(encoded.inputIds.size(), 1);
    encoded.inputIds.resize(length, padId_);
    encoded.attentionMask.resize(length, 0);
    encoded.tokenTypeIds.assign(length, 0);
    return encoded;
}

}  // namespace aurivox
