/*
 * Reads an equation piece by piece, from left to right. parse first sets each operator off with
 * spaces, so that splitting at white space yields operators, numbers and words as separate pieces,
 * and then joins their spoken forms with single spaces. One piece it can't read rejects the whole
 * span.
 */
#include "tn/en/math.h"

#include "ascii.h"
#include "text.h"
#include "tn/en/mod.h"

#include <array>
#include <vector>

namespace veve::tn::en::math {
namespace {

struct Operator {
    char symbol;
    std::string_view word;
};

constexpr std::array<Operator, 5> OPERATORS{{
    {'+', "plus"},
    {'-', "minus"},
    {'*', "times"},
    {'/', "divided by"},
    {'=', "equals"},
}};

const Operator* operator_of(char c) {
    for (const Operator& op : OPERATORS)
        if (op.symbol == c) return &op;
    return nullptr;
}

}  // namespace

std::optional<std::string> parse(std::string_view span) {
    const std::string_view text = text::trim_view(span);
    if (text.find('=') == std::string_view::npos) return std::nullopt;
    std::string spaced;
    for (const char c : text) {
        // "2+2=4" becomes "2 + 2 = 4"; the doubled spaces in an already spaced "x = y" vanish in
        // the split.
        if (operator_of(c)) {
            spaced += ' ';
            spaced += c;
            spaced += ' ';
        } else {
            spaced += c;
        }
    }
    std::string out;
    for (const std::string& piece : text::split_white_space(spaced)) {
        std::string word;
        if (const Operator* op = piece.size() == 1 ? operator_of(piece.front()) : nullptr) {
            word = op->word;
        } else if (ascii::is_digits(piece)) {
            const std::optional<int64_t> value = ascii::parse_int64(piece);
            // A number beyond 64 bits gives no reading.
            if (!value) return std::nullopt;
            word = number_to_words(*value);
        } else if (ascii::is_letters(piece)) {
            word = piece;
        } else {
            // Mixed pieces such as "2.5" or "x2" end up here.
            return std::nullopt;
        }
        if (!out.empty()) out += ' ';
        out += word;
    }
    return out;
}

}  // namespace veve::tn::en::math
