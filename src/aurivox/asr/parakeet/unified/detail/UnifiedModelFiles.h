#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "aurivox/asr/parakeet/streaming/tokenizer/Tokenizer.h"
#include "aurivox/asr/parakeet/unified/UnifiedEncoderPrecision.h"
#include "aurivox/shared/AppLogger.h"
#include "aurivox/shared/TokenTiming.h"
#include "platform/coreml/MLModel.h"
#include "platform/coreml/MLModelConfiguration.h"

// What both unified recognizers share when loading a model folder and turning emissions into
// text.
namespace aurivox::detail {

// Loads `encoderFile` of the folder with the encoder's compute units (an int8 encoder that
// fails to load logs the error line that suggests fp16, and the error is passed on).
std::shared_ptr<platform::coreml::MLModel> loadUnifiedEncoder(const std::filesystem::path& folder,
                                                              const std::string& encoderFile,
                                                              UnifiedEncoderPrecision precision,
                                                              const platform::coreml::MLModelConfiguration& own,
                                                              const AppLogger& logger);
// The decoder or the joint of the folder, on the CPU only.
std::shared_ptr<platform::coreml::MLModel> loadUnifiedCpuModel(const std::filesystem::path& folder,
                                                               std::string_view file);

// A vocabulary piece as text: every "▁" (U+2581) turned into a space.
std::string unifiedPieceText(std::string_view piece);

// Appends a timing after pulling the previous one's end back to the new start (never before
// the previous one's own start) when it overlapped.
void appendUnifiedTiming(std::vector<TokenTiming>& timings, TokenTiming timing);

}  // namespace aurivox::detail
