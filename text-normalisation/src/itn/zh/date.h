#pragma once

#include <string>
#include <string_view>

// Chinese dates to digits: 纪元 becomes 公元, years before 年 are read digit by digit
// (二〇〇八年 to 2008年), months and days before 月 and 日 as numbers (十二月 to 12月). Pure and
// thread-safe.
namespace veve::itn::zh::date {

// The numerals right before every `suffix` read as one number in plain digits; a run that is no
// number stays as written.
std::string process_suffix(std::string_view text, std::string_view suffix);

std::string process(std::string_view text);

}  // namespace veve::itn::zh::date
