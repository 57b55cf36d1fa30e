/*
 * Builds the parse error, keeping the bare detail apart from the prefixed message that what()
 * returns.
 */
#include "aurivox/tts/zezidudod/g2p/mandarin/MandarinPolyphoneCatalogLoadError.h"

#include <utility>

namespace aurivox {

MandarinPolyphoneCatalogLoadError::MandarinPolyphoneCatalogLoadError(Case errorCase, std::string text,
                                                                     const std::string& description)
    : std::runtime_error(description), case_(errorCase), text_(std::move(text)) {}

MandarinPolyphoneCatalogLoadError MandarinPolyphoneCatalogLoadError::malformed(std::string text) {
    // Composed first, because text is moved away in the next statement.
    const std::string description = "POLYPHONIC_CHARS.txt parse error: " + text;
    return MandarinPolyphoneCatalogLoadError(Case::malformed, std::move(text), description);
}

}  // namespace aurivox
