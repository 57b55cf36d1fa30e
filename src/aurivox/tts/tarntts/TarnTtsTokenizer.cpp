/*
 * Loads a token vocabulary from a text file and turns phoneme text into the ids that file assigns.
 * The constructor reads, checks and splits the file, then fills one map and the pad id, and it
 * throws before an object exists if a step fails. Both lookups afterwards only read that map. They
 * differ in how the input is cut, by Unicode scalar or by ready-made token, and in whether unknown
 * tokens are logged.
 */
#include "aurivox/tts/tarntts/TarnTtsTokenizer.h"

#include <exception>
#include <optional>
#include <set>

#include "aurivox/shared/AppLogger.h"
#include "aurivox/shared/LogCategory.h"
#include "aurivox/shared/StringUtils.h"
#include "aurivox/tts/tarntts/TarnTtsError.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/LocalizedDescription.h"
#include "platform/foundation/Text.h"

namespace aurivox {

using platform::foundation::Text;

namespace {

const AppLogger& logger() {
    static const AppLogger instance(LogCategory::tarnTtsTokenizer);
    return instance;
}

// The text's lines: cut at every user-perceived character that is a lone line feed.
std::vector<std::string_view> lines(std::string_view text) {
    std::vector<std::string_view> out;
    const std::vector<size_t> boundaries = Text::characterBoundaries(text);
    size_t lineStart = 0;
    for (size_t i = 0; i + 1 < boundaries.size(); ++i) {
        const size_t begin = boundaries[i];
        // A carriage return with its line feed is one character of two bytes, so the length test
        // leaves the pair inside the line, and the id parsed after the first tab then takes in
        // more than digits and is rejected.
        if (boundaries[i + 1] - begin == 1 && text[begin] == '\n') {
            out.push_back(text.substr(lineStart, begin - lineStart));
            lineStart = boundaries[i + 1];
        }
    }
    // The rest after the last line feed is added even when empty; the constructor skips empty
    // lines, so a final line feed does no harm.
    out.push_back(text.substr(lineStart));
    return out;
}

}  // namespace

TarnTtsTokenizer::TarnTtsTokenizer(const std::filesystem::path& tokensFileURL) {
    std::string text;
    try {
        text = platform::foundation::FileIO::read(tokensFileURL);
    } catch (...) {
        throw TarnTtsError::tokenizerFailed("cannot read " + tokensFileURL.string() + ": " +
                                            platform::foundation::localizedDescription(std::current_exception()));
    }
    if (!Text::isValidUtf8(text)) {
        throw TarnTtsError::tokenizerFailed("cannot read " + tokensFileURL.string() +
                                            ": the file is not valid UTF-8 text");
    }

    for (const std::string_view line : lines(text)) {
        if (line.empty()) continue;
        const size_t tab = line.find('\t');
        // The whole rest after the first tab must be the number, so a second tab makes the line
        // malformed.
        const std::optional<std::int64_t> id =
            tab == std::string_view::npos ? std::nullopt : StringUtils::decimalInteger(line.substr(tab + 1));
        if (!id) throw TarnTtsError::tokenizerFailed("malformed tokens.txt line: " + std::string(line));
        std::string token(line.substr(0, tab));
        // Tested first because emplace would silently keep the earlier id and drop this one.
        if (tokenToId_.contains(token)) throw TarnTtsError::tokenizerFailed("duplicate token: " + token);
        tokenToId_.emplace(std::move(token), *id);
    }
    const auto pad = tokenToId_.find("_");
    if (pad == tokenToId_.end()) throw TarnTtsError::tokenizerFailed("tokens.txt has no pad token '_'");
    padId_ = pad->second;
}

std::vector<std::int64_t> TarnTtsTokenizer::tokenIds(std::string_view phonemes) const {
    std::vector<std::int64_t> ids;
    // The byte count is an upper bound: "tʃ" has three bytes but gives at most two ids.
    ids.reserve(phonemes.size());
    std::set<std::string> skipped;
    std::string scalar;
    // nextScalar moves the offset past the scalar it reads, so the loop has no step of its own.
    for (size_t offset = 0; offset < phonemes.size();) {
        scalar.clear();
        Text::appendScalar(scalar, Text::nextScalar(phonemes, offset));
        if (const auto found = tokenToId_.find(scalar); found != tokenToId_.end()) {
            ids.push_back(found->second);
        } else {
            skipped.insert(scalar);
        }
    }
    if (!skipped.empty()) {
        // UTF-8 byte order is scalar order, so the set lists them ascending.
        std::string message = "Skipped OOV phoneme tokens:";
        for (const auto& token : skipped) {
            message += ' ';
            message += token;
        }
        logger().warning(message);
    }
    return ids;
}

std::vector<std::int64_t> TarnTtsTokenizer::tokenIds(const std::vector<std::string>& tokens) const {
    std::vector<std::int64_t> ids;
    ids.reserve(tokens.size());
    for (const auto& token : tokens) {
        // A dropped token shifts the ids after it, so positions in the result need not match
        // positions in the input.
        if (const auto found = tokenToId_.find(token); found != tokenToId_.end()) ids.push_back(found->second);
    }
    return ids;
}

}  // namespace aurivox
