/*
 * Rewrites spoken dates in one walk over the words: at each position date_at tries a year
 * introducer, then a month name, then a leading number. Every form reads its numbers through
 * find_number_span over one shared NumberRuns, and hands back its texts with the index of the
 * first word it did not take. A form that does not fit yields nothing, and its words are left as
 * they stand.
 */
#include "itn/hi/date.h"

#include "itn/hi/NumberRuns.h"
#include "itn/hi/words.h"
#include "text.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace veve::itn::hi::date {
namespace {

using cardinal::Words;

// Thirteen entries for twelve months: February is listed with and without the nukta, because words
// are compared byte for byte.
constexpr std::array<std::string_view, 13> MONTHS{"\u091C\u0928\u0935\u0930\u0940", "\u092B\u0930\u0935\u0930\u0940", "\u092B\u093C\u0930\u0935\u0930\u0940", "\u092E\u093E\u0930\u094D\u091A", "\u0905\u092A\u094D\u0930\u0948\u0932", "\u092E\u0908", "\u091C\u0942\u0928", "\u091C\u0941\u0932\u093E\u0908", "\u0905\u0917\u0938\u094D\u0924", "\u0938\u093F\u0924\u0902\u092C\u0930", "\u0905\u0915\u094D\u091F\u0942\u092C\u0930", "\u0928\u0935\u0902\u092C\u0930", "\u0926\u093F\u0938\u0902\u092C\u0930"};

// In the output "की" after a month is dropped, "से" between two numbers becomes "-", and "तक"
// after a range is kept as a word.
constexpr std::string_view KI = "\u0915\u0940";
constexpr std::string_view SE = "\u0938\u0947";
constexpr std::string_view TAK = "\u0924\u0915";

bool is_year_introducer(std::string_view word) { return word == "\u0938\u0928" || word == "\u0935\u0930\u094D\u0937"; }

// The year, and its era suffix when one follows it.
std::string year_with_era(Words words, const NumberSpan& year, size_t& end) {
    // The caller must already have checked year.value, which is read below without a test. `end`
    // is set in either case: past the era, or to year.end when there is none.
    const EraSuffix era = find_era_suffix(words, year.end);
    end = era.end;
    std::string out = cardinal::to_devanagari(*year.value);
    if (!era.written.empty()) {
        out += ' ';
        out += era.written;
    }
    return out;
}

// process joins the texts with single spaces, so a comma has to be attached to the text before it.
// `end` is the index of the first word not taken.
struct Pieces {
    std::vector<std::string> texts;
    size_t end;
};

std::optional<Pieces> month_first(Words words, const NumberRuns& runs, size_t a) {
    const std::string month(words[a]);
    // "मई की पाँच" gives "मई ५". When no number follows "की", the tests below meet "की" itself and
    // find no number either.
    if (a + 2 < words.size() && words[a + 1] == KI) {
        const NumberSpan day = find_number_span(runs, a + 2);
        if (day.value) return Pieces{{month, cardinal::to_devanagari(*day.value)}, day.end};
    }
    if (a + 1 >= words.size()) return std::nullopt;
    if (const NumberSpan number = find_number_span(runs, a + 1); number.value)
        return Pieces{{text::concat({month, " ", cardinal::to_devanagari(*number.value)})}, number.end};
    // Reached when the run after the month is not one number as a whole. Its first word may then
    // be a day from 1 to 31 and the rest a year: day 5 and year 1990 give "मई ५, १९९०". Without a
    // year nothing is rewritten.
    const std::optional<int64_t> day = cardinal::word_to_value(words[a + 1]);
    if (!day || *day < 1 || *day > 31 || a + 2 >= words.size()) return std::nullopt;
    const NumberSpan year = find_number_span(runs, a + 2);
    if (!year.value) return std::nullopt;
    size_t end = 0;
    std::string written_year = year_with_era(words, year, end);
    return Pieces{{text::concat({month, " ", cardinal::to_devanagari(*day), ","}), std::move(written_year)}, end};
}

std::optional<Pieces> number_first(Words words, const NumberRuns& runs, size_t a) {
    if (!cardinal::is_number_like(words[a])) return std::nullopt;
    const NumberSpan first = find_number_span(runs, a);
    // A number that ends the text has no month, range or era after it, so it is not a date.
    if (!first.value || first.end >= words.size()) return std::nullopt;
    const std::string written = cardinal::to_devanagari(*first.value);
    const std::string_view next = words[first.end];
    if (is_month(next)) {
        const NumberSpan year = find_number_span(runs, first.end + 1);
        // Without a year, "पाँच मई" becomes "५ मई" and takes no comma; the comma is written only
        // between the month and a year.
        if (!year.value) return Pieces{{text::concat({written, " ", next})}, first.end + 1};
        size_t end = 0;
        std::string written_year = year_with_era(words, year, end);
        return Pieces{{text::concat({written, " ", next, ","}), std::move(written_year)}, end};
    }
    if (next == SE) {
        const NumberSpan last = find_number_span(runs, first.end + 1);
        if (last.value) {
            const EraSuffix era = find_era_suffix(words, last.end);
            std::string range = text::concat({written, "-", cardinal::to_devanagari(*last.value)});
            if (!era.written.empty()) {
                range += ' ';
                range += era.written;
            }
            size_t end = era.end;
            // For "उन्नीस सौ नब्बे से दो हज़ार तक" the first number ends at 3, the second covers 4
            // and 5, and "तक" at 6 moves the end to 7.
            if (end < words.size() && words[end] == TAK) {
                range += " ";
                range += TAK;
                ++end;
            }
            return Pieces{{std::move(range)}, end};
        }
    }
    if (const EraSuffix era = find_era_suffix(words, first.end); !era.written.empty())
        return Pieces{{text::concat({written, " ", era.written})}, era.end};
    return std::nullopt;
}

std::optional<Pieces> date_at(Words words, const NumberRuns& runs, size_t a) {
    if (is_year_introducer(words[a]) && a + 1 < words.size()) {
        const NumberSpan year = find_number_span(runs, a + 1);
        if (year.value) return Pieces{{std::string(words[a]), cardinal::to_devanagari(*year.value)}, year.end};
    }
    if (is_month(words[a])) return month_first(words, runs, a);
    return number_first(words, runs, a);
}

}  // namespace

