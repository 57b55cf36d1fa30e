#include "tn/glued_units.h"

#include "ascii.h"
#include "text.h"

#include <algorithm>
#include <string>
#include <vector>

namespace veve::tn::first_readings {
namespace {

// One number of a glued run and the symbol after it: the number at [begin, number_end), the
// symbol at [number_end, end), none for the minutes written bare after hours ("2h15").
struct GluedPart {
    size_t begin = 0;
    size_t number_end = 0;
    size_t end = 0;
    int rank = 0;  // glued_time_rank of the symbol, or that of minutes for a bare number
};

// Numbers with their symbols written together, at [begin, end) of the word at `word`.
struct GluedRun {
    size_t word = 0;
    size_t begin = 0;
    size_t end = 0;
    std::vector<GluedPart> parts;
    bool starts_word = false;
    bool ends_word = false;
};

constexpr int GLUED_HOURS = 3, GLUED_MINUTES = 2, GLUED_SECONDS = 1;

// How long a length of time the symbol names, longest first; 0 for no length of time.
int glued_time_rank(std::string_view unit) {
    if (unit == "h" || unit == "hr" || unit == "hrs") return GLUED_HOURS;
    if (unit == "min" || unit == "m") return GLUED_MINUTES;
    if (unit == "s" || unit == "sec") return GLUED_SECONDS;
    return 0;
}

// The symbol every unit table writes for a length of time of the rank.
std::string_view glued_time_symbol(int rank) {
    switch (rank) {
        case GLUED_HOURS: return "h";
        case GLUED_MINUTES: return "min";
        default: return "s";
    }
}

// Where the number beginning with the digit at `at` ends: digits, and digits after each point or
// comma between them ("1,000", "9.58", "2,5"); the mark that is no decimal sign (`decimal`) groups
// exactly three digits, or the number is none (`to`'s end is given back as 0).
size_t glued_number_end(std::string_view s, size_t at, size_t to, char decimal) {
    size_t end = at;
    while (end < to && ascii::is_digit(s[end])) ++end;
    while (end + 1 < to && (s[end] == '.' || s[end] == ',') && ascii::is_digit(s[end + 1])) {
        const bool grouping = s[end] != decimal;
        const size_t group = ++end;
        while (end < to && ascii::is_digit(s[end])) ++end;
        if (grouping && end - group != 3) return 0;
    }
    return end;
}

// Whether what follows a run at `end` leaves the run a number and its unit: the word's end, a
// space, a mark that ends a clause or closes, or a character of another script that is no mark of
// a unit ("m²", "m³", "m·s") and no slash of a rate ("200mg/日").
bool glued_run_closed(std::string_view s, size_t end, size_t to) {
    if (end >= to) return true;
    const auto c = static_cast<unsigned char>(s[end]);
    if (c >= 0x80) return !s.substr(end).starts_with("\u00B2") && !s.substr(end).starts_with("\u00B3") &&
                          !s.substr(end).starts_with("\u00B7") && !s.substr(end).starts_with("\u00B0");
    if (s[end] == '.' || s[end] == ',') return end + 1 >= to || !ascii::is_digit(s[end + 1]);
    return std::string_view(" ;:!?)]}\"'").find(s[end]) != std::string_view::npos;
}

// The numbers and symbols written together from the digit at `at`, up to `to`: none where a
// number has no symbol (but the minutes after hours) or one is followed by a mark or a letter of
// another script.
std::optional<GluedRun> glued_run_at(std::string_view s, size_t at, size_t to, char decimal) {
    GluedRun run;
    run.begin = at;
    while (at < to && ascii::is_digit(s[at])) {
        GluedPart part;
        part.begin = at;
        part.number_end = glued_number_end(s, at, to, decimal);
        if (part.number_end == 0) return std::nullopt;
        part.end = part.number_end;
        while (part.end < to && ascii::is_letter(s[part.end])) ++part.end;
        if (part.end == part.number_end) {
            // Only minutes stand bare, after hours and last: one or two digits below 60.
            // Hours with "00" after them are a clock's ("24h00").
            const std::string_view minutes = s.substr(part.begin, part.end - part.begin);
            if (run.parts.empty() || run.parts.back().rank != GLUED_HOURS || minutes.size() > 2 || !ascii::is_digits(minutes) ||
                *ascii::parse_uint32(minutes) >= 60 || *ascii::parse_uint32(minutes) == 0 ||
                (part.end < to && ascii::is_alphanumeric(s[part.end])))
                return std::nullopt;
            part.rank = GLUED_MINUTES;
        } else {
            part.rank = glued_time_rank(s.substr(part.number_end, part.end - part.number_end));
        }
        run.parts.push_back(part);
        at = part.end;
    }
    if (run.parts.empty()) return std::nullopt;
    run.end = run.parts.back().end;
    if (run.parts.back().number_end == run.end && run.parts.size() < 2) return std::nullopt;
    return run;
}

// Whether the parts are lengths of time, each shorter than the one before.
bool glued_descending(const std::vector<GluedPart>& parts) {
    for (size_t k = 0; k < parts.size(); ++k)
        if (parts[k].rank == 0 || (k > 0 && parts[k].rank >= parts[k - 1].rank)) return false;
    return true;
}

}  // namespace

void read_glued_units(Readings& readings, const GluedUnits& units, bool unspaced) {
    if (!units.measure || !readings.holds_digit()) return;
    const std::string_view s = readings.sentence();
    const std::vector<Word>& all = readings.words();
    std::vector<GluedRun> runs;
    for (size_t i = 0; i < all.size(); ++i) {
        const Word& word = all[i];
        const size_t from = unspaced ? word.begin : word.core_begin, to = unspaced ? word.end : word.core_end;
        for (size_t at = from; at < to; ++at) {
            if (!ascii::is_digit(s[at])) continue;
            // In a word of its own the run is the whole word; among the characters of writing
            // without spaces it stands after one of them, or an opening bracket or quotation mark
            // after one, never after a Latin letter, a digit or a sign of its own ("MP3", "$4m",
            // "-5m", the "[39m" of a terminal's escape).
            const auto apart = [&](size_t byte) { return byte == from || static_cast<unsigned char>(s[byte - 1]) >= 0x80; };
            const bool opened = at > from && std::string_view("(\"'").find(s[at - 1]) != std::string_view::npos && apart(at - 1);
            if (at > from && (!unspaced || (!apart(at) && !opened))) {
                if (!unspaced) break;
                while (at + 1 < to && ascii::is_digit(s[at + 1])) ++at;
                continue;
            }
            std::optional<GluedRun> run = glued_run_at(s, at, to, units.decimal);
            if (!run || run->parts.front().number_end == run->parts.front().end) {
                if (!unspaced) break;
                while (at + 1 < to && (ascii::is_alphanumeric(s[at + 1]) || s[at + 1] == '.' || s[at + 1] == ',')) ++at;
                continue;
            }
            const bool whole = glued_run_closed(s, run->end, to);
            if (!unspaced && run->end != to) break;
            at = run->end - 1;
            if (!whole) continue;
            run->word = i;
            run->starts_word = run->begin == from;
            run->ends_word = run->end == to;
            runs.push_back(std::move(*run));
            if (!unspaced) break;
        }
    }
    if (runs.empty()) return;
    // Single digits with "s" twice in a sentence are the digits' plurals ("0s and 1s").
    const auto digit_plural = [&](const GluedRun& run) {
        return run.parts.size() == 1 && run.end - run.begin == 2 && s[run.begin + 1] == 's';
    };
    const bool digit_plurals = std::count_if(runs.begin(), runs.end(), digit_plural) >= 2;

    // Whether the run at `k` goes on the length of time of the run before it ("3m 20s").
    const auto follows = [&](size_t k) {
        const GluedRun &a = runs[k - 1], &b = runs[k];
        if (b.word != a.word + 1 || !a.ends_word || !b.starts_word || readings.ends_clause(a.word)) return false;
        if (all[a.word].core_end != all[a.word].end || all[b.word].core_begin != all[b.word].begin) return false;
        return glued_descending(a.parts) && glued_descending(b.parts) && a.parts.back().rank > b.parts.front().rank;
    };
    const auto add = [&](const GluedRun& run, bool chained) {
        if (readings.taken(run.begin, run.end)) return false;
        std::string written, said;
        for (const GluedPart& part : run.parts) {
            const std::string_view number = s.substr(part.begin, part.number_end - part.begin);
            const std::string_view unit = chained ? glued_time_symbol(part.rank) : s.substr(part.number_end, part.end - part.number_end);
            const std::string spaced = text::concat({number, " ", unit});
            const std::optional<std::string> words = units.measure(spaced);
            if (!words) return false;
            written += (written.empty() ? "" : " ") + spaced;
            said += (said.empty() ? "" : " ") + *words;
        }
        readings.add(run.begin, run.end, {Reading::measure, std::move(written), std::move(said)});
        return true;
    };
    for (size_t k = 0; k < runs.size();) {
        size_t last = k;
        while (last + 1 < runs.size() && follows(last + 1)) ++last;
        const GluedRun& first = runs[k];
        if (last > k || first.parts.size() > 1) {
            // A chain of lengths of time; a word the time class reads is a clock time ("14h30"),
            // and so are hours with their minutes after a word of the clock ("um 14h30").
            const std::string_view word = s.substr(first.begin, first.end - first.begin);
            const bool alone = first.parts.size() > 1 && last == k;
            if (alone && units.time && units.time(word)) {
                k = last + 1;
                continue;
            }
            if (alone && units.time && first.parts.size() == 2 && first.parts.back().number_end == first.end &&
                first.word > 0 && !readings.ends_clause(first.word - 1) && is_one_of(readings.lowered(first.word - 1), units.time_before)) {
                const GluedPart &hours = first.parts.front(), &minutes = first.parts.back();
                const std::string_view h = s.substr(hours.begin, hours.number_end - hours.begin),
                                       m = s.substr(minutes.begin, minutes.number_end - minutes.begin);
                if (ascii::is_digits(h) && h.size() <= 2 && *ascii::parse_uint32(h) <= 24 && !readings.taken(first.begin, first.end))
                    if (const std::optional<std::string> said = units.time(text::concat({h, ":", m.size() == 1 ? "0" : "", m})))
                        readings.add(first.begin, first.end, {Reading::time, std::string(word), *said});
                k = last + 1;
                continue;
            }
            if (glued_descending(first.parts))
                for (size_t j = k; j <= last; ++j) add(runs[j], true);
            k = last + 1;
            continue;
        }
        k = last + 1;
        const GluedPart& part = first.parts.front();
        const std::string_view number = s.substr(part.begin, part.number_end - part.begin);
        const std::string_view unit = s.substr(part.number_end, part.end - part.number_end);
        // Whole hours alone are the sign readings', which know an hour of the clock.
        if (unit == "h" && ascii::is_digits(number)) continue;
        if (unit.size() == 1 && ascii::is_upper(unit.front())) continue;
        // A postal code's second half after its first is a code ("NW1 6TB").
        if (!unspaced && is_inward_postal_code(s, first.begin, first.end)) continue;
        if (digit_plurals && digit_plural(first)) continue;
        // A decade with its century left out ("the '80s") in any language.
        if (unit == "s" && first.begin > 0 && (s[first.begin - 1] == '\'' || s.substr(0, first.begin).ends_with("\u2019"))) continue;
        if (unit == "s" && ascii::is_digits(number) && number.back() == '0' && (units.decades ? number.size() >= 2 : number.size() == 4))
            continue;
        add(first, false);
    }
}

}  // namespace veve::tn::first_readings
