/*
 * Sends one fixed prompt to a chat model and turns the outcome, a reply or an exception, into a
 * printed line and a status.
 */
#include "app/diagnostics/MLXCheck.h"

#include <exception>
#include <string>

#include "engine/stages/MLXChatModel.h"
#include "platform/foundation/LocalizedDescription.h"

namespace mirelo {

int MLXCheck::perform() { return perform(Options{}); }

int MLXCheck::perform(Options options) {
    std::ostream& out = *options.out;
    // Flushed before the call to the model, so the line is visible while that call blocks.
    out << "Mirelo mlx-check — " << MLXChatModel::defaultModelID << '\n'
        << "• loading (first run downloads ~1.5 GB from Hugging Face) …\n"
        << std::flush;
    const std::shared_ptr<const ChatModel> model =
        options.model ? options.model : std::make_shared<MLXChatModel>(MLXChatModel::defaultModelID);
    try {
        const std::string reply = model->chat(systemPrompt, userPrompt, false, maxTokens, {});
        out << "✓ model ready — reply: " << reply << '\n' << std::flush;
        return 0;
    } catch (...) {
        // The exception is fetched inside the handler, where std::current_exception still refers
        // to it.
        out << "✗ failed: " << platform::foundation::localizedDescription(std::current_exception()) << '\n'
            << std::flush;
        return 3;
    }
}

}  // namespace mirelo
