#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace aurivox {

class TarnTtsG2p;

// The expectations a TarnTTS clause builds from left to right: after a word of one of the
// converter's classes, the next word (the next two after a "pastf" word) is read as a verb, a
// noun or in the past tense when it is a homograph. Every word counts the expectations down by
// one, itself included, except the words of "verbextend", which pass them on to the word after.
// Starts at zero for each clause.
class TarnTtsHomographCounters {
public:
    // The tag for the next word with the counters as they stand: "verb" (or, for a word ending in
    // "s", "verb" after a "verbsf" word), else "past", else "noun"; none when nothing is expected.
    std::optional<std::string> homographKey(std::string_view token) const;

    // Counts the word in: its base form (contractions reduced: "didn't" is "did", "they'll"
    // "will", "we've" "have", "it's" "is", "won't" "will") sets the expectations of its class,
    // then every counter above zero goes down by one unless the base is in "verbextend". A lone
    // lower-case "i" only counts down.
    void update(std::string_view token, const TarnTtsG2p& g2p);

    int verbCount = 0;
    int verbsCount = 0;
    int nounCount = 0;
    int pastCount = 0;

private:
    void countDown();
};

}  // namespace aurivox
