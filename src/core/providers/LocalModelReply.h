#pragma once

#include <string>
#include <string_view>

namespace mirelo {

// The reply discipline shared by the models that generate on this machine (the on-device
// system model and the built-in model): a JSON request asks for JSON in words, every reply is
// trimmed, and a Markdown code fence around a JSON reply is removed. Nothing checks that the
// JSON parses.
class LocalModelReply {
public:
    static constexpr std::string_view jsonInstruction = "\n\nRespond with a single valid JSON object and nothing else.";

    // The user text, with the JSON instruction appended for a JSON request.
    static std::string prompt(std::string_view user, bool jsonFormat);
    // Trimmed of white space and line breaks; for a JSON request, also without a code fence.
    static std::string finished(std::string_view reply, bool jsonFormat);

    // Text that begins with "```" loses its first line (the opening fence and any language
    // tag) and a last line that is "```" once spaces and tabs are trimmed; the rest is joined
    // again and trimmed. Any other text comes back unchanged.
    static std::string unwrapCodeFence(std::string_view text);
};

}  // namespace mirelo
