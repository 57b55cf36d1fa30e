/*
 * Decides whether blanks and full stops inside a number group its thousands, and drops the blanks
 * when they do. Blanks are found through blank_at, whose result is also the step over a blank of
 * several bytes. number_characters runs the grouping and mark tests before it removes anything.
 * blanks_join_one_number instead splits the whole text at its blanks and tests the size of the
 * groups.
 */
#include "tn/number_blanks.h"

#include "ascii.h"

#include <algorithm>
#include <array>
#include <vector>

namespace veve::tn::number_blanks {

// An index equal to the text's size gives 0; beyond it substr throws.
size_t blank_at(std::string_view text, size_t at, Blanks blanks) {
    const std::string_view rest = text.substr(at);
    for (const std::string_view blank : blanks)
        if (rest.starts_with(blank)) return blank.size();
    return 0;
}

bool full_stops_group_thousands(std::string_view text) {
    if (text.starts_with('-')) text.remove_prefix(1);
    const std::vector<std::string_view> groups = ascii::split(text, '.');
    if (groups.size() < 2 || groups.front().size() > 3) return false;
    // Comparing data pointers picks out the first group, which may be shorter than three digits;
    // this relies on the groups being views into the text.
    return std::all_of(groups.begin(), groups.end(), [&](std::string_view group) {
        return ascii::is_digits(group) && (group.data() == groups.front().data() || group.size() == 3);
    });
}

bool blanks_group_thousands(std::string_view text, Blanks blanks) {
    for (size_t i = 0; i < text.size(); ++i) {
        const size_t width = blank_at(text, i, blanks);
        if (width == 0) continue;
        const size_t after = i + width;
        const bool between =
            i > 0 && ascii::is_digit(text[i - 1]) && after < text.size() && ascii::is_digit(text[after]);
        if (between) {
            size_t run = 0;
            while (after + run < text.size() && ascii::is_digit(text[after + run])) ++run;
            if (run != 3) return false;
            // The group before the blank: one to three digits, and no comma or full stop before it
            // ("1234 567" and "1,234 567" are two numbers).
            size_t first = i;
            while (first > 0 && ascii::is_digit(text[first - 1])) --first;
            if (i - first > 3 || (first > 0 && (text[first - 1] == ',' || text[first - 1] == '.'))) return false;
        }
        // The loop adds one more, so the scan goes on right after the blank's last byte.
        i = after - 1;
    }
    return true;
}

bool blanks_join_one_number(std::string_view text, Blanks blanks, bool indian, char decimal) {
    // A text without a blank's first byte is one group (most numbers are written without one).
    std::array<bool, 256> first{};
    // The cast matters where char is signed: a byte above 127 would otherwise give an index
    // outside the table.
    for (const std::string_view blank : blanks)
        if (!blank.empty()) first[static_cast<unsigned char>(blank.front())] = true;
    if (std::none_of(text.begin(), text.end(), [&](char c) { return first[static_cast<unsigned char>(c)]; })) return true;
    std::vector<std::string_view> groups;
    size_t begin = 0;
    for (size_t i = 0; i < text.size();) {
        const size_t width = blank_at(text, i, blanks);
        if (width == 0) {
            ++i;
            continue;
        }
        // Blanks at the start, at the end or in a row leave no empty group.
        if (i > begin) groups.push_back(text.substr(begin, i - begin));
        i += width;
        begin = i;
    }
    if (begin < text.size()) groups.push_back(text.substr(begin));
    if (groups.size() <= 1) return true;
    if (groups.front().starts_with('-')) groups.front().remove_prefix(1);
    // "000,5" has its mark at 3 and is cut to "000", so that the length test below sees three
    // digits.
    if (const size_t mark = groups.back().find(decimal);
        decimal != '\0' && mark == 3 && ascii::is_digits(groups.back().substr(mark + 1)))
        groups.back() = groups.back().substr(0, mark);
    if (!std::all_of(groups.begin(), groups.end(), [](std::string_view group) { return ascii::is_digits(group); })) return false;
    const auto sized = [&](size_t first_most, size_t middle, size_t last) {
        if (groups.front().size() > first_most) return false;
        for (size_t i = 1; i + 1 < groups.size(); ++i)
            if (groups[i].size() != middle) return false;
        return groups.back().size() == last;
    };
    // "10 00 000" has group sizes 2, 2 and 3: it fails the first test on its middle group and
    // passes the second when indian is set.
    return sized(3, 3, 3) || (indian && sized(2, 2, 3));
}

bool mark_before_blank(std::string_view text, Blanks blanks) {
    for (size_t i = 0; i + 1 < text.size(); ++i)
        if ((text[i] == ',' || text[i] == '.') && blank_at(text, i + 1, blanks) > 0) return true;
    return false;
}

std::optional<std::string> number_characters(std::string_view part, Blanks blanks) {
    // Must come before the blanks are dropped, or "2 3" would turn into 23.
    if (!blanks_group_thousands(part, blanks) || mark_before_blank(part, blanks)) return std::nullopt;
    std::string kept;
    for (size_t i = 0; i < part.size(); ++i) {
        const char c = part[i];
        if (ascii::is_digit(c) || c == ',' || c == '.') {
            kept += c;
        } else if (const size_t width = blank_at(part, i, blanks); width > 0) {
            i += width - 1;
        } else {
            return std::nullopt;
        }
    }
    if (kept.empty()) return std::nullopt;
    return kept;
}

}  // namespace veve::tn::number_blanks
