#pragma once

#include "aurivox/shared/AudioMelSpectrogram.h"

namespace aurivox::detail {

// The Sortformer diarizers' log-mel front end: the package's default construction (16 kHz,
// 128 bands, 512-point transform, 400-sample symmetric window, 160-sample hop, pre-emphasis
// 0.97, additive floor 2^-24).
AudioMelSpectrogram makeSortformerMel();

}  // namespace aurivox::detail
