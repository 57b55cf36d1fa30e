/*
 * Parses the text of polyphonic characters into label tables and answers lookups on them. The
 * constructor works in two phases: it reads the lines, giving characters their positions and
 * gathering labels as strings, then sorts the labels and turns the strings into indices, because
 * an index is known once all labels have been seen. The load function puts a strict UTF-8 check in
 * front of that constructor. An index from candidates is what bopomofo and bopomofoDigitForm
 * accept, so it has meaning for its own catalog.
 */
#include "aurivox/tts/zezidudod/g2p/mandarin/MandarinPolyphoneCatalog.h"

#include <algorithm>
#include <array>
#include <utility>

#include "aurivox/tts/zezidudod/g2p/mandarin/MandarinPolyphoneCatalogLoadError.h"
#include "platform/foundation/FileError.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Text.h"

namespace aurivox {

namespace {

using platform::foundation::Text;

// The loop runs one step past the last byte so that a final line without a line end is still
// stored. Empty stretches are dropped, which also keeps CR LF from yielding an extra line. The
// views point into the caller's text, which must outlive them.
std::vector<std::string_view> linesAtCrOrLf(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '\r' || text[i] == '\n') {
            if (i > start) lines.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return lines;
}

bool isSeparator(char c) { return c == ' ' || c == '\t'; }

}  // namespace

MandarinPolyphoneCatalog::MandarinPolyphoneCatalog(std::string_view input) {
    const std::string text = Text::isValidUtf8(input) ? std::string(input) : Text::fromScalars(Text::scalars(input));
    // Runs parallel to chars_: a position stored in charIndex_ is valid in both, so the two must
    // grow together.
    std::vector<std::pair<std::string, std::vector<std::string>>> readings;  // in order of first appearance
    std::vector<std::string> allLabels;
    for (const std::string_view raw : linesAtCrOrLf(text)) {
        const std::string line = Text::trimmedHorizontalWhitespace(raw);
        if (line.empty() || line.front() == '#') continue;
        const auto separator = std::find_if(line.begin(), line.end(), isSeparator);
        if (separator == line.end())
            throw MandarinPolyphoneCatalogLoadError::malformed("expected '<hanzi><sep><bopomofo>', got '" + line + "'");
        const std::string character(line.begin(), separator);
        const auto rest = std::find_if_not(separator, line.end(), isSeparator);
        const std::string label = Text::trimmedHorizontalWhitespace(std::string(rest, line.end()));
        if (Text::characterCount(character) != 1)
            throw MandarinPolyphoneCatalogLoadError::malformed("expected single hanzi in column 1, got '" + character +
                                                               "'");
        if (label.empty()) throw MandarinPolyphoneCatalogLoadError::malformed("empty bopomofo for '" + character + "'");

        // An existing entry is kept, so a repeated character gets its first position back and its
        // new label joins the earlier ones.
        const auto [found, added] = charIndex_.emplace(character, static_cast<int>(chars_.size()));
        if (added) {
            chars_.push_back(character);
            readings.emplace_back(character, std::vector<std::string>{});
        }
        readings[static_cast<std::size_t>(found->second)].second.push_back(label);
        allLabels.push_back(label);
    }

    // std::string compares bytes as unsigned, which for UTF-8 equals code point order. File labels
    // b, a, b become labels_ {a, b}, and a character that listed them in that order gets the
    // candidates {1, 0}.
    std::sort(allLabels.begin(), allLabels.end());
    allLabels.erase(std::unique(allLabels.begin(), allLabels.end()), allLabels.end());
    labels_ = std::move(allLabels);
    for (auto& [character, labels] : readings) {
        std::vector<int> indices;
        for (const std::string& label : labels) {
            // The search always hits, since labels_ was built from these same strings.
            const auto at = std::lower_bound(labels_.begin(), labels_.end(), label);
            const auto index = static_cast<int>(at - labels_.begin());
            if (std::find(indices.begin(), indices.end(), index) == indices.end()) indices.push_back(index);
        }
        candidatesByChar_.emplace(character, std::move(indices));
    }
}

MandarinPolyphoneCatalog MandarinPolyphoneCatalog::load(const std::filesystem::path& file) {
    const std::string text = platform::foundation::FileIO::read(file);
    // Checked here because the constructor would replace ill-formed bytes instead of failing.
    if (!Text::isValidUtf8(text))
        throw platform::foundation::FileError("The file " + file.string() + " is not valid UTF-8 text");
    return MandarinPolyphoneCatalog(text);
}

const std::vector<int>* MandarinPolyphoneCatalog::candidates(std::string_view character) const {
    const auto found = candidatesByChar_.find(std::string(character));
    return found == candidatesByChar_.end() ? nullptr : &found->second;
}

std::optional<std::string> MandarinPolyphoneCatalog::bopomofo(int label) const {
    if (label < 0 || static_cast<std::size_t>(label) >= labels_.size()) return std::nullopt;
    return labels_[static_cast<std::size_t>(label)];
}

std::optional<std::string> MandarinPolyphoneCatalog::bopomofoDigitForm(int label) const {
    const auto text = bopomofo(label);
    if (!text) return std::nullopt;
    return toneDigitForm(*text);
}

std::string MandarinPolyphoneCatalog::toneDigitForm(std::string_view label) {
    if (label.empty()) return {};
    static constexpr std::array<std::pair<std::string_view, char>, 4> marks{
        {{"ˊ", '2'}, {"ˇ", '3'}, {"ˋ", '4'}, {"˙", '5'}}};
    // The mark is cut by its byte length, as it takes two bytes in UTF-8: "ㄇㄚˇ" gives "ㄇㄚ3", while
    // "ㄇㄚ" matches no mark and gives "ㄇㄚ1".
    const std::string last = Text::suffix(label, 1);
    for (const auto& [mark, digit] : marks) {
        if (last == mark) return std::string(label.substr(0, label.size() - last.size())) + digit;
    }
    return std::string(label) + '1';
}

}  // namespace aurivox
