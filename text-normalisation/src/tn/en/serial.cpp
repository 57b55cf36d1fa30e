/*
 * Reads a code in two passes: parse first checks the whole trimmed span and declines it at the
 * first character outside the allowed set, then cuts it at the separators and has render_segment
 * append each segment to one shared output string. Separators are copied through unchanged, and
 * append_piece looks at the last character written to decide on spacing. A declined span gives
 * nullopt, so a partly built string never leaves parse.
 */
#include "tn/en/serial.h"

#include "ascii.h"
#include "text.h"
#include "tn/en/SymbolWord.h"
#include "tn/en/mod.h"

#include <algorithm>
#include <array>

namespace veve::tn::en::serial {
namespace {

// The hyphen and slash are left out because is_separator handles them; a symbol added here also
// widens what parse accepts, since allowed_length looks in the same table.
constexpr std::array<SymbolWord, 12> SYMBOLS{{
    {"#", "hash"},
    {"$", "dollar"},
    {"%", "percent"},
    {"&", "and"},
    {"*", "asterisk"},
    {"+", "plus"},
    {"=", "equals"},
    {"@", "at"},
    {"\u00A3", "pound"},
    {"\u00A5", "yen"},
    {"\u20A9", "won"},
    {"\u20AC", "euro"},
}};

constexpr bool is_separator(char c) { return c == '-' || c == '/'; }

// The byte length of the allowed character at the start of text, or 0 when it is not allowed.
size_t allowed_length(std::string_view text) {
    const char c = text.front();
    if (ascii::is_alphanumeric(c) || is_separator(c)) return 1;
    // A sign such as the euro takes three bytes in UTF-8, and parse must step over all of them.
    if (const SymbolWord* symbol = SymbolWord::at_start(SYMBOLS, text)) return symbol->written.size();
    return 0;
}

// "AB1", "CO2", "ABC0": capitals and a last digit of 0, 1 or 2 read better as the class after.
bool is_capitals_and_low_digit(std::string_view text) {
    // Without this a lone "1" would match, as all_of is true for an empty range.
    if (text.size() <= 1) return false;
    const char last = text.back();
    if (last != '0' && last != '1' && last != '2') return false;
    return std::all_of(text.begin(), text.end() - 1, ascii::is_upper);
}

// "12/B": digits, a slash and one letter.
bool is_per_letter(std::string_view text) {
    const size_t slash = text.find('/');
    if (slash == std::string_view::npos || slash == 0 || slash + 2 != text.size()) return false;
    return ascii::is_digits(text.substr(0, slash)) && ascii::is_letter(text.back());
}

// How a digit run is read: as a number for short runs without a leading zero; beside letters,
// only one or two digits or a round number.
bool reads_as_number(std::string_view run, bool has_letter) {
    // A number would lose the leading zero, so "007" is spelled out.
    if (run.front() == '0') return false;
    if (!has_letter) return run.size() <= 4;
    if (run.size() <= 2) return true;
    return std::all_of(run.begin() + 1, run.end(), [](char c) { return c == '0'; });
}

void append_piece(std::string& out, std::string_view piece) {
    if (!out.empty() && !is_separator(out.back())) out += ' ';
    out += piece;
}

}  // namespace

bool render_segment(std::string_view segment, std::string& out) {
    // Letters count per segment, not per code: "B-123" reads 123 as a number, "B123" digit by
    // digit.
    const bool has_letter = std::any_of(segment.begin(), segment.end(), ascii::is_letter);
    size_t i = 0;
    while (i < segment.size()) {
        size_t end = i;
        if (ascii::is_letter(segment[i])) {
            while (end < segment.size() && ascii::is_letter(segment[end])) ++end;
            append_piece(out, segment.substr(i, end - i));
        } else if (ascii::is_digit(segment[i])) {
            while (end < segment.size() && ascii::is_digit(segment[end])) ++end;
            const std::string_view run = segment.substr(i, end - i);
            if (reads_as_number(run, has_letter)) {
                const std::optional<int64_t> value = ascii::parse_int64(run);
                // Only a round run beside a letter can get too long, such as 1 with nineteen
                // zeros; words already appended stay in out, so the caller must drop it.
                if (!value) return false;
                append_piece(out, number_to_words(*value));
            } else {
                append_piece(out, spell_digits(run));
            }
        } else {
            const SymbolWord* symbol = SymbolWord::at_start(SYMBOLS, segment.substr(i));
            // The caller lets only allowed characters through.
            if (!symbol) return false;
            append_piece(out, symbol->word);
            end = i + symbol->written.size();
        }
        i = end;
    }
    return true;
}

std::optional<std::string> parse(std::string_view span) {
    const std::string_view text = text::trim_view(span);
    if (text.empty()) return std::nullopt;
    for (size_t i = 0; i < text.size();) {
        const size_t length = allowed_length(text.substr(i));
        if (length == 0) return std::nullopt;
        i += length;
    }
    if (!ascii::contains_digit(text)) return std::nullopt;
    if (is_capitals_and_low_digit(text)) return std::nullopt;
    if (is_per_letter(text)) {
        const std::optional<int64_t> value = ascii::parse_int64(text.substr(0, text.size() - 2));
        if (!value) return std::nullopt;
        return number_to_words(*value) + " per " + ascii::upper(text.substr(text.size() - 1));
    }

    std::string out;
    size_t start = 0;
    // Runs one step past the last character so the final segment is rendered too; an empty
    // segment, as before the hyphen in "-5", adds nothing.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !is_separator(text[i])) continue;
        if (!render_segment(text.substr(start, i - start), out)) return std::nullopt;
        if (i < text.size()) out += text[i];
        start = i + 1;
    }
    return out;
}

}  // namespace veve::tn::en::serial
