/*
 * Feeds fixed texts to the transcript formatter and compares whole results, first for splitting
 * into sentences and then for grouping those into paragraphs. The paragraph cases are built from
 * sentences of exact length, so that they fall right on or beside the formatter's limits. Both
 * tests walk a table of cases and print the case's description when one fails.
 */
#include "engine/support/TranscriptFormatter.h"

#include <gtest/gtest.h>

using mirelo::TranscriptFormatter;

namespace {

// One word of `characters` characters ending in a full stop: a sentence of that length.
std::string sentence(size_t characters, const std::string& letter = "x") {
    // The full stop counts towards the length: 120 gives 119 letters and the stop. A letter may be
    // several code points, as long as it is seen as one character. Both 0 and 1 give just ".".
    std::string text;
    for (size_t i = 0; i + 1 < characters; ++i) text += letter;
    return text + ".";
}

std::string words(std::initializer_list<std::string> parts, const std::string& separator = " ") {
    std::string text;
    // The separator goes in only once there is text before it, so none leads or trails. It counts
    // towards the length: sentences of 120 and 119 joined by a space make 240.
    for (const auto& part : parts) text += (text.empty() ? "" : separator) + part;
    return text;
}

struct SplitCase {
    const char* what;
    std::string text;
    std::vector<std::string> sentences;
};

// A stop ends a sentence only before whitespace or the end of the text, so "3.5" and "end.Next"
// stay whole, and a run such as "?!" or "..." ends one sentence, not several. Known abbreviations
// do not end one even before a space. Whitespace between sentences is dropped, while a line break
// within a sentence is kept.
TEST(TranscriptFormatter, SplitsSentences) {
    const std::vector<SplitCase> cases = {
        {"plain sentences", "One. Two! Three? Four", {"One.", "Two!", "Three?", "Four"}},
        {"title with its full stop", "Dr. Smith arrived. Then", {"Dr. Smith arrived.", "Then"}},
        {"abbreviations in any case", "We met Mrs. Lee, e.g. on Monday. Yes", {"We met Mrs. Lee, e.g. on Monday.", "Yes"}},
        {"a.m. and U.S.", "At 9 a.m. in the U.S. office. Done", {"At 9 a.m. in the U.S. office.", "Done"}},
        {"decimal number", "It grew 3.5 percent. Good", {"It grew 3.5 percent.", "Good"}},
        {"three full stops split once", "Wait... then more words", {"Wait...", "then more words"}},
        {"question then exclamation", "Really?! Yes.", {"Really?!", "Yes."}},
        {"full stop before a letter", "end.Next part", {"end.Next part"}},
        {"line break ends a sentence", "First.\nSecond", {"First.", "Second"}},
        {"line breaks inside a sentence stay", "First part\nsecond part. Third.", {"First part\nsecond part.", "Third."}},
        {"a lone full stop is a sentence", "  . Hello.  ", {".", "Hello."}},
        {"empty", "", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(TranscriptFormatter::splitSentences(c.text), c.sentences) << c.what;
}

struct FormatCase {
    const char* what;
    std::string text;
    std::string formatted;
};

// Sentences gather in a paragraph until their joined length, spaces included, reaches 360: 180 + 1
// + 179 closes it, 180 + 1 + 178 = 359 does not. The sentence that passes the limit stays in the
// paragraph, so 300, 10 and 400 belong together. What is left at the end joins the paragraph
// before it when short (100) and stands alone when longer (120).
TEST(TranscriptFormatter, GroupsSentencesIntoParagraphs) {
    const std::string s240 = words({sentence(120), sentence(119)});
    // Each letter is an e followed by a combining accent, two code points seen as one character,
    // so the text has 240 characters like s240 but 714 bytes in UTF-8.
    const std::string decomposed = words({sentence(120, "e\u0301"), sentence(119, "e\u0301")});
    // At 20 + 1 + 401 = 422 characters this is well over the 240 that are left alone, yet the text
    // must come back as it went in.
    const std::string marker = "[no speech detected] " + words({sentence(200), sentence(200)});
    const std::vector<FormatCase> cases = {
        {"short text trimmed", "  Hello there. Bye.\n", "Hello there. Bye."},
        {"240 characters unsplit", " " + s240 + " ", s240},
        {"characters are user-perceived", decomposed, decomposed},
        {"a bracketed marker is never split", marker, marker},
        {"one long sentence", std::string(500, 'x'), std::string(500, 'x')},
        {"remainder joins the last paragraph", words({sentence(200), sentence(200), sentence(100)}),
         words({sentence(200), sentence(200), sentence(100)})},
        {"a longer remainder is its own paragraph", words({sentence(200), sentence(200), sentence(120)}),
         words({sentence(200), sentence(200)}) + "\n\n" + sentence(120)},
        {"a paragraph closes after the sentence that fills it",
         words({sentence(300), sentence(10), sentence(400), sentence(200)}),
         words({sentence(300), sentence(10), sentence(400)}) + "\n\n" + sentence(200)},
        {"exactly 360 closes", words({sentence(180), sentence(179), sentence(200)}),
         words({sentence(180), sentence(179)}) + "\n\n" + sentence(200)},
        {"359 does not close", words({sentence(180), sentence(178), sentence(200)}),
         words({sentence(180), sentence(178), sentence(200)})},
    };
    for (const auto& c : cases) EXPECT_EQ(TranscriptFormatter::format(c.text), c.formatted) << c.what;
}

}  // namespace
