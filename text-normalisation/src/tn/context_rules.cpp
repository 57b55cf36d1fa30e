#include "tn/context_rules.h"

#include "ascii.h"
#include "text.h"

#include <algorithm>

namespace veve::tn::context_rules {
namespace {

bool reads_whole_number(const Piece& piece) {
    return (piece.reading == Reading::cardinal || piece.reading == Reading::date) && ascii::is_digits(piece.written);
}

// Whether the digits before a code word make a number called ("911"), not a count ("100").
bool is_called(std::string_view digits) {
    if (digits.size() < 3 || digits.size() > 6) return false;
    return digits.front() == '0' || !digits.ends_with("00");
}

// The word piece before `i`, past the words that may stand between; none at the start.
const Piece* word_before(const std::vector<Piece>& pieces, size_t i, Words between) {
    while (i > 0) {
        const Piece& piece = pieces[--i];
        if (piece.reading != Reading::word) return nullptr;
        if (!is_one_of(piece.written, between)) return &piece;
    }
    return nullptr;
}

// The two digit runs of "N-M"; none for any other text.
std::optional<std::pair<std::string_view, std::string_view>> sides_of(std::string_view text) {
    const size_t hyphen = text.find('-');
    if (hyphen == 0 || hyphen == std::string_view::npos) return std::nullopt;
    const std::string_view left = text.substr(0, hyphen), right = text.substr(hyphen + 1);
    if (!ascii::is_digits(left) || !ascii::is_digits(right)) return std::nullopt;
    return std::pair{left, right};
}

// Digits that stand for a telephone number's groups, not a range: a right side with a leading
// zero, or three digits and then four (555-0199).
bool is_phone_shape(std::string_view left, std::string_view right) {
    return right.front() == '0' || (left.size() == 3 && right.size() == 4);
}

bool is_word(const std::vector<Piece>& pieces, size_t i) { return i < pieces.size() && pieces[i].reading == Reading::word; }

}  // namespace

bool is_one_of(std::string_view word, Words words) {
    return std::any_of(words.begin(), words.end(), [word](std::string_view w) { return text::equals_ignoring_ascii_case(w, word); });
}

void read_codes(std::vector<Piece>& pieces, const CodeWords& words) {
    for (size_t i = 0; i < pieces.size(); ++i) {
        Piece& piece = pieces[i];
        if (!reads_whole_number(piece)) continue;
        if (is_word(pieces, i + 1) && words.counts(pieces[i + 1].written)) continue;
        const Piece* before = word_before(pieces, i, words.between);
        const bool dialled = before && (is_one_of(before->written, words.dial) || is_one_of(before->written, words.code));
        const bool called = before && is_one_of(before->written, words.call) && is_called(piece.written);
        const bool dialled_after = is_word(pieces, i + 1) && is_one_of(pieces[i + 1].written, words.before);
        // Read digit by digit it is a code, which counts nothing: no noun after it agrees with it
        // ("El código 4521 funciona" ends in "uno").
        if (dialled || called || dialled_after) {
            piece.spoken = words.spell_digits(piece.written);
            piece.reading = Reading::code;
        }
    }
}

void read_ranges(std::vector<Piece>& pieces, const RangeWords& words) {
    for (size_t i = 0; i < pieces.size(); ++i) {
        Piece& piece = pieces[i];
        // The grammars' tokens: a number, the hyphen, a number or a measure.
        if (piece.reading == Reading::word && piece.written == "-" && i > 0 && i + 1 < pieces.size() &&
            pieces[i - 1].reading == Reading::cardinal && ascii::is_digits(pieces[i - 1].written) &&
            (pieces[i + 1].reading == Reading::cardinal || pieces[i + 1].reading == Reading::measure) &&
            !(pieces[i + 1].reading == Reading::cardinal && is_phone_shape(pieces[i - 1].written, pieces[i + 1].written))) {
            const bool counted = pieces[i + 1].reading == Reading::measure ||
                                 (is_word(pieces, i + 2) && words.counts(pieces[i + 2].written));
            if (counted) piece.spoken = text::trim(words.to);
            continue;
        }
        // The search's span: "5-7" as one word, left unread or read as a pause between numbers.
        if (piece.reading != Reading::word && piece.reading != Reading::other) continue;
        const auto sides = sides_of(piece.written);
        if (!sides || is_phone_shape(sides->first, sides->second)) continue;
        if (piece.reading == Reading::other) {
            const size_t pause = piece.spoken.find(" - ");
            if (pause != std::string::npos && is_word(pieces, i + 1) && words.counts(pieces[i + 1].written))
                piece.spoken.replace(pause, 3, words.to);
            continue;
        }
        const std::optional<std::string> left = words.cardinal(sides->first);
        if (!left) continue;
        if (is_word(pieces, i + 1)) {
            if (const std::optional<std::string> measure = words.measure(std::string(sides->second) + " " + pieces[i + 1].written)) {
                piece.spoken = *left + std::string(words.to) + *measure;
                piece.reading = Reading::measure;
                pieces[i + 1].spoken.clear();
                continue;
            }
        }
        const std::optional<std::string> right = words.cardinal(sides->second);
        if (!right) continue;
        const bool counted = is_word(pieces, i + 1) && words.counts(pieces[i + 1].written);
        piece.spoken = *left + (counted ? std::string(words.to) : " - ") + *right;
        // Read now as numbers, which agree with the noun after them as any number does.
        piece.reading = Reading::cardinal;
    }
}

void read_phone_runs(std::vector<Piece>& pieces, Reader telephone) {
    const auto is_number = [&](size_t i) { return reads_whole_number(pieces[i]); };
    const auto is_mark = [&](size_t i) {
        const std::string& w = pieces[i].written;
        return pieces[i].reading == Reading::word && (w == "-" || w == "." || w == "(" || w == ")" || w == "+");
    };
    size_t i = 0;
    while (i < pieces.size()) {
        if (!is_number(i) && !(is_mark(i) && pieces[i].written != "." && pieces[i].written != "-")) {
            ++i;
            continue;
        }
        // The run and the text it was written as: numbers apart, marks touching them.
        size_t end = i, numbers = 0;
        std::string written;
        bool mark_before = true;
        while (end < pieces.size() && (is_number(end) || is_mark(end))) {
            const bool number = is_number(end);
            if (number && !mark_before) written += ' ';
            written += pieces[end].written;
            mark_before = !number;
            numbers += number ? 1 : 0;
            ++end;
        }
        // Every later start within the run ends where it does, with no more numbers: with fewer
        // than two, none of them is a telephone number either (a run of brackets is passed at once).
        if (numbers < 2) {
            i = end;
            continue;
        }
        // A mark at the run's end belongs to the sentence.
        while (end > i && !is_number(end - 1) && pieces[end - 1].written != ")") {
            --end;
            written.pop_back();
        }
        if (const std::optional<std::string> spoken = telephone(written)) {
            pieces[i].spoken = *spoken;
            for (size_t k = i + 1; k < end; ++k) pieces[k].spoken.clear();
            for (size_t k = i; k < end; ++k) pieces[k].reading = Reading::telephone;
            i = end;
            continue;
        }
        i = std::max(end, i + 1);
    }
}

void drop_abbreviation_points(std::vector<Piece>& pieces) {
    for (size_t i = 1; i + 2 < pieces.size(); ++i) {
        const Piece& measure = pieces[i - 1];
        if (measure.reading != Reading::measure) continue;
        if (pieces[i].reading != Reading::word || pieces[i].written != ".") continue;
        const std::string& next = pieces[i + 1].written;
        if (!next.empty() && (ascii::is_lower(next.front()) || ascii::is_digit(next.front()))) pieces[i].spoken.clear();
    }
}

void agree_counts(std::vector<Piece>& pieces, const Agreement& agreement) {
    for (size_t i = 0; i < pieces.size(); ++i) {
        Piece& piece = pieces[i];
        if (piece.reading != Reading::cardinal && piece.reading != Reading::measure && piece.reading != Reading::money)
            continue;
        std::vector<std::string> words = text::split_white_space(piece.spoken);
        if (words.empty()) continue;
        const size_t counted =
            static_cast<size_t>(std::find(words.begin(), words.end(), agreement.decimal_word) - words.begin());
        for (size_t w = 1; w < counted; ++w)
            if (!agreement.is_number_word(words[w])) agreement.agree(words, w, words[w]);
        // A noun joined to another by a slash ("libras/semana" as one word) is counted as the
        // noun alone, as where the slash stands apart.
        if (piece.reading == Reading::cardinal && counted == words.size() && is_word(pieces, i + 1)) {
            const std::string_view noun = pieces[i + 1].written;
            agreement.agree(words, words.size(), noun.substr(0, noun.find('/')));
        }
        piece.spoken = text::join_words(words);
    }
}

}  // namespace veve::tn::context_rules
