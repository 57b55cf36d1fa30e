/*
 * Collects the four model bundles once and hands each caller its own copy of the set.
 */
#include "aurivox/modelnames/TDTJa.h"

#include "aurivox/modelnames/detail/FileSet.h"

namespace aurivox::ModelNames::TDTJa {

std::set<std::string> requiredModels() {
    static const auto names = detail::fileSet({preprocessorFile, encoderFile, decoderFile, jointFile});
    return names;
}

}  // namespace aurivox::ModelNames::TDTJa
