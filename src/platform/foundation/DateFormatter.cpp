/*
 * Turns dates into text and back through ICU, with a new formatter for each call. Styles and
 * formatLocalized() follow a locale, while format() with a pattern and parse() use en_US_POSIX, so
 * their text does not change with the user's language. An empty locale name is replaced by
 * userLocale(), and an empty zone name means the host's zone. When the formatter cannot be built,
 * the result is an empty string, or no value from parse().
 */
#include "platform/foundation/DateFormatter.h"

#include "platform/foundation/detail/IcuString.h"

#include <unicode/datefmt.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <ctime>
#include <memory>
#include <mutex>

namespace platform::foundation {
namespace {

std::unique_ptr<icu::TimeZone> zoneFor(std::string_view identifier) {
    if (identifier.empty()) {
        // Reading the host's zone goes through the C library's and ICU's own static buffers (the
        // zone names, the link target of /etc/localtime), which two threads logging at once would
        // write together.
        static std::mutex hostZone;
        const std::lock_guard lock(hostZone);
        // Has the C library read TZ again, so a changed variable counts from the next call on.
        tzset();
        return std::unique_ptr<icu::TimeZone>(icu::TimeZone::detectHostTimeZone());
    }
    // For an unknown identifier ICU gives a zone with GMT rules, not null.
    return std::unique_ptr<icu::TimeZone>(
        icu::TimeZone::createTimeZone(detail::toUnicode(identifier)));
}

std::unique_ptr<icu::SimpleDateFormat> formatterFor(std::string_view pattern, std::string_view timeZone) {
    UErrorCode status = U_ZERO_ERROR;
    auto formatter = std::make_unique<icu::SimpleDateFormat>(
        detail::toUnicode(pattern),
        icu::Locale("en_US_POSIX"), status);
    if (U_FAILURE(status)) return nullptr;
    // The formatter takes ownership of the zone, hence release(); a pointer kept here would delete
    // it a second time.
    formatter->adoptTimeZone(zoneFor(timeZone).release());
    return formatter;
}

icu::DateFormat::EStyle icuStyle(DateFormatter::Style style) {
    switch (style) {
        case DateFormatter::Style::none: return icu::DateFormat::kNone;
        case DateFormatter::Style::shortStyle: return icu::DateFormat::kShort;
        case DateFormatter::Style::mediumStyle: return icu::DateFormat::kMedium;
        case DateFormatter::Style::longStyle: return icu::DateFormat::kLong;
        case DateFormatter::Style::fullStyle: return icu::DateFormat::kFull;
    }
    // Reached only when the value is none of the enumerators, since the switch returns for each of
    // them.
    return icu::DateFormat::kNone;
}

}  // namespace

std::string DateFormatter::format(Date date, Style dateStyle, Style timeStyle, std::string_view locale,
                                  std::string_view timeZone) {
    const std::string name = locale.empty() ? userLocale() : std::string(locale);
    // A style of none leaves its half out, so a date style of none with a short time style gives
    // the time alone.
    std::unique_ptr<icu::DateFormat> formatter(icu::DateFormat::createDateTimeInstance(
        icuStyle(dateStyle), icuStyle(timeStyle), icu::Locale::createCanonical(name.c_str())));
    if (!formatter) return {};
    formatter->adoptTimeZone(zoneFor(timeZone).release());
    icu::UnicodeString text;
    // ICU takes milliseconds since 1970 as a double, so the fraction of a second is passed along.
    formatter->format(date.secondsSince1970() * 1000.0, text);
    return detail::toUtf8(text);
}

std::string DateFormatter::formatLocalized(Date date, std::string_view pattern, std::string_view locale,
                                          std::string_view timeZone) {
    const std::string name = locale.empty() ? userLocale() : std::string(locale);
    UErrorCode status = U_ZERO_ERROR;
    icu::SimpleDateFormat formatter(detail::toUnicode(pattern), icu::Locale::createCanonical(name.c_str()), status);
    if (U_FAILURE(status)) return {};
    formatter.adoptTimeZone(zoneFor(timeZone).release());
    icu::UnicodeString text;
    formatter.format(date.secondsSince1970() * 1000.0, text);
    return detail::toUtf8(text);
}

std::string DateFormatter::userLocale(const Environment& environment) {
    std::string name;
    // The order is the precedence: with LC_ALL unset, LC_TIME "de_DE.UTF-8" wins over LANG
    // "en_US.UTF-8".
    for (const char* variable : {"LC_ALL", "LC_TIME", "LANG"}) {
        if (auto value = environment.nonEmpty(variable)) {
            name = *value;
            break;
        }
    }
    // Cuts the encoding and modifier, so "de_DE.UTF-8" becomes "de_DE". A name with neither stays
    // whole, because the search then gives npos.
    name = name.substr(0, name.find_first_of(".@"));
    // This comes after the cut so that "C.UTF-8", now "C", is caught too, as is the case where no
    // variable was set.
    if (name.empty() || name == "C" || name == "POSIX") return "en_US_POSIX";
    return name;
}

std::string DateFormatter::format(Date date, std::string_view pattern, std::string_view timeZone) {
    auto formatter = formatterFor(pattern, timeZone);
    if (!formatter) return {};
    icu::UnicodeString text;
    formatter->format(date.secondsSince1970() * 1000.0, text);
    return detail::toUtf8(text);
}

std::optional<Date> DateFormatter::parse(std::string_view text, std::string_view pattern,
                                         std::string_view timeZone) {
    auto formatter = formatterFor(pattern, timeZone);
    if (!formatter) return std::nullopt;
    // Strict parsing refuses a date such as 30 February, which a lenient formatter would roll over
    // into March.
    formatter->setLenient(false);
    UErrorCode status = U_ZERO_ERROR;
    const UDate millis =
        formatter->parse(detail::toUnicode(text), status);
    if (U_FAILURE(status)) return std::nullopt;
    return Date::fromUnixSeconds(millis / 1000.0);
}

// The empty name passed to zoneFor() picks the host's zone. Calendar::current() builds its
// calendar from the identifier returned here.
std::string DateFormatter::currentTimeZone() {
    auto zone = zoneFor({});
    icu::UnicodeString id;
    zone->getID(id);
    return detail::toUtf8(id);
}

}  // namespace platform::foundation
