/*
 * Creates the logger on the first call; a local static is initialised once even when several
 * threads arrive together.
 */
#include "aurivox/tts/pockettts/pipeline/PocketTtsSynthesizerLogger.h"

#include "aurivox/shared/LogCategory.h"

namespace aurivox::PocketTtsSynthesizer {

const AppLogger& logger() {
    static const AppLogger instance(LogCategory::pocketTtsSynthesizer);
    return instance;
}

}  // namespace aurivox::PocketTtsSynthesizer
