#include "tn/en/address.h"

#include "ascii.h"
#include "text.h"
#include "tn/en/date.h"
#include "tn/en/mod.h"
#include "tn/en/ordinal.h"

#include <utility>
#include <vector>

namespace veve::tn::en::address {
namespace {

using Row = std::pair<std::string_view, std::string_view>;

constexpr Row SUFFIX_ROWS[] = {
    {"st", "Street"},   {"ave", "Avenue"},     {"blvd", "Boulevard"}, {"rd", "Road"},
    {"dr", "Drive"},    {"ln", "Lane"},        {"ct", "Court"},       {"pl", "Place"},
    {"ter", "Terrace"}, {"cir", "Circle"},     {"way", "Way"},        {"pkwy", "Parkway"},
    {"hwy", "Highway"}, {"expy", "Expressway"}, {"sq", "Square"},     {"trl", "Trail"},
};

constexpr Row DIRECTIONAL_ROWS[] = {
    {"N", "North"},      {"S", "South"},      {"E", "East"},       {"W", "West"},
    {"NE", "Northeast"}, {"NW", "Northwest"}, {"SE", "Southeast"}, {"SW", "Southwest"},
};

constexpr Row STATE_ROWS[] = {
    {"AL", "Alabama"},        {"AK", "Alaska"},        {"AZ", "Arizona"},       {"AR", "Arkansas"},
    {"CA", "California"},     {"CO", "Colorado"},      {"CT", "Connecticut"},   {"DE", "Delaware"},
    {"FL", "Florida"},        {"GA", "Georgia"},       {"HI", "Hawaii"},        {"ID", "Idaho"},
    {"IL", "Illinois"},       {"IN", "Indiana"},       {"IA", "Iowa"},          {"KS", "Kansas"},
    {"KY", "Kentucky"},       {"LA", "Louisiana"},     {"ME", "Maine"},         {"MD", "Maryland"},
    {"MA", "Massachusetts"},  {"MI", "Michigan"},      {"MN", "Minnesota"},     {"MS", "Mississippi"},
    {"MO", "Missouri"},       {"MT", "Montana"},       {"NE", "Nebraska"},      {"NV", "Nevada"},
    {"NH", "New Hampshire"},  {"NJ", "New Jersey"},    {"NM", "New Mexico"},    {"NY", "New York"},
    {"NC", "North Carolina"}, {"ND", "North Dakota"},  {"OH", "Ohio"},          {"OK", "Oklahoma"},
    {"OR", "Oregon"},         {"PA", "Pennsylvania"},  {"RI", "Rhode Island"},  {"SC", "South Carolina"},
    {"SD", "South Dakota"},   {"TN", "Tennessee"},     {"TX", "Texas"},         {"UT", "Utah"},
    {"VT", "Vermont"},        {"VA", "Virginia"},      {"WA", "Washington"},    {"WV", "West Virginia"},
    {"WI", "Wisconsin"},      {"WY", "Wyoming"},
};

template <size_t N>
Table table_of(const Row (&rows)[N]) {
    Table table;
    for (const auto& [written, spoken] : rows) table.emplace(written, spoken);
    return table;
}

Table build_suffix() { return table_of(SUFFIX_ROWS); }
Table build_directional() { return table_of(DIRECTIONAL_ROWS); }
Table build_state() { return table_of(STATE_ROWS); }

// Street words that are also titles: inside a street's name, before a name and with another
// street word still to come, they are the title ("123 St Louis Ave").
constexpr Row TITLE_ROWS[] = {{"St", "saint"}, {"Dr", "doctor"}, {"Mt", "Mount"}, {"Ft", "Fort"}};

std::optional<std::string_view> title_of(std::string_view token) {
    if (token.ends_with('.')) token.remove_suffix(1);
    for (const auto& [written, spoken] : TITLE_ROWS)
        if (token == written) return spoken;
    return std::nullopt;
}

// Five digits, a hyphen and four digits: a ZIP code with its extension.
bool is_zip_plus_four(std::string_view token) {
    return token.size() == 10 && token[5] == '-' && ascii::is_digits(token.substr(0, 5)) && ascii::is_digits(token.substr(6));
}

std::optional<std::string_view> look_up(const Table& table, std::string_view key) {
    const auto found = table.find(key);
    if (found == table.end()) return std::nullopt;
    return found->second;
}

std::string replace_all(std::string_view text, char from, std::string_view to) {
    std::string out;
    for (const char c : text) {
        if (c == from)
            out += to;
        else
            out += c;
    }
    return out;
}

// Whether the title-like street word at `at` stands before a name with a street word after it,
// all before the street's comma.
bool title_goes_on(const std::vector<std::string>& tokens, size_t at) {
    if (at + 1 >= tokens.size() || !ascii::is_upper(tokens[at + 1].front())) return false;
    for (size_t k = at + 2; k < tokens.size() && tokens[k] != ","; ++k)
        if (look_up(*SUFFIX, ascii::lower(tokens[k]))) return true;
    return false;
}

// Each part after one space, except the first and the commas, which follow at once.
std::string join_parts(const std::vector<std::string>& parts) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0 && parts[i] != ",") out += ' ';
        out += parts[i];
    }
    return out;
}

}  // namespace

