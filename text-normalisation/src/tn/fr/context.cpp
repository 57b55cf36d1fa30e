#include "tn/fr/context.h"

#include "text.h"
#include "tn/fr/noun_gender.h"
#include "tn/fr/number_words.h"

#include <algorithm>

#include <string>
#include <string_view>

namespace veve::tn::fr::context {
namespace {

// A number's last word before a feminine noun: "un" is "une" ("vingt et une filles",
// "quatre-vingt-une pages", "cent une nuits").
void feminine_one(std::string& word) {
    if (word == "un" || std::string_view(word).ends_with("-un")) word += 'e';
}

// Whether the word is one the speller writes for a number ("quatre-vingt-un", "cents", "et").
bool is_number_word(std::string_view word) {
    const auto part_of_number = [](std::string_view part) {
        const auto in = [part](const auto& table) { return std::find(table.begin(), table.end(), part) != table.end(); };
        if (in(SMALL) || in(TENS) || part == "et" || part == "cent" || part == "cents" || part == "vingts") return true;
        return std::any_of(SCALES.begin(), SCALES.end(), [part](const Scale& scale) {
            return part == scale.word || (part.size() == scale.word.size() + 1 && part.starts_with(scale.word) && part.ends_with('s'));
        });
    };
    size_t start = 0;
    while (true) {
        const size_t hyphen = word.find('-', start);
        if (!part_of_number(word.substr(start, hyphen == std::string_view::npos ? std::string_view::npos : hyphen - start)))
            return false;
        if (hyphen == std::string_view::npos) return true;
        start = hyphen + 1;
    }
}

bool reads_count(Reading reading) {
    return reading == Reading::cardinal || reading == Reading::measure || reading == Reading::money ||
           reading == Reading::time;
}

}  // namespace

void say_in_context(std::vector<Piece>& pieces) {
    for (size_t i = 0; i < pieces.size(); ++i) {
        Piece& piece = pieces[i];
        if (!reads_count(piece.reading)) continue;
        std::vector<std::string> words = text::split_white_space(piece.spoken);
        if (words.empty()) continue;
        // The nouns inside the reading (a unit, "heures"), then the one after it; the words of the
        // number itself and its decimal comma are none.
        // The digits after a decimal comma count nothing.
        const size_t counted = static_cast<size_t>(std::find(words.begin(), words.end(), "virgule") - words.begin());
        for (size_t w = 1; w < words.size(); ++w) {
            if (w < counted && !is_number_word(words[w]) && is_feminine_noun(words[w])) feminine_one(words[w - 1]);
        }
        const bool noun_follows = i + 1 < pieces.size() && pieces[i + 1].reading == Reading::word;
        if (piece.reading == Reading::cardinal && counted == words.size() && noun_follows &&
            is_feminine_noun(pieces[i + 1].written))
            feminine_one(words.back());
        piece.spoken = text::join_words(words);
    }
}

}  // namespace veve::tn::fr::context
