/*
 * Wraps one soxr stream converter: the constructor checks the settings and creates it, and
 * process() feeds it and collects output in one call. The converter keeps state between calls, so
 * one object serves one continuous stream, fed in order.
 */
#include "platform/avfoundation/SampleRateConverter.h"

#include <soxr.h>

#include <cmath>
#include <string>

#include "platform/avfoundation/AVFoundationError.h"

namespace platform::avfoundation {

namespace {
using Code = AVFoundationError::Code;
}

SampleRateConverter::SampleRateConverter(double inputRate, double outputRate, AVAudioChannelCount channels, Quality quality)
    : inputRate_(inputRate), outputRate_(outputRate), channels_(channels) {
    // The finiteness tests catch NaN, which would slip through the comparisons with 0.
    if (!std::isfinite(inputRate) || !std::isfinite(outputRate) || inputRate <= 0 || outputRate <= 0 || channels == 0 ||
        channels > AVAudioFormat::maximumChannelCount)
        throw AVFoundationError(Code::unsupportedSettings, "A rate conversion needs rates above 0 and 1 to 64 channels");
    // The _S types mean split channels: soxr is given an array of channel pointers, not
    // interleaved samples.
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_S, SOXR_FLOAT32_S);
    const unsigned long recipe = quality == Quality::quick ? SOXR_QQ : SOXR_HQ;
    const soxr_quality_spec_t spec = soxr_quality_spec(recipe, 0);
    soxr_error_t error = nullptr;
    converter_ = soxr_create(inputRate, outputRate, channels, &error, &io, &spec, nullptr);
    if (error != nullptr || converter_ == nullptr)
        throw AVFoundationError(Code::unsupportedSettings, std::string("The rate conversion cannot be set up: ") + (error ? error : "unknown"));
}

SampleRateConverter::~SampleRateConverter() { soxr_delete(converter_); }

std::size_t SampleRateConverter::process(const float* const* input, std::size_t inputFrames, std::size_t& inputUsed,
                                         float* const* output, std::size_t outputCapacity) {
    std::size_t produced = 0;
    inputUsed = 0;
    // A null input tells soxr that the stream has ended and makes it flush; the count of used
    // frames is then not asked for, and inputUsed stays 0.
    const soxr_error_t error =
        soxr_process(converter_, input, input ? inputFrames : 0, input ? &inputUsed : nullptr, const_cast<float**>(output), outputCapacity,
                     &produced);
    if (error != nullptr) throw AVFoundationError(Code::unknown, std::string("Rate conversion failed: ") + error);
    return produced;
}

}  // namespace platform::avfoundation
