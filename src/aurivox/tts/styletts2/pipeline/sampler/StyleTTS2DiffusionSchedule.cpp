/*
 * Spaces noise levels evenly in sigma^(1/rho) and raises them back, which for rho above 1 crowds
 * the steps towards the low levels.
 */
#include "aurivox/tts/styletts2/pipeline/sampler/StyleTTS2DiffusionSchedule.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace aurivox {

std::vector<double> StyleTTS2DiffusionSchedule::karrasSigmas(int numSteps, double sigmaMin, double sigmaMax,
                                                             double rho) {
    // A single step would make the ramp divide by zero.
    if (numSteps < 2) {
        throw std::invalid_argument("StyleTTS2DiffusionSchedule: at least 2 steps, got " + std::to_string(numSteps));
    }
    const double a = std::pow(sigmaMax, 1.0 / rho);
    const double b = std::pow(sigmaMin, 1.0 / rho);
    std::vector<double> sigmas;
    sigmas.reserve(static_cast<std::size_t>(numSteps) + 1);
    for (int i = 0; i < numSteps; ++i) {
        const double ramp = static_cast<double>(i) / static_cast<double>(numSteps - 1);
        // For sigmas 1 to 9, rho 2 and 3 steps, a = 3 and b = 1 give 9, 4, 1.
        sigmas.push_back(std::pow(a + ramp * (b - a), rho));
    }
    sigmas.push_back(0.0);
    return sigmas;
}

}  // namespace aurivox
