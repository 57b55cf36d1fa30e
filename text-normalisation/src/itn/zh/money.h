#pragma once

#include <string>
#include <string_view>

// Chinese amounts spoken in numerals before a currency word (三百元, 一百美元, 三点五万元)
// become the currency's symbol and the amount in digits (¥300, US$100, ¥3.5万). Pure and
// thread-safe.
namespace veve::itn::zh::money {

std::string process(std::string_view text);

}  // namespace veve::itn::zh::money
