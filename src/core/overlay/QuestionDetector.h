#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace mirelo {

// Whether a final transcript turn asks a question worth answering, and which sentence it is.
// Pure; the two word sets are built once, on first use, from whichever thread asks first.
class QuestionDetector {
public:
    // 26 words a question may begin with.
    static const std::unordered_set<std::string>& interrogatives();
    // 35 phrases asked in calls without wanting an answer ("can you hear me", ...).
    static const std::unordered_set<std::string>& fillers();

    // The last sentence of the turn (ExtractiveChatModel::splitSentences) that is a question,
    // trimmed, its end mark kept; none when no sentence is.
    static std::optional<std::string> question(std::string_view turn);
    // At least three words, not a filler (nor ending in one), and either ending with "?" or
    // beginning with an interrogative.
    static bool isQuestion(std::string_view sentence);

private:
    // The words are the whole of, or end with, a filler phrase.
    static bool isFiller(const std::vector<std::string>& words);
};

}  // namespace mirelo
