/*
 * Rewrites a snake_case key as camelCase by trimming the outer underscores, joining the parts
 * between the inner ones and putting the outer ones back.
 */
#include "aurivox/diarizer/lseend/detail/SnakeCaseKey.h"

#include <cctype>

namespace aurivox::detail {

std::string convertFromSnakeCase(std::string_view key) {
    const std::size_t first = key.find_first_not_of('_');
    if (first == std::string_view::npos) return std::string(key);  // empty, or underscores only
    const std::size_t last = key.find_last_not_of('_');
    const std::string_view body = key.substr(first, last - first + 1);
    // Without an inner underscore the key is returned untouched, so existing capitals survive:
    // "_chunkSize_" stays as it is.
    if (body.find('_') == std::string_view::npos) return std::string(key);

    std::string result(key.substr(0, first));
    bool firstPart = true;
    std::size_t start = 0;
    while (start <= body.size()) {
        std::size_t end = body.find('_', start);
        if (end == std::string_view::npos) end = body.size();
        const std::string_view part = body.substr(start, end - start);
        // Doubled underscores produce empty parts, which are skipped: "enc__n_LAYERS" becomes
        // "encNLayers".
        if (!part.empty()) {
            if (firstPart) {
                result += part;
                firstPart = false;
            } else {
                // The cast to unsigned char is needed because toupper and tolower are undefined
                // for negative char values.
                result += static_cast<char>(std::toupper(static_cast<unsigned char>(part.front())));
                for (const char c : part.substr(1)) result += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            }
        }
        start = end + 1;
    }
    result += key.substr(last + 1);
    return result;
}

}  // namespace aurivox::detail
