/*
 * Builds the one-name set on the first call and hands every caller a copy.
 */
#include "aurivox/modelnames/SelvixS1Forms.h"

#include "aurivox/modelnames/detail/FileSet.h"

namespace aurivox::ModelNames::SelvixS1Forms {

std::set<std::string> requiredModels() {
    static const auto names = detail::fileSet({modelFile});
    return names;
}

}  // namespace aurivox::ModelNames::SelvixS1Forms
