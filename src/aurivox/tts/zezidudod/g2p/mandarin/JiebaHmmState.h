#pragma once

#include <array>
#include <optional>

namespace aurivox {

// The label of one character in jieba's segmentation model: the begin, middle or end of a
// word, or a word of its own. The raw values index every table of the model.
enum class JiebaHmmState : int { begin = 0, middle = 1, end = 2, single = 3 };

namespace JiebaHmmStates {

// B, M, E, S: the order of every table's entries.
inline constexpr std::array<JiebaHmmState, 4> allCases{JiebaHmmState::begin, JiebaHmmState::middle,
                                                       JiebaHmmState::end, JiebaHmmState::single};

constexpr int rawValue(JiebaHmmState state) { return static_cast<int>(state); }

// 0 to 3; none for any other integer.
constexpr std::optional<JiebaHmmState> fromRaw(int raw) {
    if (raw < 0 || raw > 3) return std::nullopt;
    return static_cast<JiebaHmmState>(raw);
}

}  // namespace JiebaHmmStates

}  // namespace aurivox
