/*
 * Reads a token in one pass from left to right, collecting a piece for each letter run, digit run
 * or symbol and noting which kinds it met. Those notes decide only at the end whether the token is
 * read at all, while a character of no known kind declines it at once.
 */
#include "tn/en/word.h"

#include "ascii.h"
#include "text.h"
#include "tn/en/SymbolWord.h"
#include "tn/en/mod.h"

#include <array>
#include <vector>

namespace veve::tn::en::word {
namespace {

// The hyphen and full stop have no entry, so a token holding either, such as "COVID-19", is
// declined.
constexpr std::array<SymbolWord, 23> SYMBOLS{{
    {"#", "hash"},
    {"$", "dollar"},
    {"%", "percent"},
    {"&", "and"},
    {"*", "asterisk"},
    {"+", "plus"},
    {"/", "slash"},
    {"=", "equal sign"},
    {"@", "at"},
    {"^", "circumflex"},
    {"_", "underscore"},
    {"|", "vertical bar"},
    {"~", "tilde"},
    {"\u00A3", "pound"},
    {"\u00A5", "yen"},
    {"\u00A7", "section"},
    {"\u00A9", "copyright"},
    {"\u00AE", "registered trademark"},
    {"\u00B0", "degree"},
    {"\u00BA", "degree"},
    {"\u20A9", "won"},
    {"\u20AC", "euro"},
    {"\u2122", "trademark"},
}};

}  // namespace

std::optional<std::string> parse(std::string_view span) {
    const std::string_view text = text::trim_view(span);
    // Without the exception the slash entry would turn "and/or" into "and slash or".
    if (text.empty() || text::count_words(text) != 1 || text::equals_ignoring_ascii_case(text, "and/or"))
        return std::nullopt;

    std::vector<std::string> pieces;
    bool symbol = false, letters = false, digits = false, small = false;
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        size_t end = i;
        if (ascii::is_letter(c)) {
            // The flag stays set once a lower-case letter is seen, so one in any letter run is
            // enough.
            for (; end < text.size() && ascii::is_letter(text[end]); ++end) small = small || ascii::is_lower(text[end]);
            pieces.emplace_back(text.substr(i, end - i));
            letters = true;
        } else if (ascii::is_digit(c)) {
            while (end < text.size() && ascii::is_digit(text[end])) ++end;
            pieces.push_back(spell_digits(text.substr(i, end - i)));
            digits = true;
        } else if (const SymbolWord* found = SymbolWord::at_start(SYMBOLS, text.substr(i))) {
            pieces.emplace_back(found->word);
            end = i + found->written.size();
            symbol = true;
        } else {
            return std::nullopt;
        }
        i = end;
    }
    // "mp3" passes on its small letters, "MP3" and a plain "50" do not, and a lone "%" passes as a
    // symbol.
    if (!symbol && !(letters && digits && small)) return std::nullopt;
    std::string out;
    for (const auto& piece : pieces) {
        if (!out.empty()) out += ' ';
        out += piece;
    }
    return out;
}

}  // namespace veve::tn::en::word
