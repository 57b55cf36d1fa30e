/*
 * Pairs the shared preprocessor with one encoder, picked by an optional precision text.
 */
#include "aurivox/modelnames/SenseVoice.h"

#include "aurivox/modelnames/detail/FileSet.h"

namespace aurivox::ModelNames::SenseVoice {

std::set<std::string> requiredModels() {
    static const auto names = detail::fileSet({preprocessorFile, encoderFile});
    return names;
}

std::set<std::string> requiredModels(std::optional<std::string_view> precision) {
    // An empty optional compares unequal to text, so it reaches the default; so does "INT8", as
    // case counts.
    if (precision == "int8") return detail::fileSet({preprocessorFile, encoderInt8File});
    if (precision == "fp32") return detail::fileSet({preprocessorFile, encoderFp32File});
    return requiredModels();
}

}  // namespace aurivox::ModelNames::SenseVoice
