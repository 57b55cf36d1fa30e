#include "tn/ja/context.h"

#include "ascii.h"
#include "tn/ja/counters.h"

#include <optional>
#include <string>
#include <utility>

namespace veve::tn::ja::context {

namespace {

// The value a cardinal ("12,345") or an ordinal ("第3") was written with, and what is said before
// the counted number ("dai " for an ordinal); none for any other piece.
std::optional<std::pair<uint64_t, std::string_view>> counted_value(const Piece& piece) {
    std::string_view written = piece.written;
    std::string_view before;
    if (piece.reading == Reading::ordinal && written.starts_with("\u7B2C")) {
        written.remove_prefix(3);
        before = "dai ";
    } else if (piece.reading == Reading::time && written.ends_with("\u6642")) {
        // "4時" then "間": hours counted, "yo jikan", not four o'clock.
        written.remove_suffix(3);
    } else if (piece.reading != Reading::cardinal) {
        return std::nullopt;
    }
    const std::string digits = ascii::without(written, ',');
    if (!ascii::is_digits(digits) || digits.size() > 16) return std::nullopt;
    return std::pair{static_cast<uint64_t>(*ascii::parse_int64(digits)), before};
}

// Whether the pieces from `next` on count what happens in one day: a number ("1日2回", "1日8時間"),
// "に" and a number ("1日に3回"), "中" ("1日中") or "あたり": "1日" is then "ichinichi", one day,
// never the first of a month.
bool counts_per_day(const std::vector<Piece>& pieces, size_t next) {
    if (next >= pieces.size()) return false;
    const Piece& piece = pieces[next];
    // A number, or hours written as a clock's before their 間 ("8時間").
    if (piece.reading == Reading::cardinal) return true;
    if (piece.reading == Reading::time)
        return piece.written.ends_with("\u6642") && next + 1 < pieces.size() && pieces[next + 1].written.starts_with("\u9593");
    if (piece.reading != Reading::word) return false;
    if (piece.written == "\u4E2D" || piece.written == "\u3042") return piece.written == "\u4E2D" ||
        (next + 1 < pieces.size() && pieces[next + 1].written == "\u305F");
    return piece.written == "\u306B" && next + 1 < pieces.size() && pieces[next + 1].reading == Reading::cardinal;
}

}  // namespace

void say_in_context(std::vector<Piece>& pieces) {
    for (size_t i = 0; i + 1 < pieces.size(); ++i) {
        Piece& piece = pieces[i];
        const auto value = counted_value(piece);
        if (!value) continue;
        // The counter may be written over two pieces ("時", "間"), each character one of its own.
        std::string after = pieces[i + 1].reading == Reading::word ? pieces[i + 1].written : std::string();
        if (i + 2 < pieces.size() && pieces[i + 2].reading == Reading::word) after += pieces[i + 2].written;
        const bool hours = piece.reading == Reading::time;
        if (hours) after = "\u6642" + after;
        const std::optional<std::string_view> counter = counters::counter_at(after);
        if (!counter || (hours && *counter != "\u6642\u9593")) continue;
        std::optional<std::string> said = counters::read(value->first, *counter);
        if (!said) continue;
        if (*counter == "\u65E5" && value->first == 1 && counts_per_day(pieces, i + 2)) said = "ichinichi";
        piece.spoken = std::string(value->second) + *said;
        // The counter's characters are said with the number.
        size_t taken = hours ? std::string_view("\u6642").size() : 0;
        for (size_t k = i + 1; k < pieces.size() && taken < counter->size(); ++k) {
            taken += pieces[k].written.size();
            pieces[k].spoken.clear();
        }
    }
}

}  // namespace veve::tn::ja::context
