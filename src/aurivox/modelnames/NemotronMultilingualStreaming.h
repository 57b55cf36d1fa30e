/*
 * Gives each model as three constants: a bare name, that name with .mlmodelc and that name with
 * .mlpackage. They are independent literals, so renaming a model means changing all three
 * together. Several texts, such as "decoder.mlmodelc", also occur in NemotronStreaming, so the
 * folder and not the file name tells the two families apart.
 */
#pragma once

#include <string_view>

// File names of the Nemotron 3.5 multilingual streaming recognizer (repository
// nemotronMultilingual). Each model exists as a compiled bundle and as an uncompiled package.
// The family has no required set of its own: ModelNames::getRequiredModelNames gives its
// repository's.
namespace aurivox::ModelNames::NemotronMultilingualStreaming {

inline constexpr std::string_view preprocessor = "preprocessor";
inline constexpr std::string_view preprocessorFile = "preprocessor.mlmodelc";
// Core ML has to compile an .mlpackage before it can load it, while an .mlmodelc is already
// compiled.
inline constexpr std::string_view preprocessorPackage = "preprocessor.mlpackage";
inline constexpr std::string_view encoder = "encoder";
// Lies at the top level, unlike NemotronStreaming::encoderInt8File, which sits in a subfolder.
inline constexpr std::string_view encoderFile = "encoder.mlmodelc";
inline constexpr std::string_view encoderPackage = "encoder.mlpackage";
inline constexpr std::string_view decoder = "decoder";
inline constexpr std::string_view decoderFile = "decoder.mlmodelc";
inline constexpr std::string_view decoderPackage = "decoder.mlpackage";
inline constexpr std::string_view joint = "joint";
inline constexpr std::string_view jointFile = "joint.mlmodelc";
inline constexpr std::string_view jointPackage = "joint.mlpackage";
inline constexpr std::string_view decoderJoint = "decoder_joint";
inline constexpr std::string_view decoderJointFile = "decoder_joint.mlmodelc";
inline constexpr std::string_view decoderJointPackage = "decoder_joint.mlpackage";
// This name and the next model's both begin with "decoder_joint", so match whole names; a prefix
// test would confuse them with the plain decoder_joint.
inline constexpr std::string_view decoderJointArgmax = "decoder_joint_argmax";
inline constexpr std::string_view decoderJointArgmaxFile = "decoder_joint_argmax.mlmodelc";
inline constexpr std::string_view decoderJointArgmaxPackage = "decoder_joint_argmax.mlpackage";
inline constexpr std::string_view decoderJointNoEncProj = "decoder_joint_noencproj";
inline constexpr std::string_view decoderJointNoEncProjFile = "decoder_joint_noencproj.mlmodelc";
inline constexpr std::string_view decoderJointNoEncProjPackage = "decoder_joint_noencproj.mlpackage";
// Begins with "joint", so a prefix test for the joint model would catch it too.
inline constexpr std::string_view jointNoEncProjBatched = "joint_noencproj_batched";
inline constexpr std::string_view jointNoEncProjBatchedFile = "joint_noencproj_batched.mlmodelc";
inline constexpr std::string_view jointNoEncProjBatchedPackage = "joint_noencproj_batched.mlpackage";
// Complete file names with their extension, since these two have no bare or package form.
inline constexpr std::string_view tokenizer = "tokenizer.json";
inline constexpr std::string_view metadata = "metadata.json";

}  // namespace aurivox::ModelNames::NemotronMultilingualStreaming
