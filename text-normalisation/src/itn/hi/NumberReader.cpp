#include "itn/hi/NumberReader.h"

#include "itn/hi/cardinal.h"

#include <algorithm>

namespace veve::itn::hi {
namespace {

using Reading = NumberReader::Reading;

constexpr std::string_view SAVA = "\u0938\u0935\u093E";
constexpr std::string_view SADHE = "\u0938\u093E\u0922\u093C\u0947";
constexpr std::string_view DEDH = "\u0921\u0947\u0922\u093C";
constexpr std::string_view DHAI = "\u0922\u093E\u0908";

Reading no_number() { return {}; }
Reading overflowed() { return {std::nullopt, true}; }

Reading add(int64_t a, int64_t b) {
    int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) return overflowed();
    return {sum};
}

Reading multiply(int64_t a, int64_t b) {
    int64_t product = 0;
    if (__builtin_mul_overflow(a, b, &product)) return overflowed();
    return {product};
}

// The value of a split whose words in front read `left` (none: the scale stands first). The
// words are worked out from left to right and the first failure is the answer, so an overflow
// is told apart from a list that is no number exactly as a left-to-right reading tells them.
Reading value_of(const std::optional<Reading>& left, int64_t scale, const std::optional<Reading>& right) {
    Reading multiplier{scale};
    if (left) {
        if (!left->value) return *left;
        multiplier = multiply(*left->value, scale);
        if (!multiplier.value) return multiplier;
    }
    if (!right) return multiplier;
    if (!right->value) return *right;
    return add(*multiplier.value, *right->value);
}

// A leading modifier applied to the value r of the words after it, whose lowest scale word is
// `lowest` (0: none).
Reading modified(std::string_view modifier, const Reading& r, int64_t lowest_scale) {
    if (!r.value) return r;
    const bool scaled = lowest_scale != 0;
    const int64_t lowest = scaled ? lowest_scale : 1;
    if (modifier == DHAI) {
        const Reading with_one = add(*r.value, lowest);
        return with_one.value ? add(*with_one.value, lowest / 2) : with_one;
    }
    if (modifier == SAVA) return add(*r.value, lowest / 4);
    if (modifier == SADHE) return add(*r.value, lowest / 2);
    if (modifier == DEDH) return scaled ? add(*r.value, lowest / 2) : r;
    return scaled ? add(*r.value, -(lowest / 4)) : r;
}

}  // namespace

std::optional<Reading> NumberReader::front_words() const {
    if (front_count_ == 0) return std::nullopt;
    if (front_count_ == 1) return front_value_;
    return no_number();
}

void NumberReader::prepend(std::string_view word) {
    // A modifier counts only in front of other words; inside a list it is no number word.
    if (cardinal::is_modifier(word)) {
        with_modifier_ = empty_ ? no_number() : modified(word, compound(), lowest_scale_);
    } else {
        with_modifier_.reset();
    }
    empty_ = false;
    if (const std::optional<int64_t> scale = cardinal::scale_value(word)) {
        // The splits of no larger scale and the words in front of them now follow this scale word
        // and add to it; a split of the same scale further right comes after its first occurrence.
        std::optional<Reading> after = front_words();
        while (!splits_.empty() && splits_.back().scale <= *scale) {
            after = value_of(after, splits_.back().scale, splits_.back().right);
            splits_.pop_back();
        }
        splits_.push_back({*scale, after});
        front_count_ = 0;
        lowest_scale_ = lowest_scale_ == 0 ? *scale : std::min(lowest_scale_, *scale);
        return;
    }
    if (front_count_ == 0) front_value_ = {cardinal::word_to_value(word)};
    front_count_ = std::min<size_t>(front_count_ + 1, 2);
}

Reading NumberReader::compound() const {
    if (empty_) return no_number();
    std::optional<Reading> value = front_words();
    for (auto split = splits_.rbegin(); split != splits_.rend(); ++split)
        value = value_of(value, split->scale, split->right);
    return *value;
}

Reading NumberReader::number() const { return with_modifier_ ? *with_modifier_ : compound(); }

}  // namespace veve::itn::hi
