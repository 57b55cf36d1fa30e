/*
 * Builds the exception for a dictionary parse failure, keeping the place.
 */
#include "aurivox/tts/zezidudod/g2p/mandarin/MandarinPinyinDictLoadError.h"

#include <utility>

namespace aurivox {

// The base is initialised first, so the message reads place before the move.
MandarinPinyinDictLoadError::MandarinPinyinDictLoadError(std::string place)
    : std::runtime_error("Mandarin G2P dict " + place + " is truncated"), place_(std::move(place)) {}

MandarinPinyinDictLoadError MandarinPinyinDictLoadError::truncated(std::string place) {
    return MandarinPinyinDictLoadError(std::move(place));
}

}  // namespace aurivox
