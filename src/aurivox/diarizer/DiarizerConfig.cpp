/*
 * Keeps one shared, constant default configuration, built on first use.
 */
#include "aurivox/diarizer/DiarizerConfig.h"

namespace aurivox {

const DiarizerConfig& DiarizerConfig::defaultConfig() {
    static const DiarizerConfig config;
    return config;
}

}  // namespace aurivox
