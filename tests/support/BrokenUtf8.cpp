/*
 * Builds a pseudo-random text from a seed and prints a text's bytes for messages. The seed's
 * parity picks the form, and a generator local to the call makes every draw, so a text depends on
 * its seed and not on earlier calls.
 */
#include "support/BrokenUtf8.h"

#include <iterator>
#include <random>

namespace mirelo::testing {

std::string BrokenUtf8::text(unsigned seed) {
    static const std::string pieces[] = {
        "Hello", "world", " ", " ", ", ", ". ", "? ", "!", "the", "It's", "5", "42", "1,000", "3.5", "10:45", "7 PM", "1990s",
        "21st", "007", "$12", "5%", "Dr.", "e.g.", "\u00e9t\u00e9", "na\u00efve", "\u20ac", "\u2014", "\u201chi\u201d", "\U0001F600",
        "\u4f60\u597d", "\u4eca\u65e5\u306f", "\u30ab\u30bf\u30ab\u30ca", "\u0915\u093e", "<phoneme ph=\"h\u0259\u02c8lo\u028a\">hello</phoneme>",
        "<sub alias=\"doctor\">Dr</sub>", "<say-as interpret-as=\"cardinal\">12</say-as>", "<break time=\"1s\"/>", "<speak>",
        "</speak>", "<", ">", "\"", "&amp;", "\n", "\t"};
    static const std::string broken[] = {"\x80", "\xbb", "\xbf", "\xff", "\xfe", "\xc3", "\xe2\x82", "\xf0\x9f\x98", "\xed\xa0\x80",
                                         "\xed\xbf\xbf", "\xc0\xaf", "\xe0\x80\xaf", "\xf4\x90\x80\x80", "\x80\xbb\x34"};
    std::mt19937 random(seed);
    std::string out;
    // This gives 0 to 39 rounds, each adding one byte for an even seed or a whole piece for an odd
    // one. An even seed can therefore give an empty text, or one that happens to be valid.
    const auto length = static_cast<int>(random() % 40);
    for (int i = 0; i < length; ++i) {
        if (seed % 2 == 0) {
            out.push_back(static_cast<char>(random() % 256));
        } else if (random() % 4 == 0) {
            out += broken[random() % std::size(broken)];
        } else {
            out += pieces[random() % std::size(pieces)];
        }
    }
    // Every odd text holds at least one broken sequence.
    if (seed % 2 == 1) out.insert(random() % (out.size() + 1), broken[random() % std::size(broken)]);
    return out;
}

std::string BrokenUtf8::bytes(std::string_view text) {
    std::string out;
    // Reading through unsigned char keeps bytes above 127 positive where char is signed: \xc3\xa9
    // prints as 195 169.
    for (const unsigned char c : text) {
        if (!out.empty()) out += ' ';
        out += std::to_string(c);
    }
    return out;
}

}  // namespace mirelo::testing
