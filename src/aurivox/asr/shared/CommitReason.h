#pragma once

#include <string>

namespace aurivox {

// Why the punctuation commit layer committed text. A punctuation commit carries its mark
// (one character, a whole grapheme cluster); two reasons are equal when they are the same case
// with the same mark.
struct CommitReason {
    enum class Case { punctuation, debounceTimeout, manualCommit, endOfUtterance };

    Case reason;
    std::string mark;  // the punctuation case's mark; empty for the others

    static CommitReason punctuation(std::string mark) { return {Case::punctuation, std::move(mark)}; }
    static CommitReason debounceTimeout() { return {Case::debounceTimeout, {}}; }
    static CommitReason manualCommit() { return {Case::manualCommit, {}}; }
    static CommitReason endOfUtterance() { return {Case::endOfUtterance, {}}; }

    bool operator==(const CommitReason&) const = default;
};

}  // namespace aurivox
