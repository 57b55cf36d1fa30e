/*
 * Keeps four countdowns that tell how a homograph is read after the words before it. update
 * reduces a word to its base form, looks that up in the converter's word classes and sets the
 * countdown of the first class that has it; homographKey turns what is still above zero into a
 * tag. A word's own tag therefore has to be asked for before the word is passed to update.
 */
#include "aurivox/tts/tarntts/g2p/TarnTtsHomographCounters.h"

#include "aurivox/tts/tarntts/g2p/TarnTtsG2p.h"
#include "aurivox/tts/tarntts/g2p/TarnTtsG2pSymbols.h"
#include "platform/foundation/Text.h"

namespace aurivox {

using platform::foundation::Text;

namespace {

bool tarnTtsHomographCountersEndsWith(std::string_view text, std::string_view ending) {
    return text.size() >= ending.size() && text.substr(text.size() - ending.size()) == ending;
}

std::string baseForm(const std::string& v) {
    const auto& contractions = TarnTtsG2pSymbols::contractionBase();
    // The table goes before the "n't" rule, which would cut "won't" to "wo" and "can't" to "ca".
    if (const auto found = contractions.find(v); found != contractions.end()) return found->second;
    if (tarnTtsHomographCountersEndsWith(v, "n't")) return v.substr(0, v.size() - 3);
    if (tarnTtsHomographCountersEndsWith(v, "'ll")) return "will";
    if (tarnTtsHomographCountersEndsWith(v, "'ve")) return "have";
    if (tarnTtsHomographCountersEndsWith(v, "'s")) return "is";
    return v;
}

}  // namespace

std::optional<std::string> TarnTtsHomographCounters::homographKey(std::string_view token) const {
    if (verbCount > 0) return "verb";
    if (verbsCount > 0 && tarnTtsHomographCountersEndsWith(Text::lowercased(token), "s")) return "verb";
    if (pastCount > 0) return "past";
    if (nounCount > 0) return "noun";
    return std::nullopt;
}

void TarnTtsHomographCounters::update(std::string_view token, const TarnTtsG2p& g2p) {
    const std::string v = TarnTtsG2pSymbols::straightApostrophes(Text::lowercased(token));
    if (v == "i" && token != "I") {
        countDown();
        return;
    }
    const std::string b = baseForm(v);
    if (g2p.pastf().contains(b)) {
        nounCount = 0;
        verbCount = 0;
        // Three because the word itself uses one up: 3 becomes 2 below, the next word finds 2 and
        // leaves 1, and the word after that still finds 1.
        pastCount = 3;
    } else if (g2p.verbf().contains(b)) {
        nounCount = 0;
        verbsCount = 0;
        verbCount = 2;
    } else if (g2p.verbsf().contains(b)) {
        pastCount = 0;
        nounCount = 0;
        verbCount = 0;
        verbsCount = 2;
    } else if (g2p.nounf().contains(b)) {
        pastCount = 0;
        verbsCount = 0;
        verbCount = 0;
        nounCount = 2;
    }
    // Leaving before the countdown keeps a count just set to 2 at 2, so it covers the next two
    // words instead of one.
    if (g2p.verbextend().contains(b)) return;
    countDown();
}

void TarnTtsHomographCounters::countDown() {
    for (int* counter : {&verbCount, &verbsCount, &nounCount, &pastCount}) {
        if (*counter > 0) --*counter;
    }
}

}  // namespace aurivox
