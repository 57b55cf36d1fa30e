#pragma once

#include <array>
#include <string>

#include "aurivox/Repo.h"

namespace aurivox {

// The six Parakeet token-and-duration transducer model versions, in this order. Every
// property is a pure function of the version.
enum class AsrModelVersion {
    v2,
    v3,
    brisle,
    vantor,
    tdtCtc110m,
    tdtJa,
};

// Every version in declaration order.
const std::array<AsrModelVersion, 6>& allAsrModelVersions();

// The repository the version's files come from (parakeetV2, parakeetV3, parakeetBrisle,
// parakeetVantor, parakeetTdtCtc110m, parakeetJa); its folder name is the version's folder.
Repo repo(AsrModelVersion version);
// The version's folder under the models root ("parakeet-tdt-0.6b-v3", ...).
std::string folderName(AsrModelVersion version);
// True for v3, brisle and vantor.
bool isV3Family(AsrModelVersion version);
// True for tdtCtc110m only: its preprocessor holds the encoder.
bool hasFusedEncoder(AsrModelVersion version);
// 1 for tdtCtc110m, 2 otherwise.
int decoderLayers(AsrModelVersion version);
// 1024, 8192, 8192, 8192, 1024, 3072.
int blankId(AsrModelVersion version);
// 512 for tdtCtc110m, 1024 otherwise.
int encoderHiddenSize(AsrModelVersion version);

}  // namespace aurivox
