#pragma once

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <optional>
#include <string_view>
#include <vector>

namespace aurivox {

struct StringUtils {
    // The whole text as a base-10 64-bit signed integer: an optional single "+" or "-", then
    // one or more ASCII digits and nothing else, the value in range ("007" is 7, "+3" is 3).
    // None for anything else ("1.5", " 4", "40 ", "+", "").
    static std::optional<std::int64_t> decimalInteger(std::string_view text);

    // The whole text as a 32-bit float read the way strtof reads it in the POSIX locale
    // ("+1.5", "1e1", "0x1p3", "inf", "nan" all count), the conversion using up every byte.
    // None for an empty text, one that begins with white space (space, tab, line feed,
    // vertical tab, form feed, carriage return) or holds a NUL, and one with anything left
    // over after the number ("1.5x", "1.5 ").
    static std::optional<float> posixFloat(std::string_view text);

    // The whole text as a decimal number, read into a 32-bit float: an optional "+" or "-",
    // digits with at most one "." among them (at least one digit), then optionally "e" or "E",
    // an optional sign and one or more digits ("1.5", ".5", "5.", "-2e-3"). None for anything
    // else ("inf", "nan", "0x1p3", " 1", "1 ", "") and for a value beyond the float's range.
    static std::optional<float> decimalFloat(std::string_view text);

    // The edit distance of two texts over user-perceived characters (extended grapheme
    // clusters, equal when canonically equivalent): "e" + U+0301 and "é" are at distance 0.
    static int levenshteinDistance(std::string_view a, std::string_view b);

    // The least number of single-element insertions, deletions and substitutions (each
    // costing 1) that turn `a` into `b`. Wagner-Fischer dynamic programming, keeping two rows
    // of the (m+1) x (n+1) table: O(m n) time, O(n) memory.
    template <typename T>
    static int levenshteinDistance(const std::vector<T>& a, const std::vector<T>& b) {
        const size_t m = a.size();
        const size_t n = b.size();
        if (m == 0) return static_cast<int>(n);
        if (n == 0) return static_cast<int>(m);
        std::vector<int> above(n + 1);
        std::vector<int> row(n + 1);
        std::iota(above.begin(), above.end(), 0);
        for (size_t i = 1; i <= m; ++i) {
            row[0] = static_cast<int>(i);
            for (size_t j = 1; j <= n; ++j) {
                const int substitution = above[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
                row[j] = std::min({above[j] + 1, row[j - 1] + 1, substitution});
            }
            std::swap(above, row);
        }
        return above[n];
    }

private:
    struct BytesTag {};
    // The distance over bytes, for texts whose bytes are their characters.
    static int levenshteinDistance(std::string_view a, std::string_view b, BytesTag);
    // The same for ASCII texts, the first of 1 to 64 bytes, a column of the table at a time.
    static int bitParallelDistance(std::string_view a, std::string_view b);
};

}  // namespace aurivox