constinit const Lazy<Table> SUFFIX{&build_suffix};
constinit const Lazy<Table> DIRECTIONAL{&build_directional};
constinit const Lazy<Table> STATE{&build_state};

std::optional<std::string> read_house_number(std::string_view token) {
    if (!ascii::is_digits(token)) return std::nullopt;
    const std::optional<uint32_t> value = ascii::parse_uint32(token);
    if (!value) return std::nullopt;
    // Leading zeros are part of the number on the door, and a number of five digits or more has
    // no pairs that say all its digits ("50019" is no "five hundred nineteen"): each digit is said.
    if ((token.size() > 1 && token.front() == '0') || token.size() > 4) return spell_digits(token);
    return date::verbalize_year(*value);
}

bool ends_in_house_direction(std::string_view text) {
    if (!text.ends_with('.')) return false;
    text.remove_suffix(1);
    const size_t blank = text.find_last_of(" \t\n");
    if (blank == std::string_view::npos || !look_up(*DIRECTIONAL, text.substr(blank + 1))) return false;
    const std::string_view before = text::trim_view(text.substr(0, blank));
    const size_t start = before.find_last_of(" \t\n(");
    const std::string_view house = start == std::string_view::npos ? before : before.substr(start + 1);
    return !house.empty() && ascii::is_digits(house);
}

std::optional<std::string> read_zip_code(std::string_view token) {
    if (!is_zip_plus_four(token)) return std::nullopt;
    return spell_digits(token.substr(0, 5)) + ", " + spell_digits(token.substr(6));
}

std::optional<std::string> parse(std::string_view span) {
    const std::string_view trimmed = text::trim_view(span);
    if (!trimmed.empty() && !ascii::is_alphanumeric(trimmed.back())) return std::nullopt;
    // The house number comes first; without a digit there, no token need be looked at.
    if (trimmed.empty() || !ascii::is_digit(trimmed.front())) return std::nullopt;
    const std::vector<std::string> tokens = text::split_white_space(replace_all(trimmed, ',', " , "));
    if (tokens.size() < 2) return std::nullopt;

    std::vector<std::string> parts;
    std::optional<std::string> house = read_house_number(tokens[0]);
    if (!house) return std::nullopt;
    parts.push_back(std::move(*house));

    size_t next = 1;
    // A direction is written with its full stop or without ("N. Main St", "N Main St").
    const std::string_view first_word = tokens[1].ends_with('.') ? std::string_view(tokens[1]).substr(0, tokens[1].size() - 1)
                                                                 : std::string_view(tokens[1]);
    if (const auto direction = look_up(*DIRECTIONAL, first_word)) {
        parts.emplace_back(*direction);
        next = 2;
    }
    if (next >= tokens.size()) return std::nullopt;

    // The street runs up to and including the first suffix abbreviation that is no title.
    for (;; ++next) {
        if (next >= tokens.size()) return std::nullopt;
        const std::string& token = tokens[next];
        if (token == ",") return std::nullopt;
        if (const auto title = title_of(token); title && title_goes_on(tokens, next)) {
            parts.emplace_back(*title);
            continue;
        }
        if (const auto suffix = look_up(*SUFFIX, ascii::lower(token))) {
            parts.emplace_back(*suffix);
            ++next;
            break;
        }
        if (auto ordinal = ordinal::parse(token))
            parts.push_back(std::move(*ordinal));
        else
            parts.push_back(token);
    }

    if (next < tokens.size()) {
        if (tokens[next] != ",") return std::nullopt;
        for (; next < tokens.size(); ++next) {
            const std::string& token = tokens[next];
            // Cities, states, ZIP codes and unit designators are not written in lower case; a
            // word that is belongs to the sentence going on, which the address must not swallow
            // with its numbers unread ("12 Elm St, and call 555-1234").
            if (ascii::is_lower(token.front())) return std::nullopt;
            if (const auto state = token != "," ? look_up(*STATE, token) : std::nullopt)
                parts.emplace_back(*state);
            else if (token.size() == 5 && ascii::is_digits(token))
                parts.push_back(spell_digits(token));
            else if (std::optional<std::string> zip = read_zip_code(token))
                parts.push_back(std::move(*zip));
            else
                parts.push_back(token);
        }
    }
    return join_parts(parts);
}

}  // namespace veve::tn::en::address
