#pragma once

#include <set>
#include <string>
#include <string_view>

#include "aurivox/tts/pockettts/PocketTtsModelPlacement.h"
#include "aurivox/tts/pockettts/PocketTtsPrecision.h"

// File names of the streaming flow-LM engine (repository pocketTts). The required sets count
// the folder "constants_bin" as one name.
namespace aurivox::ModelNames::PocketTTS {

inline constexpr std::string_view condStep = "cond_step";
inline constexpr std::string_view condStepFile = "cond_step.mlmodelc";
inline constexpr std::string_view condPrefill = "cond_prefill";
inline constexpr std::string_view condPrefillFile = "cond_prefill.mlmodelc";
inline constexpr std::string_view condPrefillAne = "cond_prefill_ane";
inline constexpr std::string_view condPrefillAneFile = "cond_prefill_ane.mlmodelc";
inline constexpr std::string_view flowlmStep = "flowlm_step";
inline constexpr std::string_view flowlmStepV2 = "flowlm_stepv2";
inline constexpr std::string_view flowlmStepV2File = "flowlm_stepv2.mlmodelc";
inline constexpr std::string_view flowlmStepAne = "flowlm_step_ane";
inline constexpr std::string_view flowlmStepAneFile = "flowlm_step_ane.mlmodelc";
inline constexpr std::string_view flowDecoder = "flow_decoder";
inline constexpr std::string_view flowDecoderFile = "flow_decoder.mlmodelc";
inline constexpr std::string_view flowDecoderFused = "flow_decoder_fused";
inline constexpr std::string_view flowDecoderFusedFile = "flow_decoder_fused.mlmodelc";
inline constexpr std::string_view pocketState = "pocket_state";
inline constexpr std::string_view pocketStateFile = "pocket_state.mlmodelc";
inline constexpr std::string_view mimiDecoder = "mimi_decoder";
inline constexpr std::string_view mimiDecoderFile = "mimi_decoder.mlmodelc";
inline constexpr std::string_view mimiEncoder = "mimi_encoderv2";
inline constexpr std::string_view mimiEncoderFile = "mimi_encoderv2.mlmodelc";
inline constexpr std::string_view mimiEncoderV3 = "mimi_encoderv3";
inline constexpr std::string_view mimiEncoderV3File = "mimi_encoderv3.mlmodelc";
inline constexpr std::string_view constantsBinDir = "constants_bin";
inline constexpr std::string_view speakerProjWeightFile = "speaker_proj_weight.bin";
inline constexpr std::string_view encoderRecoverPinvFile = "encoder_recover_pinv.bin";

// Function names of the engine's multi-function models, set as the model configuration's
// function name by its loader.
namespace StateFunction {
inline constexpr std::string_view writeState = "write_state";
inline constexpr std::string_view prefill = "prefill";
inline constexpr std::string_view generate = "generate";
}  // namespace StateFunction

// "flowlm_step.mlmodelc". A function rather than a constant only because the precision
// overload below shares its name.
std::string_view flowlmStepFile();
// "flowlm_step.mlmodelc" for fp16, "flowlm_stepv2.mlmodelc" for int8.
std::string_view flowlmStepFile(PocketTtsPrecision precision);

// The GPU set at fp16.
std::set<std::string> requiredModels();
// requiredModels(precision, PocketTtsModelPlacement::gpu).
std::set<std::string> requiredModels(PocketTtsPrecision precision);
// gpu: the conditioning prefill, the precision's flow-LM step, the fused flow decoder, the
// Mimi decoder and the constants folder; ane: the Neural Engine prefill and step instead,
// whatever the precision; aneState: the stateful model, the Mimi decoder and the constants.
std::set<std::string> requiredModels(PocketTtsPrecision precision, PocketTtsModelPlacement placement);

}  // namespace aurivox::ModelNames::PocketTTS
