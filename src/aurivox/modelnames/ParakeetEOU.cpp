/*
 * Caches three bundles and the vocabulary under names that do not depend on the chunk length.
 */
#include "aurivox/modelnames/ParakeetEOU.h"

#include "aurivox/modelnames/detail/FileSet.h"

namespace aurivox::ModelNames::ParakeetEOU {

std::set<std::string> requiredModels() {
    static const auto names = detail::fileSet({encoderFile, decoderFile, jointFile, vocab});
    return names;
}

}  // namespace aurivox::ModelNames::ParakeetEOU
