#pragma once

#include <filesystem>
#include <span>
#include <vector>

#include "aurivox/tts/pockettts/pipeline/PocketTtsMimiKeys.h"
#include "aurivox/tts/pockettts/pipeline/PocketTtsMimiState.h"
#include "platform/coreml/MLModel.h"

// Mimi decoding: one frame latent becomes 1,920 samples at 24 kHz through the streaming Mimi
// decoder, whose state the caller carries from frame to frame (and chunk to chunk) of one stream
// or session. Plain functions; the state is the caller's and is passed in for the call. Failures
// of this file are PocketTTSError::processingFailed; array creation, file read and prediction
// failures pass through.
namespace aurivox::PocketTtsSynthesizer {

// One frame of audio. Inputs: "latent" float32 [1, 32] and, for every pair of the keys' state
// mapping, the state's tensor under the pair's input name (shared, not copied). After the
// prediction the audio is the first 1,920 values of the audio output, read through its element
// type and strides; then, pair by pair, the output named by the pair replaces the state's tensor
// of the input name: the output arrays become the state, nothing is copied.
//
// Before any prediction it fails with "PocketTTS Mimi latent must hold 32 values, got <n>" and
// with "Mimi state missing tensor '<input>'". After it: "Missing Mimi audio output" and, for one
// of fewer than 1,920 values, "Mimi audio output <name> holds <n> values, expected 1920", both
// leaving the state untouched; then "Missing Mimi state output: <output> (for <input>)", which
// leaves the pairs before it already replaced.
std::vector<float> runMimiDecoder(std::span<const float> latent, MimiState& state,
                                  const platform::coreml::MLModel& model, const PocketTtsMimiKeys& keys);

// The decoder's starting state from the language pack: for every state input of the keys a
// float32 array of its shape. A shape with a zero extent gives its empty array and no file is
// read. Otherwise the array starts at zero and takes the contents of
// <pack>/constants_bin/mimi_init_state/<name>.bin (raw little-endian float32, row-major) when
// that file holds exactly its element count x 4 bytes. A missing file leaves the zeros silently;
// a file of another size leaves them too and logs a warning naming the file and both sizes. A
// name holding a path separator is never looked up (its tensor starts at zero).
MimiState loadMimiInitialState(const std::filesystem::path& packFolder, const PocketTtsMimiKeys& keys);

}  // namespace aurivox::PocketTtsSynthesizer
