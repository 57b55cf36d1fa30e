#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>

#include "aurivox/tts/tarntts/g2p/TarnTtsLexiconRow.h"

namespace aurivox {

// The TarnTTS lexicon file: one raw DEFLATE stream (no zlib header or checksum) of UTF-8 lines
// ending in a line feed. Each line is tab-separated: the word (a case-sensitive key, kept exactly
// as written), its default pronunciation, then the variants final, unstr, vowel, pause, start
// and rvar; empty fields keep their column, fields after the eighth are ignored.
class TarnTtsLexiconFile {
public:
    using Entries = std::unordered_map<std::string, TarnTtsLexiconRow>;

    TarnTtsLexiconFile() = delete;

    // The file's entries. Its read error is thrown as it is (platform::foundation::FileError);
    // TarnTtsError::tokenizerFailed "cannot decompress lexicon: <reason>" and "lexicon is not
    // UTF-8".
    static Entries read(const std::filesystem::path& file);

    // The inflated bytes of a raw DEFLATE stream; bytes after the stream's last block are
    // ignored. TarnTtsError::tokenizerFailed "cannot decompress lexicon: <reason>" for a stream
    // that is broken or ends early.
    static std::string inflate(std::string_view deflated);

    // The entries of the inflated text. Empty lines and lines without a tab are skipped; a
    // carriage return is part of its field; when a word has several lines, the last one wins.
    // The map is sized for 140,000 words before the first line is read.
    static Entries parse(std::string_view text);
};

}  // namespace aurivox
