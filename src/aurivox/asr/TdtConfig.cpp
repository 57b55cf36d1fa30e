/*
 * Provides one shared, read-only TdtConfig holding the header's default values.
 */
#include "aurivox/asr/TdtConfig.h"

namespace aurivox {

const TdtConfig& TdtConfig::defaultConfig() {
    static const TdtConfig config;
    return config;
}

}  // namespace aurivox
