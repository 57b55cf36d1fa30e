/*
 * Builds the set of model file names on first use and returns copies of it.
 */
#include "aurivox/modelnames/CTC.h"

#include "aurivox/modelnames/detail/FileSet.h"

namespace aurivox::ModelNames::CTC {

std::set<std::string> requiredModels() {
    static const auto names = detail::fileSet({melSpectrogramPath, audioEncoderPath});
    return names;
}

}  // namespace aurivox::ModelNames::CTC
