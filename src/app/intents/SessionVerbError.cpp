/*
 * Joins the problem, a line break and the usage text into one message.
 */
#include "app/intents/SessionVerbError.h"

namespace mirelo {

SessionVerbError::SessionVerbError(const std::string& problem) : std::runtime_error(problem + "\n" + usage) {}

}  // namespace mirelo
