/*
 * Copies the text through each 第, then writes the numerals right after it as digits. `rest`
 * shrinks past what has been copied, so nothing is read twice.
 */
#include "itn/zh/ordinal.h"

#include "itn/zh/cardinal.h"
#include "itn/zh/numerals.h"

#include <optional>

namespace veve::itn::zh::ordinal {

std::string process(std::string_view text) {
    constexpr std::string_view PREFIX = "第";
    std::string out;
    std::string_view rest = text;
    for (size_t at = rest.find(PREFIX); at != std::string_view::npos; at = rest.find(PREFIX)) {
        out.append(rest.substr(0, at + PREFIX.size()));
        rest.remove_prefix(at + PREFIX.size());
        const size_t run = numerals::leading_run_length(rest);
        if (run == 0) continue;
        // A run that cannot be formatted is copied as it stands; 二十一 before 届 becomes 21.
        const std::optional<std::string> written = cardinal::format_zh_ordinal(rest.substr(0, run));
        out.append(written ? std::string_view(*written) : rest.substr(0, run));
        rest.remove_prefix(run);
    }
    out.append(rest);
    return out;
}

}  // namespace veve::itn::zh::ordinal
