/*
 * Turns numeral characters into values and UTF-8 bytes into scalars, so that other passes can find
 * numeral runs by byte offset. The predicates all go through value(), which looks in one table
 * built at compile time. decode() and scalar_start_before() both rely on scalar_at(), so forward
 * and backward steps agree on where a malformed byte stands alone. The two run functions hand a
 * predicate to numeral_runs and give back bytes, which callers use directly in substr.
 */
#include "itn/zh/numerals.h"

#include "itn/ScalarValues.h"
#include "itn/numeral_runs.h"

#include <array>
#include <utility>

namespace veve::itn::zh::numerals {
namespace {

// The array size must match the number of pairs: a slot left unfilled would hold U+0000 with the
// value 0.
constexpr std::array<std::pair<char32_t, int64_t>, 35> NUMERALS = {{
    {U'〇', 0},      {U'零', 0},     {U'一', 1},     {U'壹', 1},     {U'二', 2},     {U'两', 2},
    {U'兩', 2},      {U'贰', 2},     {U'貳', 2},     {U'三', 3},     {U'叁', 3},     {U'參', 3},
    {U'四', 4},      {U'肆', 4},     {U'五', 5},     {U'伍', 5},     {U'六', 6},     {U'陆', 6},
    {U'陸', 6},      {U'七', 7},     {U'柒', 7},     {U'八', 8},     {U'捌', 8},     {U'九', 9},
    {U'玖', 9},      {U'十', 10},    {U'拾', 10},    {U'百', 100},   {U'佰', 100},   {U'千', 1000},
    {U'仟', 1000},   {U'万', 10000}, {U'萬', 10000}, {U'亿', 100'000'000}, {U'億', 100'000'000},
}};
constexpr ScalarValues<NUMERALS.size()> VALUES(NUMERALS);

}  // namespace

std::optional<int64_t> value(char32_t scalar) { return VALUES.find(scalar); }

bool is_numeral(char32_t scalar) { return value(scalar).has_value(); }

// Units start at 10, so 九 (9) passes and 十 (10) does not; 零 and 〇 pass with 0.
bool is_digit(char32_t scalar) {
    const std::optional<int64_t> v = value(scalar);
    return v && *v < 10;
}

bool is_large_unit(char32_t scalar) {
    const std::optional<int64_t> v = value(scalar);
    return v && *v >= 10000;
}

char32_t scalar_at(std::string_view text, size_t at, size_t& length) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    length = 1;
    if (lead < 0x80) return lead;
    size_t size = 0;
    char32_t scalar = 0;
    if ((lead & 0xE0) == 0xC0) {
        size = 2;
        scalar = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        size = 3;
        scalar = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        size = 4;
        scalar = lead & 0x07;
    } else {
        return U'\uFFFD';
    }
    // A sequence cut off by the end of the text, or broken by a byte that is no continuation,
    // returns with length still 1, so the caller moves on by one byte only.
    if (at + size > text.size()) return U'\uFFFD';
    for (size_t i = 1; i < size; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return U'\uFFFD';
        scalar = (scalar << 6) | (byte(at + i) & 0x3F);
    }
    length = size;
    return scalar;
}

// After 三 (E4 B8 89) it steps back to E4, whose length 3 reaches `end`. For "a" and a stray 89 it
// reaches "a", whose length 1 falls short, so the answer is end - 1.
size_t scalar_start_before(std::string_view text, size_t end) {
    // Step back over at most three continuation bytes, then check that the lead found really
    // spans up to `end`; otherwise the last byte stands alone.
    size_t start = end - 1;
    while (start > 0 && end - start < 4 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    size_t length = 0;
    scalar_at(text, start, length);
    return start + length == end ? start : end - 1;
}

std::u32string decode(std::string_view text) {
    std::u32string out;
    // scalar_at sets `length` in the body before the step uses it, and it is at least 1, so the
    // loop ends.
    for (size_t at = 0, length = 0; at < text.size(); at += length) out += scalar_at(text, at, length);
    return out;
}

// 三 is U+4E09: the top four bits give E4, the middle six B8 and the last six 89.
void append(std::string& out, char32_t scalar) {
    if (scalar < 0x80) {
        out += static_cast<char>(scalar);
    } else if (scalar < 0x800) {
        out += static_cast<char>(0xC0 | (scalar >> 6));
        out += static_cast<char>(0x80 | (scalar & 0x3F));
    } else if (scalar < 0x10000) {
        out += static_cast<char>(0xE0 | (scalar >> 12));
        out += static_cast<char>(0x80 | ((scalar >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (scalar & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (scalar >> 18));
        out += static_cast<char>(0x80 | ((scalar >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((scalar >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (scalar & 0x3F));
    }
}

size_t trailing_run_start(std::string_view text, bool digits_only) {
    return text.size() - numeral_runs::trailing(text, digits_only ? is_digit : is_numeral).size();
}

size_t leading_run_length(std::string_view text) { return numeral_runs::leading(text, is_numeral).size(); }

}  // namespace veve::itn::zh::numerals
