#include "tn/tilde_reading.h"

#include "ascii.h"

#include <string>

namespace veve::tn::tilde_reading {
namespace {

constexpr std::string_view TILDE_CURRENCIES[] = {"$", "\u20AC", "\u00A3", "\u00A5", "\u20B9"};

// Whether a number begins at `at`, perhaps after a blank or a currency sign ("~500", "~ 20", "~$5").
bool tilde_number_at(std::string_view s, size_t at) {
    if (at < s.size() && s[at] == ' ') ++at;
    for (const std::string_view sign : TILDE_CURRENCIES)
        if (s.substr(at).starts_with(sign)) {
            at += sign.size();
            break;
        }
    return at < s.size() && ascii::is_digit(s[at]);
}

}  // namespace

void read(first_readings::Readings& readings, const Language& language) {
    if (language.about.empty() || !readings.holds('~') || !readings.holds_digit()) return;
    const std::string_view s = readings.sentence();
    for (size_t at = s.find('~'); at != std::string_view::npos; at = s.find('~', at + 1)) {
        // A tilde after a number is a range's or a word's ("5~10", "x~y"); after a word's start only.
        if (at > 0) {
            const char before = s[at - 1];
            if (ascii::is_alphanumeric(before) || before == '~' || before == '/' || before == '.') continue;
        }
        if (at + 1 < s.size() && s[at + 1] == '~') continue;
        if (!tilde_number_at(s, at + 1) || readings.taken(at, at + 1)) continue;
        readings.add(at, at + 1, {Reading::other, "~", std::string(language.about), !language.unspaced});
    }
}

}  // namespace veve::tn::tilde_reading
