#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace aurivox {

// The label set of the g2pW polyphone model and the candidate labels of each polyphonic
// character, read from "POLYPHONIC_CHARS.txt". A value: immutable once built, shared read-only.
//
// The text holds one "<character><spaces or tabs><label>" pair a line; lines end at CR or LF,
// are trimmed of horizontal white space, and empty lines and lines beginning with "#" are
// skipped. A label is the rest of the line (inner spaces included): standard bopomofo with
// the tone marks ˊ ˇ ˋ ˙ (no mark for tone 1). A character may have several lines.
//
// `labels` holds every distinct label sorted ascending by code point; a label's position there
// is the model's class index. `candidatesByChar` gives each character's label indices in file
// order, without repeats.
class MandarinPolyphoneCatalog {
public:
    // Throws MandarinPolyphoneCatalogLoadError (malformed) at the first bad line. Ill-formed
    // UTF-8 is read as U+FFFD.
    explicit MandarinPolyphoneCatalog(std::string_view text);

    // Reads the file as UTF-8 text, then parses it. Read failures (FileError, also for a file
    // that is not valid UTF-8) are passed on.
    static MandarinPolyphoneCatalog load(const std::filesystem::path& file);

    // The character's label indices; null when it is not in the catalog. The pointer lives as
    // long as the catalog.
    const std::vector<int>* candidates(std::string_view character) const;
    // The label at an index; none when out of range.
    std::optional<std::string> bopomofo(int label) const;
    // toneDigitForm of the label at an index; none when out of range.
    std::optional<std::string> bopomofoDigitForm(int label) const;

    // The label with its tone mark as a digit: a final ˊ ˇ ˋ ˙ becomes 2, 3, 4, 5; a label
    // without one gets 1 appended. The empty label stays empty.
    static std::string toneDigitForm(std::string_view label);

    // Every polyphonic character, in order of first appearance.
    const std::vector<std::string>& chars() const { return chars_; }
    const std::vector<std::string>& labels() const { return labels_; }
    const std::unordered_map<std::string, std::vector<int>>& candidatesByChar() const { return candidatesByChar_; }
    // Each character's position in chars().
    const std::unordered_map<std::string, int>& charIndex() const { return charIndex_; }

    bool operator==(const MandarinPolyphoneCatalog&) const = default;

private:
    std::vector<std::string> chars_;
    std::vector<std::string> labels_;
    std::unordered_map<std::string, std::vector<int>> candidatesByChar_;
    std::unordered_map<std::string, int> charIndex_;
};

}  // namespace aurivox
