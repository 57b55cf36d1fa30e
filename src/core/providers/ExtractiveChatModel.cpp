/*
 * Answers chat requests by picking sentences out of the text itself. chat() gives a JSON request
 * the fixed reply and sends other requests to condense() or summarize(), by their kind. Both use
 * one reading of the text: labels and time stamps are stripped, the rest is split into sentences,
 * and each is scored by the mean frequency of its words. summarize() builds a title and sections
 * from the top sentences, while condense() lists them as bullets. The word sets and patterns are
 * shared by all calls, built at first use and only read afterwards.
 */
#include "core/providers/ExtractiveChatModel.h"

#include <algorithm>
#include <numeric>

#include "core/providers/SummaryRequest.h"
#include "platform/foundation/Regex.h"
#include "platform/foundation/Text.h"

namespace mirelo {

using platform::foundation::Regex;
using platform::foundation::Text;

namespace {

// Counted in characters after trimming, closing mark included: "Okay, thanks." has exactly 13 and
// is kept, "Thank you." has 10 and is dropped.
constexpr size_t minimumSentenceCharacters = 13;
constexpr size_t keySentenceCount = 5;
// The word limits here count space-separated pieces, so "follow-up" is one word.
constexpr size_t keySentenceWords = 26;
constexpr size_t summaryWords = 40;
constexpr size_t titleWords = 7;
constexpr size_t keywordCount = 4;

// Judges a character by its first scalar alone, so a letter followed by combining accents still
// counts as a letter.
bool beginsWordCharacter(std::string_view character) {
    const std::u32string scalars = Text::scalars(character);
    return !scalars.empty() && Text::isAlphanumeric(scalars.front());
}

// Letters and digits of ASCII, whatever the process's locale.
bool isAsciiLetterOrDigit(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

bool isApostrophe(std::string_view character) { return character == "'" || character == "\u2019"; }

bool isAscii(std::string_view text) {
    // Where char is signed, bytes from 0x80 up are negative and would pass the test without the
    // cast.
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::vector<std::string> spaceSeparated(std::string_view text) {
    std::vector<std::string> pieces;
    size_t start = 0;
    // The last round sets start to size + 1, which ends the loop. Runs of spaces yield no empty
    // pieces: "a  b" gives "a" and "b".
    while (start <= text.size()) {
        size_t end = text.find(' ', start);
        if (end == std::string_view::npos) end = text.size();
        if (end > start) pieces.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

std::string joined(const std::vector<std::string>& pieces, std::string_view separator, size_t limit) {
    std::string out;
    for (size_t i = 0; i < pieces.size() && i < limit; ++i) {
        if (i > 0) out += separator;
        out += pieces[i];
    }
    return out;
}

// Works on bytes, so the set must be ASCII: such bytes never occur inside a longer UTF-8
// character, and none can be cut in half.
std::string trimmedOf(std::string_view text, std::string_view characters) {
    const size_t first = text.find_first_not_of(characters);
    if (first == std::string_view::npos) return "";
    const size_t last = text.find_last_not_of(characters);
    return std::string(text.substr(first, last - first + 1));
}

std::string capitalized(const std::string& word) {
    const auto characters = Text::characters(word);
    if (characters.empty()) return word;
    // The rest is taken from the byte length of the first character, which may be more than one
    // byte, and keeps its case.
    return Text::uppercased(characters.front()) + word.substr(characters.front().size());
}

// Matches a bold label and the space after it: "**Speaker 1:** Hello" leaves "Hello". The length
// limit and the ban on "*" and line breaks keep a match from running on into speech.
const Regex& speakerLabel() {
    static const Regex regex(R"(\*\*[^*\n]{1,32}:\*\*\s*)");
    return regex;
}

// A transcript's time stamp, "[1:05]" or "[1:02:05]": where a paragraph began, not what was said.
const Regex& timeStamp() {
    static const Regex regex(R"(\[\d+:\d{2}(?::\d{2})?\]\s*)");
    return regex;
}

const Regex& whitespaceRun() {
    static const Regex regex(R"(\s+)");
    return regex;
}

}  // namespace

// Compared with tokens that are already lower-case and at least three characters long, so shorter
// words would have no effect here.
const std::unordered_set<std::string>& ExtractiveChatModel::stopwords() {
    static const std::unordered_set<std::string> words = {
        "the",   "and",   "for",   "are",    "but",   "not",   "you",   "your",  "with",   "that",  "this",
        "have",  "has",   "had",   "was",    "were",  "will",  "would", "can",   "could",  "should", "its",
        "their", "them",  "they",  "then",   "there", "here",  "what",  "when",  "where",  "which", "who",
        "how",   "why",   "all",   "any",    "from",  "into",  "out",   "about", "just",   "like",  "really",
        "yeah",  "okay",  "gonna", "kind",   "sort",  "stuff", "thing", "things", "know",  "think", "mean",
        "going", "get",   "got",   "one",    "two",   "also",  "because", "been",
    };
    return words;
}

// Unlike the stopwords, this set holds short words and contractions in both apostrophe forms,
// because deriveTitle() looks up words of any length with their apostrophes kept.
const std::unordered_set<std::string>& ExtractiveChatModel::fillerWords() {
    static const std::unordered_set<std::string> words = [] {
        std::unordered_set<std::string> all = stopwords();
        for (const char* word : {
                 "um", "uh", "uhm", "hmm", "mhm", "mm", "eh", "ah", "oh", "so", "well", "right", "sure", "yes", "yep",
                 "yea", "nah", "no", "hey", "hi", "hello", "i", "i'm", "i'll", "i'd", "i've", "we", "we're",
                 "we'll", "we've", "it", "it's", "its", "he", "she", "me", "my", "mine", "our", "ours", "a", "an",
                 "of", "to", "in", "on", "at", "is", "am", "be", "do", "does", "did", "don't", "don\u2019t",
                 "didn't", "didn\u2019t", "doesn't", "doesn\u2019t", "can't", "can\u2019t", "won't", "won\u2019t",
                 "isn't", "isn\u2019t", "aren't", "aren\u2019t", "wasn't", "wasn\u2019t", "gotta", "wanna", "lemme",
                 "actually", "basically", "literally", "maybe", "guys", "guess", "say", "said", "see", "want",
                 "need", "let", "let's", "let\u2019s", "now", "today", "back", "good", "great", "thank", "thanks",
                 "appreciate", "welcome", "everyone", "everybody", "folks", "alright", "bye", "goodbye", "cheers",
                 "sounds", "perfect", "awesome", "cool", "nice",
             })
            all.insert(word);
        return all;
    }();
    return words;
}

std::string ExtractiveChatModel::chat(const std::string&, const std::string& user, bool jsonFormat, int,
                                      std::stop_token) const {
    // Decided before the request is read, so the reply doesn't depend on the prompt's text.
    if (jsonFormat) return routingReply;
    // Only what was said is read, never the framing around it: one part of a long transcript
    // is condensed into its key sentences, and the notes of all the parts are summarised as a
    // transcript is.
    const auto request = SummaryRequest::read(user);
    // Text that doesn't read as a summary request is summarised whole, so the caller still gets an
    // answer.
    if (!request) return summarize(user);
    switch (request->kind) {
        case SummaryRequest::Kind::part: return condense(request->content);
        // Notes may lack closing marks, and without them several notes would run together into one
        // sentence.
        case SummaryRequest::Kind::condensedNotes: return summarize(notesAsSentences(request->content));
        case SummaryRequest::Kind::whole: break;
    }
    return summarize(request->content);
}

std::string ExtractiveChatModel::transcript(std::string_view user) {
    static constexpr std::string_view marker = "TRANSCRIPT:";
    static constexpr std::string_view instructions = "\n\nWrite the summary";
    const size_t found = user.find(marker);
    if (found == std::string_view::npos) return std::string(user);
    std::string_view rest = user.substr(found + marker.size());
    // Searched only after the marker, so the same words earlier in the prompt can't end the
    // transcript. Without them the text runs to its end.
    const size_t end = rest.find(instructions);
    if (end != std::string_view::npos) rest = rest.substr(0, end);
    return Text::trimmed(rest);
}

std::vector<std::string> ExtractiveChatModel::splitSentences(std::string_view text) {
    std::vector<std::string> sentences;
    std::string buffer;
    // Ends the current sentence whether or not it is long enough to keep, so a dropped short piece
    // is never joined to the next sentence.
    const auto flush = [&] {
        std::string sentence = Text::trimmed(buffer);
        if (Text::characterCount(sentence) >= minimumSentenceCharacters) sentences.push_back(std::move(sentence));
        buffer.clear();
    };
    for (const auto& character : Text::characters(text)) {
        buffer += character;
        // Every such mark closes a sentence, with no look at what follows: "version 2.5" breaks
        // after "2.".
        if (character == "." || character == "!" || character == "?") flush();
    }
    // Keeps a last sentence that has no closing mark.
    flush();
    return sentences;
}

// Example: "We'll review Q3 budgets" breaks into we, ll, review, q3 and budgets; the three short
// pieces fall away and "review" and "budgets" remain.
std::vector<std::string> ExtractiveChatModel::tokenize(std::string_view text) {
    std::vector<std::string> tokens;
    std::string piece;
    size_t pieceCharacters = 0;
    const auto finish = [&] {
        if (pieceCharacters >= 3) {
            // ASCII text is already in NFC, so only other words need the conversion. It comes
            // before the stopword test and the push, so equal words compare as equal bytes.
            std::string word = isAscii(piece) ? std::move(piece) : Text::nfc(piece);
            if (!stopwords().contains(word)) tokens.push_back(std::move(word));
        }
        piece.clear();
        pieceCharacters = 0;
    };
    // A shortcut for plain ASCII, which must split and lower-case as the general branch below
    // does; change both together.
    if (isAscii(text)) {
        // Every byte is one character here (CR LF, one character, is no word either way), and
        // the letters and digits are the ASCII ones.
        for (const char byte : text) {
            if (isAsciiLetterOrDigit(byte)) {
                piece += byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte - 'A' + 'a') : byte;
                ++pieceCharacters;
            } else {
                finish();
            }
        }
    } else {
        for (const auto& character : Text::characters(Text::lowercased(text))) {
            if (beginsWordCharacter(character)) {
                piece += character;
                ++pieceCharacters;
            } else {
                finish();
            }
        }
    }
    // A word that touches the end of the text has no separator after it to finish it.
    finish();
    return tokens;
}

ExtractiveChatModel::WordFrequencies ExtractiveChatModel::wordFrequencies(std::string_view text) {
    WordFrequencies frequencies;
    double largest = 0;
    // A new word starts at 0 and becomes 1, so the running maximum needs no second pass. For
    // "budget budget review" it is 2, giving budget 1.0 and review 0.5.
    for (const auto& token : tokenize(text)) largest = std::max(largest, frequencies[token] += 1);
    // Without tokens the map is empty and the loop doesn't run, so there is no division by zero.
    for (auto& [word, frequency] : frequencies) frequency /= largest;
    return frequencies;
}

std::vector<std::string> ExtractiveChatModel::topKeywords(const WordFrequencies& frequencies, size_t count) {
    std::vector<std::pair<std::string, double>> candidates;
    for (const auto& [word, frequency] : frequencies)
        if (!fillerWords().contains(word)) candidates.emplace_back(word, frequency);
    // The map has no fixed order, so ties are settled by the word itself to give the same keywords
    // for the same text.
    std::sort(candidates.begin(), candidates.end(), [](const auto& a, const auto& b) {
        if (a.second != b.second) return a.second > b.second;
        return a.first < b.first;
    });
    std::vector<std::string> keywords;
    for (size_t i = 0; i < candidates.size() && i < count; ++i) keywords.push_back(candidates[i].first);
    return keywords;
}

// Text within the limit keeps its own spacing; longer text is rebuilt with single spaces: "a b c"
// clipped to 2 gives "a b…".
std::string ExtractiveChatModel::clip(std::string_view text, size_t words) {
    const auto pieces = spaceSeparated(text);
    if (pieces.size() <= words) return std::string(text);
    return joined(pieces, " ", words) + "\u2026";
}

// Tries three sources in turn: the sentence's own words without filler, then the keywords, then
// the start of the sentence as spoken. "So we need to finish the Berlin budget review" gives
// "finish Berlin budget review".
std::string ExtractiveChatModel::deriveTitle(std::string_view sentence, const std::vector<std::string>& keywords) {
    std::vector<std::string> words;
    std::string word;
    const auto finish = [&] {
        if (!word.empty() && !fillerWords().contains(Text::lowercased(word))) words.push_back(word);
        word.clear();
    };
    for (const auto& character : Text::characters(sentence)) {
        // Apostrophes stay inside words here, unlike in tokenize(), so that "don't" is looked up
        // whole in the filler set.
        if (beginsWordCharacter(character) || isApostrophe(character)) {
            word += character;
        } else {
            finish();
        }
    }
    finish();
    // Fewer than three words left say too little, so the keywords take over, as in "Budget,
    // Review".
    if (words.size() >= 3) return joined(words, " ", titleWords);

    if (!keywords.empty()) {
        std::vector<std::string> capitalizedKeywords;
        for (const auto& keyword : keywords) capitalizedKeywords.push_back(capitalized(keyword));
        return joined(capitalizedKeywords, ", ", capitalizedKeywords.size());
    }

    // Reached when the keywords are empty too: "Okay, that sounds good to me." becomes the title
    // without its full stop.
    std::string title = trimmedOf(joined(spaceSeparated(sentence), " ", titleWords), " .,!?;:");
    return title.empty() ? "Recording" : title;
}

namespace {

// The sentences of what was said, scored: the index of the best one, and of the key ones (up to
// five) in spoken order.
struct ExtractiveReading {
    std::vector<std::string> sentences;
    ExtractiveChatModel::WordFrequencies frequencies;
    // Indexes into sentences; it is 0 for an empty reading too, so check that sentences isn't
    // empty before using it.
    std::size_t best = 0;
    std::vector<std::size_t> key;
};

// Keeps empty lines, and gives one empty line for empty text.
std::vector<std::string> extractiveLines(std::string_view text) {
    std::vector<std::string> lines;
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// The steps depend on each other: cleaning comes before splitting, and frequencies cover the whole
// cleaned text, including pieces too short to be kept as sentences.
ExtractiveReading extractiveReading(std::string_view transcript) {
    // Only what was said: no speaker labels or time stamps, and a sentence that ran across
    // paragraphs on one line (a key point is one Markdown list item).
    ExtractiveReading reading;
    // Whitespace is folded last, so gaps left by removed labels and stamps close up and line
    // breaks become single spaces.
    const std::string cleaned =
        whitespaceRun().replaceAll(timeStamp().replaceAll(speakerLabel().replaceAll(transcript, ""), ""), " ");
    reading.sentences = ExtractiveChatModel::splitSentences(cleaned);
    if (reading.sentences.empty()) return reading;

    reading.frequencies = ExtractiveChatModel::wordFrequencies(cleaned);
    std::vector<double> scores;
    scores.reserve(reading.sentences.size());
    for (const auto& sentence : reading.sentences) {
        const auto tokens = ExtractiveChatModel::tokenize(sentence);
        double sum = 0;
        for (const auto& token : tokens) {
            const auto found = reading.frequencies.find(token);
            if (found != reading.frequencies.end()) sum += found->second;
        }
        // The mean, not the sum, keeps long sentences from winning by length: tokens weighing 1.0
        // and 0.5 score 0.75. A sentence of stopwords alone has no tokens and scores 0.
        scores.push_back(tokens.empty() ? 0 : sum / static_cast<double>(tokens.size()));
    }

    std::vector<size_t> order(reading.sentences.size());
    std::iota(order.begin(), order.end(), 0);
    // Indexes are sorted rather than sentences, so their positions survive. Stability gives a tie
    // to the sentence spoken first.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return scores[a] > scores[b]; });
    reading.best = order.front();
    reading.key.assign(order.begin(), order.begin() + std::min(keySentenceCount, order.size()));
    // Puts the chosen sentences back in spoken order. Scores 0.4, 0.9, 0.1, 0.6, 0.5, 0.7 rank as
    // 1, 5, 3, 4, 0, 2; the first five become 0, 1, 3, 4, 5, and best stays 1.
    std::sort(reading.key.begin(), reading.key.end());
    return reading;
}

}  // namespace

std::string ExtractiveChatModel::summarize(std::string_view transcript) {
    const ExtractiveReading reading = extractiveReading(transcript);
    if (reading.sentences.empty()) {
        // Has the same headings as a full summary, so a reader of the Markdown finds every
        // section.
        return "TITLE: Recording\n\n**TL;DR:** (no transcript content)\n\n**Key Points:**\n- N/A\n\n"
               "**Action Items:**\n- N/A";
    }
    const std::string& best = reading.sentences[reading.best];
    // The title comes from the best sentence, but its fallback keywords come from the whole
    // transcript.
    const std::string title = deriveTitle(best, topKeywords(reading.frequencies, keywordCount));
    std::string out = "TITLE: " + title + "\n\n**TL;DR:** " + clip(best, summaryWords) + "\n\n**Key Points:**";
    for (const size_t index : reading.key) out += "\n- " + clip(reading.sentences[index], keySentenceWords);
    out += "\n\n**Action Items:**\n- (extract manually \u2014 generated without a language model)";
    return out;
}

std::string ExtractiveChatModel::condense(std::string_view part) {
    const ExtractiveReading reading = extractiveReading(part);
    std::string out;
    for (const size_t index : reading.key)
        out += (out.empty() ? "- " : "\n- ") + clip(reading.sentences[index], keySentenceWords);
    return out;
}

std::string ExtractiveChatModel::notesAsSentences(std::string_view notes) {
    // Needs space after the marker, so "-5 degrees" and "3.5 million" keep their beginnings. It is
    // applied line by line, so the anchor means the start of each note.
    static const Regex bullet(R"(^[ \t]*(?:[-*+\u2022]|\d+[.)])[ \t]+)");
    std::string text;
    for (const std::string& raw : extractiveLines(notes)) {
        std::string line = Text::trimmedHorizontalWhitespace(bullet.replaceAll(raw, ""));
        if (line.empty()) continue;
        // A note that does not close its sentence still ends where its line does.
        const auto characters = Text::characters(line);
        // The line isn't empty here, so there is a last character to look at.
        const std::string& last = characters.back();
        // "- Ship on Friday" becomes "Ship on Friday."; the added mark is what lets
        // splitSentences() end the note there once line breaks are folded to spaces.
        if (last != "." && last != "!" && last != "?") line += ".";
        text += (text.empty() ? "" : "\n") + line;
    }
    return text;
}

}  // namespace mirelo
