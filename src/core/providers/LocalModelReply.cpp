/*
 * Dresses a request for a local model and tidies the reply: a JSON request gains the instruction
 * on the way out and loses a surrounding code fence on the way back.
 */
#include "core/providers/LocalModelReply.h"

#include <vector>

#include "platform/foundation/Text.h"

namespace mirelo {

using platform::foundation::Text;

std::string LocalModelReply::prompt(std::string_view user, bool jsonFormat) {
    std::string out(user);
    if (jsonFormat) out += jsonInstruction;
    return out;
}

std::string LocalModelReply::finished(std::string_view reply, bool jsonFormat) {
    std::string out = Text::trimmed(reply);
    return jsonFormat ? unwrapCodeFence(out) : out;
}

std::string LocalModelReply::unwrapCodeFence(std::string_view text) {
    // The fence must be the very first characters, which is why finished trims before it calls
    // this.
    if (!text.starts_with("```")) return std::string(text);
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (true) {
        const size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    // The split yields at least one line, so this erase is valid; a lone "```json" leaves no lines
    // and ends as an empty text.
    lines.erase(lines.begin());
    if (!lines.empty()) {
        std::string_view last = lines.back();
        while (!last.empty() && (last.front() == ' ' || last.front() == '\t')) last.remove_prefix(1);
        while (!last.empty() && (last.back() == ' ' || last.back() == '\t')) last.remove_suffix(1);
        // A reply that stops before its closing fence keeps its last line.
        if (last == "```") lines.pop_back();
    }
    std::string joined;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) joined += '\n';
        joined += lines[i];
    }
    return Text::trimmed(joined);
}

}  // namespace mirelo
