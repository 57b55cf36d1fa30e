#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "aurivox/tts/zezidudod/g2p/mandarin/MandarinJiebaHmmLoadError.h"

namespace aurivox {

// The three probability tables of jieba's segmentation model, natural logarithms indexed by
// JiebaHmmState's raw values (B, M, E, S). An immutable value, safe to share between threads.
//
// Files (little-endian, every probability a float32, widened to double when read):
// "jieba_hmm_start.bin", 16 bytes: the start values; "jieba_hmm_trans.bin", 64 bytes: the
// transitions row (from) by row, (from, to) at 16 * from + 4 * to; "jieba_hmm_emit.bin", records
// of 20 bytes: a u32 code point and its four emission values. A later record for the same code
// point replaces an earlier one.
class MandarinJiebaHmmTables {
public:
    using LoadError = MandarinJiebaHmmLoadError;
    using Row = std::array<double, 4>;

    // The emission value, in every state, of a character without an emission row.
    static constexpr double unknownCharLogProb = -3.14e38;

    static constexpr const char* startFileName = "jieba_hmm_start.bin";
    static constexpr const char* transFileName = "jieba_hmm_trans.bin";
    static constexpr const char* emitFileName = "jieba_hmm_emit.bin";

    // Throws std::invalid_argument unless `start` holds 4 values and `trans` 4 rows of 4.
    // The emission keys are taken as given; the parser stores one-scalar characters.
    MandarinJiebaHmmTables(std::vector<double> start, std::vector<std::vector<double>> trans,
                           std::unordered_map<std::string, Row> emit);

    // The three file contents, checked in that order; the first fault throws LoadError.
    static MandarinJiebaHmmTables parse(std::string_view startData, std::string_view transData,
                                        std::string_view emitData);
    // The three files of `directory`; a file that cannot be read throws the platform's FileError.
    static MandarinJiebaHmmTables load(const std::filesystem::path& directory);

    struct Encoded {
        std::string start;
        std::string trans;
        std::string emit;
        bool operator==(const Encoded&) const = default;
    };
    // The tables in the file formats: values narrowed to float32, emission records sorted by the
    // code point of each key's first scalar (an empty key is left out).
    Encoded encoded() const;

    const Row& start() const { return start_; }
    // trans()[from][to].
    const std::array<Row, 4>& trans() const { return trans_; }
    const std::unordered_map<std::string, Row>& emit() const { return emit_; }

private:
    MandarinJiebaHmmTables(Row start, std::array<Row, 4> trans, std::unordered_map<std::string, Row> emit);

    Row start_;
    std::array<Row, 4> trans_;
    std::unordered_map<std::string, Row> emit_;
};

}  // namespace aurivox
