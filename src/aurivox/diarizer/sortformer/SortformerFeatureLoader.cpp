/*
 * Computes the log-mel features of the whole recording in the constructor, then next() copies out
 * overlapping windows, with startFeat carrying the position between calls.
 */
#include "aurivox/diarizer/sortformer/SortformerFeatureLoader.h"

#include <algorithm>

#include "aurivox/diarizer/sortformer/detail/SortformerMel.h"

namespace aurivox {

SortformerFeatureLoader::SortformerFeatureLoader(const SortformerConfig& config, std::span<const float> audio)
    : lc(config.chunkLeftContext * config.subsamplingFactor),
      rc(config.chunkRightContext * config.subsamplingFactor),
      chunkLen(config.chunkLen * config.subsamplingFactor),
      melFeatures(config.melFeatures) {
    AudioMelSpectrogram mel = detail::makeSortformerMel();
    auto features = mel.computeFlatTransposed(audio, 0.0f, AudioMelSpectrogram::PaddingMode::center, std::nullopt);
    featSeq = std::move(features.mel);
    featLength = features.melLength;
    featSeqLength = features.numFrames;
    // With featLength 100, rc 8 and chunkLen 48 this is 92 / 48 = 1: a second chunk would need
    // frames up to 104.
    numChunks = chunkLen > 0 ? std::max<std::int64_t>(0, (featLength - rc) / chunkLen) : 0;
}

std::optional<SortformerFeatureLoader::Chunk> SortformerFeatureLoader::next() {
    endFeat = std::min(featLength, startFeat + chunkLen);
    if (startFeat >= endFeat) return std::nullopt;
    // startFeat stays put here, so later calls give nothing too.
    if (endFeat + rc > featLength) return std::nullopt;
    // The first chunk has no left context; with lc 8, startFeat 48 starts the copy at frame 40.
    const std::int64_t leftOffset = std::min(lc, startFeat);
    const std::int64_t chunkStart = startFeat - leftOffset;
    const std::int64_t chunkEnd = endFeat + rc;
    Chunk chunk;
    chunk.chunkFeatures.assign(featSeq.begin() + chunkStart * melFeatures, featSeq.begin() + chunkEnd * melFeatures);
    // Capped by featSeqLength, so it can be below the number of frames copied.
    chunk.chunkLength = std::max<std::int64_t>(0, std::min(chunkEnd - chunkStart, featSeqLength - chunkStart));
    chunk.leftOffset = leftOffset;
    chunk.rightOffset = rc;
    // Advances past the core only, so the right context is read again by the next chunk.
    startFeat = endFeat;
    return chunk;
}

}  // namespace aurivox
