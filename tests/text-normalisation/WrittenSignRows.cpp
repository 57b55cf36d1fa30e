#include "text-normalisation/WrittenSignRows.h"

#include "text-normalisation/SentenceProperties.h"

#include <memory>
#include <utility>

namespace veve::testing {
namespace {

const std::vector<std::string> SIGN_ROW_LOCALS{"anna", "info", "team", "jane.doe", "paul", "mail"};
const std::vector<std::string> SIGN_ROW_DOMAINS{"example", "firma", "post", "store"};
const std::vector<std::string> SIGN_ROW_ENDINGS{"com", "org", "net"};
const std::vector<std::string> SIGN_ROW_PATHS{"news", "faq"};
const std::vector<std::string> SIGN_ROW_NAMES{"mirelo", "anna", "team"};
const std::vector<std::string> SIGN_ROW_TAGS{"Berlin", "Paris", "Tokyo", "Mirelo"};

// The letters of a piece of an address one by one ("a n n a"), or as the piece itself.
std::string sign_row_piece(const SignSpeech& speech, const std::string& piece) {
    if (speech.address_words) return piece;
    std::string out;
    for (const char c : piece) {
        if (!out.empty()) out += ' ';
        out += c >= '0' && c <= '9' ? speech.digits(std::string_view(&c, 1)) : std::string(1, c);
    }
    return out;
}

// The pieces between the full stops, said with the word for the dot between them.
std::string sign_row_dotted(const SignSpeech& speech, const std::string& text) {
    std::string out, piece;
    for (const char c : text + ".") {
        if (c != '.') {
            piece += c;
            continue;
        }
        if (!out.empty()) out += " " + speech.dot + " ";
        out += sign_row_piece(speech, piece);
        piece.clear();
    }
    return out;
}

std::vector<WrittenPiece> sign_row_address(const SignSpeech& speech, std::mt19937_64& random) {
    // The word for each dot, where it is a unit word too.
    const auto with_dots = [&speech](WrittenPiece piece) {
        if (speech.dot_is_unit_word)
            for (const char c : piece.written)
                if (c == '.') piece.unit_words.push_back(speech.dot);
        return piece;
    };
    const std::string domain = pick(random, SIGN_ROW_DOMAINS) + "." + pick(random, SIGN_ROW_ENDINGS);
    if (between(random, 0, 1) == 0) {
        std::string local = pick(random, SIGN_ROW_LOCALS);
        // Digits in the local part, in the languages that spell an address.
        if (!speech.address_words && between(random, 0, 1) == 0) local += std::to_string(between(random, 10, 99));
        return {with_dots(number_piece(local + "@" + domain, {sign_row_dotted(speech, local), speech.at_in_address,
                                                              sign_row_dotted(speech, domain)}))};
    }
    std::vector<std::string> said{speech.www, speech.dot, sign_row_dotted(speech, domain)};
    std::string written = "www." + domain;
    if (between(random, 0, 1) == 0) {
        const std::string& path = pick(random, SIGN_ROW_PATHS);
        written += "/" + path;
        said.push_back(speech.slash);
        said.push_back(sign_row_piece(speech, path));
    }
    return {with_dots(number_piece(written, said))};
}

std::vector<WrittenPiece> sign_row_sign(const SignSpeech& speech, std::mt19937_64& random) {
    const int64_t a = between(random, 2, 99), b = between(random, 2, 99);
    const std::string sa = std::to_string(a), sb = std::to_string(b);
    switch (between(random, 0, 9)) {
    case 0: {
        const std::string& name = pick(random, SIGN_ROW_NAMES);
        return {number_piece("@" + name, {speech.at, name})};
    }
    case 1: {
        const std::string& tag = pick(random, SIGN_ROW_TAGS);
        return {number_piece("#" + tag, {speech.hashtag, tag})};
    }
    case 2: return {number_piece(sa + " = " + sb, {speech.words(a), speech.equals, speech.words(b)})};
    case 3: return {number_piece("\u00A7" + std::string(between(random, 0, 1) == 0 ? " " : "") + sa, {speech.section, speech.words(a)})};
    case 4: {
        std::vector<std::string> said{speech.positive};
        for (std::string& word : speech.percent(a)) said.push_back(std::move(word));
        const bool bracketed = between(random, 0, 1) == 0;
        return {number_piece(bracketed ? "(+" + sa + "%)" : "+" + sa + "%", said)};
    }
    case 5: return {number_piece(sa + " x " + sb, {speech.words(a), speech.times, speech.words(b)})};
    case 6: return {number_piece(sa + "\u00D7" + sb, {speech.words(a), speech.by, speech.words(b)})};
    case 7: return {number_piece(sa + "x", {speech.words(a), speech.times})};
    case 8: {
        const int64_t sum = a + b;
        return {number_piece(sa + "+" + sb + "=" + std::to_string(sum),
                             {speech.words(a), speech.plus, speech.words(b), speech.equals, speech.words(sum)})};
    }
    default: return {number_piece(sa + " \u2212 " + sb, {speech.words(a), speech.minus, speech.words(b)})};
    }
}

std::vector<WrittenPiece> sign_row_temperature(const SignSpeech& speech, std::mt19937_64& random) {
    const int64_t value = between(random, 0, 5) == 0 ? 1 : between(random, 2, 45);
    struct Scale {
        std::string written;
        const std::string* one;
        const std::string* many;
    };
    const std::vector<Scale> scales{{" \u00B0C", &speech.celsius_one, &speech.celsius_many},
                                    {"\u00B0C", &speech.celsius_one, &speech.celsius_many},
                                    {" \u00B0F", &speech.fahrenheit_one, &speech.fahrenheit_many},
                                    {"\u00B0", &speech.degree_one, &speech.degree_many},
                                    {"\u2103", &speech.celsius_one, &speech.celsius_many}};
    const Scale& scale = pick(random, scales);
    struct Sign {
        std::string written;
        const std::string* said;
    };
    const std::vector<Sign> signs{{"", nullptr}, {"\u2212", &speech.negative}, {"-", &speech.negative}, {"+", &speech.positive}};
    const Sign& drawn = pick(random, signs);
    std::vector<std::string> said;
    if (drawn.said) said.push_back(*drawn.said);
    said.push_back(speech.counting(value));
    said.push_back(value == 1 ? *scale.one : *scale.many);
    return {number_piece(drawn.written + std::to_string(value) + scale.written, said)};
}

}  // namespace

std::vector<MatrixClass> sign_rows(const SignSpeech& speech) {
    const auto shared = std::make_shared<SignSpeech>(speech);
    const auto row = [&shared](std::string name, std::vector<WrittenPiece> (*draw)(const SignSpeech&, std::mt19937_64&)) {
        return MatrixClass{std::move(name), [shared, draw](std::mt19937_64& random, const MatrixFrame&) {
                               // Their words are no digits the other direction writes back.
                               std::vector<WrittenPiece> pieces = draw(*shared, random);
                               for (WrittenPiece& piece : pieces) piece.back = "-";
                               return pieces;
                           }};
    };
    return {row("address", sign_row_address), row("sign", sign_row_sign), row("temperature", sign_row_temperature)};
}

std::vector<MatrixClass> with_rows(std::vector<MatrixClass> classes, std::vector<MatrixClass> rows) {
    for (MatrixClass& row : rows) classes.push_back(std::move(row));
    return classes;
}

std::vector<Neighbour> sign_neighbours(std::mt19937_64& random, int count, const SignSpeech& speech) {
    std::vector<Neighbour> neighbours;
    const std::string space = speech.spaced ? " " : "";
    for (int round = 0; round < count; ++round) {
        const int64_t n = between(random, 2, 9);
        const std::string letter(1, "ABCDEFG"[between(random, 0, 6)]);
        neighbours.push_back({"C#" + space + letter + "#", {}, {speech.hashtag}});
        neighbours.push_back({"0x" + std::to_string(n) + letter, {}, {speech.times, speech.by}});
        neighbours.push_back({std::to_string(n) + "XL", {}, {speech.times, speech.by}});
        neighbours.push_back({"x-ray" + space + "Malcolm X", {}, {speech.times, speech.by}});
    }
    return neighbours;
}

}  // namespace veve::testing
