/*
 * Refines an initial clustering with a variational Bayes mixture over PLDA-scaled features, and
 * enforces speaker-count bounds. refine flattens the features to a row-major array, turns the
 * starting labels into one-hot responsibilities and hands both to runVBx, which alternates between
 * speaker models and frame responsibilities until its lower bound settles or the iterations run
 * out. refine then takes the strongest speaker of each frame as its hard label. applyConstraints
 * takes a finished output and replaces the labels by k-means ones when the speaker count falls
 * outside the range.
 */
#include "aurivox/diarizer/offline/clustering/VBxClustering.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <utility>

#include "aurivox/diarizer/offline/clustering/KMeansClustering.h"
#include "aurivox/shared/ASRError.h"
#include "aurivox/shared/LogCategory.h"
#include "platform/accelerate/BLAS.h"
#include "platform/foundation/DecimalText.h"

namespace aurivox {
namespace {

namespace BLAS = platform::accelerate::BLAS;
using BLAS::Transpose;

constexpr double log2Pi = 1.8378770664093453;
constexpr const char* vbxClusteringIntervalName = "VBx Clustering Algorithm";

const AppLogger& constraintLogger() {
    static const AppLogger instance(LogCategory::vbxClustering);
    return instance;
}

// False for NaN, infinity, zero and negative values, so a sum that passes can be used as a divisor
// or in a logarithm.
bool finitePositive(double value) { return std::isfinite(value) && value > 0; }

// Each row scaled to sum 1; a row whose sum is not a finite positive number becomes uniform.
void normalizeRows(std::vector<double>& matrix, std::size_t rows, std::size_t columns) {
    const double uniform = 1.0 / static_cast<double>(columns);
    for (std::size_t t = 0; t < rows; ++t) {
        double* row = matrix.data() + t * columns;
        double sum = 0;
        for (std::size_t s = 0; s < columns; ++s) sum += row[s];
        if (finitePositive(sum)) {
            for (std::size_t s = 0; s < columns; ++s) row[s] /= sum;
        } else {
            std::fill(row, row + columns, uniform);
        }
    }
}

VBxOutput emptyOutput() { return {}; }

}  // namespace

VBxClustering::VBxClustering(OfflineDiarizerConfig config, PLDATransform pldaTransform, AppLogger logger)
    : config(std::move(config)),
      pldaTransform(std::move(pldaTransform)),
      logger(std::move(logger)),
      signposter(AppLogger::defaultSubsystem(), std::string(platform::foundation::OSSignposter::pointsOfInterest)) {}

VBxOutput VBxClustering::refine(const std::vector<std::vector<double>>& rhoFeatures,
                                const std::vector<std::int64_t>& initialClusters) const {
    if (rhoFeatures.empty()) return emptyOutput();
    if (rhoFeatures.front().empty()) {
        logger.error("VBx received empty feature vectors");
        return emptyOutput();
    }
    // Begun after the early returns, which would otherwise leave the interval open.
    const auto interval = signposter.beginInterval(vbxClusteringIntervalName);

    const std::size_t T = rhoFeatures.size();
    const std::size_t D = rhoFeatures.front().size();
    std::vector<double> phi = pldaTransform.psi;
    // psi gives one weight per feature dimension, so its length has to match; the fallback treats
    // all dimensions alike.
    if (phi.size() != D) {
        logger.warning("PLDA psi dimension (" + std::to_string(phi.size()) + ") mismatches rho dimension (" +
                       std::to_string(D) + "); falling back to identity");
        phi.assign(D, 1.0);
    }

    std::map<std::int64_t, std::int64_t> histogram;
    for (const std::int64_t label : initialClusters) ++histogram[label];
    const std::size_t S = std::max<std::size_t>(histogram.size(), 1);
    std::string rendered;
    for (const auto& [label, count] : histogram) {
        if (!rendered.empty()) rendered += ", ";
        rendered += std::to_string(label) + ": " + std::to_string(count);
    }
    logger.debug("VBx warm start clusters: " + std::to_string(S) + " histogram: [" + rendered + "]");

    std::vector<double> features(T * D);
    // D comes from the first row, so each further row must hold at least D values.
    for (std::size_t t = 0; t < T; ++t) std::copy_n(rhoFeatures[t].begin(), D, features.begin() + t * D);

    std::vector<double> initialGamma(T * S, 0.0);
    if (initialClusters.empty()) {
        std::fill(initialGamma.begin(), initialGamma.end(), 1.0 / static_cast<double>(S));
    } else {
        // Frames without a starting label keep an all-zero row, which runVBx turns into a uniform
        // one.
        for (std::size_t t = 0; t < T && t < initialClusters.size(); ++t) {
            // The clamp keeps the write inside the frame's row when labels have gaps: labels 0 and
            // 2 give S = 2, and 2 lands in column 1.
            const auto label = std::clamp<std::int64_t>(initialClusters[t], 0, static_cast<std::int64_t>(S) - 1);
            initialGamma[t * S + static_cast<std::size_t>(label)] = 1.0;
        }
    }

    Inference inference;
    try {
        inference = runVBx(features, T, D, phi, initialGamma, S, config.vbx.maxIterations,
                           config.vbx.convergenceTolerance, config.clustering.warmStartFa,
                           config.clustering.warmStartFb, initialSmoothing);
    } catch (const std::exception& error) {
        logger.error(std::string("VBx failed to prepare BLAS arguments: ") + error.what());
        // runVBx took its own copy of initialGamma, so the starting assignment is still intact and
        // serves as the result, with equal weights and no elbos.
        inference = {initialGamma, std::vector<double>(S, 1.0 / static_cast<double>(S)), {}};
    }

    VBxOutput output;
    output.gamma = reshapeGamma(inference.gamma, T, S);
    std::vector<std::int64_t> hard(T, 0);
    for (std::size_t t = 0; t < T; ++t) {
        const auto& row = output.gamma[t];
        std::size_t best = 0;
        for (std::size_t s = 1; s < row.size(); ++s) {
            if (row[s] > row[best]) best = s;
        }
        hard[t] = static_cast<std::int64_t>(best);
    }
    if (inference.pi.empty()) {
        logger.debug("VBx mixture weights unavailable");
    } else {
        const auto [low, high] = std::minmax_element(inference.pi.begin(), inference.pi.end());
        logger.debug("VBx mixture weights \u2013 min: " + platform::foundation::decimalText(*low) +
                     ", max: " + platform::foundation::decimalText(*high) + ", count: " + std::to_string(S));
    }
    output.pi = std::move(inference.pi);
    output.hardClusters = {std::move(hard)};
    output.numClusters = static_cast<std::int64_t>(S);
    output.elbos = std::move(inference.elbos);
    signposter.endInterval(vbxClusteringIntervalName, interval);
    return output;
}

// Expectation-maximisation style loop. gamma is T × S, rho and features are T × D, alpha and invL
// are S × D, all row-major. With maxIterations of 0 or less it returns the smoothed gamma, uniform
// weights and no elbos. Fb must not be zero, as it divides Fa.
VBxClustering::Inference VBxClustering::runVBx(const std::vector<double>& features, std::size_t frameCount,
                                               std::size_t dimension, const std::vector<double>& phi,
                                               std::vector<double> initialGamma, std::size_t speakerCount,
                                               std::int64_t maxIterations, double epsilon, double Fa, double Fb,
                                               double initSmoothing) {
    constexpr auto int32Max = static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());
    if (frameCount > int32Max) throw ASRError::processingFailed("VBx frame count exceeds supported range");
    if (speakerCount > int32Max) throw ASRError::processingFailed("VBx speaker count exceeds supported range");
    if (dimension > int32Max) throw ASRError::processingFailed("VBx feature dimension exceeds supported range");

