/*
 * Builds small tensor files byte by byte in a temporary folder, passes them to the
 * ChatterboxTables loaders and compares either the exact error text or the tables that come back.
 * The free helpers make the JSON header and the payload, the fixture writes them to disk, and the
 * loaders read that path. Incomplete files serve as probes: when the error names the next missing
 * tensor, the one before it was accepted. Sizes are tested apart from loading, because the loaders
 * take voices of odd sizes and only validate and validateWisp refuse them.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "aurivox/tts/chatterbox/ChatterboxError.h"
#include "aurivox/tts/chatterbox/assets/ChatterboxTables.h"
#include "platform/coreml/Float16.h"
#include "platform/foundation/FileError.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/JsonError.h"
#include "support/TempDir.h"
#include "support/ThrownBy.h"

namespace aurivox {
namespace {

namespace fs = std::filesystem;
using mirelo::testing::thrownBy;
using platform::foundation::FileIO;

// A safetensors file made of a header text and data bytes.
std::string rawFile(const std::string& header, const std::string& data, std::uint64_t length) {
    // The length field is a separate argument so that a test can make it disagree with the header.
    // It is copied in the host's byte order, while the format wants little-endian, so these files
    // are right only on a little-endian machine.
    std::string bytes(8, '\0');
    std::memcpy(bytes.data(), &length, 8);
    return bytes + header + data;
}
// The honest form: the length field is the header's real size, so a failure must come from the
// header's content or the data.
std::string rawFile(const std::string& header, const std::string& data = "") {
    return rawFile(header, data, header.size());
}

// Takes the floats' memory as it is, four bytes each. The length is given explicitly, so zero
// bytes inside the values do not end the string.
std::string floatBytes(const std::vector<float>& values) {
    return {reinterpret_cast<const char*>(values.data()), values.size() * sizeof(float)};
}

// The shape is pasted in as JSON text, which lets a test write "[-1]", "[]" or numbers too large
// for a C++ integer. Offsets count from the start of the data section, not of the file, and the
// end is exclusive: two F32 values at the start are 0 to 8.
std::string entry(const std::string& dtype, const std::string& shape, std::int64_t begin, std::int64_t end) {
    return "{\"dtype\":\"" + dtype + "\",\"shape\":" + shape + ",\"data_offsets\":[" + std::to_string(begin) + "," +
           std::to_string(end) + "]}";
}

// GoogleTest makes a new fixture object for each test, so each has a temporary folder of its own
// and file names may repeat between tests.
class ChatterboxTablesTest : public ::testing::Test {
protected:
    // Several loops write the same name again and again, so they rely on a write replacing the
    // earlier content.
    fs::path write(const std::string& name, const std::string& bytes) {
        const fs::path path = temp / name;
        FileIO::write(path, bytes);
        return path;
    }
    // A voice file holding the four tensors, "embedding" last, with the given extents.
    fs::path voice(const std::string& name, std::int64_t condRows, std::int64_t cols, std::int64_t frames,
                   std::int64_t tokens, std::int64_t embedding = 192) {
        // Header and data grow together, and the data's size so far is the next tensor's begin
        // offset. With 10 rows of 768, 40 frames and 20 tokens the ranges are 0 to 30720, 30720 to
        // 43520, 43520 to 43600 and 43600 to 44368.
        std::string data;
        std::string header = "{";
        const auto add = [&](const std::string& tensor, const std::string& dtype, const std::string& shape,
                             const std::string& bytes) {
            // A size above 1 means an entry already follows the opening brace, so a comma is due.
            if (header.size() > 1) header += ",";
            // Must run before the bytes are appended: both offsets are worked out from the data's
            // old size.
            header += "\"" + tensor + "\":" +
                      entry(dtype, shape, static_cast<std::int64_t>(data.size()),
                            static_cast<std::int64_t>(data.size() + bytes.size()));
            data += bytes;
        };
        // An extent of 0 gives an empty vector and so an entry whose begin and end are equal,
        // which the zero-sized voice below needs.
        add("t3_cond_emb", "F32", "[1," + std::to_string(condRows) + "," + std::to_string(cols) + "]",
            floatBytes(std::vector<float>(static_cast<std::size_t>(condRows * cols), 0.5f)));
        add("prompt_feat", "F32", "[1," + std::to_string(frames) + ",80]",
            floatBytes(std::vector<float>(static_cast<std::size_t>(frames * 80), 0.25f)));
        // All four bytes of a token are 1, so each reads back as 0x01010101 whatever the byte
        // order.
        add("prompt_token", "I32", "[1," + std::to_string(tokens) + "]", std::string(static_cast<std::size_t>(tokens) * 4, '\1'));
        add("embedding", "F32", "[" + std::to_string(embedding) + "]",
            floatBytes(std::vector<float>(static_cast<std::size_t>(embedding), 1.0f)));
        return write(name, rawFile(header + "}", data));
    }

    mirelo::testing::TempDir temp;
};

// Returns the full description, so the expected texts must include the "Chatterbox asset is
// malformed: " prefix.
std::string malformedText(const std::function<void()>& work) {
    return thrownBy<ChatterboxError>(work).errorDescription();
}

// Two levels of error are told apart: when the header as a whole cannot be used the message ends
// with a general reason, and when only one entry breaks a rule it names that entry.
TEST_F(ChatterboxTablesTest, HeaderAndEntryRulesNameTheFileOrTheEntry) {
    const std::string prefix = "Chatterbox asset is malformed: ";
    const auto dataOf = [](std::size_t n) { return std::string(n, '\0'); };
    struct Case {
        const char* name;
        std::string bytes;
        std::string message;
    };
    // Two floats in exactly 8 bytes, used below where the entry itself has to be accepted.
    const std::string good = entry("F32", "[2]", 0, 8);
    // Most entry cases carry 8 data bytes, enough for two floats, so just the one broken rule can
    // be the cause. "long" claims 3 header bytes where 2 follow. "topbit" keeps the right length,
    // 2, in its low bits, so a reader that lost the top bit would wrongly accept it. "beyond" ends
    // one byte past the data, and the end offset in "huge" is the largest unsigned 64-bit number,
    // which no signed one can hold.
    const Case cases[] = {
        {"seven.safetensors", std::string(7, '\0'), "seven.safetensors: truncated header"},
        {"long.safetensors", rawFile("{}", "", 3), "long.safetensors: bad JSON header"},
        {"topbit.safetensors", rawFile("{}", "", 0x8000000000000002ULL), "topbit.safetensors: bad JSON header"},
        {"array.safetensors", rawFile("[1,2]"), "array.safetensors: bad JSON header"},
        {"notobject.safetensors", rawFile("{\"a\":3}", dataOf(8)), "notobject.safetensors: entry a"},
        {"negative.safetensors", rawFile("{\"a\":" + entry("F32", "[-1]", 0, 8) + "}", dataOf(8)),
         "negative.safetensors: entry a"},
        {"fraction.safetensors", rawFile("{\"a\":{\"dtype\":\"F32\",\"shape\":[2.0],\"data_offsets\":[0,8]}}", dataOf(8)),
         "fraction.safetensors: entry a"},
        {"one.safetensors", rawFile("{\"a\":{\"dtype\":\"F32\",\"shape\":[2],\"data_offsets\":[0]}}", dataOf(8)),
         "one.safetensors: entry a"},
        {"three.safetensors", rawFile("{\"a\":{\"dtype\":\"F32\",\"shape\":[2],\"data_offsets\":[0,4,8]}}", dataOf(8)),
         "three.safetensors: entry a"},
        {"reversed.safetensors", rawFile("{\"a\":" + entry("F32", "[2]", 8, 0) + "}", dataOf(8)),
         "reversed.safetensors: entry a"},
        {"beyond.safetensors", rawFile("{\"a\":" + entry("F32", "[2]", 0, 9) + "}", dataOf(8)),
         "beyond.safetensors: entry a"},
        {"huge.safetensors",
         rawFile("{\"a\":{\"dtype\":\"F32\",\"shape\":[2],\"data_offsets\":[0,18446744073709551615]}}", dataOf(8)),
         "huge.safetensors: entry a"},
        {"nodtype.safetensors", rawFile("{\"a\":{\"shape\":[2],\"data_offsets\":[0,8]}}", dataOf(8)),
         "nodtype.safetensors: entry a"},
    };
    for (const auto& c : cases) {
        const fs::path path = write(c.name, c.bytes);
        // The message quotes the file's name, which is why each case is written under a name of
        // its own.
        EXPECT_EQ(malformedText([&] { ChatterboxTables::loadVoice(path); }), prefix + c.message) << c.name;
    }
    // Metadata of any kind is skipped; an entry ending at the data section's end is valid.
    const fs::path edge = write("edge.safetensors",
                                rawFile("{\"__metadata__\":7,\"t3_cond_emb\":" + good + "}", floatBytes({1, 2})));
    // Complaining about the second tensor shows that the first passed, with its end offset of 8
    // equal to the data's size.
    EXPECT_EQ(malformedText([&] { ChatterboxTables::loadVoice(edge); }),
              prefix + "missing tensor 'prompt_feat'");
    // A length field of 0 hands the parser no bytes: JSON's own error.
    const fs::path empty = write("empty.safetensors", std::string(8, '\0'));
    EXPECT_THROW(ChatterboxTables::loadVoice(empty), platform::foundation::JsonError);
    // A file that cannot be read keeps the file layer's own error type and is not reported as a
    // malformed asset.
    EXPECT_THROW(ChatterboxTables::loadVoice(temp / "absent.safetensors"), platform::foundation::FileError);
}

TEST_F(ChatterboxTablesTest, ElementTypesAlignmentAndShapes) {
    const std::string prefix = "Chatterbox asset is malformed: ";
    // The entry spans all of the data, so its offsets are right by construction and only type,
    // shape and byte count are on trial.
    const auto tensorFile = [&](const std::string& name, const std::string& dtype, const std::string& shape,
                                const std::string& data) {
        return write(name, rawFile("{\"t3_cond_emb\":" +
                                       entry(dtype, shape, 0, static_cast<std::int64_t>(data.size())) + "}",
                                   data));
    };
    struct Case {
        const char* dtype;
        const char* shape;
        std::string data;
        std::string message;  // empty: loads; the rest of the voice is then missing
    };
    // BF16 gets an even byte count so that the type itself is what is refused. The first overflow
    // shape starts with 2^62: times 4 it would wrap to 0 in 64 bits. The second is 3037000500
    // squared, 9223372037000250000, just above the signed limit of 9223372036854775807, so the
    // product must be checked before it is compared with the data. 81 floats against a shape of 80
    // is a plain mismatch.
    const Case cases[] = {
        {"F16", "[3]", std::string(3, '\0'), "tensor 't3_cond_emb': 3 bytes not 2-aligned"},
        {"BF16", "[2]", std::string(4, '\0'), "tensor 't3_cond_emb': unsupported dtype BF16"},
        {"U8", "[3]", std::string(3, '\0'), "tensor 't3_cond_emb': 3 bytes not 2-aligned"},
        {"F32", "[6]", std::string(6, '\0'), "tensor 't3_cond_emb': 6 bytes not 4-aligned"},
        {"F32", "[1, 1, 80]", floatBytes(std::vector<float>(81)), "tensor 't3_cond_emb' shape/data mismatch"},
        {"F32", "[4611686018427387904, 4, 2]", floatBytes(std::vector<float>(2)), "tensor 't3_cond_emb': shape overflow"},
        {"F32", "[3037000500, 3037000500]", floatBytes(std::vector<float>(2)), "tensor 't3_cond_emb': shape overflow"},
        {"F32", "[1, 1, 80]", floatBytes(std::vector<float>(80)), ""},
    };
    for (const auto& c : cases) {
        const fs::path path = tensorFile("t.safetensors", c.dtype, c.shape, c.data);
        const std::string expected = c.message.empty() ? "missing tensor 'prompt_feat'" : c.message;
        EXPECT_EQ(malformedText([&] { ChatterboxTables::loadVoice(path); }), prefix + expected) << c.dtype << c.shape;
    }
    // The voice reads its tokens as integers: a float tensor is refused before its bytes.
    const fs::path voiceFile = write(
        "v.safetensors",
        rawFile("{\"t3_cond_emb\":" + entry("F32", "[1]", 0, 4) + ",\"prompt_feat\":" + entry("F32", "[1]", 0, 4) +
                    ",\"prompt_token\":" + entry("F32", "[1]", 0, 4) + "}",
                floatBytes({1})));
    // All three entries share the same four bytes, which the loader allows. "embedding" is missing
    // too, but the wrong token type is reported first.
    EXPECT_EQ(malformedText([&] { ChatterboxTables::loadVoice(voiceFile); }),
              prefix + "tensor 'prompt_token': expected I32, got F32");
}

// A table has two dimensions, so leading ones go and a shorter shape is filled up with ones:
// "[192]" becomes one row of 192 and "[]", a single value, becomes 1 by 1. A leading 0 is kept as
// zero rows, with the column count intact.
TEST_F(ChatterboxTablesTest, TableShapesDropOnlyLeadingOnes) {
    struct Case {
        std::string shape;
        std::int64_t rows;
        std::int64_t cols;
    };
    for (const Case& c : {Case{"[1, 34, 1024]", 34, 1024}, Case{"[192]", 1, 192}, Case{"[1, 1]", 1, 1},
                          Case{"[]", 1, 1}, Case{"[2, 1, 80]", 2, 80}, Case{"[0, 1024]", 0, 1024},
                          Case{"[1, 1, 80]", 1, 80}}) {
        // In each case rows times columns equals the product of the shape, so the payload has
        // exactly the size the loader expects.
        std::int64_t count = c.rows * c.cols;
        std::vector<float> values(static_cast<std::size_t>(count));
        // Each value differs from the others, so a wrong order would show, and multiples of 0.5
        // this small are exact floats.
        for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<float>(i) * 0.5f;
        // Loaded as a multilingual tables file's first table; the second is missing.
        const fs::path path = write("s.safetensors", rawFile("{\"text_emb\":" +
                                                                 entry("F32", c.shape, 0, count * 4) + "}",
                                                             floatBytes(values)));
        EXPECT_EQ(malformedText([&] { ChatterboxTables::load(path); }),
                  "Chatterbox asset is malformed: missing tensor 'speech_emb'");
        // The same tensor as the Wisp tables' speech table, read fully through a complete file.
        const fs::path both = write("b.safetensors",
                                    rawFile("{\"text_emb\":" + entry("F32", c.shape, 0, count * 4) +
                                                ",\"speech_emb\":" + entry("F32", c.shape, 0, count * 4) + "}",
                                            floatBytes(values)));
        // Both entries point at the same bytes, so one payload fills the two tables and the file
        // is complete for this loader.
        const auto tables = ChatterboxTables::loadWisp(both);
        EXPECT_EQ(tables.speechEmb.rows, c.rows) << c.shape;
        EXPECT_EQ(tables.speechEmb.cols, c.cols) << c.shape;
        EXPECT_EQ(tables.speechEmb.values, values) << c.shape;
    }
}

TEST_F(ChatterboxTablesTest, HalfPrecisionWidensExactlyAndOffsetsNeedNoAlignment) {
    // Each value has an exact half-precision form, so the comparison can be for equality. 65504 is
    // the largest finite half and 0.000061035156 the smallest normal one.
    const std::vector<float> expected{1.0f, -2.5f, 65504.0f, 0.000061035156f, 0.0f};
    std::string halves = "x";  // one byte before, so the tensor starts at an odd offset
    for (const float value : expected) {
        const std::uint16_t bits = platform::coreml::Float16::fromFloat(value);
        halves.append(reinterpret_cast<const char*>(&bits), 2);
    }
    // One filler byte and five halves make 11 bytes, so the first tensor runs from 1 to 11. The
    // second is empty and sits at 11 to 11, right at the end of the data, where it is still valid
    // and keeps its 7 columns.
    const fs::path path = write("h.safetensors",
                                rawFile("{\"text_emb\":" + entry("F16", "[5]", 1, 11) + ",\"speech_emb\":" +
                                            entry("F32", "[0, 7]", 11, 11) + "}",
                                        halves));
    const auto tables = ChatterboxTables::loadWisp(path);
    EXPECT_EQ(tables.textEmb.values, expected);
    EXPECT_EQ(tables.textEmb.rows, 1);
    EXPECT_EQ(tables.speechEmb.rows, 0);
    EXPECT_EQ(tables.speechEmb.cols, 7);
}

TEST_F(ChatterboxTablesTest, VoiceDimensionChecks) {
    ChatterboxTables::Wisp tables;
    // The tables have dimensions but no values: the valid cases pass all the same, so the check
    // goes by rows and columns alone.
    tables.textEmb = {50276, 768, {}};
    tables.speechEmb = {6563, 768, {}};
    struct Case {
        std::int64_t condRows, cols, frames, tokens, embedding;
        bool valid;
    };
    // The accepted voices have two frames for each token: 40 for 20, 1000 for 500, and 0 for 0.
    // 201 for 100 and 1001 for 500 are one frame too many. The other refused cases break just the
    // column count or the embedding's length.
    for (const Case& c : {Case{10, 768, 40, 20, 192, true}, Case{10, 768, 1000, 500, 192, true},
                          Case{10, 768, 1001, 500, 192, false}, Case{10, 768, 201, 100, 192, false},
                          Case{10, 1024, 40, 20, 192, false}, Case{10, 768, 40, 20, 191, false},
                          Case{0, 768, 0, 0, 192, true}}) {
        // Loading succeeds for the refused cases as well; the mismatch surfaces only when the
        // voice is checked against the tables.
        const auto loaded = ChatterboxTables::loadVoice(voice("voice.safetensors", c.condRows, c.cols, c.frames, c.tokens,
                                                              c.embedding));
        EXPECT_EQ(loaded.condEmb.rows, c.condRows);
        EXPECT_EQ(loaded.promptTokens.size(), static_cast<std::size_t>(c.tokens));
        if (c.valid) {
            EXPECT_NO_THROW(ChatterboxTables::validateWisp(tables, loaded));
        } else {
            EXPECT_EQ(malformedText([&] { ChatterboxTables::validateWisp(tables, loaded); }),
                      "Chatterbox asset is malformed: voice dimensions mismatch")
                << c.frames << " " << c.tokens;
        }
    }
    const auto good = ChatterboxTables::loadVoice(voice("good.safetensors", 10, 768, 40, 20));
    EXPECT_EQ(good.promptTokens.front(), 0x01010101);
    EXPECT_EQ(good.embedding.size(), 192u);
    // One row too few, then one column too many, each with a good voice, so the error can only be
    // about the tables.
    for (const auto& broken : {ChatterboxTables::Table{50275, 768, {}}, ChatterboxTables::Table{50276, 769, {}}}) {
        auto bad = tables;
        bad.textEmb = broken;
        EXPECT_EQ(malformedText([&] { ChatterboxTables::validateWisp(bad, good); }),
                  "Chatterbox asset is malformed: tables dimensions mismatch");
    }
    auto shortSpeech = tables;
    shortSpeech.speechEmb.rows = 6562;
    EXPECT_EQ(malformedText([&] { ChatterboxTables::validateWisp(shortSpeech, good); }),
              "Chatterbox asset is malformed: tables dimensions mismatch");
}

TEST_F(ChatterboxTablesTest, MultilingualChecksRunTablesFirst) {
    // Here the class object itself holds the four tables, all 1024 wide, and again without values.
    ChatterboxTables tables;
    tables.textEmb = {2454, 1024, {}};
    tables.speechEmb = {8194, 1024, {}};
    tables.textPos = {256, 1024, {}};
    tables.speechPos = {1024, 1024, {}};
    const auto voice1024 = ChatterboxTables::loadVoice(voice("v.safetensors", 34, 1024, 40, 20));
    EXPECT_NO_THROW(ChatterboxTables::validate(tables, voice1024));
    auto fewRows = tables;
    fewRows.textEmb.rows = 2453;
    // The width is right, but 201 frames do not fit 100 tokens.
    const auto wrongVoice = ChatterboxTables::loadVoice(voice("w.safetensors", 34, 1024, 201, 100));
    // Both arguments are wrong and the tables are the ones named, which fixes the order of the
    // checks.
    EXPECT_EQ(malformedText([&] { ChatterboxTables::validate(fewRows, wrongVoice); }),
              "Chatterbox asset is malformed: tables dimensions mismatch");
    // The same voice with good tables: proves that it was really faulty in the check before.
    EXPECT_EQ(malformedText([&] { ChatterboxTables::validate(tables, wrongVoice); }),
              "Chatterbox asset is malformed: voice dimensions mismatch");
}

}  // namespace
}  // namespace aurivox
