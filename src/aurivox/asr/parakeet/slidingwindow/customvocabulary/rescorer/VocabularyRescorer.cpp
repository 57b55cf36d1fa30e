/*
 * Creates the rescorer value and groups recognized tokens into timed words. The factory loads a
 * tokenizer before it calls the field-by-field constructor, so a load error leaves no rescorer
 * behind. The grouping is one forward pass that holds a single open word, which is closed into the
 * result when another word starts or the tokens run out.
 */
#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/rescorer/VocabularyRescorer.h"

#include <utility>

#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/rescorer/WordBoundaryPiece.h"
#include "aurivox/shared/LogCategory.h"
#include "platform/foundation/Text.h"

namespace aurivox {

VocabularyRescorer::VocabularyRescorer(CtcKeywordSpotter spotter, CustomVocabularyContext vocabulary,
                                       std::optional<CtcTokenizer> ctcTokenizer, bool debugMode, bool useBKTree,
                                       std::optional<BKTree> bkTree, int bkTreeMaxDistance, Config config)
    : logger(LogCategory::vocabularyRescorer), spotter(std::move(spotter)), vocabulary(std::move(vocabulary)),
      ctcTokenizer(std::move(ctcTokenizer)), debugMode(debugMode), useBKTree(useBKTree), bkTree(std::move(bkTree)),
      bkTreeMaxDistance(bkTreeMaxDistance), config(std::move(config)) {}

VocabularyRescorer VocabularyRescorer::create(CtcKeywordSpotter spotter, CustomVocabularyContext vocabulary,
                                              Config config,
                                              const std::optional<std::filesystem::path>& ctcModelDirectory) {
    CtcTokenizer tokenizer = ctcModelDirectory ? CtcTokenizer::load(*ctcModelDirectory) : CtcTokenizer::load();
    return VocabularyRescorer(std::move(spotter), std::move(vocabulary), std::move(tokenizer), false, false,
                              std::nullopt, ContextBiasingConstants::bkTreeMaxDistance, std::move(config));
}

std::vector<VocabularyRescorer::WordTiming> VocabularyRescorer::buildWordTimings(
    const std::vector<TokenTiming>& tokenTimings) {
    struct Word {
        std::string text;
        double startTime = 0;
        double endTime = 0;
        int firstToken = 0;
        int lastToken = 0;
        bool contiguous = true;
        bool open = false;
    };
    std::vector<WordTiming> words;
    Word current;
    const auto close = [&] {
        if (!current.open) return;
        current.open = false;
        std::string text = platform::foundation::Text::trimmedHorizontalWhitespace(current.text);
        if (text.empty()) return;
        std::optional<IndexRange> tokens;
        // The upper bound is exclusive: a word made of tokens 3, 4 and 5 gets 3 ..< 6.
        if (current.contiguous) tokens = IndexRange{current.firstToken, current.lastToken + 1};
        words.push_back({std::move(text), current.startTime, current.endTime, tokens});
    };
    const auto start = [&](std::string text, const TokenTiming& token, int position) {
        // The previous word must be stored before current is overwritten, or it would be lost.
        close();
        current = Word{std::move(text), token.startTime, token.endTime, position, position, true, true};
    };

    bool skipped = false;
    for (std::size_t i = 0; i < tokenTimings.size(); ++i) {
        const TokenTiming& token = tokenTimings[i];
        const int position = static_cast<int>(i);
        if (token.token.empty() || token.token == "<blank>" || token.token == "<pad>") {
            // Only remembered here, since the next kept token decides whether the gap matters:
            // "▁he", "<blank>", "llo" gives "hello" without a token range, while a blank before
            // "▁he" costs nothing.
            skipped = true;
            continue;
        }
        if (isWordBoundary(token.token)) {
            // After a lone "▁" the open word has empty text, so this test fails and the next piece
            // starts afresh; close() then drops the empty word, and the new one takes its times
            // and positions from the piece.
            start(stripWordBoundaryPrefix(token.token), token, position);
        } else if (current.open && !current.text.empty()) {
            current.text += token.token;
            current.endTime = token.endTime;
            current.lastToken = position;
            if (skipped) current.contiguous = false;
        } else {
            // At the very beginning, or after a lone mark: the piece begins a word as it is.
            start(token.token, token, position);
        }
        // Cleared after every kept token, so that one gap counts only against the token right
        // after it.
        skipped = false;
    }
    // No later token closes the last word, so it is stored here.
    close();
    return words;
}

}  // namespace aurivox
