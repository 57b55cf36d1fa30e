/*
 * Answers each question about a model version from its enum value alone, with no changing state.
 * The folder name goes through the repository, and the layer count and hidden size follow from the
 * fused-encoder test, so a new fused version is declared in one place.
 */
#include "aurivox/asr/parakeet/AsrModelVersion.h"

namespace aurivox {

const std::array<AsrModelVersion, 6>& allAsrModelVersions() {
    static const std::array<AsrModelVersion, 6> versions{AsrModelVersion::v2,     AsrModelVersion::v3,
                                                         AsrModelVersion::brisle, AsrModelVersion::vantor,
                                                         AsrModelVersion::tdtCtc110m, AsrModelVersion::tdtJa};
    return versions;
}

// The switch has no default, which lets compilers warn about an unhandled version. The return
// after it serves only values outside the enum.
Repo repo(AsrModelVersion version) {
    switch (version) {
        case AsrModelVersion::v2: return Repo::parakeetV2;
        case AsrModelVersion::v3: return Repo::parakeetV3;
        case AsrModelVersion::brisle: return Repo::parakeetBrisle;
        case AsrModelVersion::vantor: return Repo::parakeetVantor;
        case AsrModelVersion::tdtCtc110m: return Repo::parakeetTdtCtc110m;
        case AsrModelVersion::tdtJa: return Repo::parakeetJa;
    }
    return Repo::parakeetV3;
}

std::string folderName(AsrModelVersion version) { return repo(version).folderName(); }

bool isV3Family(AsrModelVersion version) {
    return version == AsrModelVersion::v3 || version == AsrModelVersion::brisle || version == AsrModelVersion::vantor;
}

bool hasFusedEncoder(AsrModelVersion version) { return version == AsrModelVersion::tdtCtc110m; }

int decoderLayers(AsrModelVersion version) { return hasFusedEncoder(version) ? 1 : 2; }

int blankId(AsrModelVersion version) {
    // Indexed by the enum's numeric value, so entries must keep the declaration order: v3 is 1 and
    // reads 8192, tdtJa is 5 and reads 3072.
    static constexpr std::array<int, 6> table{1024, 8192, 8192, 8192, 1024, 3072};
    return table[static_cast<std::size_t>(version)];
}

int encoderHiddenSize(AsrModelVersion version) { return hasFusedEncoder(version) ? 512 : 1024; }

}  // namespace aurivox
