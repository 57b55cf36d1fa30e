/*
 * Runs the PocketTTS constants loader against real folders on disk and checks what it returns,
 * logs and throws. The tests build a throwaway language pack through PackFolder, damage or replace
 * single files in it, call load or loadVoice, and compare the result with bytes made in the test
 * or with fixtures written at build time. Failures go through thrownBy, which hands the exception
 * to expectError, so the case, the text and both counts are pinned together. The first half covers
 * the pack's constants and the second half voice files, which need no constants beside them.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "aurivox/diarizer/clustering/LogLines.h"
#include "aurivox/tts/pockettts/assets/PocketTtsConstantsLoader.h"
#include "aurivox/tts/pockettts/pipeline/PocketTtsSynthesizerKVCache.h"
#include "platform/foundation/FileError.h"
#include "platform/foundation/FileIO.h"
#include "support/TempDir.h"
#include "support/ThrownBy.h"
#include "support/FloatFiles.h"

namespace aurivox {
namespace {

namespace fs = std::filesystem;
using platform::foundation::FileIO;
using PocketTtsConstantsLoader::LoadError;
using PocketTtsConstantsLoaderCase = LoadError::Case;
using mirelo::testing::thrownBy;

// Serves both as the limit reported for header lengths that do not fit a signed 64-bit integer and
// as the value reported when the end of a tensor would pass that range.
constexpr std::int64_t int64Max = std::numeric_limits<std::int64_t>::max();

// The build-time fixtures (tests/aurivox/tts/pockettts/make_pockettts_references.py).
fs::path references() { return fs::path(AURIVOX_POCKETTTS_REFERENCES); }
fs::path voiceFixture(const std::string& name) { return references() / "voices" / (name + ".safetensors"); }

// Steps of 0.25 are exact in a float at the sizes used here, so the tests can compare with plain
// equality: 32 values from 1.0 run up to 8.75. Differing values also reveal a loader that reads
// from the wrong place, which a constant fill would hide.
std::string floatBytes(std::size_t count, float first = 0.0F) {
    std::vector<float> values(count);
    for (std::size_t i = 0; i < count; ++i) values[i] = first + static_cast<float>(i) * 0.25F;
    // The length is passed explicitly because the bytes contain zeros; 0.0F alone is four of them,
    // and a string built from the pointer only would stop there.
    return {reinterpret_cast<const char*>(values.data()), count * sizeof(float)};
}

using mirelo::testing::floatsOf;

// A language pack folder "english" with a constants_bin folder in a temporary folder.
class PackFolder {
public:
    PackFolder() { fs::create_directories(constants()); }

    // The folder name is part of the expectations: the loader's closing log message quotes
    // "english", so renaming it here breaks the tests that compare messages.
    fs::path pack() const { return temp_ / "english"; }
    fs::path constants() const { return pack() / "constants_bin"; }

    void write(const std::string& name, const std::string& bytes) const { FileIO::write(constants() / name, bytes); }
    // Replaces a file already in place; without overwrite_existing, copy_file reports an error
    // when the target exists.
    void copy(const fs::path& from, const std::string& name) const {
        fs::copy_file(from, constants() / name, fs::copy_options::overwrite_existing);
    }
    void remove(const std::string& name) const { fs::remove(constants() / name); }

    // bos_emb, a 3-row table, the hand-made tokenizer and bos_before_voice, all well formed.
    void writeGoodConstants() const {
        // Each file starts from a different value (1, -2 and 5), so a loader that mixed up two of
        // them would fail the comparison. Tests call this first and then break single files, which
        // leaves the damaged file as the sole reason for a failure.
        write("bos_emb.bin", floatBytes(32, 1.0F));
        write("text_embed_table.bin", floatBytes(3 * 1024, -2.0F));
        copy(references() / "tokenizer" / "tokenizer.model", "tokenizer.model");
        write("bos_before_voice.bin", floatBytes(1024, 5.0F));
    }

private:
    mirelo::testing::TempDir temp_;
};

// The two counts are compared even when the caller leaves them out, so omitting them asserts that
// the error carries 0 and 0. Both text() and what() are checked because callers may see the error
// through either.
void expectError(const LoadError& error, PocketTtsConstantsLoaderCase errorCase, const std::string& text, std::int64_t expected = 0,
                 std::int64_t actual = 0) {
    EXPECT_EQ(error.errorCase(), errorCase);
    EXPECT_EQ(error.text(), text);
    EXPECT_STREQ(error.what(), text.c_str());
    EXPECT_EQ(error.expected(), expected);
    EXPECT_EQ(error.actual(), actual);
}

TEST(PocketTtsConstantsLoader, LoadsAPacksConstantsAndLogsThePackName) {
    PackFolder folder;
    folder.writeGoodConstants();
    // The optional lets the lambda hand the bundle out while its log messages are being collected.
    // ASSERT_TRUE then ends the test before an empty optional is dereferenced.
    std::optional<PocketTtsConstantsBundle> bundle;
    const auto messages = testing::systemLogMessages("PocketTtsConstantsLoader",
                                                     [&] { bundle = PocketTtsConstantsLoader::load(folder.pack()); });
    ASSERT_TRUE(bundle.has_value());
    EXPECT_EQ(bundle->bosEmbedding, floatsOf(floatBytes(32, 1.0F)));
    EXPECT_EQ(bundle->textEmbedTable, floatsOf(floatBytes(3 * 1024, -2.0F)));
    ASSERT_TRUE(bundle->bosBeforeVoice.has_value());
    EXPECT_EQ(*bundle->bosBeforeVoice, floatsOf(floatBytes(1024, 5.0F)));
    ASSERT_EQ(bundle->tokenizer.pieces().size(), 7U);
    // Index 6 is the last of the seven pieces, so the whole model was parsed. U+2581 is the mark
    // SentencePiece puts in place of a space.
    EXPECT_EQ(bundle->tokenizer.pieces()[6].piece, "\u2581ab");
    // The complete list is compared, so this also proves that a pack with all four files logs no
    // warning.
    EXPECT_EQ(messages, std::vector<std::string>{"Loaded PocketTTS constants from english"});

    // A folder named with a trailing separator is still named by its last component.
    EXPECT_NO_THROW(PocketTtsConstantsLoader::load(folder.pack() / ""));
}

TEST(PocketTtsConstantsLoader, APackWithoutTheVectorBeforeVoicesLoadsWithoutIt) {
    PackFolder folder;
    folder.writeGoodConstants();
    folder.remove("bos_before_voice.bin");
    std::optional<PocketTtsConstantsBundle> bundle;
    const auto messages = testing::systemLogMessages("PocketTtsConstantsLoader",
                                                     [&] { bundle = PocketTtsConstantsLoader::load(folder.pack()); });
    ASSERT_TRUE(bundle.has_value());
    EXPECT_FALSE(bundle->bosBeforeVoice.has_value());
    // The order matters: the warning about the missing vector comes first, and the closing message
    // still follows, because this file is optional and its absence does not stop the load.
    EXPECT_EQ(messages, (std::vector<std::string>{
                            "PocketTTS constants_bin/bos_before_voice.bin not present; cloned-voice v1 prefill "
                            "will fail until the language pack is updated",
                            "Loaded PocketTTS constants from english"}));

    EXPECT_FALSE(PocketTtsConstantsLoader::loadBosBeforeVoiceIfPresent(folder.constants()).has_value());
    // Called directly, the function takes the constants folder and not the pack. The file now
    // holds 4,097 bytes; whole floats are counted, 4097 / 4 = 1024, and the odd byte is dropped.
    // The same call returned nothing one step earlier, so the file is looked up anew.
    folder.write("bos_before_voice.bin", floatBytes(1024) + "x");
    EXPECT_EQ(PocketTtsConstantsLoader::loadBosBeforeVoiceIfPresent(folder.constants()), floatsOf(floatBytes(1024)));
}

// Sizes are counted in whole floats, rounding down, and then checked. For bos_emb, 130 bytes give
// 32 floats and pass, while 132 give 33 and fail. The table needs a positive multiple of 1,024
// floats: 2,048 and two stray bytes pass, 1,023 floats and three bytes are reported as 1023, and
// an empty file fails with 0. The optional vector may be absent, but when present it must hold
// exactly 1,024.
TEST(PocketTtsConstantsLoader, FileSizesAndTheOrderOfChecks) {
    struct Change {
        const char* file;
        std::optional<std::string> bytes;  // none: the file is removed
    };
    struct Scenario {
        const char* name;
        // Applied on top of a well-formed pack. Scenarios with two changes break two files at
        // once, and the error that surfaces shows which is checked first: bos_emb and the table
        // come before the tokenizer, and the tokenizer before bos_before_voice.
        std::vector<Change> changes;
        std::optional<PocketTtsConstantsLoaderCase> errorCase;  // none: the pack loads
        std::string text;
        // Both counts are in floats, not bytes, and stay 0 for errors that are not about a size.
        std::int64_t expected;
        std::int64_t actual;
    };
    const std::string badTokenizer =
        FileIO::read(references() / "tokenizer" / "bad_tokenizer.model");
    const std::vector<Scenario> scenarios = {
        {"130-byte bos_emb", {{"bos_emb.bin", floatBytes(32) + "ab"}}, std::nullopt, "", 0, 0},
        {"132-byte bos_emb", {{"bos_emb.bin", floatBytes(33)}}, PocketTtsConstantsLoaderCase::invalidSize, "bos_emb", 32, 33},
        {"124-byte bos_emb", {{"bos_emb.bin", floatBytes(31)}}, PocketTtsConstantsLoaderCase::invalidSize, "bos_emb", 32, 31},
        {"missing bos_emb", {{"bos_emb.bin", std::nullopt}}, PocketTtsConstantsLoaderCase::fileNotFound, "bos_emb", 0, 0},
        {"empty table", {{"text_embed_table.bin", ""}}, PocketTtsConstantsLoaderCase::invalidSize, "text_embed_table", 1024, 0},
        {"1,025-float table", {{"text_embed_table.bin", floatBytes(1025)}}, PocketTtsConstantsLoaderCase::invalidSize, "text_embed_table",
         1024, 1025},
        {"1,023 floats and 3 bytes", {{"text_embed_table.bin", floatBytes(1023) + "abc"}}, PocketTtsConstantsLoaderCase::invalidSize,
         "text_embed_table", 1024, 1023},
        {"2,048 floats and 2 bytes", {{"text_embed_table.bin", floatBytes(2048) + "ab"}}, std::nullopt, "", 0, 0},
        {"missing table", {{"text_embed_table.bin", std::nullopt}}, PocketTtsConstantsLoaderCase::fileNotFound, "text_embed_table", 0, 0},
        {"missing tokenizer", {{"tokenizer.model", std::nullopt}}, PocketTtsConstantsLoaderCase::fileNotFound, "tokenizer.model", 0, 0},
        {"bad tokenizer", {{"tokenizer.model", badTokenizer}}, PocketTtsConstantsLoaderCase::tokenizerLoadFailed, "unexpectedEnd", 0, 0},
        {"short bos_before_voice", {{"bos_before_voice.bin", floatBytes(1023)}}, PocketTtsConstantsLoaderCase::invalidSize,
         "bos_before_voice", 1024, 1023},
        {"long bos_before_voice", {{"bos_before_voice.bin", floatBytes(1025)}}, PocketTtsConstantsLoaderCase::invalidSize,
         "bos_before_voice", 1024, 1025},
        {"bos_emb before the tokenizer",
         {{"bos_emb.bin", floatBytes(33)}, {"tokenizer.model", std::nullopt}},
         PocketTtsConstantsLoaderCase::invalidSize, "bos_emb", 32, 33},
        {"table before the tokenizer",
         {{"text_embed_table.bin", ""}, {"tokenizer.model", badTokenizer}},
         PocketTtsConstantsLoaderCase::invalidSize, "text_embed_table", 1024, 0},
        {"tokenizer before bos_before_voice",
         {{"tokenizer.model", std::nullopt}, {"bos_before_voice.bin", ""}},
         PocketTtsConstantsLoaderCase::fileNotFound, "tokenizer.model", 0, 0},
    };
    for (const auto& scenario : scenarios) {
        SCOPED_TRACE(scenario.name);
        // A new folder for each scenario keeps the damage done by one from reaching the next.
        PackFolder folder;
        folder.writeGoodConstants();
        for (const auto& change : scenario.changes) {
            if (change.bytes)
                folder.write(change.file, *change.bytes);
            else
                folder.remove(change.file);
        }
        // Scenarios that load must leave here, since the code below dereferences errorCase, which
        // is empty for them.
        if (!scenario.errorCase) {
            EXPECT_NO_THROW(PocketTtsConstantsLoader::load(folder.pack()));
            continue;
        }
        const auto error = thrownBy<LoadError>([&] { PocketTtsConstantsLoader::load(folder.pack()); });
        expectError(error, *scenario.errorCase, scenario.text, scenario.expected, scenario.actual);
    }
}

TEST(PocketTtsConstantsLoader, A130ByteBosEmbeddingKeepsItsFirst32Values) {
    PackFolder folder;
    folder.writeGoodConstants();
    // The values run from 3.0 to 10.75, unlike the default file's, so equality shows that this
    // file was read from its start and that just the two trailing bytes were dropped.
    folder.write("bos_emb.bin", floatBytes(32, 3.0F) + "ab");
    EXPECT_EQ(PocketTtsConstantsLoader::load(folder.pack()).bosEmbedding, floatsOf(floatBytes(32, 3.0F)));
}

TEST(PocketTtsConstantsLoader, TheTokenizerFailureQuotesTheParser) {
    const auto bytes = FileIO::read(references() / "tokenizer" / "bad_tokenizer.model");
    // Parses the same bytes without the loader to obtain the parser's own message, then requires
    // the loader's error text to equal it. The test thus follows the parser if its wording
    // changes, while the scenario table above pins the literal text.
    const auto parseError = thrownBy<SentencePieceProto::ParseError>([&] {
        SentencePieceTokenizer(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    });
    PackFolder folder;
    folder.writeGoodConstants();
    folder.write("tokenizer.model", bytes);
    const auto error = thrownBy<LoadError>([&] { PocketTtsConstantsLoader::load(folder.pack()); });
    expectError(error, PocketTtsConstantsLoaderCase::tokenizerLoadFailed, parseError.what());
}

TEST(PocketTtsConstantsLoader, AFileThatExistsButCannotBeReadFailsWithThePlatformsError) {
    PackFolder folder;
    folder.writeGoodConstants();
    // The regular file has to go first, because create_directory fails on a path that a file
    // occupies. A directory of that name passes an existence check but cannot be read as a file,
    // which separates this failure from fileNotFound: a FileError is expected, not a LoadError.
    folder.remove("bos_emb.bin");
    fs::create_directory(folder.constants() / "bos_emb.bin");
    thrownBy<platform::foundation::FileError>([&] { PocketTtsConstantsLoader::load(folder.pack()); });
}

TEST(PocketTtsConstantsLoader, LoadsARealVoiceOfSixLayersWithItsOffsets) {
    PackFolder folder;
    folder.copy(voiceFixture("alba"), "alba.safetensors");
    const auto expected = floatsOf(FileIO::read(references() / "voices" / "alba.expected.f32"));
    // The file holds the layers one after another, each 6 positions of 2,048 floats. Checking the
    // size first keeps the iterator ranges below inside the vector.
    ASSERT_EQ(expected.size(), 6U * 6 * 2048);

    // All three names reduce to "alba" once characters other than letters, digits and underscores
    // are dropped, so they open the same file.
    for (const char* name : {"alba", "../alba", "a/l.b-a"}) {
        SCOPED_TRACE(name);
        std::optional<PocketTtsVoiceData> voice;
        const auto messages = testing::systemLogMessages(
            "PocketTtsConstantsLoader", [&] { voice = PocketTtsConstantsLoader::loadVoice(name, folder.pack()); });
        ASSERT_TRUE(voice.has_value());
        // A voice read from safetensors arrives as a cache snapshot, so the audio prompt stays
        // empty and its length 0.
        EXPECT_TRUE(voice->audioPrompt.empty());
        EXPECT_EQ(voice->promptLength, 0);
        ASSERT_TRUE(voice->cacheSnapshot.has_value());
        const auto& snapshot = *voice->cacheSnapshot;
        EXPECT_EQ(snapshot.cacheSeqLen, 6);
        ASSERT_EQ(snapshot.layers.size(), 6U);
        for (std::size_t i = 0; i < 6; ++i) {
            EXPECT_EQ(snapshot.layers[i].offset, 5);
            // Layer i owns the floats from i * 12288 up to (i + 1) * 12288; layer 1, for example,
            // is 12288 to 24575. Comparing per layer catches layers stored in the wrong order.
            EXPECT_EQ(snapshot.layers[i].cache,
                      std::vector<float>(expected.begin() + static_cast<std::ptrdiff_t>(i * 6 * 2048),
                                         expected.begin() + static_cast<std::ptrdiff_t>((i + 1) * 6 * 2048)));
        }
        // The message quotes the name as the caller gave it, not the reduced one, so it differs on
        // each pass of the loop.
        EXPECT_EQ(messages, std::vector<std::string>{std::string("Loaded PocketTTS voice '") + name +
                                                     "' from safetensors (6 layers, seq=6)"});
    }

    // The snapshot conditions a 6-layer model's cache at the voice's offset.
    const auto voice = PocketTtsConstantsLoader::loadVoice("alba", folder.pack());
    const auto state = PocketTtsSynthesizer::kvCacheStateFromSnapshot(*voice.cacheSnapshot, 6, false);
    EXPECT_EQ(PocketTtsSynthesizer::kvCachePosition(state), 5);
    // Checks one value in the second half of layer 2. In the snapshot that half starts after 6 *
    // 1024 floats, but in the model's longer cache it starts at 524288. Copying the snapshot as
    // one flat run would put the value at the wrong index, so the halves have to be placed
    // separately.
    EXPECT_EQ(state.caches[2]->value(524288 + 1), expected[2 * 6 * 2048 + 6 * 1024 + 1]);
}

TEST(PocketTtsConstantsLoader, IgnoresWhatIsNotALayerTensorAndTruncatesFractionalOffsets) {
    PackFolder folder;
    folder.copy(voiceFixture("tolerant"), "tolerant.safetensors");
    const auto expected = floatsOf(FileIO::read(references() / "voices" / "tolerant.expected.f32"));
    const auto voice = PocketTtsConstantsLoader::loadVoice("tolerant", folder.pack());
    const auto& snapshot = *voice.cacheSnapshot;
    EXPECT_EQ(snapshot.cacheSeqLen, 1);
    ASSERT_EQ(snapshot.layers.size(), 2U);
    // The offsets 7 and 9 are larger than the sequence length of 1, so the loader does not limit a
    // layer's offset by the length of its cache.
    EXPECT_EQ(snapshot.layers[0].offset, 7);
    EXPECT_EQ(snapshot.layers[1].offset, 9);
    EXPECT_EQ(snapshot.layers[0].cache, std::vector<float>(expected.begin(), expected.begin() + 2048));
    // Running to end() makes this fail as well if the expected file holds anything other than two
    // layers of 2,048 floats.
    EXPECT_EQ(snapshot.layers[1].cache, std::vector<float>(expected.begin() + 2048, expected.end()));
}

// The name is filtered before it becomes a file name, so separators and dots cannot lead out of
// the constants folder: "../x_1" looks for x_1.safetensors. Dropping the dot also means that
// "alba.safetensors" does not find the existing alba file, while the accented letter survives as a
// letter. When nothing is left, the error quotes the raw name; it uses the same fileNotFound case
// as a missing file.
TEST(PocketTtsConstantsLoader, VoiceNamesKeepOnlyLettersDigitsAndUnderscores) {
    PackFolder folder;
    folder.copy(voiceFixture("alba"), "alba.safetensors");
    struct Scenario {
        const char* name;
        const char* text;
    };
    const Scenario scenarios[] = {
        {"!!", "invalid voice name: !!"},
        {"", "invalid voice name: "},
        {"../..", "invalid voice name: ../.."},
        {"bob", "bob.safetensors"},
        {"alba.safetensors", "albasafetensors.safetensors"},
        {"../x_1", "x_1.safetensors"},
        {"caf\u00e9", "caf\u00e9.safetensors"},
    };
    for (const auto& scenario : scenarios) {
        SCOPED_TRACE(scenario.name);
        const auto error =
            thrownBy<LoadError>([&] { PocketTtsConstantsLoader::loadVoice(scenario.name, folder.pack()); });
        expectError(error, PocketTtsConstantsLoaderCase::fileNotFound, scenario.text);
    }
}

TEST(PocketTtsConstantsLoader, UnusableVoiceFilesFailWithTheirReport) {
    struct Scenario {
        const char* file;
        PocketTtsConstantsLoaderCase errorCase;
        std::string message;  // after "<file>.safetensors: "
        std::int64_t expected;
        std::int64_t actual;
    };
    // Measured from the fixture itself, so the expectation stays right when the fixture is
    // generated again with another size.
    const auto size = [](const char* file) { return static_cast<std::int64_t>(fs::file_size(voiceFixture(file))); };
    // 8 + N, where the data of the file begin.
    const auto dataStart = [](const char* file) {
        const auto bytes = FileIO::read(voiceFixture(file));
        std::uint64_t n = 0;
        // The safetensors format opens with the header length as eight little-endian bytes. memcpy
        // reads them without alignment concerns, in the machine's own byte order. A length of 200
        // would put the data at 208.
        std::memcpy(&n, bytes.data(), 8);
        return 8 + static_cast<std::int64_t>(n);
    };
    const std::string cache0 = "'transformer.layers.0.self_attn/cache'";
    // The last two columns are the limit or wanted value, then what was found. A file of 7 bytes
    // cannot hold the 8-byte length; a span from 16 to 8 reports 16 and 8; a gap reports the first
    // missing index and the one met instead, 2 and 3. When the end of a tensor does not fit in 64
    // bits, the maximum is reported in place of a wrapped sum.
    const std::vector<Scenario> scenarios = {
        {"too_small", PocketTtsConstantsLoaderCase::invalidSize, "too small", 8, 7},
        {"header_2p63", PocketTtsConstantsLoaderCase::invalidSize, "header length 9223372036854775808 exceeds Int.max", int64Max, 16},
        {"header_max", PocketTtsConstantsLoaderCase::invalidSize, "header length 18446744073709551615 exceeds Int.max", int64Max, 10},
        {"header_overflow", PocketTtsConstantsLoaderCase::invalidSize, "header overflow", 10, 1000},
        {"not_object", PocketTtsConstantsLoaderCase::malformed, "header is not a JSON object", 0, 0},
        {"entry_dtype", PocketTtsConstantsLoaderCase::malformed, "malformed entry " + cache0, 0, 0},
        {"entry_shape", PocketTtsConstantsLoaderCase::malformed, "malformed entry " + cache0, 0, 0},
        {"entry_offsets", PocketTtsConstantsLoaderCase::malformed, "malformed entry " + cache0, 0, 0},
        {"shape_text", PocketTtsConstantsLoaderCase::malformed, "bad shape for " + cache0, 0, 0},
        {"shape_huge", PocketTtsConstantsLoaderCase::malformed, "bad shape for " + cache0, 0, 0},
        {"shape_beyond", PocketTtsConstantsLoaderCase::malformed, "bad shape for " + cache0, 0, 0},
        {"shape_negative", PocketTtsConstantsLoaderCase::malformed, "bad shape for " + cache0, 0, 0},
        {"offsets_text", PocketTtsConstantsLoaderCase::malformed, "bad offsets for " + cache0, 0, 0},
        {"offsets_huge", PocketTtsConstantsLoaderCase::malformed, "bad offsets for " + cache0, 0, 0},
        {"offsets_beyond", PocketTtsConstantsLoaderCase::malformed, "bad offsets for " + cache0, 0, 0},
        {"offsets_negative", PocketTtsConstantsLoaderCase::malformed, "bad offsets for " + cache0, 0, 0},
        {"offsets_bool", PocketTtsConstantsLoaderCase::malformed, "bad offsets for " + cache0, 0, 0},
        {"negative_span", PocketTtsConstantsLoaderCase::invalidSize, "negative span for " + cache0, 16, 8},
        {"overflows_file", PocketTtsConstantsLoaderCase::invalidSize, "tensor 'transformer.layers.0.self_attn/cache' overflows file",
         size("overflows_file"), dataStart("overflows_file") + 1000000},
        {"overflows_int64", PocketTtsConstantsLoaderCase::invalidSize, "tensor 'transformer.layers.0.self_attn/cache' overflows file",
         size("overflows_int64"), int64Max},
        {"only_metadata", PocketTtsConstantsLoaderCase::invalidSize, "no transformer.layers.*.self_attn/cache entries", 1, 0},
        {"no_caches", PocketTtsConstantsLoaderCase::invalidSize, "no transformer.layers.*.self_attn/cache entries", 1, 0},
        {"indices_differ", PocketTtsConstantsLoaderCase::malformed, "cache/offset layer indices differ (caches: [0, 1, 2], offsets: [0, 1])",
         0, 0},
        {"gap", PocketTtsConstantsLoaderCase::invalidSize, "layer indices not contiguous (gap at 2)", 2, 3},
        {"negative_layer", PocketTtsConstantsLoaderCase::invalidSize, "layer indices not contiguous (gap at 0)", 0, -1},
        {"cache_shape", PocketTtsConstantsLoaderCase::malformed, "unexpected cache shape [2, 1, 1, 16, 32]", 0, 0},
        {"cache_rank", PocketTtsConstantsLoaderCase::malformed, "unexpected cache shape [1, 1, 16, 64]", 0, 0},
        {"shape_mismatch", PocketTtsConstantsLoaderCase::malformed, "cache shape mismatch at layer 1 ([2, 1, 2, 16, 64] vs [2, 1, 1, 16, 64])",
         0, 0},
        {"f16_cache", PocketTtsConstantsLoaderCase::malformed, "layer 1 cache dtype F16 (want F32)", 0, 0},
        {"offset_scalar", PocketTtsConstantsLoaderCase::malformed, "layer 0 offset shape/dtype unexpected ([], I64)", 0, 0},
        {"offset_i32", PocketTtsConstantsLoaderCase::malformed, "layer 0 offset shape/dtype unexpected ([1], I32)", 0, 0},
        {"offset_short", PocketTtsConstantsLoaderCase::invalidSize, "layer 0 offset holds 4 bytes", 8, 4},
    };
    // One folder serves all scenarios, because each copies a fixture under its own name and loads
    // just that one. The pack has no bos_emb, table or tokenizer, which shows that loadVoice does
    // not depend on them.
    PackFolder folder;
    for (const auto& scenario : scenarios) {
        SCOPED_TRACE(scenario.file);
        folder.copy(voiceFixture(scenario.file), std::string(scenario.file) + ".safetensors");
        const auto error = thrownBy<LoadError>([&] { PocketTtsConstantsLoader::loadVoice(scenario.file, folder.pack()); });
        expectError(error, scenario.errorCase, std::string(scenario.file) + ".safetensors: " + scenario.message,
                    scenario.expected, scenario.actual);
    }
}

TEST(PocketTtsConstantsLoader, AHeaderThatIsNotJsonQuotesTheParser) {
    PackFolder folder;
    for (const char* file : {"bad_json", "bad_utf8"}) {
        SCOPED_TRACE(file);
        folder.copy(voiceFixture(file), std::string(file) + ".safetensors");
        const auto error = thrownBy<LoadError>([&] { PocketTtsConstantsLoader::loadVoice(file, folder.pack()); });
        EXPECT_EQ(error.errorCase(), PocketTtsConstantsLoaderCase::malformed);
        const std::string prefix = std::string(file) + ".safetensors: header JSON parse failed: ";
        // Only the loader's own prefix is pinned. What follows is the JSON parser's wording, so
        // the test asks merely that it is not empty.
        EXPECT_EQ(error.text().substr(0, prefix.size()), prefix);
        EXPECT_GT(error.text().size(), prefix.size());
    }
}

}  // namespace
}  // namespace aurivox
