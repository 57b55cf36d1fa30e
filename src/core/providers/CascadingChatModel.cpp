#include "core/providers/CascadingChatModel.h"

#include <exception>

#include "platform/foundation/CancellationError.h"
#include "platform/foundation/Text.h"

namespace mirelo {

using platform::foundation::CancellationError;
using platform::foundation::Text;

std::string CascadingChatModel::chat(const std::string& system, const std::string& user, bool jsonFormat,
                                     int maxTokens, std::stop_token stop) const {
    return answer(system, user, jsonFormat, maxTokens, std::move(stop)).reply;
}

ChatModel::Answer CascadingChatModel::answer(const std::string& system, const std::string& user, bool jsonFormat,
                                             int maxTokens, std::stop_token stop) const {
    std::exception_ptr lastError;
    for (const auto& model : models_) {
        // The run itself was cancelled: asking the next model would only delay the stop.
        if (stop.stop_requested()) throw CancellationError();
        if (!model) continue;
        try {
            Answer reply = model->answer(system, user, jsonFormat, maxTokens, stop);
            if (!Text::trimmed(reply.reply).empty()) return reply;
        } catch (...) {
            lastError = std::current_exception();
        }
    }
    if (stop.stop_requested() && !models_.empty()) throw CancellationError();
    if (lastError) std::rethrow_exception(lastError);
    return {jsonFormat ? fallbackJSON : "", {}};
}

}  // namespace mirelo
