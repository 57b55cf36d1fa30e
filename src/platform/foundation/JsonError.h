#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>

namespace platform::foundation {

// A JSON text that cannot be parsed, or a member that is missing or of the wrong type
// where one is required. what() names the member. A text that is not JSON carries where the
// parser found it wrong: the line and the column (of characters within that line), both from
// 1, of the last character it read (for a misplaced string, its closing quote).
class JsonError : public std::runtime_error {
public:
    struct Position {
        std::size_t line = 0;
        std::size_t column = 0;

        bool operator==(const Position&) const = default;
    };

    using std::runtime_error::runtime_error;
    JsonError(const std::string& message, Position position) : std::runtime_error(message), position_(position) {}

    const std::optional<Position>& position() const { return position_; }

private:
    std::optional<Position> position_;
};

}  // namespace platform::foundation