    const std::size_t T = frameCount, S = speakerCount, D = dimension;
    std::vector<double> gamma = std::move(initialGamma);
    const double uniform = 1.0 / static_cast<double>(S);

    // A softmax softens one-hot rows so that the other speakers keep some mass: with smoothing 2,
    // (1, 0) becomes about (0.88, 0.12). Subtracting the row's maximum keeps the exponentials at 1
    // or below. A negative smoothing skips the step.
    if (initSmoothing >= 0) {
        for (std::size_t t = 0; t < T; ++t) {
            double* row = gamma.data() + t * S;
            double m = -std::numeric_limits<double>::infinity();
            for (std::size_t s = 0; s < S; ++s) m = std::max(m, initSmoothing * row[s]);
            double sum = 0;
            for (std::size_t s = 0; s < S; ++s) sum += (row[s] = std::exp(initSmoothing * row[s] - m));
            if (finitePositive(sum)) {
                for (std::size_t s = 0; s < S; ++s) row[s] /= sum;
            } else {
                std::fill(row, row + S, uniform);
            }
        }
    }
    normalizeRows(gamma, T, S);
    std::vector<double> pi(S, uniform);

    std::vector<double> Phi(D), rootPhi(D), rho(T * D), G(T);
    for (std::size_t d = 0; d < D; ++d) {
        // The floor keeps the square root real and the scale above zero, even for a zero or
        // negative phi.
        Phi[d] = std::max(phi[d], 1e-12);
        rootPhi[d] = std::sqrt(Phi[d]);  // once per dimension, not once per frame
    }
    for (std::size_t t = 0; t < T; ++t) {
        double squares = 0;
        for (std::size_t d = 0; d < D; ++d) {
            const double x = features[t * D + d];
            rho[t * D + d] = x * rootPhi[d];
            squares += x * x;
        }
        // Log density of the frame under a standard normal. It is the same for each speaker, so it
        // cancels when a row is normalised but still counts in the bound.
        G[t] = -0.5 * (static_cast<double>(D) * log2Pi + squares);
    }

