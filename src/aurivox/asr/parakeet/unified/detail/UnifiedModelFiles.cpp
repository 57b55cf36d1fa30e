/*
 * Loads the encoder, decoder and joint models, and turns vocabulary pieces and token timings into
 * their output form. The functions keep no state of their own; a load either hands back a model or
 * lets the error out to its caller.
 */
#include "aurivox/asr/parakeet/unified/detail/UnifiedModelFiles.h"

#include <algorithm>
#include <exception>

#include "aurivox/asr/parakeet/unified/UnifiedComputeUnits.h"
#include "platform/foundation/LocalizedDescription.h"

namespace aurivox::detail {

std::shared_ptr<platform::coreml::MLModel> loadUnifiedEncoder(const std::filesystem::path& folder,
                                                              const std::string& encoderFile,
                                                              UnifiedEncoderPrecision precision,
                                                              const platform::coreml::MLModelConfiguration& own,
                                                              const AppLogger& logger) {
    try {
        return platform::coreml::MLModel::load(folder / encoderFile,
                                               UnifiedComputeUnits::encoderConfiguration(precision, own));
    } catch (...) {
        if (precision == UnifiedEncoderPrecision::int8)
            logger.error(
                "int8 unified encoder failed to load. On some A-series chips (A16 verified) it cannot build an "
                "execution plan on any compute unit even from an intact download \u2014 retry with "
                "encoderPrecision: .fp16. Underlying error: " +
                platform::foundation::localizedDescription(std::current_exception()));
        // A bare throw passes on the exception being handled, so callers can still catch it by its
        // own type.
        throw;
    }
}

std::shared_ptr<platform::coreml::MLModel> loadUnifiedCpuModel(const std::filesystem::path& folder,
                                                               std::string_view file) {
    return platform::coreml::MLModel::load(folder / file, UnifiedComputeUnits::decoderConfiguration());
}

std::string unifiedPieceText(std::string_view piece) {
    static constexpr std::string_view mark = "\u2581";
    std::string text;
    for (std::size_t i = 0; i < piece.size();) {
        // The mark takes three bytes in UTF-8, hence the skip by its size; other bytes are copied
        // one at a time, which leaves other multi-byte characters whole.
        if (piece.substr(i, mark.size()) == mark) {
            text += ' ';
            i += mark.size();
        } else {
            text += piece[i++];
        }
    }
    return text;
}

void appendUnifiedTiming(std::vector<TokenTiming>& timings, TokenTiming timing) {
    // A previous token of 1.0 to 1.5 is cut to end at 1.3 when the next starts there; if the next
    // starts at 0.8, it ends at 1.0 with zero length. Only the last entry is adjusted, so timings
    // are expected in order.
    if (!timings.empty() && timings.back().endTime > timing.startTime)
        timings.back().endTime = std::max(timing.startTime, timings.back().startTime);
    timings.push_back(std::move(timing));
}

}  // namespace aurivox::detail
