#pragma once

#include "itn/NumeralTables.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veve::itn {

// The words of a language written with numerals that count nothing (もう一度, 四季, 統一; 一定,
// 一样, 星期三), found in a text so that the passes that write numbers in digits leave their
// numerals as written. A numeral is a number where the language makes it one, so a word is not
// taken where
// - its first numeral follows a numeral, an ASCII digit, 第 or a count (十一样 is 11样, 第一定律
//   第1定律, 六点十分 06:10);
// - the text after its first numerals holds a counter longer than the rest of the word (十分钟
//   counts, 十分重要 does not);
// - a counter follows the numeral that ends it and it is a word without that numeral too (唯一
//   一个), or it begins with the counter of a numeral before it (七時 三十四分);
// - the numerals that end it and those after it read as one number, unless it is a word whose
//   numerals end with it (他说一千七百 is 他说1,700; 星期三十点 is 星期三10点; 唯一一个 唯一1个);
// - it is a word of numerals alone (万一, 千万) beside a numeral;
// - it begins with 之 right after 分, a fraction's numerator (三分之一; 之一 is "one of" elsewhere).
// Of the words that reach over a numeral, the longest is taken, the leftmost of equal ones. Pure
// and thread-safe once built.
class NumeralWords {
public:
    using Belongs = bool (*)(char32_t);
    // Whether a run of numerals reads as one number.
    using Reads = bool (*)(std::string_view);

    // The words, counters and closed words as the build lays them out (itn/numeral_words.h),
    // and the language's numerals and its reading of a run of them.
    NumeralWords(const NumeralTables& tables, Belongs is_numeral, Reads reads);

    static const NumeralWords& japanese();
    static const NumeralWords& chinese();

    // The text with each numeral of its words written as a stand-in character that no pass
    // reads as a numeral (a character of the private use plane 15, which `shown` writes back);
    // nothing where it holds no such word, or already holds a character of that plane, as its
    // own characters could not be told from the stand-ins.
    std::optional<std::string> hidden(std::string_view text) const;
    // The stand-ins of a text `hidden` gave (and the passes then read) written back as the
    // numerals they stand for; all else as it is.
    static std::string shown(std::string_view text);

private:
    struct Characters;
    bool takes(const Characters& text, const std::vector<bool>& kept, size_t begin, size_t end) const;
    size_t counter_at(const Characters& text, size_t at) const;
    bool counting_numeral(const Characters& text, const std::vector<bool>& kept, size_t at) const;
    bool counted_before(const Characters& text, const std::vector<bool>& kept, size_t at) const;

    // The first two characters of every word tell the lengths of the words that start with them:
    // a place where no word starts is passed over without a look into the words.
    const NumeralTables& tables_;
    Belongs is_numeral_;
    Reads reads_;
};

}  // namespace veve::itn
