/*
 * Scans for 分, 秒, 点 and 點 and, at each, looks back for the numerals before it and, for a clock
 * time, ahead for minutes and seconds. process() passes each scalar to rewrite_at(), which picks
 * duration() or clock_time(); either returns a stretch of bytes to replace, or nothing. Offsets in
 * a Rewrite count from the start of the text still unread, so they hold only until process() cuts
 * that text. Numerals that cannot be read as a number are left as written.
 */
#include "itn/zh/time.h"

#include "itn/zh/cardinal.h"
#include "itn/zh/numerals.h"
#include "text.h"

#include <optional>

namespace veve::itn::zh::time {
namespace {

// A rewrite found at one character: the byte at which the replaced stretch begins, the byte
// after it, and what it is written as.
struct Rewrite {
    size_t begin;
    size_t end;
    std::string written;
};

// 5 becomes 05 and 15 stays; a longer number is neither cut nor checked against a clock's range.
std::string two_digits(int64_t value) {
    const std::string digits = std::to_string(value);
    return digits.size() < 2 ? text::concat({"0", digits}) : digits;
}

std::string clock(int64_t hours, int64_t minutes) {
    return two_digits(hours).append(":").append(two_digits(minutes));
}

// The numerals right before `at` in the text being scanned and their value.
struct Run {
    size_t start;
    // Empty when no numerals stand there or when they do not read as a number; callers treat both
    // alike.
    std::optional<int64_t> value;
};

Run run_before(std::string_view text, size_t at) {
    const std::string_view before = text.substr(0, at);
    const size_t start = numerals::trailing_run_start(before);
    if (start == at) return {start, std::nullopt};
    return {start, cardinal::zh_to_number(before.substr(start))};
}

// Past the end it gives scalar 0 and length 0, which matches no mark, so clock_time() can look
// behind a run of numerals that ends the text.
char32_t scalar_at(std::string_view text, size_t at, size_t& length) {
    if (at >= text.size()) {
        length = 0;
        return 0;
    }
    return numerals::scalar_at(text, at, length);
}

// 分钟 or 秒钟 after a run of numerals.
std::optional<Rewrite> duration(std::string_view text, size_t at, size_t length, std::string_view unit) {
    constexpr std::string_view CLOCK = "钟";
    if (at == 0 || !text.substr(at + length).starts_with(CLOCK)) return std::nullopt;
    const Run run = run_before(text, at);
    if (!run.value) return std::nullopt;
    // The stretch runs from the first numeral through 钟, and `unit` already holds 钟: 十五分钟 becomes
    // 15分钟 as a whole.
    return Rewrite{run.start, at + length + CLOCK.size(), std::to_string(*run.value).append(unit)};
}

// Tries the fullest reading first: the plain hour at the end would otherwise take 三点十五分 as 3点 and
// leave the minutes behind. 點 is written as 点 too.
std::optional<Rewrite> clock_time(std::string_view text, size_t at, size_t length) {
    if (at == 0) return std::nullopt;
    const Run hour = run_before(text, at);
    if (!hour.value) return std::nullopt;
    const int64_t h = *hour.value;
    const size_t after = at + length;
    const std::string hour_mark = std::to_string(h).append("点");
    if (after == text.size()) return Rewrite{hour.start, after, hour_mark};
    size_t next_length = 0;
    const char32_t next = scalar_at(text, after, next_length);
    if (next == U'半') return Rewrite{hour.start, after + next_length, std::string(hour_mark).append("半")};

    const std::string_view rest = text.substr(after);
    const size_t minute_length = numerals::leading_run_length(rest);
    size_t marker_length = 0;
    const char32_t marker = scalar_at(text, after + minute_length, marker_length);
    const std::optional<int64_t> minutes =
        minute_length == 0 ? std::nullopt : cardinal::zh_to_number(rest.substr(0, minute_length));
    // In 三点十五分二十秒, `after` is 6, the minutes take 6 bytes and 分 takes 3, so the seconds are read
    // from byte 15 and the result is 03:15:20.
    if (minutes && marker == U'分') {
        const size_t seconds_from = after + minute_length + marker_length;
        const std::string_view after_minutes = text.substr(seconds_from);
        const size_t seconds_length = numerals::leading_run_length(after_minutes);
        size_t second_mark_length = 0;
        if (seconds_length > 0 && scalar_at(text, seconds_from + seconds_length, second_mark_length) == U'秒') {
            const std::optional<int64_t> seconds = cardinal::zh_to_number(after_minutes.substr(0, seconds_length));
            if (seconds) {
                return Rewrite{hour.start, seconds_from + seconds_length + second_mark_length,
                               clock(h, *minutes).append(":").append(two_digits(*seconds))};
            }
        }
        // Without readable seconds and their 秒 the stretch ends after 分, and what follows is
        // scanned as new text.
        return Rewrite{hour.start, seconds_from, clock(h, *minutes)};
    }
    // Quarters keep their mark and are not turned into minutes: 三点一刻 becomes 3点1刻.
    if (minutes && marker == U'刻') {
        return Rewrite{hour.start, after + minute_length + marker_length,
                       std::string(hour_mark).append(std::to_string(*minutes)).append("刻")};
    }
    if (next == U'零') {
        // A minute run such as 零零五 fails as a whole; read what follows the 零.
        const std::string_view after_zero = rest.substr(next_length);
        const size_t zero_minutes = numerals::leading_run_length(after_zero);
        size_t mark = 0;
        if (zero_minutes > 0 && scalar_at(after_zero, zero_minutes, mark) == U'分') {
            const std::optional<int64_t> m = cardinal::zh_to_number(after_zero.substr(0, zero_minutes));
            if (m) return Rewrite{hour.start, after + next_length + zero_minutes + mark, clock(h, *m)};
        }
    }
    // 十 is a unit, not a digit, so 三点十五 without 分 gives 3点 and leaves 十五 in place. 三点五 gets no
    // rewrite here, since it may be a decimal.
    if (!numerals::is_digit(next)) return Rewrite{hour.start, after, hour_mark};
    return std::nullopt;
}

std::optional<Rewrite> rewrite_at(std::string_view text, size_t at, size_t length, char32_t c) {
    if (c == U'分') return duration(text, at, length, "分钟");
    if (c == U'秒') return duration(text, at, length, "秒钟");
    if (c == U'点' || c == U'點') return clock_time(text, at, length);
    return std::nullopt;
}

}  // namespace

std::string process(std::string_view text) {
    std::string out;
    std::string_view rest = text;
    size_t at = 0;
    while (at < rest.size()) {
        size_t length = 0;
        const char32_t c = numerals::scalar_at(rest, at, length);
        const std::optional<Rewrite> rewrite = rewrite_at(rest, at, length, c);
        if (!rewrite) {
            // Nothing is copied yet: the numerals just passed may belong to a mark further on,
            // whose rewrite would begin before them.
            at += length;
            continue;
        }
        // What is written is never read again: the scan starts afresh after the stretch.
        out.append(rest.substr(0, rewrite->begin)).append(rewrite->written);
        // The stretch includes at least the mark itself, so `rest` gets shorter with each rewrite
        // and run_before() cannot reach back into replaced text.
        rest.remove_prefix(rewrite->end);
        at = 0;
    }
    out.append(rest);
    return out;
}

}  // namespace veve::itn::zh::time
