#pragma once

#include <stdexcept>
#include <string>

namespace aurivox {

// The Cohere front end could not be built: its transform of nFFT points could not be planned.
// what() is "FFT setup failed for n=<nFFT>".
class CohereMelSpectrogramError : public std::runtime_error {
public:
    explicit CohereMelSpectrogramError(long long nFFT);

    long long nFFT() const { return nFFT_; }

private:
    long long nFFT_;
};

}  // namespace aurivox
