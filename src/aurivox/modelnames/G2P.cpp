/*
 * Caches two compiled model bundles together with one plain JSON file, and returns copies.
 */
#include "aurivox/modelnames/G2P.h"

#include "aurivox/modelnames/detail/FileSet.h"

namespace aurivox::ModelNames::G2P {

std::set<std::string> requiredModels() {
    static const auto names = detail::fileSet({encoderFile, decoderFile, vocabularyFile});
    return names;
}

}  // namespace aurivox::ModelNames::G2P
