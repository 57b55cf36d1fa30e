/*
 * Builds what() from the enumerator's position, so reordering Case changes the text:
 * notInitialized, the fourth, reads as error 3.
 */
#include "aurivox/diarizer/lseend/LSEENDError.h"

namespace aurivox {

LSEENDError::LSEENDError(Case errorCase, std::string message)
    : std::runtime_error("The operation couldn\u2019t be completed. (Aurivox.LSEENDError error " +
                         std::to_string(static_cast<int>(errorCase)) + ".)"),
      case_(errorCase),
      message_(std::move(message)) {}

}  // namespace aurivox
