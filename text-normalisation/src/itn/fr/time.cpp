/*
 * Reads a spoken clock time by matching fixed phrases around the hour and passing what remains to
 * the cardinal reader. parse tries times counted back from the hour first, then noon and midnight,
 * and then removes the part of the day and reads the forms with "heures" or "heure". The order
 * matters because the longer phrases contain the shorter ones, and most branches return at once
 * when their number does not fit. The part of the day survives only as a flag that moves hours
 * below 12 into the afternoon.
 */
#include "itn/fr/time.h"

#include "itn/fr/cardinal.h"
#include "text.h"

namespace veve::itn::fr::time {
namespace {

constexpr std::string_view QUARTER_TO = " heures moins le quart";
constexpr std::string_view MINUTES_TO = " heures moins ";
constexpr std::string_view HALF_PAST = " heures et demie";
constexpr std::string_view THREE_QUARTERS = " heures et trois quarts";
constexpr std::string_view MORNING = " du matin";
constexpr std::string_view EVENING = " du soir";
constexpr std::string_view AFTERNOON = " de l'apr\u00e8s-midi";

std::optional<int128> read(std::string_view words) { return cardinal::words_to_number(words); }

std::string erase_all(std::string text, std::string_view what) {
    // The search resumes at the same place because the text behind the erased part has moved up to
    // it. what must not be empty, or the loop would never end.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at)) text.erase(at, what.size());
    return text;
}

std::string hour_and(int128 hour, std::string_view rest) { return text::concat({to_decimal(hour), rest}); }

// Minutes are written with two digits, as French writes a clock time ("21 h 05").
std::string hour_minutes(int128 hour, int128 minutes) {
    return text::concat({to_decimal(hour), minutes < 10 ? " h 0" : " h ", to_decimal(minutes)});
}

std::optional<std::string> before_the_hour(std::string_view t) {
    if (t.size() > 21 && t.ends_with(QUARTER_TO)) {
        // Steps back into the previous hour: "dix heures moins le quart" is "9 h 45".
        if (const auto hour = read(t.substr(0, t.size() - QUARTER_TO.size()))) return hour_and(*hour - 1, " h 45");
        return std::nullopt;
    }
    if (const size_t at = t.find(MINUTES_TO); at != std::string_view::npos) {
        const auto hour = read(t.substr(0, at));
        const auto minutes = read(t.substr(at + MINUTES_TO.size()));
        // "huit heures moins dix" gives 8 - 1 and 60 - 10, so "7 h 50".
        if (hour && minutes && *minutes < 60) return hour_minutes(*hour - 1, 60 - *minutes);
    }
    return std::nullopt;
}

// matched separates "begins with midi or minuit but is no time" from "is about neither". In the
// first case parse returns the empty answer and tries nothing further.
std::optional<std::string> noon_or_midnight(std::string_view t, bool& matched) {
    matched = true;
    if (t.size() >= 4 && t.starts_with("midi")) {
        if (t == "midi moins le quart") return "11 h 45";
        if (t == "midi") return "12 h";
        if (t.starts_with("midi moins ")) {
            // 11 is the length of "midi moins ", and "midi moins dix" becomes "11 h 50".
            const auto minutes = read(t.substr(11));
            if (minutes && *minutes < 60) return hour_minutes(11, 60 - *minutes);
        }
        return std::nullopt;
    }
    if (t.size() > 5 && t.starts_with("minuit")) {
        if (t == "minuit") return "0 h";
        if (t.starts_with("minuit ")) {
            // 7 is the length of "minuit ", and "minuit cinq" becomes "0 h 05".
            const auto minutes = read(t.substr(7));
            if (minutes && *minutes < 60) return hour_minutes(0, *minutes);
        }
        return std::nullopt;
    }
    matched = false;
    return std::nullopt;
}

}  // namespace

std::optional<std::string> parse(std::string_view span) {
    const std::string t = text::trim(text::lowercase(span));
    // Has to come before the " heures " reading below, which would take "moins dix" for the
    // minutes.
    if (auto answer = before_the_hour(t)) return answer;
    bool matched = false;
    if (auto answer = noon_or_midnight(t, matched); matched) return answer;

    const std::string u = erase_all(erase_all(erase_all(t, MORNING), EVENING), AFTERNOON);
    // Looks in t, since u no longer holds these phrases. The morning phrase sets no flag: it is
    // dropped and the hour stays as spoken.
    const bool afternoon = t.find(EVENING) != std::string::npos || t.find(AFTERNOON) != std::string::npos;
    const std::string_view v(u);
    // Adds 12 only below 12, so "huit heures du soir" is 20 while an hour already said as "vingt"
    // is not moved again.
    const auto hour_of = [&](std::string_view words) -> std::optional<int128> {
        const std::optional<int128> hour = read(words);
        if (!hour) return std::nullopt;
        return afternoon && *hour < 12 ? *hour + 12 : *hour;
    };
    // This form and the three quarters below also contain " heures ", whose branch would try to
    // read "et demie" as minutes and give up, so they are tested first.
    if (v.size() > 15 && v.ends_with(HALF_PAST)) {
        const auto hour = hour_of(v.substr(0, v.size() - HALF_PAST.size()));
        if (!hour || *hour > 23) return std::nullopt;
        return hour_and(*hour, " h 30");
    }
    if (v.size() > 22 && v.ends_with(THREE_QUARTERS)) {
        const auto hour = hour_of(v.substr(0, v.size() - THREE_QUARTERS.size()));
        if (!hour || *hour > 23) return std::nullopt;
        return hour_and(*hour, " h 45");
    }
    // The 8 skipped further down is the length of " heures " with both spaces: "vingt et une
    // heures cinq" splits into 21 and 5 and gives "21 h 05".
    if (const size_t at = v.find(" heures "); at != std::string_view::npos) {
        const auto hour = hour_of(v.substr(0, at));
        if (!hour || *hour > 23) return std::nullopt;
        const auto minutes = read(v.substr(at + 8));
        if (!minutes || *minutes >= 60) return std::nullopt;
        return hour_minutes(*hour, *minutes);
    }
    if (v.size() > 6 && v.ends_with(" heures")) {
        const auto hour = hour_of(v.substr(0, v.size() - 7));
        if (!hour || *hour > 23) return std::nullopt;
        return hour_and(*hour, " h");
    }
    if (v.ends_with(" heure")) {
        const std::string_view before = v.substr(0, v.size() - 6);
        // "une" is given its value here without asking the cardinal reader, so the shift to the
        // afternoon is repeated below instead of using hour_of: "une heure de l'après-midi" is "13
        // h".
        std::optional<int128> hour = before == "une" ? std::optional<int128>(1) : read(before);
        if (!hour) return std::nullopt;
        if (afternoon && *hour < 12) *hour += 12;
        if (*hour >= 24) return std::nullopt;
        return hour_and(*hour, " h");
    }
    return std::nullopt;
}

}  // namespace veve::itn::fr::time
