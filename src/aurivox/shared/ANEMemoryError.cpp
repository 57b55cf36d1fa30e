/*
 * Formats the error text from the case's number, so renumbering the enum changes the message.
 */
#include "aurivox/shared/ANEMemoryError.h"

#include <string>

namespace aurivox {

// The base is initialised before case_, so the text has to use the parameter.
ANEMemoryError::ANEMemoryError(Case errorCase)
    : std::runtime_error("The operation couldn\u2019t be completed. (Aurivox.ANEMemoryUtils.ANEMemoryError error " +
                         std::to_string(static_cast<int>(errorCase)) + ".)"),
      case_(errorCase) {}

}  // namespace aurivox
