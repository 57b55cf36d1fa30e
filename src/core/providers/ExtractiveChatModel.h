#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/providers/ChatModel.h"

namespace mirelo {

// The chat model that needs no language model: it stands last in every cascade so that a
// summary and a routing answer always come back. A JSON request is taken as a routing request
// and gets a fixed reply with an empty destination. A request for one part of a long
// transcript is answered with that part's key sentences as bullets, as the condense prompt asks;
// anything else is taken as a summary request (of a transcript, or of the notes of a long
// transcript's parts) and answered with an extractive summary in the Markdown shape the
// summarize prompt asks of a real model ("TITLE: ...", TL;DR, key points, action items). Only
// what was said is read: the framing of the requests (SummaryRequest) never is.
//
// Stateless apart from the two word sets, built once per process and then only read; every
// function is safe on any thread and never throws on input. tokenize() and splitSentences()
// are also the live overlay's text functions, so their behaviour is part of the contract.
class ExtractiveChatModel : public ChatModel {
public:
    using WordFrequencies = std::unordered_map<std::string, double>;

    static constexpr const char* routingReply =
        R"({"destination":"","confidence":0,"note":"routed without a language model"})";

    ExtractiveChatModel() = default;

    // `system`, `maxTokens` and `stop` are ignored.
    using ChatModel::chat;
    // Its "sorted_by" name.
    std::string stampName() const override { return "extractive"; }
    std::string chat(const std::string& system, const std::string& user, bool jsonFormat, int maxTokens,
                     std::stop_token stop) const override;

    // The transcript part of a summary prompt: what follows "TRANSCRIPT:" up to
    // "\n\nWrite the summary", trimmed; without the marker, the text unchanged.
    static std::string transcript(std::string_view user);
    static std::string summarize(std::string_view transcript);
    // The key sentences of one part of a transcript (up to five, in spoken order, each clipped
    // as a key point is), one bullet "- " each; empty when the part holds no sentence.
    static std::string condense(std::string_view part);
    // Notes as sentences to summarise: each line without its list marker, closing its sentence
    // (a full stop added where it ends without one); blank lines dropped.
    static std::string notesAsSentences(std::string_view notes);

    // Sentences closed by ".", "!" or "?", trimmed; pieces under 13 characters are dropped.
    static std::vector<std::string> splitSentences(std::string_view text);
    // Lower-case words of at least 3 characters that are not stopwords, in text order,
    // duplicates kept. Words break at every character that is neither a letter nor a number
    // (apostrophes too). Each word is in NFC, so comparing bytes compares canonically.
    static std::vector<std::string> tokenize(std::string_view text);
    // Each token's count divided by the largest count (the most frequent word has 1.0).
    static WordFrequencies wordFrequencies(std::string_view text);
    // Up to `count` words that are not filler words, most frequent first, ties by word.
    static std::vector<std::string> topKeywords(const WordFrequencies& frequencies, size_t count);
    static std::string deriveTitle(std::string_view sentence, const std::vector<std::string>& keywords);
    // The first `words` space-separated pieces followed by "…" when there are more; else the text.
    static std::string clip(std::string_view text, size_t words);

    // 63 common English words that carry no topic.
    static const std::unordered_set<std::string>& stopwords();
    // The stopwords and 107 further words of small talk, greeting and hedging.
    static const std::unordered_set<std::string>& fillerWords();
};

}  // namespace mirelo
