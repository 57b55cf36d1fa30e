#include "aurivox/asr/parakeet/streaming/nemotron/NemotronMelExtractor.h"

#include <cstring>

namespace aurivox {

using platform::coreml::MLMultiArray;
using platform::coreml::MLMultiArrayDataType;

NemotronMelExtractor NemotronMelExtractor::standard(int nMels) {
    auto spectrogram = std::make_shared<AudioMelSpectrogram>(16000, nMels, 512, 160, 400, 0.97f, 1, 5.960464477539063e-08f,
                                                             AudioMelSpectrogram::LogFloorMode::additive, false);
    return NemotronMelExtractor{std::move(spectrogram), nMels, 160};
}

platform::coreml::MLMultiArrayPtr NemotronMelExtractor::melSpectrogram(std::span<const float> samples) const {
    // The band-major form is the frame-major one transposed, computed in place: the same
    // centred frames, pre-emphasis from a previous sample of 0, the same values.
    const AudioMelSpectrogram::FlatResult features = mel->computeFlat(samples, 0.0f);
    auto tensor = MLMultiArray::make({1, nMels, features.numFrames}, MLMultiArrayDataType::float32);
    std::memcpy(tensor->dataPointer(), features.mel.data(), features.mel.size() * sizeof(float));
    return tensor;
}

}  // namespace aurivox
