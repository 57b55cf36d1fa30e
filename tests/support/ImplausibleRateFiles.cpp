/*
 * Writes one WAV and one CAF for each of two extreme declared rates.
 */
#include "support/ImplausibleRateFiles.h"

#include <string>

#include "support/DeclaredRateCaf.h"
#include "support/DeclaredRateWav.h"

namespace mirelo::testing {

std::vector<std::filesystem::path> ImplausibleRateFiles::write(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    // The paths come back as declared-1-hz.wav, declared-1-hz.caf, then the same pair for 800000,
    // each written with 3000.
    for (const std::uint32_t rate : {1u, 800000u}) {
        const std::string stem = "declared-" + std::to_string(rate) + "-hz";
        files.push_back(folder / (stem + ".wav"));
        DeclaredRateWav::write(files.back(), rate, 3000);
        files.push_back(folder / (stem + ".caf"));
        DeclaredRateCaf::write(files.back(), rate, 3000);
    }
    return files;
}

}  // namespace mirelo::testing
