/*
 * Converts between Date and ISO 8601 text. Formatting writes UTC in whole seconds; parsing moves
 * one position through the text with small helpers, checks the ranges, then turns day number, time
 * and zone offset into Unix seconds. The stricter whole-seconds entry only filters before the
 * general parser.
 */
#include "platform/foundation/Iso8601.h"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace platform::foundation {
namespace {

// Days from 1970-01-01 to the given civil date (proleptic Gregorian), after H. Hinnant.
long long daysFromCivil(long long y, unsigned m, unsigned d) {
    // Years are counted from March, which puts a leap day last; January and February belong to the
    // year before.
    y -= m <= 2;
    // Division truncates towards zero, so 399 is taken off first to round down: year -1 falls in
    // era -1, not 0.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1970-01-01, era 4 gives 584388 and doe is 135080; their sum less 719468 is 0.
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

// Moves pos and sets out only when all count digits are there.
bool readDigits(std::string_view text, size_t& pos, size_t count, int& out) {
    if (pos + count > text.size()) return false;
    int value = 0;
    for (size_t i = 0; i < count; ++i) {
        const char c = text[pos + i];
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    pos += count;
    out = value;
    return true;
}

bool expect(std::string_view text, size_t& pos, char c) {
    if (pos < text.size() && text[pos] == c) {
        ++pos;
        return true;
    }
    return false;
}

int daysInMonth(int year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

}  // namespace

std::string Iso8601::format(Date date) {
    // Rounds down, also before 1970: -0.5 becomes 23:59:59 of the previous day.
    const double unix = std::floor(date.secondsSince1970());
    const std::time_t seconds = static_cast<std::time_t>(unix);
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02dZ", parts.tm_year + 1900,
                  parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
    return buffer;
}

std::optional<Date> Iso8601::parse(std::string_view text) {
    size_t pos = 0;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!readDigits(text, pos, 4, year) || !expect(text, pos, '-') || !readDigits(text, pos, 2, month) ||
        !expect(text, pos, '-') || !readDigits(text, pos, 2, day) || !expect(text, pos, 'T') ||
        !readDigits(text, pos, 2, hour) || !expect(text, pos, ':') || !readDigits(text, pos, 2, minute) ||
        !expect(text, pos, ':') || !readDigits(text, pos, 2, second))
        return std::nullopt;
    // The month is tested first because daysInMonth uses it as an index. Second 60, a leap second,
    // passes and counts as the next minute's start.
    if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) || hour > 23 || minute > 59 ||
        second > 60)
        return std::nullopt;

    double fraction = 0;
    if (expect(text, pos, '.')) {
        double scale = 0.1;
        const size_t start = pos;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
            fraction += (text[pos] - '0') * scale;
            scale /= 10;
            ++pos;
        }
        if (pos == start) return std::nullopt;
    }

    int offsetSeconds = 0;
    if (expect(text, pos, 'Z')) {
    } else if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        const int sign = text[pos] == '-' ? -1 : 1;
        ++pos;
        int oh, om;
        if (!readDigits(text, pos, 2, oh)) return std::nullopt;
        // The colon is optional, so the result is ignored: "+05:30" and "+0530" both give 19800.
        expect(text, pos, ':');
        if (!readDigits(text, pos, 2, om) || oh > 23 || om > 59) return std::nullopt;
        offsetSeconds = sign * (oh * 3600 + om * 60);
    } else {
        return std::nullopt;
    }
    if (pos != text.size()) return std::nullopt;

    const long long days = daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    // Local time is ahead of UTC for a positive offset, hence the subtraction: 12:00:00+02:00 is
    // 10:00:00Z.
    const double unix = static_cast<double>(days * 86400 + hour * 3600 + minute * 60 + second - offsetSeconds);
    return Date::fromUnixSeconds(unix + fraction);
}

std::optional<Date> Iso8601::parseWholeSeconds(std::string_view text) {
    // The seconds end at offset 19; a fraction would put a "." there.
    if (text.size() > 19 && text[19] == '.') return std::nullopt;
    return parse(text);
}

}  // namespace platform::foundation
