/*
 * Builds the error's text at construction from its numeric case, so reordering the enumerators
 * changes the message: bufferTooSmall gives 0, invalidChunkDuration 2.
 */
#include "aurivox/shared/AudioStreamError.h"

#include <string>

namespace aurivox {

AudioStreamError::AudioStreamError(Case errorCase)
    : std::runtime_error("The operation couldn\u2019t be completed. (Aurivox.AudioStreamError error " +
                         std::to_string(static_cast<int>(errorCase)) + ".)"),
      case_(errorCase) {}

}  // namespace aurivox