    const double ratio = Fa / Fb;
    const std::vector<double> ones(T, 1.0);
    std::vector<double> N(S), invL(S * D), alpha(S * D), q(S), logp(T * S), lpi(S), l(T);
    std::vector<double> elbos;
    for (std::int64_t iteration = 0; iteration < maxIterations; ++iteration) {
        // Multiplying the transposed gamma by ones sums its columns: N[s] is the soft number of
        // frames held by speaker s.
        BLAS::dgemv(Transpose::transpose, T, S, 1.0, gamma.data(), S, ones.data(), 1, 0.0, N.data(), 1);
        for (std::size_t s = 0; s < S; ++s) {
            for (std::size_t d = 0; d < D; ++d) {
                // The speaker's posterior variance shrinks as frames gather: with ratio 0.5, N of
                // 4 and Phi of 1 it is 1 / 3, and for an empty speaker it is 1.
                const double denominator = 1 + ratio * N[s] * Phi[d];
                invL[s * D + d] = denominator <= 1e-12 ? 1e12 : 1 / denominator;
            }
        }
        BLAS::dgemm(Transpose::transpose, Transpose::none, S, D, T, 1.0, gamma.data(), S, rho.data(), D, 0.0,
                    alpha.data(), D);
        // Completes the posterior means, which need this round's invL and the gamma-weighted sums
        // of rho just computed.
        for (std::size_t i = 0; i < S * D; ++i) alpha[i] *= ratio * invL[i];
        for (std::size_t s = 0; s < S; ++s) {
            double sum = 0;
            for (std::size_t d = 0; d < D; ++d) {
                const double a = alpha[s * D + d];
                sum += (invL[s * D + d] + a * a) * Phi[d];
            }
            q[s] = sum;
        }
        BLAS::dgemm(Transpose::none, Transpose::transpose, T, S, D, 1.0, rho.data(), D, alpha.data(), D, 0.0,
                    logp.data(), S);
        for (std::size_t t = 0; t < T; ++t) {
            for (std::size_t s = 0; s < S; ++s) logp[t * S + s] = Fa * (logp[t * S + s] - 0.5 * q[s] + G[t]);
        }
        // The floor keeps the log finite, at about -18.4, so a speaker whose weight fell to zero
        // is penalised but not ruled out.
        for (std::size_t s = 0; s < S; ++s) lpi[s] = std::log(std::max(pi[s], 1e-8));

        for (std::size_t t = 0; t < T; ++t) {
            double* row = gamma.data() + t * S;
            double m = -std::numeric_limits<double>::infinity();
            for (std::size_t s = 0; s < S; ++s) {
                row[s] = logp[t * S + s] + lpi[s];
                m = std::max(m, row[s]);
            }
            // Shifting by the row maximum avoids underflow: scores -1000 and -1001 become 1 and
            // 0.37, the row about (0.73, 0.27), and l is -1000 + log(1.37), about -999.69.
            double Z = 0;
            for (std::size_t s = 0; s < S; ++s) Z += (row[s] = std::exp(row[s] - m));
            if (finitePositive(Z)) {
                for (std::size_t s = 0; s < S; ++s) row[s] /= Z;
                l[t] = m + std::log(Z);
            } else {
                std::fill(row, row + S, uniform);
                l[t] = m;
            }
        }

        // The new weights come from the updated gamma and take effect in the next round; this
        // round's scores used the old ones.
        BLAS::dgemv(Transpose::transpose, T, S, 1.0, gamma.data(), S, ones.data(), 1, 0.0, pi.data(), 1);
        double total = 0;
        for (const double weight : pi) total += weight;
        if (finitePositive(total)) {
            for (double& weight : pi) weight /= total;
        } else {
            std::fill(pi.begin(), pi.end(), uniform);
        }

        double sumL = 0;
        for (const double value : l) sumL += value;
        double logInvL = 0, sumInvL = 0, sumAlpha2 = 0;
        for (std::size_t i = 0; i < S * D; ++i) {
            logInvL += std::log(invL[i]);
            sumInvL += invL[i];
            sumAlpha2 += alpha[i] * alpha[i];
        }
        // The bracket adds log(x) - x + 1 - a * a per element, with x from invL and a from alpha.
        // That is 0 for x = 1 and a = 0, so a speaker without frames costs nothing, while with a
        // positive Fb one moved away from the prior lowers the bound.
        const double elbo = sumL + (Fb / 2) * (logInvL - sumInvL - sumAlpha2 + static_cast<double>(S * D));
        elbos.push_back(elbo);
        // The change is taken as an absolute value, so a small drop also ends the loop; a NaN
        // bound does not, and the loop then runs on to maxIterations.
        if (iteration > 0 && std::abs(elbo - elbos[elbos.size() - 2]) < epsilon) break;
    }
    return {std::move(gamma), std::move(pi), std::move(elbos)};
}

