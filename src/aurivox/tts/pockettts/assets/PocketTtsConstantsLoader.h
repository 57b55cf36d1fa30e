#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "aurivox/tts/pockettts/assets/PocketTtsConstantsBundle.h"
#include "aurivox/tts/pockettts/assets/PocketTtsConstantsLoadError.h"
#include "aurivox/tts/pockettts/assets/PocketTtsVoiceData.h"

namespace aurivox::PocketTtsConstantsLoader {

// Reads a language pack's constants_bin folder: the raw float tensors (little-endian 32-bit
// floats, no header; one to three trailing bytes are ignored), the SentencePiece model and the
// built-in voices, each a safetensors file holding the transformer cache after the voice.
// Keeps no state; any thread. Failures are LoadError, or the platform's FileError for a file
// that exists but cannot be read.

// The pack's constants: bos_emb.bin (32 values), text_embed_table.bin (a positive multiple of
// 1,024 values), tokenizer.model and the optional bos_before_voice.bin, checked in that order.
// `packFolder` is the language pack's folder (the one holding constants_bin).
PocketTtsConstantsBundle load(const std::filesystem::path& packFolder);

// The voice constants_bin/<name>.safetensors as a cache snapshot. Only the name's letters,
// digits and "_" are kept, so "../alba" reads alba.safetensors; a name with none of them fails
// with fileNotFound "invalid voice name: <name>".
PocketTtsVoiceData loadVoice(std::string_view voice, const std::filesystem::path& packFolder);

// The name a voice is stored under: its characters that begin with a letter or a digit of any
// script, and "_", in order (so a fetch and a later load agree on the file).
std::string keptVoiceName(std::string_view voice);

// bos_before_voice.bin of the constants_bin folder (1,024 values), or nothing when the file is
// absent. A file of another size fails.
std::optional<std::vector<float>> loadBosBeforeVoiceIfPresent(const std::filesystem::path& constantsFolder);

}  // namespace aurivox::PocketTtsConstantsLoader
