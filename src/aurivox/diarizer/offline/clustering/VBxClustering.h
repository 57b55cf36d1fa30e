#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "aurivox/diarizer/offline/OfflineDiarizerConfig.h"
#include "aurivox/diarizer/offline/PLDATransform.h"
#include "aurivox/diarizer/offline/VBxOutput.h"
#include "aurivox/diarizer/offline/clustering/SpeakerCountConstraints.h"
#include "aurivox/shared/AppLogger.h"
#include "platform/foundation/OSSignposter.h"

namespace aurivox {

// VBx: variational Bayes refinement of the agglomerative warm start in the PLDA latent space
// (Landini et al., "Bayesian HMM clustering of x-vector sequences (VBx)", 2022, without the
// HMM transitions: embeddings are independent draws from the speaker mixture). Each warm-start
// cluster is one speaker; speaker posteriors and mixture weights are re-estimated in turn until
// the evidence lower bound settles. O(T S D) per iteration, in BLAS products.
//
// A value made for one clustering call; refine touches only local storage.
struct VBxClustering {
    OfflineDiarizerConfig config;  // reads Fa, Fb, maxIterations and convergenceTolerance
    PLDATransform pldaTransform;   // reads psi only
    AppLogger logger;
    platform::foundation::OSSignposter signposter;

    static constexpr double initialSmoothing = 7;

    VBxClustering(OfflineDiarizerConfig config, PLDATransform pldaTransform, AppLogger logger);

    // Responsibilities, weights, hard labels and ELBOs for the rho vectors and one warm-start
    // label per vector. Never throws: sizes the linear algebra cannot take leave the warm start
    // (logged as an error), and a psi of the wrong length is replaced by ones (a warning).
    VBxOutput refine(const std::vector<std::vector<double>>& rhoFeatures,
                     const std::vector<std::int64_t>& initialClusters) const;

    // Forces the speaker count into the bounds: when the assigned count (or, if that is within
    // the bounds, the active count) lies outside them, the training embeddings are re-clustered
    // by k-means into the nearest bound. Otherwise, or without constraints, the output as given.
    static VBxOutput applyConstraints(const VBxOutput& output,
                                      const std::vector<std::vector<double>>& trainingEmbeddings,
                                      const std::optional<SpeakerCountConstraints>& constraints);

private:
    friend struct VBxClusteringTestAccess;

    struct Inference {
        std::vector<double> gamma;  // T × S
        std::vector<double> pi;
        std::vector<double> elbos;
    };

    // Throws ASRError::processingFailed when T, S or D does not fit a signed 32-bit integer.
    static Inference runVBx(const std::vector<double>& features, std::size_t frameCount, std::size_t dimension,
                            const std::vector<double>& phi, std::vector<double> initialGamma,
                            std::size_t speakerCount, std::int64_t maxIterations, double epsilon, double Fa,
                            double Fb, double initSmoothing);
    static std::vector<std::vector<double>> reshapeGamma(const std::vector<double>& gamma, std::size_t frameCount,
                                                         std::size_t speakerCount);
};

}  // namespace aurivox
