/*
 * Serves two capacities from two sets, each built on first use and copied out to the caller.
 */
#include "aurivox/modelnames/ChatterboxWisp.h"

#include "aurivox/modelnames/detail/FileSet.h"

namespace aurivox::ModelNames::ChatterboxWisp {

std::set<std::string> requiredModels() {
    static const auto names = detail::fileSet({prefillFile, decodeFile, flowFile, vocoderFile});
    return names;
}

std::set<std::string> requiredModels(ChatterboxWispOutputCapacity capacity) {
    if (capacity == ChatterboxWispOutputCapacity::extended) {
        static const auto names = detail::fileSet({prefillFile, decodeFile, flowFileExtended, vocoderFileExtended});
        return names;
    }
    // Any capacity other than extended lands here and gets the N500 flow and T1000 vocoder.
    return requiredModels();
}

}  // namespace aurivox::ModelNames::ChatterboxWisp
