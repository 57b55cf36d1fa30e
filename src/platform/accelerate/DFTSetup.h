#pragma once

#include <cstddef>
#include <memory>
#include <optional>

namespace platform::accelerate {

// A forward discrete Fourier transform of one length, planned once (FFTW, single precision)
// and executed any number of times. The transform is unnormalised:
//   X[k] = Σ_j x[j] · e^(−2πi·j·k/n),   k = 0 … n − 1.
// Complex data is split: real parts in one array, imaginary parts in another.
//
// Any length from 1 up is planned (FFTW handles every length; powers of two are fastest).
// Planning happens under one process-wide lock, because FFTW's planner is not re-entrant;
// executing needs no lock. A setup serves one thread at a time (it keeps aligned scratch for
// arrays FFTW cannot use in place); distinct setups are independent.
class DFTSetup {
public:
    // No value for a length of 0 or when FFTW cannot plan the length.
    static std::optional<DFTSetup> makeForward(std::size_t length);

    DFTSetup(DFTSetup&&) noexcept;
    DFTSetup& operator=(DFTSetup&&) noexcept;
    ~DFTSetup();

    std::size_t length() const { return length_; }

    // The full complex transform: length() values read from each input array and written to
    // each output array. Inputs and outputs may be the same arrays; any alignment will do.
    void execute(const float* realIn, const float* imagIn, float* realOut, float* imagOut);

    // The transform of real input (length() values), bins 0 … length()/2 only: exactly what
    // execute() gives in those bins with an all-zero imaginary input, at about half the cost.
    // realOut and imagOut receive length()/2 + 1 values each.
    void executeReal(const float* input, float* realOut, float* imagOut);
    // The power spectrum of real input: power[k] = realOut[k]² + imagOut[k]² for bins
    // 0 … length()/2 of executeReal, in one pass over the transform's output.
    void executeRealPower(const float* input, float* power);

private:
    struct Plans;
    explicit DFTSetup(std::size_t length, std::unique_ptr<Plans> plans);

    std::size_t length_ = 0;
    std::unique_ptr<Plans> plans_;
};

}  // namespace platform::accelerate
