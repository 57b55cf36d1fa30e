/*
 * Builds a meeting transcript from a seeded generator and records the words it used, so a test can
 * compare a text about the meeting with what was said. The same word splitter, wordsOf(), fills
 * that set and is there for splitting the text under test, which keeps both sides in one form.
 */
#include "support/LongMeeting.h"

#include <algorithm>
#include <cctype>
#include <random>

namespace mirelo::testing {

LongMeeting LongMeeting::of(unsigned seed, std::size_t characters, bool punctuated) {
    static const std::vector<std::string> vocabulary = {
        "budget",   "launch",   "hiring",    "roadmap",  "vendor",     "contract", "migration", "quarter",
        "release",  "design",   "review",    "customer", "pricing",    "support",  "security",  "audit",
        "deadline", "campaign", "analytics", "onboarding", "invoice",  "server",   "database",  "backlog",
        "we",       "should",   "move",      "the",      "to",         "next",     "week",      "after",
        "because",  "agreed",   "finish",    "plan",     "draft",      "numbers",  "team",      "report",
        "Ana",      "Bram",     "Chidi",     "friday",   "monday",     "approve",  "cut",       "costs"};
    // The standard fixes mt19937's output but not that of its distributions, so plain remainders
    // keep a seed's meeting the same on every standard library.
    std::mt19937 random(seed);
    LongMeeting meeting;
    int seconds = 0;
    // Length is checked between turns only, so the last turn is finished and the transcript may
    // run past `characters`.
    while (meeting.transcript.size() < characters) {
        const int speaker = 1 + static_cast<int>(random() % 3);
        // The label pads the seconds but not the minutes: 65 seconds gives [1:05].
        std::string turn = "**Speaker " + std::to_string(speaker) + ":** [" + std::to_string(seconds / 60) + ":" +
                           (seconds % 60 < 10 ? "0" : "") + std::to_string(seconds % 60) + "]";
        for (int sentence = 0, count = 1 + static_cast<int>(random() % 3); sentence < count; ++sentence) {
            std::string text;
            for (int word = 0, length = 6 + static_cast<int>(random() % 12); word < length; ++word) {
                std::string picked = vocabulary[random() % vocabulary.size()];
                // Recorded before the capital is set; front() needs every vocabulary entry to hold
                // a letter.
                meeting.words.insert(wordsOf(picked).front());
                if (word == 0 && punctuated)
                    picked[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(picked[0])));
                text += (word ? " " : "") + picked;
            }
            // About one punctuated sentence in five ends as a question.
            turn += " " + text + (!punctuated ? "" : random() % 5 == 0 ? "?" : ".");
        }
        meeting.transcript += turn + "\n\n";
        seconds += 4 + static_cast<int>(random() % 20);
    }
    meeting.words.insert("speaker");
    return meeting;
}

std::string LongMeeting::note(std::string_view title) const {
    return "---\ntitle: \"" + std::string(title) +
           "\"\nrecorded_at: 2025-03-04T09:05:00Z\nsource: mirelo\n---\n\n## Transcript\n\n" + transcript;
}

std::vector<std::string> LongMeeting::wordsOf(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    for (const char c : text) {
        if (std::isalpha(static_cast<unsigned char>(c))) {
            // The cast matters because the character functions are undefined for negative char
            // values.
            word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        } else if (!word.empty()) {
            words.push_back(std::move(word));
            // A moved-from string has an unspecified value, so it is emptied before the next word.
            word.clear();
        }
    }
    // A text that ends in a letter has no separator to close its last word.
    if (!word.empty()) words.push_back(std::move(word));
    return words;
}

const std::vector<std::string>& LongMeeting::framing() {
    static const std::vector<std::string> pieces = {
        "TRANSCRIPT PART", "TRANSCRIPT:",  "CONDENSED NOTES", "chronological order", "Write the bullets",
        "Write the summary", "You condense", "You summarize", "Be faithful", "Respond in Markdown", "3-6 terse",
    };
    return pieces;
}

}  // namespace mirelo::testing
