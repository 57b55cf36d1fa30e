/*
 * Maps the four MeCab files and answers trie, record, feature and character lookups straight from
 * their bytes. Construction checks each file's size against the counts in its own header, and only
 * then derives the section offsets that later lookups add to. A search walks the trie of a
 * lexicon; each match carries a packed value that selects token records, and a record's feature
 * offset leads to its strings. The integer readers check no bounds, so every caller has to
 * establish the range first.
 */
#include "aurivox/tts/zezidudod/g2p/japanese/JapaneseMecabDictionary.h"

#include <bit>
#include <cstring>
#include <utility>

#include "platform/foundation/Text.h"

namespace aurivox {

namespace {

using platform::foundation::MappedData;
using platform::foundation::Text;

constexpr std::size_t headerSize = 72;
constexpr std::size_t charMapEntries = 0xFFFF;  // U+0000 to U+FFFE
constexpr std::uint32_t version = 102;

std::string_view view(const MappedData& data) {
    return {reinterpret_cast<const char*>(data.data()), data.size()};
}

std::shared_ptr<const MappedData> mapped(const std::filesystem::path& file) {
    return std::make_shared<const MappedData>(MappedData::readMappedIfSafe(file));
}

// Little-endian reads; the caller has checked that the bytes lie inside `bytes`. The trie walk
// reads two of these per byte of text, so a little-endian machine copies the word directly.
std::uint32_t u32(std::string_view bytes, std::size_t at) {
    std::uint32_t value = 0;
    if constexpr (std::endian::native == std::endian::little) {
        // Copying through memcpy also works when the offset is not a multiple of four, which a
        // pointer cast would not guarantee.
        std::memcpy(&value, bytes.data() + at, sizeof value);
    } else {
        // Starts from the highest byte, so the bytes 66 00 00 00 (hex) give 0x66, which is 102.
        for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    }
    return value;
}

std::uint16_t u16(std::string_view bytes, std::size_t at) {
    if constexpr (std::endian::native == std::endian::little) {
        std::uint16_t value = 0;
        std::memcpy(&value, bytes.data() + at, sizeof value);
        return value;
    }
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                      (static_cast<unsigned char>(bytes[at + 1]) << 8));
}

// The signed readers reinterpret the same bits: FF FF read through i16 is -1. Trie bases and word
// costs rely on this to be negative.
std::int32_t i32(std::string_view bytes, std::size_t at) { return static_cast<std::int32_t>(u32(bytes, at)); }
std::int16_t i16(std::string_view bytes, std::size_t at) { return static_cast<std::int16_t>(u16(bytes, at)); }

// Valid bytes are copied as they are; only invalid text takes the slower trip through scalars,
// which replaces the broken sequences.
std::string japaneseMecabDictionaryDecoded(std::string_view bytes) {
    if (Text::isValidUtf8(bytes)) return std::string(bytes);
    return Text::fromScalars(Text::scalars(bytes));
}

}  // namespace

// MARK: - Validation

void JapaneseMecabDictionary::validateLexicon(std::string_view bytes, std::string_view name) {
    const std::string prefix = "MeCab dictionary " + std::string(name);
    if (bytes.size() < headerSize) throw Error(prefix + " is truncated");
    const std::uint32_t found = u32(bytes, 4);
    if (found != version) throw Error(prefix + " has version " + std::to_string(found) + ", expected 102");
    const std::uint32_t dsize = u32(bytes, 24);
    const std::uint32_t tsize = u32(bytes, 28);
    const std::uint32_t fsize = u32(bytes, 32);
    // Trie units take 8 bytes and token records 16, so a section size that is not a multiple would
    // leave a partial element at its end.
    if (u32(bytes, 12) == 0 || u32(bytes, 16) == 0 || u32(bytes, 20) == 0 || dsize == 0 || tsize == 0 ||
        fsize == 0 || dsize % 8 != 0 || tsize % 16 != 0)
        throw Error(prefix + " has an empty section");
    // Summed in 64 bits because three 32-bit sizes could wrap and match a short file by accident.
    // Sizes 800, 160 and 40 require exactly 72 + 1000 = 1072 bytes.
    const std::uint64_t expected = std::uint64_t{headerSize} + dsize + tsize + fsize;
    if (bytes.size() != expected)
        throw Error(prefix + " is " + std::to_string(bytes.size()) + " bytes, header implies " +
                    std::to_string(expected));
}

