#pragma once

#include <vector>

namespace aurivox {

// The Karras noise-level schedule of the style sampler (Karras et al. 2022, eq. 5). The fused
// sampler model evaluates it itself; the host uses it only to know how many noise blocks to send.
class StyleTTS2DiffusionSchedule {
public:
    // numSteps + 1 levels from sigmaMax down to sigmaMin, then 0:
    // σ_i = (a + i / (numSteps − 1) · (b − a))^rho with a = sigmaMax^(1/rho), b = sigmaMin^(1/rho).
    // Fewer than 2 steps throws std::invalid_argument.
    static std::vector<double> karrasSigmas(int numSteps, double sigmaMin, double sigmaMax, double rho);
};

}  // namespace aurivox
