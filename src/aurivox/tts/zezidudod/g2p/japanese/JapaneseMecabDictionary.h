#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "aurivox/tts/zezidudod/g2p/japanese/JapaneseMecabDictionaryError.h"
#include "platform/foundation/MappedData.h"

namespace aurivox {

// A compiled MeCab dictionary (version 102): the system lexicon "sys.dic", the unknown-word
// lexicon "unk.dic", the character categories "char.bin" and the connection costs
// "matrix.bin". The files are mapped and read in place; nothing but the category names is
// decoded at load time. Every offset taken from a file is checked against the file before it
// is used, so a damaged file gives fewer answers, never a read outside it. Immutable; copies
// share the mapped files, and any number of threads may read it.
class JapaneseMecabDictionary {
public:
    using Error = JapaneseMecabDictionaryError;

    struct Entry {
        std::int64_t byteLength = 0;  // bytes of input the key covers
        std::int64_t leftID = 0;
        std::int64_t rightID = 0;
        std::int64_t cost = 0;
        std::int64_t featureOffset = 0;
        bool operator==(const Entry&) const = default;
    };

    // The first three comma-separated fields of a feature string; "*" and a missing field are
    // empty.
    struct Feature {
        std::string head;
        std::string pron;
        std::string kana;
        bool operator==(const Feature&) const = default;
    };

    // The same three fields as stored, "*" and a missing field empty but nothing decoded: they
    // may hold invalid UTF-8, which Feature's fields have replaced. They view the dictionary's
    // data.
    struct FeatureBytes {
        std::string_view head;
        std::string_view pron;
        std::string_view kana;
    };

    // The bit fields of one character-info word.
    struct CharInfo {
        std::uint32_t type = 0;         // bit i: the character belongs to category i (18 bits)
        std::uint32_t defaultType = 0;  // the character's own category
        std::uint32_t length = 0;       // characters an unknown word may span by the length rule
        bool group = false;             // a run of the category forms one unknown word
        bool invoke = false;            // unknown words are proposed even where a word matches
        bool operator==(const CharInfo&) const = default;
    };

    // One key of the trie that is a prefix of the searched bytes: its leaf value and the bytes
    // it covers.
    struct PrefixMatch {
        std::int64_t value = 0;
        std::int64_t length = 0;
        bool operator==(const PrefixMatch&) const = default;
    };

    // sys.dic or unk.dic: a double-array trie over UTF-8 keys, token records and feature strings.
    class Lexicon {
    public:
        // Reads and validates the file (named by its last path component in the messages).
        // Throws the platform's FileError or Error.
        explicit Lexicon(const std::filesystem::path& file);

        // Every key that is a prefix of bytes[from...], shortest first.
        std::vector<PrefixMatch> commonPrefixSearch(std::string_view bytes, std::size_t from) const;
        // The records of every such key, shortest key first, in record order within a key;
        // record indices past the token section are left out.
        std::vector<Entry> entries(std::string_view bytes, std::size_t from) const;
        std::vector<Entry> entries(std::string_view exactKey) const;
        // entries(bytes, from) appended to `out`, without building the list of matches.
        void appendEntries(std::string_view bytes, std::size_t from, std::vector<Entry>& out) const;
        // Empty fields for an offset past the feature section.
        Feature feature(std::int64_t featureOffset) const;
        // The fields of feature() before they are decoded.
        FeatureBytes featureBytes(std::int64_t featureOffset) const;

        std::size_t dartsUnits() const { return dartsUnits_; }
        std::size_t tokenCount() const { return tokenCount_; }
        std::size_t featuresLength() const { return featuresLength_; }
        std::uint32_t leftSize() const { return leftSize_; }
        std::uint32_t rightSize() const { return rightSize_; }

    private:
        // Calls found(value, length) for every key that is a prefix of bytes[from...], shortest first.
        template <class Found>
        void searchPrefixes(std::string_view bytes, std::size_t from, Found&& found) const;
        void appendRecords(std::int64_t value, std::int64_t length, std::vector<Entry>& out) const;

        std::shared_ptr<const platform::foundation::MappedData> data_;
        std::size_t dartsOffset_ = 72;
        std::size_t dartsUnits_ = 0;
        std::size_t tokensOffset_ = 0;
        std::size_t tokenCount_ = 0;
        std::size_t featuresOffset_ = 0;
        std::size_t featuresLength_ = 0;
        std::uint32_t leftSize_ = 0;
        std::uint32_t rightSize_ = 0;
    };

    // The four files of `directory`, checked in turn; the first fault throws (FileError for a
    // file that cannot be read, else Error).
    explicit JapaneseMecabDictionary(const std::filesystem::path& directory);

    // Checks one downloaded file by its name: the lexicons, char.bin and matrix.bin by their
    // formats, any other file (the word list) for not being empty. Throws FileError or Error.
    static void validateAsset(std::string_view name, const std::filesystem::path& file);
    static void validateLexicon(std::string_view bytes, std::string_view name);
    static void validateCharCategories(std::string_view bytes);
    static void validateConnectionMatrix(std::string_view bytes);

    const Lexicon& system() const { return system_; }
    const Lexicon& unknown() const { return unknown_; }
    const std::vector<std::string>& categoryNames() const { return categoryNames_; }
    std::uint32_t leftSize() const { return leftSize_; }
    std::uint32_t rightSize() const { return rightSize_; }

    // Scalars from U+FFFF on take the entry of U+0000.
    CharInfo charInfo(char32_t scalar) const;
    // The cost of a node with right context `rightID` before one with left context `leftID`;
    // 0 when either id lies outside the matrix.
    std::int64_t connectionCost(std::int64_t rightID, std::int64_t leftID) const {
        return connectionCost(matrixCosts(), leftSize_, rightSize_, rightID, leftID);
    }
    // The same over the matrix's cost bytes (matrixCosts()), for loops that keep them at hand.
    static std::int64_t connectionCost(const unsigned char* costs, std::int64_t leftSize, std::int64_t rightSize,
                                       std::int64_t rightID, std::int64_t leftID) {
        if (rightID < 0 || leftID < 0 || rightID >= leftSize || leftID >= rightSize) return 0;
        const unsigned char* entry = costs + 2 * static_cast<std::size_t>(rightID + leftSize * leftID);
        return static_cast<std::int16_t>(static_cast<std::uint16_t>(entry[0] | (entry[1] << 8)));
    }
    const unsigned char* matrixCosts() const { return reinterpret_cast<const unsigned char*>(matrix_->data()) + 4; }

private:
    Lexicon system_;
    Lexicon unknown_;
    std::shared_ptr<const platform::foundation::MappedData> charData_;
    std::vector<std::string> categoryNames_;
    std::size_t charMapOffset_ = 0;
    std::shared_ptr<const platform::foundation::MappedData> matrix_;
    std::uint32_t leftSize_ = 0;
    std::uint32_t rightSize_ = 0;
};

}  // namespace aurivox