void JapaneseMecabDictionary::validateCharCategories(std::string_view bytes) {
    if (bytes.size() < 4) throw Error("MeCab char.bin is truncated");
    const std::uint32_t count = u32(bytes, 0);
    // The layout is a 4-byte count, 32 bytes per category name and 4 bytes per mapped character.
    // Two categories therefore need 64 + 4 + 262140 = 262208 bytes. An exact match lets charInfo
    // index the map without a further size check.
    if (count == 0 || bytes.size() != 32 * std::uint64_t{count} + 4 + 4 * charMapEntries)
        throw Error("MeCab char.bin is " + std::to_string(bytes.size()) + " bytes with " + std::to_string(count) +
                    " categories");
}

void JapaneseMecabDictionary::validateConnectionMatrix(std::string_view bytes) {
    if (bytes.size() < 4) throw Error("MeCab matrix.bin is truncated");
    const std::uint16_t lsize = u16(bytes, 0);
    const std::uint16_t rsize = u16(bytes, 2);
    // Two 16-bit dimensions come first, then one 16-bit cost per pair: a 3 by 5 matrix takes 2 *
    // 15 + 4 = 34 bytes. connectionCost depends on this size, as it tests only the ids.
    if (lsize == 0 || rsize == 0 || bytes.size() != 2 * std::uint64_t{lsize} * rsize + 4)
        throw Error("MeCab matrix.bin is " + std::to_string(bytes.size()) + " bytes for " + std::to_string(lsize) +
                    "\u00D7" + std::to_string(rsize) + " contexts");
}

void JapaneseMecabDictionary::validateAsset(std::string_view name, const std::filesystem::path& file) {
    const MappedData data = MappedData::readMappedIfSafe(file);
    const std::string_view bytes = view(data);
    if (name == "sys.dic" || name == "unk.dic") {
        validateLexicon(bytes, name);
    } else if (name == "char.bin") {
        validateCharCategories(bytes);
    } else if (name == "matrix.bin") {
        validateConnectionMatrix(bytes);
    } else if (bytes.empty()) {
        throw Error("Japanese G2P asset " + std::string(name) + " is empty");
    }
}

// MARK: - Lexicon

JapaneseMecabDictionary::Lexicon::Lexicon(const std::filesystem::path& file) : data_(mapped(file)) {
    const std::string_view bytes = view(*data_);
    // Must come before the offsets are computed: only a passing check shows that the sections laid
    // end to end fill the file exactly.
    validateLexicon(bytes, file.filename().string());
    const std::size_t dsize = u32(bytes, 24);
    const std::size_t tsize = u32(bytes, 28);
    dartsUnits_ = dsize / 8;
    tokensOffset_ = headerSize + dsize;
    tokenCount_ = tsize / 16;
    featuresOffset_ = headerSize + dsize + tsize;
    featuresLength_ = u32(bytes, 32);
    leftSize_ = u32(bytes, 16);
    rightSize_ = u32(bytes, 20);
}

