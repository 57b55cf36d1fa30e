#pragma once

#include "itn/NumeralTables.h"

#include <span>
#include <string_view>

// The Japanese and Chinese words written with numerals that count nothing (もう一度, 一緒, 四季,
// 統一; 一定, 一样, 星期三, 万无一失), and the counters and measure words a numeral counts before
// (人, 個, 時間; 个, 本, 分钟), and the words whose numerals end with them though numerals follow
// (星期三 before 十点; elsewhere the numerals ending a word run on into those after it). The words come from mecab-ipadic's entries with their parts of
// speech and from jieba's dictionary, less their numbers and counts, and from our own lists
// (data/japanese_numeral_words.txt, data/chinese_numeral_words.txt). Written by the build
// (tools/numeral_words.py); constant data in the program image, UTF-8, each word of two to eight
// characters.
namespace veve::itn::numeral_words {

std::span<const std::string_view> japanese_words();
std::span<const std::string_view> japanese_counters();
std::span<const std::string_view> japanese_closed();
std::span<const std::string_view> chinese_words();
std::span<const std::string_view> chinese_counters();
std::span<const std::string_view> chinese_closed();
// The same lists with their indexes.
const NumeralTables& japanese_tables();
const NumeralTables& chinese_tables();

}  // namespace veve::itn::numeral_words
