/*
 * Builds the log-mel front end with its settings fixed in one place.
 */
#include "aurivox/diarizer/sortformer/detail/SortformerMel.h"

#include <cmath>

namespace aurivox::detail {

AudioMelSpectrogram makeSortformerMel() {
    // ldexp gives exactly 2^-24, which float holds without rounding.
    return AudioMelSpectrogram(16000, 128, 512, 160, 400, AudioMelSpectrogram::defaultPreemph, 1, std::ldexp(1.0f, -24),
                               AudioMelSpectrogram::LogFloorMode::additive, false);
}

}  // namespace aurivox::detail
