/*
 * Maps the element types to their sizes and names, and turns names and numeric codes back into
 * types. Unknown names and codes give none, leaving the caller to choose an error or a default.
 */
#include "platform/coreml/MLMultiArrayDataType.h"

namespace platform::coreml {

std::size_t elementByteCount(MLMultiArrayDataType dataType) {
    switch (dataType) {
        case MLMultiArrayDataType::float16: return 2;
        case MLMultiArrayDataType::float32: return 4;
        case MLMultiArrayDataType::float64: return 8;
        case MLMultiArrayDataType::int32: return 4;
    }
    // Reached only by a value outside the enumerators, which a cast from int can produce.
    return 4;
}

std::string toString(MLMultiArrayDataType dataType) {
    switch (dataType) {
        case MLMultiArrayDataType::float16: return "float16";
        case MLMultiArrayDataType::float32: return "float32";
        case MLMultiArrayDataType::float64: return "float64";
        case MLMultiArrayDataType::int32: return "int32";
    }
    // Such a value is still printable: 7 becomes "code 7".
    return "code " + std::to_string(static_cast<int>(dataType));
}

std::optional<MLMultiArrayDataType> dataTypeNamed(std::string_view name) {
    if (name == "float16") return MLMultiArrayDataType::float16;
    if (name == "float32") return MLMultiArrayDataType::float32;
    // "double" is only read; toString writes "float64". Matching is exact, including case.
    if (name == "float64" || name == "double") return MLMultiArrayDataType::float64;
    if (name == "int32") return MLMultiArrayDataType::int32;
    return std::nullopt;
}

std::optional<MLMultiArrayDataType> dataTypeWithCode(int code) {
    for (auto type : {MLMultiArrayDataType::float16, MLMultiArrayDataType::float32, MLMultiArrayDataType::float64,
                      MLMultiArrayDataType::int32}) {
        // Code 65568 gives float32, while 7 matches nothing.
        if (static_cast<int>(type) == code) return type;
    }
    return std::nullopt;
}

}  // namespace platform::coreml