bool is_month(std::string_view word) { return std::find(MONTHS.begin(), MONTHS.end(), word) != MONTHS.end(); }

NumberSpan find_number_span(Words words, size_t start) {
    // Reads the runs of the whole list again on each call; a caller that asks for many positions
    // should keep one NumberRuns and use the other overload.
    return find_number_span(NumberRuns(words, cardinal::is_number_like), start);
}

NumberSpan find_number_span(const NumberRuns& runs, size_t start) {
    const std::optional<int64_t> value = runs.value(start);
    if (!value) return {start, std::nullopt};
    return {runs.end(start), value};
}

EraSuffix find_era_suffix(Words words, size_t position) {
    // Both words are needed here: "ईसा" without "पूर्व" is not an era.
    if (position + 1 < words.size() && words[position] == "\u0908\u0938\u093E" && words[position + 1] == "\u092A\u0942\u0930\u094D\u0935")
        return {position + 2, "\u0908.\u092A\u0942."};
    if (position < words.size() && (words[position] == "\u0908\u0938\u0935\u0940" || words[position] == "\u0908\u0938\u094D\u0935\u0940")) return {position + 1, "\u0908."};
    return {position, {}};
}

std::string process(std::string_view text) {
    // Every run of number words is read once, however often a date is looked for inside it.
    std::optional<NumberRuns> runs;
    return rewrite_words(text, [&runs](Words words, size_t at, std::vector<std::string>&) -> std::optional<Piece> {
        // Built at the first position and kept for the later ones, so positions must keep
        // referring to the same word list throughout the call.
        if (!runs) runs.emplace(words, cardinal::is_number_like);
        const std::optional<Pieces> date = date_at(words, *runs, at);
        if (!date) return std::nullopt;
        return Piece{text::join_words(date->texts), date->end};
    });
}

}  // namespace veve::itn::hi::date
