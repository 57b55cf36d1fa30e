/*
 * Builds the exception, composing the message before the path is moved into the object, as a
 * moved-from path could no longer supply it.
 */
#include "aurivox/asr/parakeet/slidingwindow/ctc/ARPAError.h"

namespace aurivox {

ARPAError::ARPAError(Case errorCase, std::filesystem::path file, const std::string& text)
    : std::runtime_error(text), case_(errorCase), file_(std::move(file)) {}

ARPAError ARPAError::cannotOpen(std::filesystem::path file) {
    const std::string text = "Cannot open ARPA file: " + file.string();
    return ARPAError(Case::cannotOpen, std::move(file), text);
}

}  // namespace aurivox
