#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform::coreml {

// Which shapes a model accepts for one multi-array input beyond its default shape: a fixed
// list (enumerated), or a range per dimension.
struct MLMultiArrayShapeConstraint {
    enum class Type {
        unspecified,  // only the default shape (any shape when the description gives none)
        enumerated,
        range,
    };

    // Inclusive bounds of one dimension; no upper bound means unbounded.
    struct SizeRange {
        std::int64_t lowerBound = 0;
        std::optional<std::int64_t> upperBound;
    };

    Type type = Type::unspecified;
    std::vector<std::vector<std::int64_t>> enumeratedShapes;
    std::vector<SizeRange> sizeRangeForDimension;

    // Whether a shape is accepted, given the feature's default shape.
    bool allows(const std::vector<std::int64_t>& shape, const std::vector<std::int64_t>& defaultShape) const;

    // The accepted shapes in words, for error messages.
    std::string describe(const std::vector<std::int64_t>& defaultShape) const;
};

}  // namespace platform::coreml
