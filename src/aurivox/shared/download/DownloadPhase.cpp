/*
 * Builds the phase values of a download, each factory setting just the fields that belong to its
 * kind and storing counts and names as given, without checks.
 */
#include "aurivox/shared/download/DownloadPhase.h"

namespace aurivox {

DownloadPhase DownloadPhase::downloading(int completedFiles, int totalFiles) {
    DownloadPhase phase(Kind::downloading);
    phase.completedFiles_ = completedFiles;
    phase.totalFiles_ = totalFiles;
    return phase;
}

DownloadPhase DownloadPhase::compiling(std::string modelName) {
    DownloadPhase phase(Kind::compiling);
    phase.modelName_ = std::move(modelName);
    return phase;
}

DownloadPhase DownloadPhase::listing() { return DownloadPhase(Kind::listing); }

}  // namespace aurivox
