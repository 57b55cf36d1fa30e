/*
 * Converts the jieba model's start, transition and emission tables between little-endian bytes and
 * rows of four doubles. load() reads three files and hands them to parse(), which checks each size
 * before reading any value from that table; encoded() writes the same layout back. Emission rows
 * are keyed by the character's text, while the bytes hold its code point, so both directions
 * convert between the two.
 */
#include "aurivox/tts/zezidudod/g2p/mandarin/MandarinJiebaHmmTables.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <utility>

#include "aurivox/tts/zezidudod/g2p/mandarin/detail/LittleEndian.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Text.h"

namespace aurivox {

using platform::foundation::Text;

namespace {

// Four 4-byte floats, one per state.
constexpr std::size_t startSize = 16;
// Four rows of 16 bytes, one per state moved from.
constexpr std::size_t transSize = 64;
// A 4-byte code point followed by a 16-byte row.
constexpr std::size_t emitRecordSize = 20;

// Does no size check of its own: the caller must have made sure that 16 bytes follow `at`.
MandarinJiebaHmmTables::Row readRow(std::string_view data, std::size_t at) {
    MandarinJiebaHmmTables::Row row;
    for (std::size_t i = 0; i < row.size(); ++i) row[i] = detail::readFloatLE(data, at + 4 * i);
    return row;
}

// Lower case without padding, so 0xD800 becomes "d800"; a 32-bit value needs at most 8 digits and
// the terminator, which the buffer holds.
std::string hex(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%x", static_cast<unsigned>(value));
    return text;
}

}  // namespace

MandarinJiebaHmmTables::MandarinJiebaHmmTables(Row start, std::array<Row, 4> trans,
                                               std::unordered_map<std::string, Row> emit)
    : start_(start), trans_(trans), emit_(std::move(emit)) {}

MandarinJiebaHmmTables::MandarinJiebaHmmTables(std::vector<double> start, std::vector<std::vector<double>> trans,
                                               std::unordered_map<std::string, Row> emit)
    : emit_(std::move(emit)) {
    // All sizes are checked before anything is copied, because std::copy into the fixed arrays
    // would run past their end on longer input.
    if (start.size() != start_.size())
        throw std::invalid_argument("Jieba HMM tables need 4 start values, got " + std::to_string(start.size()));
    if (trans.size() != trans_.size())
        throw std::invalid_argument("Jieba HMM tables need 4 transition rows, got " + std::to_string(trans.size()));
    for (std::size_t from = 0; from < trans.size(); ++from)
        if (trans[from].size() != trans_[from].size())
            throw std::invalid_argument("Jieba HMM transition row " + std::to_string(from) + " needs 4 values, got " +
                                        std::to_string(trans[from].size()));
    std::copy(start.begin(), start.end(), start_.begin());
    for (std::size_t from = 0; from < trans.size(); ++from)
        std::copy(trans[from].begin(), trans[from].end(), trans_[from].begin());
}

MandarinJiebaHmmTables MandarinJiebaHmmTables::parse(std::string_view startData, std::string_view transData,
                                                     std::string_view emitData) {
    if (startData.size() != startSize)
        throw LoadError::wrongSize("start", startSize, static_cast<long long>(startData.size()));
    const Row start = readRow(startData, 0);

    if (transData.size() != transSize)
        throw LoadError::wrongSize("trans", transSize, static_cast<long long>(transData.size()));
    std::array<Row, 4> trans;
    // Row 2 starts at byte 32. The row is the state left and the column the state entered, the
    // order in which the segmenter indexes it.
    for (std::size_t from = 0; from < trans.size(); ++from) trans[from] = readRow(transData, 16 * from);

    // Empty data passes this test and gives a table without emission rows.
    if (emitData.size() % emitRecordSize != 0) throw LoadError::truncated("emit (size not a multiple of 20)");
    std::unordered_map<std::string, Row> emit;
    emit.reserve(emitData.size() / emitRecordSize);
    for (std::size_t at = 0; at < emitData.size(); at += emitRecordSize) {
        const std::uint32_t codePoint = detail::readU32LE(emitData, at);
        // Surrogates and values above 0x10FFFF are not Unicode scalars and have no valid UTF-8
        // form to serve as a key.
        if (codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
            throw LoadError::truncated("emit codepoint U+" + hex(codePoint));
        std::string character;
        Text::appendScalar(character, static_cast<char32_t>(codePoint));
        // When a code point occurs twice, the later record replaces the earlier one.
        emit.insert_or_assign(std::move(character), readRow(emitData, at + 4));
    }
    return MandarinJiebaHmmTables(start, trans, std::move(emit));
}

MandarinJiebaHmmTables MandarinJiebaHmmTables::load(const std::filesystem::path& directory) {
    using platform::foundation::FileIO;
    const std::string start = FileIO::read(directory / startFileName);
    const std::string trans = FileIO::read(directory / transFileName);
    const std::string emit = FileIO::read(directory / emitFileName);
    // parse() takes views, so the three strings have to outlive the call; the tables it returns
    // own their data.
    return parse(start, trans, emit);
}

MandarinJiebaHmmTables::Encoded MandarinJiebaHmmTables::encoded() const {
    Encoded out;
    for (const double value : start_) detail::appendFloatLE(out.start, value);
    for (const Row& row : trans_)
        for (const double value : row) detail::appendFloatLE(out.trans, value);

    // Keys with the same first scalar (possible only in tables built by hand) keep a fixed order.
    std::vector<std::pair<char32_t, const std::pair<const std::string, Row>*>> records;
    // The records point at the map's own entries, which stay put because this const method does
    // not change the map.
    records.reserve(emit_.size());
    for (const auto& entry : emit_) {
        // An empty key has no scalar to write as a code point.
        if (entry.first.empty()) continue;
        std::size_t offset = 0;
        records.emplace_back(Text::nextScalar(entry.first, offset), &entry);
    }
    // Hash map order is unspecified, so sorting by code point makes equal tables give equal bytes.
    std::sort(records.begin(), records.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : a.second->first < b.second->first;
    });
    out.emit.reserve(records.size() * emitRecordSize);
    for (const auto& [codePoint, entry] : records) {
        // Only the first scalar of a key is stored, so a key of several scalars is read back as
        // that scalar alone.
        detail::appendU32LE(out.emit, static_cast<std::uint32_t>(codePoint));
        for (const double value : entry->second) detail::appendFloatLE(out.emit, value);
    }
    return out;
}

}  // namespace aurivox
