/*
 * Builds the two errors for jieba table data that does not parse, each carrying the table name and
 * a finished message.
 */
#include "aurivox/tts/zezidudod/g2p/mandarin/MandarinJiebaHmmLoadError.h"

#include <utility>

namespace aurivox {

MandarinJiebaHmmLoadError::MandarinJiebaHmmLoadError(Case errorCase, std::string name, long long expected,
                                                     long long actual, const std::string& description)
    : std::runtime_error(description),
      case_(errorCase),
      name_(std::move(name)),
      expected_(expected),
      actual_(actual) {}

MandarinJiebaHmmLoadError MandarinJiebaHmmLoadError::truncated(std::string name) {
    const std::string description = "Jieba HMM table " + name + " is truncated";
    return MandarinJiebaHmmLoadError(Case::truncated, std::move(name), 0, 0, description);
}

MandarinJiebaHmmLoadError MandarinJiebaHmmLoadError::wrongSize(std::string name, long long expected,
                                                               long long actual) {
    // The actual size comes first in the text although it is the last parameter: ("start", 16, 12)
    // gives "Jieba HMM table start has size 12 bytes, expected 16". It is composed before the name
    // is moved away.
    const std::string description = "Jieba HMM table " + name + " has size " + std::to_string(actual) +
                                    " bytes, expected " + std::to_string(expected);
    return MandarinJiebaHmmLoadError(Case::wrongSize, std::move(name), expected, actual, description);
}

}  // namespace aurivox
