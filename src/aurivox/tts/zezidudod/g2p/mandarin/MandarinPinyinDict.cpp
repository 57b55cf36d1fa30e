/*
 * Decodes two binary files of pinyin readings into hash maps and finds the length of the longest
 * word. Both parsers walk their data with one offset: they read a record's key and count, then
 * pass the offset to a shared reader, which leaves it at the next record. Lengths are checked
 * against the data before the bytes are used, and the first failed check throws.
 */
#include "aurivox/tts/zezidudod/g2p/mandarin/MandarinPinyinDict.h"

#include <algorithm>
#include <utility>

#include "aurivox/tts/zezidudod/g2p/mandarin/detail/LittleEndian.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Text.h"

namespace aurivox {

using platform::foundation::Text;

namespace {

// The place names of one file's readings: no length byte, a reading past the end, bad UTF-8.
struct ReadingPlaces {
    const char* missing;
    const char* payload;
    const char* utf8;
};

constexpr ReadingPlaces singleReadings{"singles pinyin", "singles pinyin payload", "singles pinyin utf8"};
constexpr ReadingPlaces phraseReadings{"phrases pinyin", "phrases pinyin payload", "phrases pinyin utf8"};

// `count` readings from `at` on, moving `at` past them.
std::vector<std::string> readReadings(std::string_view data, std::size_t& at, std::size_t count,
                                      const ReadingPlaces& places) {
    std::vector<std::string> readings;
    readings.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        if (at >= data.size()) throw MandarinPinyinDictLoadError::truncated(places.missing);
        // The cast keeps lengths of 128 and above positive where char is signed.
        const std::size_t length = static_cast<unsigned char>(data[at]);
        // A zero length in the last byte passes: substr at data.size() is valid and gives an empty
        // reading.
        if (at + 1 + length > data.size()) throw MandarinPinyinDictLoadError::truncated(places.payload);
        const std::string_view reading = data.substr(at + 1, length);
        if (!Text::isValidUtf8(reading)) throw MandarinPinyinDictLoadError::truncated(places.utf8);
        readings.emplace_back(reading);
        at += 1 + length;
    }
    return readings;
}

}  // namespace

MandarinPinyinDict::MandarinPinyinDict(Phrases phrases, Singles singles)
    : phrases_(std::move(phrases)), singles_(std::move(singles)) {
    // Scans the member, because the parameter has already been moved from.
    for (const auto& [word, readings] : phrases_)
        maxPhraseCharCount_ = std::max(maxPhraseCharCount_, Text::characterCount(word));
}

MandarinPinyinDict::Singles MandarinPinyinDict::parseSingles(std::string_view data) {
    Singles singles;
    std::size_t at = 0;
    while (at < data.size()) {
        // Five bytes are the fixed head, a u32 and the count; a count of 0 stores an empty list.
        if (at + 5 > data.size()) throw LoadError::truncated("singles");
        const std::uint32_t codePoint = detail::readU32LE(data, at);
        const std::size_t count = static_cast<unsigned char>(data[at + 4]);
        at += 5;
        singles.insert_or_assign(codePoint, readReadings(data, at, count, singleReadings));
    }
    return singles;
}

MandarinPinyinDict::Phrases MandarinPinyinDict::parsePhrases(std::string_view data) {
    Phrases phrases;
    std::size_t at = 0;
    while (at < data.size()) {
        if (at + 3 > data.size()) throw LoadError::truncated("phrases");
        const std::size_t length = detail::readU16LE(data, at);
        at += 2;
        // The extra byte is the count after the word. With length 6 in the first record, at is 2,
        // so 9 bytes must exist; the count is data[8] and the readings start at 9.
        if (at + length + 1 > data.size()) throw LoadError::truncated("phrases payload");
        const std::string_view word = data.substr(at, length);
        if (!Text::isValidUtf8(word)) throw LoadError::truncated("phrases utf8");
        const std::size_t count = static_cast<unsigned char>(data[at + length]);
        at += length + 1;
        phrases.insert_or_assign(std::string(word), readReadings(data, at, count, phraseReadings));
    }
    return phrases;
}

MandarinPinyinDict MandarinPinyinDict::load(const std::filesystem::path& singlesURL,
                                            const std::filesystem::path& phrasesURL) {
    using platform::foundation::FileIO;
    // The maps own copies of their strings, so the file contents need not outlive the parse.
    Singles singles = parseSingles(FileIO::read(singlesURL));
    Phrases phrases = parsePhrases(FileIO::read(phrasesURL));
    return MandarinPinyinDict(std::move(phrases), std::move(singles));
}

}  // namespace aurivox
