/*
 * Joins three fixed file names with the encoder and decoder that the precision selects, so the set
 * is built anew on each call.
 */
#include "aurivox/modelnames/Canary.h"

#include "aurivox/modelnames/detail/FileSet.h"

namespace aurivox::ModelNames::Canary {

std::set<std::string> requiredModels(CanaryPrecision precision) {
    auto names = detail::fileSet({preprocessorFile, projectionFile, vocabularyFile});
    names.insert(std::string(precision.encoderStem()) + ".mlmodelc");
    names.insert(std::string(precision.decoderStem()) + ".mlmodelc");
    return names;
}

}  // namespace aurivox::ModelNames::Canary
