/*
 * Compares the forward transform with a slow direct sum, and then its variants with one another:
 * real input, power only, arrays off alignment and arrays transformed in place. The complex result
 * is checked first and then serves as the reference for the rest. Nothing is scaled by the length.
 * Comparisons with the direct sum allow a tolerance, but a change of memory layout must give
 * identical floats.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <random>
#include <vector>

#include "platform/accelerate/DFTSetup.h"

using platform::accelerate::DFTSetup;

namespace {

// The textbook O(n²) transform in double precision, as the reference.
std::vector<std::complex<double>> naiveDFT(const std::vector<float>& re, const std::vector<float>& im) {
    const std::size_t n = re.size();
    std::vector<std::complex<double>> out(n);
    for (std::size_t k = 0; k < n; ++k) {
        std::complex<double> sum = 0;
        for (std::size_t j = 0; j < n; ++j) {
            // The factor repeats every n steps, so j · k is reduced first to keep the angle within
            // one turn, where it is most precise: for n = 1024 and j = k = 1023 the product
            // 1046529 becomes 1.
            const double angle = -2 * std::numbers::pi * static_cast<double>((j * k) % n) / static_cast<double>(n);
            sum += std::complex<double>(re[j], im[j]) * std::polar(1.0, angle);
        }
        out[k] = sum;
    }
    return out;
}

// The seed fixes the values, so real and imaginary parts differ from each other but are the same
// in every run.
std::vector<float> dftSetupNoise(std::size_t n, unsigned seed) {
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> uniform(-1, 1);
    std::vector<float> v(n);
    for (auto& x : v) x = uniform(generator);
    return v;
}

class DFTLength : public ::testing::TestWithParam<std::size_t> {};

TEST_P(DFTLength, MatchesTheTextbookTransformUnnormalised) {
    const std::size_t n = GetParam();
    auto setup = DFTSetup::makeForward(n);
    // makeForward may give nothing, as it does for length 0, so the test has to stop here before
    // the result is dereferenced.
    ASSERT_TRUE(setup);
    EXPECT_EQ(setup->length(), n);
    const auto re = dftSetupNoise(n, 1), im = dftSetupNoise(n, 2);
    std::vector<float> outRe(n), outIm(n);
    setup->execute(re.data(), im.data(), outRe.data(), outIm.data());
    const auto expected = naiveDFT(re, im);
    // The bins of noise grow with the square root of the length, and the allowed error grows with
    // them: 4e-5 for length 1, about 1.3e-3 for 1024.
    const double tolerance = 1e-5 * std::sqrt(static_cast<double>(n)) * 4;
    for (std::size_t k = 0; k < n; ++k) {
        EXPECT_NEAR(outRe[k], expected[k].real(), tolerance) << "bin " << k;
        EXPECT_NEAR(outIm[k], expected[k].imag(), tolerance) << "bin " << k;
    }

    // Real input: the first n/2 + 1 bins of the complex transform with a zero imaginary part.
    const std::vector<float> zeros(n, 0.0f);
    // Overwrites the earlier output, which has been checked by now; from here outRe and outIm hold
    // the reference for real input.
    setup->execute(re.data(), zeros.data(), outRe.data(), outIm.data());
    // The division rounds down, so an odd length works too: 7 gives 4 bins, 0 to 3, and 1 gives a
    // single bin. The remaining bins mirror these for real input.
    std::vector<float> halfRe(n / 2 + 1), halfIm(n / 2 + 1);
    setup->executeReal(re.data(), halfRe.data(), halfIm.data());
    std::vector<float> power(n / 2 + 1);
    setup->executeRealPower(re.data(), power.data());
    for (std::size_t k = 0; k <= n / 2; ++k) {
        EXPECT_NEAR(halfRe[k], outRe[k], tolerance) << "bin " << k;
        EXPECT_NEAR(halfIm[k], outIm[k], tolerance) << "bin " << k;
        // No tolerance here: the power must be the very float obtained by squaring and adding the
        // parts that executeReal returns.
        EXPECT_EQ(power[k], halfRe[k] * halfRe[k] + halfIm[k] * halfIm[k]) << "bin " << k;
    }
}

// Takes in the trivial length 1, the odd prime 7 and 400, which is not a power of two, beside the
// powers of two.
INSTANTIATE_TEST_SUITE_P(Lengths, DFTLength, ::testing::Values(1, 2, 7, 400, 512, 1024));

TEST(DFTSetup, GivesTheSameResultForMisalignedAndInPlaceArrays) {
    const std::size_t n = 512;
    auto setup = DFTSetup::makeForward(n);
    ASSERT_TRUE(setup);
    const auto re = dftSetupNoise(n, 3), im = dftSetupNoise(n, 4);
    std::vector<float> outRe(n), outIm(n);
    setup->execute(re.data(), im.data(), outRe.data(), outIm.data());

    // One float off the vector's alignment, so FFTW cannot use the arrays as planned.
    std::vector<float> shiftedRe(n + 1), shiftedIm(n + 1), shiftedOutRe(n + 1), shiftedOutIm(n + 1);
    // Index 0 stays unused and the arrays have n + 1 elements, so that the n values starting at
    // index 1 still fit.
    std::copy(re.begin(), re.end(), shiftedRe.begin() + 1);
    std::copy(im.begin(), im.end(), shiftedIm.begin() + 1);
    setup->execute(shiftedRe.data() + 1, shiftedIm.data() + 1, shiftedOutRe.data() + 1, shiftedOutIm.data() + 1);
    for (std::size_t k = 0; k < n; ++k) {
        EXPECT_EQ(shiftedOutRe[k + 1], outRe[k]);
        EXPECT_EQ(shiftedOutIm[k + 1], outIm[k]);
    }

    // Works on copies, since the output replaces the input; the first call's result remains the
    // reference.
    std::vector<float> inPlaceRe = re, inPlaceIm = im;
    setup->execute(inPlaceRe.data(), inPlaceIm.data(), inPlaceRe.data(), inPlaceIm.data());
    EXPECT_EQ(inPlaceRe, outRe);
    EXPECT_EQ(inPlaceIm, outIm);
}

TEST(DFTSetup, RefusesAnEmptyLength) { EXPECT_FALSE(DFTSetup::makeForward(0)); }

TEST(DFTSetup, FindsTheBinOfAPureTone) {
    const std::size_t n = 512;
    auto setup = DFTSetup::makeForward(n);
    ASSERT_TRUE(setup);
    std::vector<float> tone(n);
    // The product begins with a double, so 32 * j / n is not an integer division. The tone makes
    // 32 whole cycles in 512 samples, 16 samples each, so all its energy falls in bin 32 and the
    // neighbours stay at zero.
    for (std::size_t j = 0; j < n; ++j) tone[j] = static_cast<float>(std::cos(2 * std::numbers::pi * 32 * j / n));
    std::vector<float> re(n / 2 + 1), im(n / 2 + 1);
    setup->executeReal(tone.data(), re.data(), im.data());
    EXPECT_NEAR(re[32], n / 2.0, 1e-3);  // unnormalised: half the length in each of ±f
    EXPECT_NEAR(im[32], 0, 1e-3);
    EXPECT_NEAR(re[31], 0, 1e-3);
    EXPECT_NEAR(re[0], 0, 1e-3);
}

}  // namespace
