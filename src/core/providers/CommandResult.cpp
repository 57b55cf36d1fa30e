/*
 * Turns a command's captured bytes into UTF-8 text on request, returning valid input unchanged and
 * leaving the stored bytes as the command wrote them.
 */
#include "core/providers/CommandResult.h"

#include "platform/foundation/Text.h"

namespace mirelo {

using platform::foundation::Text;

namespace {

std::string decoded(const std::string& bytes) {
    if (Text::isValidUtf8(bytes)) return bytes;
    return Text::fromScalars(Text::scalars(bytes));
}

}  // namespace

std::string CommandResult::stdoutString() const { return decoded(stdout); }

std::string CommandResult::stderrString() const { return decoded(stderr); }

}  // namespace mirelo
