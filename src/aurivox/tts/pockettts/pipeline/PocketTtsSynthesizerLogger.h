#pragma once

#include "aurivox/shared/AppLogger.h"

namespace aurivox::PocketTtsSynthesizer {

// The synthesizer's one logger (category "PocketTtsSynthesizer"), shared by its functions.
const AppLogger& logger();

}  // namespace aurivox::PocketTtsSynthesizer