// Walks the double array one byte at a time. Each unit is 8 bytes, a signed base followed by an
// unsigned check, and a child belongs to a state only if its check equals that state's base.
// Before each byte is consumed the current state is tested for a key ending there, which is why
// matches come out shortest first.
template <class Found>
void JapaneseMecabDictionary::Lexicon::searchPrefixes(std::string_view key, std::size_t from, Found&& found) const {
    if (dartsUnits_ < 1) return;
    const std::string_view bytes = view(*data_);
    const auto base = [&](std::int64_t unit) { return std::int64_t{i32(bytes, dartsOffset_ + 8 * unit)}; };
    const auto check = [&](std::int64_t unit) { return std::int64_t{u32(bytes, dartsOffset_ + 8 * unit + 4)}; };
    const auto units = static_cast<std::int64_t>(dartsUnits_);
    const auto terminal = [&](std::int64_t b, std::size_t length) {
        // A key ends at this state when the unit at index b names b as its own check and has a
        // negative base. The base stores the value as -value - 1, so that value 0 is still
        // negative: -1 gives 0 and -8 gives 7.
        if (b < 0 || b >= units || check(b) != b) return;
        const std::int64_t leafBase = base(b);
        if (leafBase < 0) found(-leafBase - 1, static_cast<std::int64_t>(length));
    };
    std::int64_t b = base(0);
    for (std::size_t i = from; i < key.size(); ++i) {
        terminal(b, i - from);
        // The added 1 keeps slot b itself free for the end-of-key unit, so even a zero byte moves
        // elsewhere. With b = 100, byte 0xE3 (227) leads to unit 328.
        const std::int64_t p = b + static_cast<unsigned char>(key[i]) + 1;
        if (p < 0 || p >= units || check(p) != b) return;
        b = base(p);
        // A transition never lands on a leaf in a sound trie; a damaged one ends the search.
        if (b < 0) return;
    }
    // The loop tests before each byte, so the state after the last byte still needs its test. The
    // guard keeps the unsigned subtraction from wrapping when from lies past the end.
    if (from <= key.size()) terminal(b, key.size() - from);
}

std::vector<JapaneseMecabDictionary::PrefixMatch> JapaneseMecabDictionary::Lexicon::commonPrefixSearch(
    std::string_view key, std::size_t from) const {
    std::vector<PrefixMatch> found;
    searchPrefixes(key, from, [&](std::int64_t value, std::int64_t length) { found.push_back({value, length}); });
    return found;
}

void JapaneseMecabDictionary::Lexicon::appendRecords(std::int64_t value, std::int64_t length,
                                                     std::vector<Entry>& out) const {
    const std::string_view bytes = view(*data_);
    // The low 8 bits hold the number of records and the rest the index of the first. Value 0x1203
    // means 3 records from 0x12, that is records 18, 19 and 20.
    const std::int64_t count = value & 0xFF;
    const std::int64_t first = value >> 8;
    for (std::int64_t k = first; k < first + count; ++k) {
        if (k >= static_cast<std::int64_t>(tokenCount_)) continue;
        // Within a 16-byte record the left id is at 0, the right id at 2, the signed cost at 6 and
        // the feature offset at 8; the other bytes are not read.
        const std::size_t at = tokensOffset_ + 16 * static_cast<std::size_t>(k);
        out.push_back({length, u16(bytes, at), u16(bytes, at + 2), i16(bytes, at + 6), u32(bytes, at + 8)});
    }
}

void JapaneseMecabDictionary::Lexicon::appendEntries(std::string_view key, std::size_t from,
                                                     std::vector<Entry>& out) const {
    searchPrefixes(key, from, [&](std::int64_t value, std::int64_t length) { appendRecords(value, length, out); });
}

std::vector<JapaneseMecabDictionary::Entry> JapaneseMecabDictionary::Lexicon::entries(std::string_view key,
                                                                                      std::size_t from) const {
    std::vector<Entry> out;
    appendEntries(key, from, out);
    return out;
}

std::vector<JapaneseMecabDictionary::Entry> JapaneseMecabDictionary::Lexicon::entries(std::string_view exactKey) const {
    std::vector<Entry> out;
    // Searches for every prefix, then keeps the entries that cover the whole key: for a 6-byte
    // key, matches of 3 bytes are dropped.
    for (const Entry& entry : entries(exactKey, 0))
        if (entry.byteLength == static_cast<std::int64_t>(exactKey.size())) out.push_back(entry);
    return out;
}