std::vector<std::vector<double>> VBxClustering::reshapeGamma(const std::vector<double>& gamma,
                                                             std::size_t frameCount, std::size_t speakerCount) {
    std::vector<std::vector<double>> rows(frameCount);
    for (std::size_t t = 0; t < frameCount; ++t) {
        const auto begin = gamma.begin() + static_cast<std::ptrdiff_t>(t * speakerCount);
        rows[t].assign(begin, begin + static_cast<std::ptrdiff_t>(speakerCount));
    }
    return rows;
}

VBxOutput VBxClustering::applyConstraints(const VBxOutput& output,
                                          const std::vector<std::vector<double>>& trainingEmbeddings,
                                          const std::optional<SpeakerCountConstraints>& constraints) {
    if (!constraints) return output;
    const std::int64_t low = constraints->minSpeakers;
    const std::int64_t high = constraints->maxSpeakers;
    auto within = [&](std::int64_t count) { return count >= low && count <= high; };
    const std::int64_t assigned = output.assignedClusterCount();
    // The active count is consulted when the assigned one is in range. With bounds [2, 4], 3
    // assigned but 1 active gives 1 and a target of 2; 6 assigned gives 6 and a target of 4.
    const std::int64_t judged = within(assigned) ? output.activeClusterCount() : assigned;
    if (within(judged)) return output;
    const std::int64_t target = judged < low ? low : high;
    constraintLogger().info("Speaker count " + std::to_string(judged) + " outside bounds [" + std::to_string(low) +
                            ", " + std::to_string(high) + "]; re-clustering to " + std::to_string(target));
    // Up to 100 iterations in each of 10 runs from base seed 0, so equal input gives equal labels.
    auto clustered = KMeansClustering::clusterWithCentroidsNInit(trainingEmbeddings, target, 100, 10, 0);
    // Starts from a copy: gamma, pi and elbos still describe the result before re-clustering, not
    // the new labels.
    VBxOutput adjusted = output;
    adjusted.hardClusters = {std::move(clustered.clusters)};
    adjusted.centroids = std::move(clustered.centroids);
    adjusted.numClusters = target;
    adjusted.wasAdjusted = true;
    adjusted.originalClusterCount = judged;
    return adjusted;
}

}  // namespace aurivox
