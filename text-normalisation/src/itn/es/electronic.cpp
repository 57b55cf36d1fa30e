#include "itn/es/electronic.h"

#include "ascii.h"
#include "itn/es/cardinal.h"
#include "itn/numbers_with_points.h"
#include "text.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace veve::itn::es::electronic {
namespace {

constexpr std::array<std::pair<std::string_view, char>, 23> SINGLE_WORDS{{
    {"arroba", '@'}, {"punto", '.'}, {"barra", '/'}, {"guion", '-'}, {"guión", '-'}, {"hache", 'h'},
    {"equis", 'x'},  {"jota", 'j'},  {"zeta", 'z'},  {"ese", 's'},   {"efe", 'f'},   {"ene", 'n'},
    {"eme", 'm'},    {"ele", 'l'},   {"ere", 'r'},   {"te", 't'},    {"pe", 'p'},    {"ce", 'c'},
    {"de", 'd'},     {"ge", 'g'},    {"ka", 'k'},    {"cu", 'q'},    {"ye", 'y'},
}};

struct Name {
    std::array<std::string_view, 3> words;  // an empty third word: a name of two words
    char written;
};

// Tried in this order at every word.
constexpr std::array<Name, 5> NAMES{{
    {{"dos", "puntos", ""}, ':'},
    {{"doble", "ve", ""}, 'w'},
    {{"i", "griega", ""}, 'y'},
    {{"signo", "de", "interrogación"}, '?'},
    {{"signo", "igual", ""}, '='},
}};

size_t occurrences(std::string_view text, std::string_view piece) {
    size_t count = 0;
    for (size_t at = text.find(piece); at != std::string_view::npos; at = text.find(piece, at + piece.size())) ++count;
    return count;
}

bool passes_gate(std::string_view text) {
    if (text.find("arroba") != std::string_view::npos) return true;
    return occurrences(text, "punto") + occurrences(text, "barra") + occurrences(text, "dos puntos") >= 2;
}

// The number of words of the name that starts at `at`, or 0 when none does.
size_t name_at(const std::vector<std::string>& words, size_t at, char& written) {
    for (const Name& name : NAMES) {
        const size_t length = name.words[2].empty() ? 2 : 3;
        if (at + length > words.size()) continue;
        bool matches = true;
        for (size_t i = 0; i < length; ++i) matches = matches && words[at + i] == name.words[i];
        if (!matches) continue;
        written = name.written;
        return length;
    }
    return 0;
}

}  // namespace

std::optional<std::string> parse(std::string_view span) {
    // The gate's words, looked for before the span is lower-cased: most spans hold none.
    if (!text::lowercase_may_hold(span, {"arroba", "punto", "barra"})) return std::nullopt;
    const std::string lowered = text::lowercase(span);
    const std::string_view text = text::trim_view(lowered);
    if (!passes_gate(text)) return std::nullopt;
    const std::vector<std::string> words = text::split_white_space(text);
    if (words.size() < 3) return std::nullopt;
    std::string out;
    // Whether the word before was copied as it stands: two such words side by side are the
    // sentence around an address ("envía tu pregunta a ..."), not part of it.
    bool after_copied = false;
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        char written = 0;
        const bool copied_before = std::exchange(after_copied, false);
        if (const size_t length = name_at(words, i, written); length > 0) {
            out += written;
            i += length - 1;
            continue;
        }
        const auto single = std::find_if(SINGLE_WORDS.begin(), SINGLE_WORDS.end(),
                                         [&](const auto& entry) { return entry.first == word; });
        if (single != SINGLE_WORDS.end()) {
            out += single->second;
        } else if (word.size() == 1 && ascii::is_letter(word[0])) {
            out += word;
        } else if (const std::optional<int> digit = cardinal::word_to_digit(word)) {
            out += static_cast<char>('0' + *digit);
        } else if (word.size() > 1) {
            if (copied_before) return std::nullopt;
            out += word;
            after_copied = true;
        }
    }
    if (out.empty() || out == text) return std::nullopt;
    return out;
}

std::optional<std::string> parse_in_sentence(std::string_view span) {
    // A span without the words of either reading is told at once.
    if (!text::lowercase_may_hold(span, {"arroba", "punto", "barra"})) return std::nullopt;
    if (!text::lowercase_may_hold(span, {"punto"})) return parse(span);
    const std::vector<std::string> words = text::split_white_space(text::lowercase(text::trim_view(span)));
    if (auto numbers = numbers_with_points::read(words, "punto", cardinal::words_to_number)) return numbers;
    if (numbers_with_points::ends_in_number(words, "punto", cardinal::words_to_number)) return std::nullopt;
    return parse(span);
}

}  // namespace veve::itn::es::electronic
