/*
 * Builds the byte-level acceptors for characters and the transducers that write and read tagged
 * token text. Multi-byte characters are spelled out as sequences of byte ranges, and the word and
 * value classes are cut from that set by difference. The writers insert the markup around a value
 * that the readers delete again, so a change to one side's quotes or spaces needs the same change
 * on the other.
 */
#include "Alphabet.h"

namespace veve::grammars {

Fst utf8_character() {
    const Fst tail = byte_range(0x80, 0xBF);
    const Fst one = byte_range(0x01, 0x7F);
    // C0 and C1 could only start overlong forms of ASCII, so two-byte leads begin at C2.
    const Fst two = then({byte_range(0xC2, 0xDF), tail});
    std::vector<Fst> forms{one, two};
    // After E0 a second byte below A0 would be overlong; after ED, one above 9F would encode a
    // surrogate.
    forms.push_back(then({(accept("\xE0")), (byte_range(0xA0, 0xBF)), tail}));
    forms.push_back(then({(byte_range(0xE1, 0xEC)), tail, tail}));
    forms.push_back(then({(accept("\xED")), (byte_range(0x80, 0x9F)), tail}));
    forms.push_back(then({(byte_range(0xEE, 0xEF)), tail, tail}));
    forms.push_back(then({(accept("\xF0")), (byte_range(0x90, 0xBF)), tail, tail}));
    forms.push_back(then({(byte_range(0xF1, 0xF3)), tail, tail, tail}));
    // F4 8F BF BF is U+10FFFF, the last code point, so the second byte stops at 8F.
    forms.push_back(then({(accept("\xF4")), (byte_range(0x80, 0x8F)), tail, tail}));
    Fst character = either(forms);
    optimize(character);
    return character;
}

Fst white_space() { return one_of("\t\n\v\f\r "); }

Fst punctuation() { return one_of("!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~"); }

Fst word_character() {
    std::vector<Fst> plain;
    for (unsigned c = 0x01; c < 0x80; ++c) {
        const char byte = static_cast<char>(c);
        // Must list the same bytes as white_space() and punctuation(); letters, digits and the
        // remaining control characters pass.
        const std::string_view marks = "\t\n\v\f\r !\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~";
        if (marks.find(byte) == std::string_view::npos) plain.push_back(accept(std::string(1, byte)));
    }
    Fst ascii = either(plain);
    const Fst all = utf8_character();
    // Non-ASCII spaces and punctuation stay in, such as U+3000.
    const Fst multi = difference(all, byte_range(0x01, 0x7F));
    Fst character = either({ascii, multi});
    optimize(character);
    return character;
}

Fst digit() { return byte_range('0', '9'); }

Fst text_field(std::string_view name, const Fst& value) {
    const Fst open = insert(std::string(name) + ": \"");
    const Fst close = insert("\" ");
    return then({open, value, close});
}

Fst group(std::string_view name, const Fst& fields) {
    const Fst open = insert(std::string(name) + " { ");
    const Fst close = insert("} ");
    return then({open, fields, close});
}

Fst read_text_field(std::string_view name, const Fst& value) {
    const Fst open = remove(std::string(name) + ": \"");
    const Fst close = remove("\" ");
    return then({open, value, close});
}

Fst read_group(std::string_view name, const Fst& fields) {
    // Needs a space before the name and two between the last field's quote and the brace, which
    // group() does not write.
    const Fst open = remove(" " + std::string(name) + " { ");
    const Fst close = remove(" } ");
    return then({open, fields, close});
}

Fst copy_text() { return star(utf8_character()); }

Fst copy_value() {
    // A value ends at a double quote followed by a space, so inside it every double quote is
    // followed by something else: runs of quotes before a character that is neither a quote nor
    // a space, and a run of quotes at the very end (the closing quote follows them).
    const Fst other = difference(utf8_character(), one_of("\""));
    const Fst afterQuotes = difference(other, one_of(" "));
    const Fst quotes = plus(accept("\""));
    // For 5"x"" the loop takes 5, then "x, and the final star takes both closing quotes.
    Fst value = then({star(either({other, then({quotes, afterQuotes})})), star(accept("\""))});
    optimize(value);
    return value;
}

}  // namespace veve::grammars
