/*
 * Decides whether a shape satisfies a feature's constraint and puts the accepted shapes into words
 * for error messages. Both methods branch on the constraint's type, and the caller passes in the
 * default shape because the constraint does not hold it.
 */
#include "platform/coreml/MLMultiArrayShapeConstraint.h"

#include <algorithm>

namespace platform::coreml {

namespace {

std::string constraintShapeText(const std::vector<std::int64_t>& shape) {
    std::string text = "[";
    for (std::size_t i = 0; i < shape.size(); ++i) text += (i ? ", " : "") + std::to_string(shape[i]);
    return text + "]";
}

}  // namespace

bool MLMultiArrayShapeConstraint::allows(const std::vector<std::int64_t>& shape,
                                         const std::vector<std::int64_t>& defaultShape) const {
    switch (type) {
        case Type::unspecified: return defaultShape.empty() || shape == defaultShape;
        case Type::enumerated:
            // The default shape is accepted even when the list leaves it out.
            return shape == defaultShape ||
                   std::find(enumeratedShapes.begin(), enumeratedShapes.end(), shape) != enumeratedShapes.end();
        case Type::range:
            // Ranges pair with dimensions by position, so the number of dimensions must match
            // exactly; the default shape plays no part here.
            if (shape.size() != sizeRangeForDimension.size()) return false;
            for (std::size_t k = 0; k < shape.size(); ++k) {
                const auto& range = sizeRangeForDimension[k];
                if (shape[k] < range.lowerBound) return false;
                // Both bounds are inclusive: a range of 1 to 4 takes 4 and refuses 5.
                if (range.upperBound && shape[k] > *range.upperBound) return false;
            }
            return true;
    }
    return false;
}

std::string MLMultiArrayShapeConstraint::describe(const std::vector<std::int64_t>& defaultShape) const {
    switch (type) {
        case Type::unspecified: return defaultShape.empty() ? "any shape" : constraintShapeText(defaultShape);
        case Type::enumerated: {
            std::string text = "one of ";
            for (std::size_t i = 0; i < enumeratedShapes.size(); ++i)
                text += (i ? ", " : "") + constraintShapeText(enumeratedShapes[i]);
            // An empty list leaves just the default shape, so that is what gets reported.
            return enumeratedShapes.empty() ? constraintShapeText(defaultShape) : text;
        }
        case Type::range: {
            std::string text = "[";
            for (std::size_t k = 0; k < sizeRangeForDimension.size(); ++k) {
                const auto& range = sizeRangeForDimension[k];
                // A missing upper bound prints nothing after the dots: 1 to 4 followed by 2 and up
                // reads "[1...4, 2...]".
                text += (k ? ", " : "") + std::to_string(range.lowerBound) + "..." +
                        (range.upperBound ? std::to_string(*range.upperBound) : std::string());
            }
            return text + "]";
        }
    }
    return {};
}

}  // namespace platform::coreml
