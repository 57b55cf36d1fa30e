#include "app/entry/LogTail.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "platform/foundation/FileIO.h"
#include "platform/foundation/Text.h"

namespace mirelo {

std::int64_t LogTail::count(std::string_view value) {
    std::string_view digits = value;
    bool negative = false;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    if (digits.empty()) return defaultCount;
    for (const char c : digits)
        if (c < '0' || c > '9') return defaultCount;
    // Parsed with its sign, so the lowest 64-bit value stays in range.
    std::string text(negative ? 1 : 0, '-');
    text += digits;
    std::int64_t n = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (error != std::errc() || end != text.data() + text.size()) return defaultCount;
    return n;
}

std::string LogTail::render(const std::filesystem::path& log, std::int64_t count) {
    std::vector<std::string_view> pieces;
    std::optional<std::string> text;
    try {
        text = platform::foundation::FileIO::readIfExists(log);
    } catch (const std::exception&) {
        text.reset();  // unreadable: no pieces
    }
    if (text && platform::foundation::Text::isValidUtf8(*text)) {
        std::size_t start = 0;
        for (;;) {
            const auto end = text->find('\n', start);
            if (end == std::string::npos) {
                // After the last line feed: a line torn off by a crash, or nothing at all (every
                // whole line ends in a line feed). Nothing is no line, so N lines are N lines.
                if (start < text->size()) pieces.push_back(std::string_view(*text).substr(start));
                break;
            }
            pieces.push_back(std::string_view(*text).substr(start, end - start));
            start = end + 1;
        }
    }
    std::string out = log.string() + "\n";
    const std::size_t keep = count <= 0 ? 0 : std::min<std::uint64_t>(pieces.size(), static_cast<std::uint64_t>(count));
    for (std::size_t i = pieces.size() - keep; i < pieces.size(); ++i) {
        if (i != pieces.size() - keep) out += '\n';
        out += pieces[i];
    }
    out += '\n';
    return out;
}

}  // namespace mirelo
