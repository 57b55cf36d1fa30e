#include <gtest/gtest.h>

#include "platform/foundation/Regex.h"
#include "platform/foundation/RegexError.h"
#include "platform/foundation/Text.h"
#include "support/BrokenUtf8.h"

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <memory>
#include <optional>
#include <string>

using namespace platform::foundation;

namespace {

TEST(Text, CountsUserPerceivedCharacters) {
    struct Case {
        const char* text;
        size_t count;
    };
    const Case cases[] = {
        {"", 0},
        {"abc", 3},
        {"caf\u00e9", 4},             // precomposed é
        {"cafe\u0301", 4},            // e + combining acute
        {"\U0001F44D\U0001F3FD", 1},  // thumbs up with skin tone
        {"\U0001F468\u200D\U0001F469\u200D\U0001F467", 1},  // family, joined
        {"\U0001F1E9\U0001F1EA", 1},  // flag
        {"\r\n", 1},
        {"a\r\nb", 3},  // a carriage return joins the line feed after it
        {"a\n\rb", 4},
    };
    for (const auto& c : cases) EXPECT_EQ(Text::characterCount(c.text), c.count) << c.text;
}

// Characters are found without the break iterator wherever scalars cannot join; around every
// scalar of Unicode, alone, doubled and after CR LF, they are what ICU's iterator finds.
TEST(Text, CharactersAgreeWithTheBreakIteratorForEveryScalar) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> iterator(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    ASSERT_TRUE(U_SUCCESS(status));
    int disagreements = 0;
    for (char32_t scalar = 0; scalar <= 0x10FFFF && disagreements < 10; ++scalar) {
        if (scalar >= 0xD800 && scalar <= 0xDFFF) continue;
        std::string text = "a";
        for (int i = 0; i < 2; ++i) Text::appendScalar(text, scalar);
        text += "\r\n";
        Text::appendScalar(text, scalar);
        text += "b\r";
        const icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(text);
        iterator->setText(unicode);
        std::vector<std::string> expected;
        int32_t start = iterator->first();
        for (int32_t end = iterator->next(); end != icu::BreakIterator::DONE; start = end, end = iterator->next()) {
            std::string piece;
            unicode.tempSubStringBetween(start, end).toUTF8String(piece);
            expected.push_back(piece);
        }
        if (Text::characters(text) != expected || Text::characterCount(text) != expected.size()) {
            ++disagreements;
            ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned>(scalar);
        }
    }
}

TEST(Text, PrefixAndSuffixNeverSplitACharacter) {
    EXPECT_EQ(Text::prefix("cafe\u0301s", 4), "cafe\u0301");
    EXPECT_EQ(Text::prefix("ab", 5), "ab");
    EXPECT_EQ(Text::suffix("xcafe\u0301", 1), "e\u0301");
    EXPECT_EQ(Text::characters("a\U0001F44D\U0001F3FDb"),
              (std::vector<std::string>{"a", "\U0001F44D\U0001F3FD", "b"}));
}

TEST(Text, CaseMappingIsFullAndLocaleIndependent) {
    EXPECT_EQ(Text::lowercased("Caf\u00c9 M\u00dcNSTER"), "caf\u00e9 m\u00fcnster");
    EXPECT_EQ(Text::uppercased("stra\u00dfe"), "STRASSE");
    EXPECT_EQ(Text::lowercased("I"), "i");  // not the Turkish dotless ı
    EXPECT_EQ(Text::caseFolded("Stra\u00dfe"), Text::caseFolded("STRASSE"));
}

TEST(Text, GivesTheOffsetsOfCharacterBoundaries) {
    EXPECT_EQ(Text::characterBoundaries(""), (std::vector<size_t>{0}));
    EXPECT_EQ(Text::characterBoundaries("ab"), (std::vector<size_t>{0, 1, 2}));
    EXPECT_EQ(Text::characterBoundaries("caf\u00e9!"), (std::vector<size_t>{0, 1, 2, 3, 5, 6}));
    EXPECT_EQ(Text::characterBoundaries("e\u0301\r\nx"), (std::vector<size_t>{0, 3, 5, 6}));
}

TEST(Text, LowerCasesAsciiAndOtherTextAlike) {
    // Plain ASCII takes a shortcut; the same letters beside an accented one take the full mapping.
    EXPECT_EQ(Text::lowercased("HeLLo World 123 \t[]@Z"), "hello world 123 \t[]@z");
    EXPECT_EQ(Text::lowercased("HeLLo World 123 \t[]@Z\u00c9"), "hello world 123 \t[]@z\u00e9");
    EXPECT_EQ(Text::lowercased("A\r\nB"), "a\r\nb");
    EXPECT_EQ(Text::lowercased(""), "");
    EXPECT_EQ(Text::lowercased("caf\u00e9 \u00df"), "caf\u00e9 \u00df");  // nothing to change
    EXPECT_EQ(Text::lowercased("\u00e9\u00c9"), "\u00e9\u00e9");
    // Upper-case ASCII beside other scalars that do not change, and beside ones that do.
    EXPECT_EQ(Text::lowercased("Est\u00e1 EN Espa\u00f1a \u3000\u4E00"), "est\u00e1 en espa\u00f1a \u3000\u4E00");
    EXPECT_EQ(Text::lowercased("A\u0130"), "ai\u0307");
    EXPECT_EQ(Text::lowercased("A \u039F\u03A3 B"), "a \u03BF\u03C2 b");  // final sigma
}

TEST(Text, TellsTheCaseOfOneCharacter) {
    struct Case {
        const char* character;
        bool upper;
        bool lower;
    };
    const Case cases[] = {
        {"A", true, false},        {"a", false, true},        {"\u00c9", true, false},
        {"\u00df", false, true},   // ß upper-cases to SS
        {"\u01c5", false, false},  // title case Dž
        {"1", false, false},       {"!", false, false},       {"E\u0301", true, false},
        {"\u03a3", true, false},   {"\u03c2", false, true},   {"", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Text::isUppercase(c.character), c.upper) << c.character;
        EXPECT_EQ(Text::isLowercase(c.character), c.lower) << c.character;
    }
}

// ASCII text is mapped and its case told without ICU; every text of one or two ASCII bytes gets
// ICU's answers.
TEST(Text, TellsAndMapsTheCaseOfAsciiAsIcuDoes) {
    int disagreements = 0;
    for (int first = 1; first < 0x80 && disagreements < 10; ++first) {
        for (int second = 0; second < 0x80 && disagreements < 10; ++second) {
            std::string text(1, static_cast<char>(first));
            if (second != 0) text += static_cast<char>(second);
            const icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(text);
            std::string upper, lower;
            icu::UnicodeString(unicode).toUpper(icu::Locale::getRoot()).toUTF8String(upper);
            icu::UnicodeString(unicode).toLower(icu::Locale::getRoot()).toUTF8String(lower);
            if (Text::uppercased(text) != upper || Text::isUppercase(text) != (upper == text && lower != text) ||
                Text::isLowercase(text) != (lower == text && upper != text)) {
                ++disagreements;
                ADD_FAILURE() << "\"" << text << "\"";
            }
        }
    }
}

TEST(Text, CanonicalEquivalence) {
    EXPECT_TRUE(Text::canonicallyEquivalent("caf\u00e9", "cafe\u0301"));
    EXPECT_FALSE(Text::canonicallyEquivalent("cafe", "caf\u00e9"));
    EXPECT_FALSE(Text::canonicallyEquivalent("Caf\u00e9", "caf\u00e9"));
    EXPECT_EQ(Text::nfc("cafe\u0301"), "caf\u00e9");
    EXPECT_EQ(Text::nfc("caf\u00e9"), "caf\u00e9");
    EXPECT_EQ(Text::nfc("caf\xff"), "caf\uFFFD");  // read as U+FFFD, normalised or not
}

TEST(Text, UnicodeClasses) {
    EXPECT_TRUE(Text::isAlphanumeric(U'\u00e9'));
    EXPECT_TRUE(Text::isAlphanumeric(U'\u0301'));  // combining mark
    EXPECT_TRUE(Text::isAlphanumeric(U'\u0663'));  // Arabic-Indic three
    EXPECT_TRUE(Text::isAlphanumeric(U'\u00bd'));  // vulgar fraction, category No
    EXPECT_FALSE(Text::isAlphanumeric(U'-'));
    EXPECT_FALSE(Text::isAlphanumeric(U'\U0001F600'));
    EXPECT_TRUE(Text::isWhitespace(U'\u00a0'));
    EXPECT_TRUE(Text::isNewline(U'\u2028'));
    EXPECT_TRUE(Text::isPunctuation(U'\u201c'));
    EXPECT_TRUE(Text::isNumber(U'\u216b'));   // Roman numeral twelve, category Nl
    EXPECT_TRUE(Text::isNumber(U'\u00bd'));
    EXPECT_FALSE(Text::isNumber(U'\u0301'));  // a mark is not a number
    EXPECT_FALSE(Text::isNumber(U'a'));
    EXPECT_TRUE(Text::isSymbol(U'+'));        // Sm
    EXPECT_TRUE(Text::isSymbol(U'\u20ac'));   // euro sign, Sc
    EXPECT_TRUE(Text::isSymbol(U'^'));        // Sk
    EXPECT_TRUE(Text::isSymbol(U'\U0001F600'));  // So
    EXPECT_FALSE(Text::isSymbol(U'-'));       // Pd
    EXPECT_TRUE(Text::isAlphabetic(U'\u2160'));  // Roman numeral one: Nl, yet alphabetic
    EXPECT_TRUE(Text::isAlphabetic(U'\u0436'));
    EXPECT_FALSE(Text::isAlphabetic(U'7'));
    EXPECT_TRUE(Text::isDiacritic(U'\u0301'));  // combining acute accent
    EXPECT_TRUE(Text::isDiacritic(U'\u0303'));  // combining tilde
    EXPECT_FALSE(Text::isDiacritic(U'a'));
}

TEST(Text, AsciiClassesAgreeWithIcu) {
    for (char32_t scalar = 0; scalar < 0x80; ++scalar) {
        const auto c = static_cast<UChar32>(scalar);
        EXPECT_EQ(Text::isLetter(scalar), u_isalpha(c) != 0) << static_cast<unsigned>(scalar);
        EXPECT_EQ(Text::isNumber(scalar), (U_GET_GC_MASK(c) & U_GC_N_MASK) != 0) << static_cast<unsigned>(scalar);
        EXPECT_EQ(Text::isWhitespace(scalar), u_hasBinaryProperty(c, UCHAR_WHITE_SPACE) != 0) << static_cast<unsigned>(scalar);
    }
}

TEST(Text, CompatibilityFormFoldsLigaturesAndWidths) {
    EXPECT_EQ(Text::nfkc("\ufb01ne"), "fine");                // ligature fi
    EXPECT_EQ(Text::nfkc("\uff21\uff42\uff43"), "Abc");      // full-width letters
    EXPECT_EQ(Text::nfkc("x\u00b2"), "x2");                   // superscript two
    EXPECT_EQ(Text::nfkc("cafe\u0301"), "caf\u00e9");         // composed afterwards
    EXPECT_EQ(Text::nfkc(""), "");
}

TEST(Text, CompatibilityDecompositionLeavesEverythingDecomposed) {
    EXPECT_EQ(Text::nfkd("\ufb01ne"), "fine");                         // ligature fi
    EXPECT_EQ(Text::nfkd("caf\u00e9"), "cafe\u0301");                  // not composed again
    EXPECT_EQ(Text::nfkd("\u00b4"), " \u0301");                        // acute accent: space and mark
    EXPECT_EQ(Text::nfkd("\ud55c"), "\u1112\u1161\u11ab");             // a Hangul syllable, three jamo
    EXPECT_EQ(Text::nfkd("\u2026"), "...");                            // ellipsis
    EXPECT_EQ(Text::nfkd("plain"), "plain");
    EXPECT_EQ(Text::nfkd(""), "");
}

TEST(Text, DiacriticFoldingRemovesOnlyNonspacingMarks) {
    EXPECT_EQ(Text::diacriticFolded("Caf\u00e9 na\u00efve"), "Cafe naive");
    EXPECT_EQ(Text::diacriticFolded("cafe\u0301"), "cafe");
    EXPECT_EQ(Text::diacriticFolded("\u00f8"), "\u00f8");       // no decomposition: kept
    EXPECT_EQ(Text::diacriticFolded("\u0915\u093e"), "\u0915\u093e");  // a spacing mark (Mc) stays
    EXPECT_EQ(Text::diacriticFolded("plain"), "plain");
}

TEST(Text, MathAndCurrencySymbols) {
    for (const char32_t math : {U'+', U'=', U'<', U'\u2260', U'\u00d7'}) EXPECT_TRUE(Text::isMathSymbol(math));
    for (const char32_t currency : {U'$', U'\u20ac', U'\u00a3', U'\u00a5'}) EXPECT_TRUE(Text::isCurrencySymbol(currency));
    for (const char32_t other : {U'?', U'#', U'^', U'a', U'(', U'%'}) {
        EXPECT_FALSE(Text::isMathSymbol(other));
        EXPECT_FALSE(Text::isCurrencySymbol(other));
    }
    EXPECT_FALSE(Text::isMathSymbol(U'$'));
    EXPECT_FALSE(Text::isCurrencySymbol(U'+'));
}

TEST(Text, FormatAndMarkCategories) {
    EXPECT_TRUE(Text::isFormat(U'\u200d'));   // zero-width joiner
    EXPECT_TRUE(Text::isFormat(U'\ufeff'));   // byte-order mark
    EXPECT_TRUE(Text::isFormat(U'\u00ad'));   // soft hyphen
    EXPECT_FALSE(Text::isFormat(U'\t'));      // Cc, not Cf
    EXPECT_TRUE(Text::isControl(U'\t'));
    EXPECT_TRUE(Text::isMark(U'\u0301'));     // Mn
    EXPECT_TRUE(Text::isMark(U'\u093e'));     // Mc
    EXPECT_TRUE(Text::isMark(U'\u20dd'));     // Me
    EXPECT_FALSE(Text::isMark(U'e'));
    EXPECT_TRUE(Text::isNonspacingMark(U'\u0301'));
    EXPECT_FALSE(Text::isNonspacingMark(U'\u093e'));
    EXPECT_FALSE(Text::isNonspacingMark(U'\u20dd'));
}

TEST(Text, TrimsWhitespaceAndLineBreaks) {
    EXPECT_EQ(Text::trimmed(" \t\n hello world \u00a0\r\n"), "hello world");
    EXPECT_EQ(Text::trimmed("   "), "");
}

TEST(Text, Utf8ValidityAndScalars) {
    EXPECT_TRUE(Text::isValidUtf8("caf\u00e9"));
    EXPECT_FALSE(Text::isValidUtf8("\xc3"));
    EXPECT_EQ(Text::scalars("a\xff"), (std::u32string{U'a', U'\uFFFD'}));
    EXPECT_EQ(Text::fromScalars(U"\u00e9\U0001F600"), "\u00e9\U0001F600");
    // A walk gives the same scalars, one at a time.
    const std::string text = "a\xff\u00e9\xe2\x82\U0001F600";
    std::u32string walked;
    for (size_t at = 0; at < text.size();) walked.push_back(Text::nextScalar(text, at));
    EXPECT_EQ(walked, Text::scalars(text));
    EXPECT_EQ(walked, (std::u32string{U'a', U'\uFFFD', U'\u00e9', U'\uFFFD', U'\U0001F600'}));
}

TEST(Regex, FindsGroupsWithByteOffsets) {
    Regex regex("(\\w+)@(\\w+)?x");
    auto match = regex.firstMatch("caf\u00e9 bob@x");
    ASSERT_TRUE(match);
    EXPECT_EQ(match->whole.text, "bob@x");
    EXPECT_EQ(match->whole.begin, 6u);  // "café " is six bytes
    ASSERT_EQ(match->groups.size(), 2u);
    EXPECT_EQ(match->groups[0]->text, "bob");
    EXPECT_FALSE(match->groups[1].has_value());
}

TEST(Regex, OptionsReplaceAndErrors) {
    EXPECT_TRUE(Regex("zoom meeting", Regex::caseInsensitive).contains("Zoom Meeting - Weekly"));
    EXPECT_FALSE(Regex("^b$").contains("a\nb"));
    EXPECT_TRUE(Regex("^b$", Regex::anchorsMatchLines).contains("a\nb"));
    EXPECT_TRUE(Regex("\\d+").matchesWhole("123"));
    EXPECT_FALSE(Regex("\\d+").matchesWhole("123a"));
    EXPECT_EQ(Regex("(\\d+)").replaceAll("a1b22", "<$1>"), "a<1>b<22>");
    // Each match by its texts (a group that took no part is empty); none keeps the match, and
    // what a replacement writes is not searched again.
    const auto texts = [](const Regex::MatchTexts& m) -> std::optional<std::string> {
        if (m[0] == "7") return std::nullopt;
        return "[" + m[0] + "|" + m[1] + "|" + m[2] + "]";
    };
    EXPECT_EQ(Regex("(\\d)(x)?").replaceMatches("1x 7 \u00e92", texts), "[1x|1|x] 7 \u00e9[2|2|]");
    EXPECT_EQ(Regex("a").replaceMatches("aa", [](const Regex::MatchTexts&) { return std::optional<std::string>("aa"); }),
              "aaaa");
    EXPECT_EQ(Regex("z").replaceMatches("abc", texts), "abc");
    EXPECT_EQ(Regex("\\p{L}+").allMatches("\u00fcber 12 caf\u00e9").size(), 2u);
    EXPECT_THROW(Regex("(unclosed"), RegexError);
    EXPECT_TRUE(Regex(Regex::escapedPattern("a.b(c)")).matchesWhole("a.b(c)"));
    EXPECT_FALSE(Regex(Regex::escapedPattern("a.b")).matchesWhole("axb"));
}

// Random byte strings, and valid texts with broken bytes put in: whatever the bytes, every
// match lies in the subject as given, its text is the subject's bytes between its offsets, and
// a one-scalar pattern steps over the subject as the scalar walk does (an ill-formed sequence
// is one scalar of its own length, not the three bytes of U+FFFD).
TEST(Regex, OffsetsAreIntoTheBytesAsGivenWhateverTheBytes) {
    using mirelo::testing::BrokenUtf8;
    const Regex scalar("[\\x{0}-\\x{10FFFF}]");
    const Regex word("(\\w+)|(<[a-z]+>)");
    for (unsigned seed = 1; seed <= 1000; ++seed) {
        const std::string subject = BrokenUtf8::text(seed);
        SCOPED_TRACE("seed " + std::to_string(seed) + ", bytes " + BrokenUtf8::bytes(subject));

        std::string tiled;
        size_t walked = 0;
        for (const Regex::Match& match : scalar.allMatches(subject)) {
            ASSERT_EQ(match.whole.begin, walked);
            Text::nextScalar(subject, walked);
            ASSERT_EQ(match.whole.end, walked);
            tiled += match.whole.text;
        }
        EXPECT_EQ(walked, subject.size());
        EXPECT_EQ(tiled, subject);

        size_t after = 0;
        for (const Regex::Match& match : word.allMatches(subject)) {
            ASSERT_LE(after, match.whole.begin);
            ASSERT_LE(match.whole.begin, match.whole.end);
            ASSERT_LE(match.whole.end, subject.size());
            EXPECT_EQ(match.whole.text, subject.substr(match.whole.begin, match.whole.end - match.whole.begin));
            for (const auto& group : match.groups) {
                if (!group) continue;
                EXPECT_EQ(group->text, subject.substr(group->begin, group->end - group->begin));
            }
            after = match.whole.end;
        }
        if (const auto first = word.firstMatch(subject)) {
            EXPECT_LE(first->whole.end, subject.size());
        }
        EXPECT_NO_THROW(word.replaceMatches(subject, [](const Regex::MatchTexts& m) { return "[" + m[0] + "]"; }));
    }
    // One invalid byte before a tag: the tag is found where it is.
    const auto tag = Regex("<phoneme>").firstMatch("\x80<phoneme>");
    ASSERT_TRUE(tag);
    EXPECT_EQ(tag->whole.begin, 1u);
    EXPECT_EQ(tag->whole.end, 10u);
}

}  // namespace
