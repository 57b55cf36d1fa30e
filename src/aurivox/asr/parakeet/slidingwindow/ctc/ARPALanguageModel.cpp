/*
 * Parses ARPA text into two hash tables and scores words from them. Loading remembers the latest
 * section header and files each record by it, converting base-10 values to natural logarithms on
 * the way in. Scoring therefore only looks up and adds, and changes nothing in the model.
 */
#include "aurivox/asr/parakeet/slidingwindow/ctc/ARPALanguageModel.h"

#include <vector>

#include "aurivox/asr/parakeet/slidingwindow/ctc/ARPAError.h"
#include "aurivox/asr/parakeet/slidingwindow/ctc/detail/ARPALineReader.h"
#include "aurivox/shared/AppLogger.h"
#include "aurivox/shared/LogCategory.h"
#include "aurivox/shared/StringUtils.h"

namespace aurivox {
namespace {

const AppLogger& logger() {
    static const AppLogger instance(LogCategory::arpaLanguageModel);
    return instance;
}

// The fields of a record: the runs of text between tabs and spaces.
std::vector<std::string_view> fields(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t at = 0;
    while (at < line.size()) {
        const std::size_t start = line.find_first_not_of(" \t", at);
        if (start == std::string_view::npos) break;
        std::size_t end = line.find_first_of(" \t", start);
        if (end == std::string_view::npos) end = line.size();
        out.push_back(line.substr(start, end - start));
        at = end;
    }
    return out;
}

// Zero is the logarithm of 1, so a missing or unreadable back-off leaves a score unchanged. A
// field of -0.30103 becomes about -0.693.
float backoffAt(const std::vector<std::string_view>& parts, std::size_t index) {
    if (parts.size() <= index) return 0.0f;
    const auto value = StringUtils::posixFloat(parts[index]);
    return value ? *value * ARPALanguageModel::log10ToNat : 0.0f;
}

}  // namespace

ARPALanguageModel ARPALanguageModel::load(const std::filesystem::path& file) {
    const auto reader = detail::ARPALineReader::open(file);
    if (!reader) throw ARPAError::cannotOpen(file);

    ARPALanguageModel model;
    std::string section;
    while (const auto read = reader->readLine()) {
        const std::string& line = *read;
        if (line.empty() || line.starts_with("\\data\\")) continue;
        if (line == "\\end\\") break;
        // The data and end markers also begin with a backslash, so they must be tested before
        // this. A header such as "\3-grams:" is stored too, and its records then match neither
        // branch below.
        if (line.front() == '\\') {
            section = line;
            continue;
        }
        if (line.starts_with("ngram ")) continue;

        // The parts are views into this iteration's line, which is why the keys below are copied
        // into strings.
        const std::vector<std::string_view> parts = fields(line);
        const auto logProb = parts.empty() ? std::nullopt : StringUtils::posixFloat(parts[0]);
        if (!logProb) {
            logger().warning("Skipping malformed ARPA line: " + line);
            continue;
        }
        // Words and the back-off are taken by position after the probability, so the
        // tab-only layout and the one with spaces between the words read alike.
        if (section == "\\1-grams:" && parts.size() >= 2) {
            model.unigrams[std::string(parts[1])] = Entry{*logProb * log10ToNat, backoffAt(parts, 2)};
        } else if (section == "\\2-grams:" && parts.size() >= 3) {
            // In the bigram section, "-0.5 new york -0.2" is stored under "new", then "york", with
            // a log-probability of about -1.151 and a back-off of about -0.461.
            model.bigrams[std::string(parts[1])][std::string(parts[2])] =
                Entry{*logProb * log10ToNat, backoffAt(parts, 3)};
        }
    }
    return model;
}

float ARPALanguageModel::score(std::string_view word, std::optional<std::string_view> prev) const {
    float backoff = 0.0f;
    if (prev) {
        if (const auto first = bigrams.find(*prev); first != bigrams.end()) {
            if (const auto pair = first->second.find(word); pair != first->second.end())
                return pair->second.logProb;
        }
        if (const auto history = unigrams.find(*prev); history != unigrams.end())
            backoff = history->second.backoff;
    }
    const auto known = unigrams.find(word);
    // With a back-off of -0.461, a known word at -2.303 scores -2.764 and an unknown one -23.487.
    return backoff + (known == unigrams.end() ? unkLogProb : known->second.logProb);
}

}  // namespace aurivox
