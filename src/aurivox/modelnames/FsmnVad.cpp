/*
 * Lists both compiled bundles from a function-local static, which C++ initialises once even under
 * concurrent calls.
 */
#include "aurivox/modelnames/FsmnVad.h"

#include "aurivox/modelnames/detail/FileSet.h"

namespace aurivox::ModelNames::FsmnVad {

std::set<std::string> requiredModels() {
    static const auto names = detail::fileSet({preprocessorFile, scorerFile});
    return names;
}

}  // namespace aurivox::ModelNames::FsmnVad
