#include "platform/accelerate/DFTSetup.h"

#include <fftw3.h>

#include <cstring>
#include <mutex>

namespace platform::accelerate {

namespace {

// FFTW's planner keeps global state; plans are made and destroyed one at a time.
std::mutex& plannerLock() {
    static std::mutex lock;
    return lock;
}

template <typename T>
struct Aligned {
    T* data = nullptr;
    explicit Aligned(std::size_t count) : data(static_cast<T*>(fftwf_malloc(sizeof(T) * count))) {}
    ~Aligned() { fftwf_free(data); }
    Aligned(const Aligned&) = delete;
    Aligned& operator=(const Aligned&) = delete;
};

// power[k] = re² + im² of each interleaved value: a product and a sum, no fused multiply-add
// in any build, so every build gives the same values. Built for AVX-512, AVX2 and the
// baseline, chosen when the program loads.
__attribute__((target_clones("avx512f", "avx2", "default"))) void squaredMagnitudes(const fftwf_complex* values,
                                                                                    float* power, std::size_t count) {
    const float* interleaved = values[0];
    for (std::size_t k = 0; k < count; ++k) {
        const float re = interleaved[2 * k];
        const float im = interleaved[2 * k + 1];
        power[k] = re * re + im * im;
    }
}

// New-array execution needs arrays aligned as the planning arrays were (fftwf_malloc's).
bool aligned(const float* p) { return fftwf_alignment_of(const_cast<float*>(p)) == 0; }

}  // namespace

// Interleaved complex plans: FFTW is markedly faster on them than on split arrays, so split
// data is interleaved on the way in and split again on the way out. The plans are estimated,
// not measured: measuring takes a third of a second per length and gains little here.
struct DFTSetup::Plans {
    explicit Plans(std::size_t n) : realIn(n), complexIn(n), complexOut(n) {}
    ~Plans() {
        std::lock_guard guard(plannerLock());
        if (complex) fftwf_destroy_plan(complex);
        if (real) fftwf_destroy_plan(real);
    }

    Aligned<float> realIn;
    Aligned<fftwf_complex> complexIn;
    Aligned<fftwf_complex> complexOut;
    fftwf_plan complex = nullptr;
    fftwf_plan real = nullptr;
};

std::optional<DFTSetup> DFTSetup::makeForward(std::size_t length) {
    if (length == 0 || length > static_cast<std::size_t>(1) << 30) return std::nullopt;
    auto plans = std::make_unique<Plans>(length);
    if (!plans->realIn.data || !plans->complexIn.data || !plans->complexOut.data) return std::nullopt;
    {
        std::lock_guard guard(plannerLock());
        const int n = static_cast<int>(length);
        plans->complex = fftwf_plan_dft_1d(n, plans->complexIn.data, plans->complexOut.data, FFTW_FORWARD, FFTW_ESTIMATE);
        plans->real = fftwf_plan_dft_r2c_1d(n, plans->realIn.data, plans->complexOut.data, FFTW_ESTIMATE);
    }
    if (!plans->complex || !plans->real) return std::nullopt;
    return DFTSetup(length, std::move(plans));
}

DFTSetup::DFTSetup(std::size_t length, std::unique_ptr<Plans> plans) : length_(length), plans_(std::move(plans)) {}
DFTSetup::DFTSetup(DFTSetup&&) noexcept = default;
DFTSetup& DFTSetup::operator=(DFTSetup&&) noexcept = default;
DFTSetup::~DFTSetup() = default;

void DFTSetup::execute(const float* realIn, const float* imagIn, float* realOut, float* imagOut) {
    const std::size_t n = length_;
    fftwf_complex* in = plans_->complexIn.data;
    for (std::size_t k = 0; k < n; ++k) {
        in[k][0] = realIn[k];
        in[k][1] = imagIn[k];
    }
    fftwf_execute(plans_->complex);
    const fftwf_complex* out = plans_->complexOut.data;
    for (std::size_t k = 0; k < n; ++k) {
        realOut[k] = out[k][0];
        imagOut[k] = out[k][1];
    }
}

void DFTSetup::executeReal(const float* input, float* realOut, float* imagOut) {
    const std::size_t n = length_;
    if (aligned(input)) {
        fftwf_execute_dft_r2c(plans_->real, const_cast<float*>(input), plans_->complexOut.data);
    } else {
        std::memcpy(plans_->realIn.data, input, n * sizeof(float));
        fftwf_execute(plans_->real);
    }
    const fftwf_complex* out = plans_->complexOut.data;
    for (std::size_t k = 0; k <= n / 2; ++k) {
        realOut[k] = out[k][0];
        imagOut[k] = out[k][1];
    }
}

void DFTSetup::executeRealPower(const float* input, float* power) {
    const std::size_t n = length_;
    if (aligned(input)) {
        fftwf_execute_dft_r2c(plans_->real, const_cast<float*>(input), plans_->complexOut.data);
    } else {
        std::memcpy(plans_->realIn.data, input, n * sizeof(float));
        fftwf_execute(plans_->real);
    }
    squaredMagnitudes(plans_->complexOut.data, power, n / 2 + 1);
}

}  // namespace platform::accelerate