JapaneseMecabDictionary::FeatureBytes JapaneseMecabDictionary::Lexicon::featureBytes(std::int64_t featureOffset) const {
    if (featureOffset < 0 || featureOffset >= static_cast<std::int64_t>(featuresLength_)) return {};
    const std::string_view section = view(*data_).substr(featuresOffset_, featuresLength_);
    std::string_view rest = section.substr(static_cast<std::size_t>(featureOffset));
    // The string ends at its NUL, or at the end of the section if none follows, because find then
    // returns npos and substr keeps everything.
    rest = rest.substr(0, rest.find('\0'));
    // A comma is never part of a multi-byte sequence, so the fields are split before they are
    // decoded, and only the three read are ever checked.
    std::string_view fields[3];
    for (std::size_t index = 0; index < 3; ++index) {
        const std::size_t comma = rest.find(',');
        fields[index] = rest.substr(0, comma);
        // Stops at the last field and leaves later ones as empty views. For "a,*" head is "a",
        // pron is cleared below and kana was never set.
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    // "*" is valid UTF-8, and a repaired field never reads "*": it may be cleared undecoded.
    for (std::string_view& field : fields) {
        if (field == "*") field = {};
    }
    return {fields[0], fields[1], fields[2]};
}

JapaneseMecabDictionary::Feature JapaneseMecabDictionary::Lexicon::feature(std::int64_t featureOffset) const {
    // Each field decoded, replacing invalid sequences, as the whole string would have been.
    const FeatureBytes bytes = featureBytes(featureOffset);
    return {japaneseMecabDictionaryDecoded(bytes.head), japaneseMecabDictionaryDecoded(bytes.pron), japaneseMecabDictionaryDecoded(bytes.kana)};
}

// MARK: - Dictionary

JapaneseMecabDictionary::JapaneseMecabDictionary(const std::filesystem::path& directory)
    : system_(directory / "sys.dic"), unknown_(directory / "unk.dic") {
    charData_ = mapped(directory / "char.bin");
    const std::string_view chars = view(*charData_);
    validateCharCategories(chars);
    const std::uint32_t count = u32(chars, 0);
    categoryNames_.reserve(count);
    for (std::uint32_t t = 0; t < count; ++t) {
        std::string_view name = chars.substr(4 + 32 * std::size_t{t}, 32);
        // Names sit in fixed 32-byte slots; one that fills its slot has no NUL and is taken whole.
        categoryNames_.push_back(japaneseMecabDictionaryDecoded(name.substr(0, name.find('\0'))));
    }
    charMapOffset_ = 4 + 32 * std::size_t{count};

    matrix_ = mapped(directory / "matrix.bin");
    const std::string_view matrix = view(*matrix_);
    validateConnectionMatrix(matrix);
    leftSize_ = u16(matrix, 0);
    rightSize_ = u16(matrix, 2);

    // Context ids come from the lexicons but index the matrix, so both must agree on its
    // dimensions. Otherwise ids could select the wrong cost, or fall outside and cost 0.
    for (const Lexicon* lexicon : {&system_, &unknown_}) {
        if (lexicon->leftSize() != leftSize_ || lexicon->rightSize() != rightSize_)
            throw Error("MeCab dictionary contexts " + std::to_string(lexicon->leftSize()) + "\u00D7" +
                        std::to_string(lexicon->rightSize()) + " do not match matrix.bin " +
                        std::to_string(leftSize_) + "\u00D7" + std::to_string(rightSize_));
    }
}

JapaneseMecabDictionary::CharInfo JapaneseMecabDictionary::charInfo(char32_t scalar) const {
    const std::uint32_t c = scalar >= 0xFFFF ? 0 : scalar;
    const std::uint32_t word = u32(view(*charData_), charMapOffset_ + 4 * std::size_t{c});
    // Unpacks 18, 8, 4, 1 and 1 bits from the lowest up. The word 0xC4080003 gives type 3
    // (categories 0 and 1), defaultType 2, length 1, and both group and invoke true.
    return {word & 0x3FFFF, (word >> 18) & 0xFF, (word >> 26) & 0xF, ((word >> 30) & 1) != 0, ((word >> 31) & 1) != 0};
}

}  // namespace aurivox
