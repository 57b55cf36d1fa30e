/*
 * Caches just the encoder and decoder bundles; unlike the English G2P set, it names no vocabulary
 * file.
 */
#include "aurivox/modelnames/MultilingualG2P.h"

#include "aurivox/modelnames/detail/FileSet.h"

namespace aurivox::ModelNames::MultilingualG2P {

std::set<std::string> requiredModels() {
    static const auto names = detail::fileSet({encoderFile, decoderFile});
    return names;
}

}  // namespace aurivox::ModelNames::MultilingualG2P
