/*
 * Cuts a stored spectrogram into zero-padded chunks of one fixed size. Cores follow each other
 * without gaps, while context frames are copied again from the neighbouring cores; startFeat is
 * the only state that moves, so a loader makes a single pass.
 */
#include "aurivox/diarizer/nemotron3/Nemotron3FeatureLoader.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace aurivox {

Nemotron3FeatureLoader::Nemotron3FeatureLoader(const Nemotron3Config& config, std::vector<float> featSeq,
                                               int featLength, int featSeqLength)
    : lcMel(config.chunkLeftContext * config.subsamplingFactor),
      rcMel(config.chunkRightContext * config.subsamplingFactor),
      coreMel(config.chunkLen * config.subsamplingFactor),
      melFeatures(config.melFeatures),
      capacityMel(config.chunkMelFrames()),
      featSeq(std::move(featSeq)),
      featLength(featLength),
      featSeqLength(featSeqLength) {}

std::optional<Nemotron3MelChunk> Nemotron3FeatureLoader::next() {
    if (startFeat >= featSeqLength) return std::nullopt;
    const int end = std::min(startFeat + coreMel, featSeqLength);
    const int left = std::min(lcMel, startFeat);
    const int right = std::min(featSeqLength - end, rcMel);
    const int first = startFeat - left;
    const int frames = std::min(end + right - first, capacityMel);

    Nemotron3MelChunk chunk;
    const auto width = static_cast<std::size_t>(melFeatures);
    chunk.chunk.assign(static_cast<std::size_t>(capacityMel) * width, 0.0f);
    std::copy_n(featSeq.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(first) * width),
                static_cast<std::size_t>(std::max(frames, 0)) * width, chunk.chunk.begin());
    // Valid frames are counted from the chunk's first frame, context included. With a core of 40,
    // contexts of 8, featSeqLength 100 and featLength 90, startFeat 80 gives min(100 + 0 - 72, 90
    // - 80 + 8) = 18.
    chunk.chunkMelLength = std::max(0, std::min(end + right - first, featLength - startFeat + left));
    chunk.leftOffsetMel = left;
    chunk.rightOffsetMel = right;
    startFeat = end;
    return chunk;
}

}  // namespace aurivox
