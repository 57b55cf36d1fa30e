/*
 * Keeps one set of the two model files and gives each caller a copy.
 */
#include "aurivox/modelnames/CampPlus.h"

#include "aurivox/modelnames/detail/FileSet.h"

namespace aurivox::ModelNames::CampPlus {

std::set<std::string> requiredModels() {
    static const auto names = detail::fileSet({preprocessorFile, modelFile});
    return names;
}

}  // namespace aurivox::ModelNames::CampPlus
