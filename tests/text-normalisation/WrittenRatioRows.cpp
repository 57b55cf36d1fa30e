/*
 * Builds generator rows for the written-token matrix: each function returns a MatrixClass holding
 * a name and a lambda, and the lambda draws one group of written pieces together with the words
 * expected for them. The speech data is moved into the lambda, so a row does not depend on the
 * caller's arguments staying alive. Number tokens go through number_piece, with the written form
 * and the said form made from the same drawn numbers, and get "-" as their back; the words around
 * them go through plain_piece. All randomness comes from the engine passed to the lambda.
 */
#include "text-normalisation/WrittenRatioRows.h"

#include <utility>

namespace veve::testing {
namespace {

std::string ratio_row_said(const RatioSpeech& speech, const std::vector<int64_t>& numbers) {
    std::string said;
    for (const int64_t n : numbers) {
        // The separator goes in only once something has been said, so none leads or trails: {3, 1}
        // with "to" gives "three to one", and with an empty `to` the two numbers are parted by a
        // single space.
        if (!said.empty()) said += speech.to.empty() ? " " : " " + speech.to + " ";
        said += speech.words(n);
    }
    return said;
}

std::string ratio_row_joined(const std::vector<int64_t>& numbers) {
    std::string written;
    // {1, 2, 3} gives "1:2:3"; the digits are always plain here, so a grouped scale has to be
    // written by its own case below.
    for (const int64_t n : numbers) written += (written.empty() ? "" : ":") + std::to_string(n);
    return written;
}

}  // namespace

MatrixClass ratio_row(RatioSpeech speech) {
    return {"ratio", [speech = std::move(speech)](std::mt19937_64& random, const MatrixFrame&) -> std::vector<WrittenPiece> {
                // Takes the written form apart from the numbers because the two can differ:
                // "1:25.000" is still said from {1, 25000}.
                const auto token = [&](const std::string& written, const std::vector<int64_t>& numbers) {
                    WrittenPiece piece = number_piece(written, {ratio_row_said(speech, numbers)});
                    piece.back = "-";
                    return piece;
                };
                // Cases 2 and 3 share a body, so a clock's shape takes two of the six values
                // drawn.
                switch (between(random, 0, 5)) {
                // A second number of one digit, which no clock writes.
                case 0: {
                    const std::vector<int64_t> numbers{between(random, 1, 99), between(random, 1, 9)};
                    return {token(ratio_row_joined(numbers), numbers)};
                }
                // A first number no hour has before two digits.
                case 1: {
                    // Starting at 25 also keeps out 24, which can stand as an hour, so the first
                    // number alone rules a clock out, even in "45:30".
                    const std::vector<int64_t> numbers{between(random, 25, 99), between(random, 10, 99)};
                    return {token(ratio_row_joined(numbers), numbers)};
                }
                // A clock's shape after or before a word of a ratio.
                case 2:
                case 3: {
                    // Both ranges stay within a valid time, as in "16:10", so the numbers alone
                    // decide nothing and each return below adds a word of a ratio.
                    const std::vector<int64_t> numbers{between(random, 1, 23), between(random, 10, 59)};
                    const std::string written = std::to_string(numbers[0]) + ":" + std::to_string(numbers[1]);
                    if (between(random, 0, 1) == 0) return {plain_piece(pick(random, speech.before)), token(written, numbers)};
                    return {token(written, numbers), plain_piece(pick(random, speech.after))};
                }
                // A scale, its thousands grouped now and then.
                case 4: {
                    // Half the draws are whole thousands from 1,000 to 999,000, the other half any
                    // number from 100 up, which is seldom round.
                    const int64_t scale = between(random, 0, 1) == 0 ? between(random, 1, 999) * 1000 : between(random, 100, 999'999);
                    // Grouped where round, as scales are ("1:25.000"; "1:23.456" is a lap's time).
                    const std::string written = scale >= 1000 && scale % 1000 == 0 && !speech.thousands.empty() && between(random, 0, 1) == 0
                                                    ? grouped_digits(static_cast<uint64_t>(scale), speech.thousands)
                                                    : std::to_string(scale);
                    return {token("1:" + written, {1, scale})};
                }
                // Three numbers, the second of one digit.
                default: {
                    const std::vector<int64_t> numbers{between(random, 1, 20), between(random, 1, 9), between(random, 1, 20)};
                    return {token(ratio_row_joined(numbers), numbers)};
                }
                }
            }};
}

MatrixClass house_number_row(HouseSpeech speech) {
    return {"house number", [speech = std::move(speech)](std::mt19937_64& random, const MatrixFrame&) -> std::vector<WrittenPiece> {
                // One draw in three is a single digit; the others start at 10, so `largest` must
                // be at least 10 for the range to hold.
                const int64_t n = between(random, 0, 2) == 0 ? between(random, 1, 9) : between(random, 10, speech.largest);
                // `letters` must not be empty, or the upper bound becomes -1. The letter is used
                // unchanged in both forms: 12 and "a" give "12a", said as the words of 12 followed
                // by "a".
                const std::string letter(1, speech.letters[static_cast<size_t>(between(random, 0, static_cast<int>(speech.letters.size()) - 1))]);
                WrittenPiece piece = number_piece(std::to_string(n) + letter, {speech.words(n) + " " + letter});
                piece.back = "-";
                return {plain_piece(pick(random, speech.before)), piece};
            }};
}

MatrixClass english_postcode_row(std::function<std::string(int64_t)> words) {
    return {"postcode", [words = std::move(words)](std::mt19937_64& random, const MatrixFrame&) -> std::vector<WrittenPiece> {
                static const std::vector<std::string> AREAS{"NW", "SW", "EC", "WC", "SE", "N", "E", "W", "M", "B", "G", "L", "CR", "EH", "BS", "CO", "Q", "A", "PS"};
                static const std::string INWARD_LETTERS = "ABDEFGHJLNPQRSTUWXYZ";
                const std::string& area = pick(random, AREAS);
                // A district of one digit, 0, 1 or 2 one time in two ("NW1", "CR0"), or of two.
                const int64_t district = between(random, 0, 3) == 0 ? between(random, 10, 99) : between(random, 0, 1) == 0 ? between(random, 0, 2)
                                                                                                                             : between(random, 3, 9);
                std::string outward = area + std::to_string(district);
                // Zero is spelled out here instead of being asked of `words`, and the same is done
                // for the inward digit below.
                std::string outward_said = area + " " + (district == 0 ? std::string("zero") : words(district));
                // Only a district of one digit may take a further letter: "SW1" becomes "SW1A",
                // said "SW one A", while "SW12" stays as it is.
                if (district < 10 && between(random, 0, 3) == 0) {
                    // The index runs from 0 to 15, matching the sixteen letters of the literal;
                    // changing the letters means changing the bound too.
                    const std::string sub(1, "ABCDEHJKMNPRVWXY"[between(random, 0, 15)]);
                    outward += sub;
                    outward_said += " " + sub;
                }
                const auto piece = [](std::string written, std::vector<std::string> said) {
                    WrittenPiece p = number_piece(std::move(written), std::move(said));
                    p.back = "-";
                    return p;
                };
                // About one code in three is the outward part alone, and the word "code" goes
                // before it in place of the city.
                if (between(random, 0, 2) == 0) return {plain_piece("code"), piece(outward, {outward_said})};
                const int64_t digit = between(random, 0, 9);
                std::string inward = std::to_string(digit);
                for (int k = 0; k < 2; ++k) inward += INWARD_LETTERS[static_cast<size_t>(between(random, 0, static_cast<int>(INWARD_LETTERS.size()) - 1))];
                // The inward part is one digit and two letters, so substr(1) is the letters: "6XE"
                // is said "six XE".
                const std::string inward_said = (digit == 0 ? std::string("zero") : words(digit)) + " " + inward.substr(1);
                return {plain_piece("London"), piece(outward, {outward_said}), piece(inward, {inward_said})};
            }};
}

}  // namespace veve::testing
