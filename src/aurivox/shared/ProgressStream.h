#pragma once

#include "aurivox/shared/AsyncStream.h"

namespace aurivox {

// A stream of progress fractions from a producer to one consumer at a time (see AsyncStream).
using ProgressStream = AsyncStream<double>;

}  // namespace aurivox
