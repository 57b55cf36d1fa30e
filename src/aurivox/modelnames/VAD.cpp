/*
 * Caches a set holding the single Silero bundle and returns it by value.
 */
#include "aurivox/modelnames/VAD.h"

#include "aurivox/modelnames/detail/FileSet.h"

namespace aurivox::ModelNames::VAD {

std::set<std::string> requiredModels() {
    static const auto names = detail::fileSet({sileroVadFile});
    return names;
}

}  // namespace aurivox::ModelNames::VAD
