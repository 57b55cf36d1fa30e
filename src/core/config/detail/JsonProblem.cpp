/*
 * Chooses the most helpful wording for a decoding failure, testing from the most specific case to
 * the decoder's own message.
 */
#include "core/config/detail/JsonProblem.h"

#include "platform/foundation/Json.h"

namespace mirelo::detail {

std::string jsonProblem(const std::string& bytes, const platform::foundation::JsonError& error) {
    if (bytes.find_first_not_of(" \t\r\n") == std::string::npos) return "it is empty";
    if (const auto& at = error.position())
        return "it is not valid JSON (the text goes wrong at line " + std::to_string(at->line) + ", column " +
               std::to_string(at->column) + ")";
    // An error without a position may concern valid JSON of the wrong shape, such as a list, so
    // the text is parsed again to find out.
    if (const auto value = platform::foundation::JsonText::tryParse(bytes); value && !value->is_object())
        return "it holds JSON, but not an object of settings (the text must begin with \"{\" and end with \"}\")";
    return error.what();
}

}  // namespace mirelo::detail
