#include "itn/numeral_runs.h"

#include <cstddef>

namespace veve::itn::numeral_runs {
namespace {

constexpr size_t NUMERAL_BYTES = 3;

}  // namespace

char32_t three_byte_scalar(std::string_view text) {
    if (text.size() < NUMERAL_BYTES) return 0;
    const auto b0 = static_cast<unsigned char>(text[0]);
    const auto b1 = static_cast<unsigned char>(text[1]);
    const auto b2 = static_cast<unsigned char>(text[2]);
    if ((b0 & 0xF0) != 0xE0 || (b1 & 0xC0) != 0x80 || (b2 & 0xC0) != 0x80) return 0;
    return static_cast<char32_t>(((b0 & 0x0F) << 12) | ((b1 & 0x3F) << 6) | (b2 & 0x3F));
}

std::string_view trailing(std::string_view text, Belongs belongs) {
    size_t start = text.size();
    while (start >= NUMERAL_BYTES && belongs(three_byte_scalar(text.substr(start - NUMERAL_BYTES))))
        start -= NUMERAL_BYTES;
    return text.substr(start);
}

std::string_view leading(std::string_view text, Belongs belongs) {
    size_t end = 0;
    while (belongs(three_byte_scalar(text.substr(end)))) end += NUMERAL_BYTES;
    return text.substr(0, end);
}

}  // namespace veve::itn::numeral_runs
