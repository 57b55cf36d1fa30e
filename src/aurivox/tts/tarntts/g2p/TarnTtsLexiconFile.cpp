/*
 * Loads the pronunciation lexicon into a map in three steps: inflate the file's bytes, check that
 * the result is UTF-8, then cut it into lines and tab-separated fields. Failures in the first two
 * steps are thrown, while parse skips lines it cannot use. The parser works on views into the
 * inflated text and copies each word and field into strings, so the map does not depend on that
 * text afterwards.
 */
#include "aurivox/tts/tarntts/g2p/TarnTtsLexiconFile.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstddef>
#include <optional>

#include "aurivox/tts/tarntts/TarnTtsError.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Text.h"

namespace aurivox {

namespace {

// Only a size hint that spares rehashing while the map fills; a larger lexicon still loads.
constexpr std::size_t expectedWords = 140'000;
constexpr std::size_t variantFields = 6;

TarnTtsError decompressionFailed(const std::string& reason) {
    return TarnTtsError::tokenizerFailed("cannot decompress lexicon: " + reason);
}

// zlib's own message for the stream, else its text for the code.
std::string zlibReason(const z_stream& stream, int code) {
    if (stream.msg != nullptr) return stream.msg;
    return zError(code);
}

struct Inflater {
    Inflater() {
        // Negative window bits select raw DEFLATE; a positive value would make zlib expect a
        // header. The stream is zeroed first because zlib reads its allocator fields here, and
        // null means the default ones.
        const int code = inflateInit2(&stream, -MAX_WBITS);
        if (code != Z_OK) throw decompressionFailed(zlibReason(stream, code));
    }
    ~Inflater() { inflateEnd(&stream); }
    // zlib's internal state belongs to this one stream object, and a copy would release it a
    // second time.
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    z_stream stream{};
};

std::optional<std::string> variant(std::string_view field) {
    if (field.empty()) return std::nullopt;
    return std::string(field);
}

}  // namespace

TarnTtsLexiconFile::Entries TarnTtsLexiconFile::read(const std::filesystem::path& file) {
    const std::string text = inflate(platform::foundation::FileIO::read(file));
    if (!platform::foundation::Text::isValidUtf8(text)) throw TarnTtsError::tokenizerFailed("lexicon is not UTF-8");
    return parse(text);
}

std::string TarnTtsLexiconFile::inflate(std::string_view deflated) {
    Inflater inflater;
    z_stream& stream = inflater.stream;
    std::string inflated;
    inflated.reserve(deflated.size() * 4);
    std::array<char, 1 << 16> buffer{};
    std::size_t offset = 0;
    for (;;) {
        if (stream.avail_in == 0 && offset < deflated.size()) {
            // zlib counts its input in 32-bit units: a larger file is handed over piece by piece.
            const std::size_t piece = std::min<std::size_t>(deflated.size() - offset, UINT_MAX);
            // The cast only satisfies zlib's non-const pointer type; inflating does not write to
            // the input.
            stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(deflated.data() + offset));
            stream.avail_in = static_cast<uInt>(piece);
            offset += piece;
        }
        stream.next_out = reinterpret_cast<Bytef*>(buffer.data());
        stream.avail_out = static_cast<uInt>(buffer.size());
        const int code = ::inflate(&stream, Z_NO_FLUSH);
        // Appended before the code is checked, since the call that reports the end of the stream
        // may also deliver the last bytes.
        inflated.append(buffer.data(), buffer.size() - stream.avail_out);
        if (code == Z_STREAM_END) return inflated;
        // Z_BUF_ERROR means no progress was possible. The output buffer is fresh on each round, so
        // with all input used up the stream is cut short; empty input ends here too. With input
        // still to hand over, the loop goes on.
        if (code == Z_BUF_ERROR && stream.avail_in == 0 && offset == deflated.size()) {
            throw decompressionFailed("the compressed data ends before its last block");
        }
        if (code != Z_OK && code != Z_BUF_ERROR) throw decompressionFailed(zlibReason(stream, code));
    }
}

TarnTtsLexiconFile::Entries TarnTtsLexiconFile::parse(std::string_view text) {
    Entries entries;
    entries.reserve(expectedWords);
    std::size_t lineStart = 0;
    while (lineStart < text.size()) {
        std::size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string_view::npos) lineEnd = text.size();
        const std::string_view line = text.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;

        const std::size_t wordEnd = line.find('\t');
        if (line.empty() || wordEnd == std::string_view::npos) continue;
        std::array<std::string_view, 1 + variantFields> fields{};
        std::size_t count = 0;
        std::size_t fieldStart = wordEnd + 1;
        while (count < fields.size()) {
            const std::size_t fieldEnd = line.find('\t', fieldStart);
            if (fieldEnd == std::string_view::npos) {
                // The last field has no tab after it. For a line "w", "A", "", "B" split by tabs,
                // the fields are "A", "" and "B": mid is "A", final is absent, unstr is "B", and
                // the untouched fields stay empty and so absent.
                fields[count++] = line.substr(fieldStart);
                break;
            }
            fields[count++] = line.substr(fieldStart, fieldEnd - fieldStart);
            fieldStart = fieldEnd + 1;
        }
        // Filled by position, so the members of TarnTtsLexiconRow have to keep the column order of
        // the file.
        TarnTtsLexiconRow row{std::string(fields[0]), variant(fields[1]), variant(fields[2]), variant(fields[3]),
                              variant(fields[4]), variant(fields[5]), variant(fields[6])};
        entries.insert_or_assign(std::string(line.substr(0, wordEnd)), std::move(row));
    }
    return entries;
}

}  // namespace aurivox
