/*
 * Tests the multilingual streaming setup in three parts: the configuration read from a metadata
 * JSON file, the tokenizer that turns ids into text and a detected language, and the final tidying
 * of a transcript. Configuration tests write JSON into a temporary folder, read it back and
 * compare the whole object with the defaults plus the expected changes, so a side effect on
 * another field fails too. Refusals are checked by error type and message. Tokenizer tests share
 * one small vocabulary whose pieces each show one edge case.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "aurivox/asr/parakeet/streaming/nemotron/NemotronMultilingualStreamingConfig.h"
#include "aurivox/asr/parakeet/streaming/nemotron/NemotronMultilingualTokenizer.h"
#include "aurivox/asr/parakeet/streaming/nemotron/StreamingNemotronMultilingualAsrManager.h"
#include "aurivox/shared/ASRError.h"
#include "platform/foundation/FileError.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/JsonError.h"
#include "support/TempDir.h"
#include "support/ThrownBy.h"

using namespace aurivox;
using mirelo::testing::thrownBy;
using platform::foundation::FileIO;
using Config = NemotronMultilingualStreamingConfig;

namespace {

class MultilingualConfig : public ::testing::Test {
protected:
    // Each call overwrites the same file, so one test can read many texts in turn. The name
    // matters: range errors quote "metadata.json" in their message, and the tests below compare
    // against it.
    Config read(const std::string& text) {
        FileIO::write(temp / "metadata.json", text);
        return Config(temp / "metadata.json");
    }
    mirelo::testing::TempDir temp;
};

TEST_F(MultilingualConfig, TheDefaultsAreThisModelsOwn) {
    const Config config;
    // The derived defaults agree with each other: 112 mel frames give 112 × 10 = 1120 ms, 112 + 9
    // = 121 total frames and 112 × 160 = 17920 samples.
    EXPECT_EQ(config.chunkMs, 1120);
    EXPECT_EQ(config.totalMelFrames, 121);
    EXPECT_EQ(config.vocabSize, 13087);
    EXPECT_EQ(config.blankIdx, 13087);
    EXPECT_EQ(config.cacheChannelShape, (std::vector<std::int64_t>{1, 24, 56, 1024}));
    EXPECT_EQ(config.numPrompts, 128);
    EXPECT_EQ(config.defaultPromptId, 101);
    EXPECT_EQ(config.promptDictionary, (std::map<std::string, std::int64_t>{{"auto", 101}}));
    EXPECT_TRUE(config.langTagTokenIds.empty());
    EXPECT_EQ(config.chunkSamples(), 17920);
    EXPECT_EQ(read("{}"), config) << "an empty object gives exactly the defaults";
}

TEST_F(MultilingualConfig, KeysTakeIntegralValuesOnlyAndDerivedDefaultsFollowTheReadOrder) {
    const struct {
        const char* json;
        std::function<void(Config&)> expected;  // applied to the defaults
    } cases[] = {
        {R"({"chunk_mel_frames": 56})", [](Config& c) { c.chunkMelFrames = 56, c.chunkMs = 560, c.totalMelFrames = 65; }},
        {R"({"chunk_mel_frames": 56, "chunk_ms": 999, "pre_encode_cache": 4})",
         [](Config& c) { c.chunkMelFrames = 56, c.chunkMs = 999, c.totalMelFrames = 65, c.preEncodeCache = 4; }},
        {R"({"vocab_size": 4097})", [](Config& c) { c.vocabSize = 4097, c.blankIdx = 4097; }},
        {R"({"vocab_size": 4097, "blank_idx": "7"})", [](Config& c) { c.vocabSize = 4097, c.blankIdx = 4097; }},
        {R"({"vocab_size": "4097", "blank_idx": null})", [](Config&) {}},
        {R"({"sample_rate": "8000"})", [](Config&) {}},
        {R"({"mel_features": 80.0, "encoder_dim": 512.5, "decoder_layers": true})", [](Config& c) { c.melFeatures = 80; }},
        {R"({"lang_tag_token_ids": [5, 5, 7]})", [](Config& c) { c.langTagTokenIds = {5, 7}; }},
        {R"({"lang_tag_token_ids": [5, "7"], "cache_time_shape": [1, 2.5]})", [](Config&) {}},
        {R"({"cache_channel_shape": [1, 2, 3.0], "cache_time_shape": [1, "2"]})",
         [](Config& c) { c.cacheChannelShape = {1, 2, 3}; }},
        {R"({"prompt_dictionary": {"en": 1, "de": "2"}})", [](Config&) {}},
        {R"({"prompt_dictionary": {"en": 1, "pt-BR": 7}, "num_prompts": 4, "default_prompt_id": 300})",
         [](Config& c) { c.promptDictionary = {{"en", 1}, {"pt-BR", 7}}, c.numPrompts = 4, c.defaultPromptId = 300; }},
        {R"({"blank_idx": 5000, "extra": [1]})", [](Config& c) { c.blankIdx = 5000; }},
    };
    // A value of the wrong type counts as absent, not as an error: strings, null, booleans and
    // fractions leave the default, while 80.0 is taken because it is integral. One bad element
    // drops its whole list or dictionary, so {"en": 1, "de": "2"} keeps not even "en". Derived
    // values follow their source until their own key gives a usable number: blank_idx "7" is
    // ignored and stays at the vocab_size of 4097, while chunk_ms 999 wins over 56 × 10. Token ids
    // form a set, so [5, 5, 7] becomes {5, 7}.
    for (const auto& c : cases) {
        // Starting from a fresh default each time means a case states only what it changes, and
        // any other field that moves breaks the equality.
        Config expected;
        c.expected(expected);
        EXPECT_EQ(read(c.json), expected) << c.json;
    }
    // 56 frames × 160 samples = 8960.
    EXPECT_EQ(read(R"({"chunk_mel_frames": 56})").chunkSamples(), 8960);
}

// Every count, extent, id and rate is checked where it is read, against a bound the model's use
// makes plausible: each edge value is refused naming the key (0 only where the key may be 0),
// so no derived value (chunk_ms as chunk_mel_frames × 10, total_mel_frames as + 9, the samples
// of a chunk) and no array sized from them can wrap or flood.
TEST_F(MultilingualConfig, ValuesOutsideTheirRangeAreRefusedNamingTheKey) {
    // The edges are zero, a negative, one past the largest 32-bit integer, both 64-bit limits, a
    // finite double far beyond 64 bits, and two numbers too large for a double. -1 is refused for
    // every key, including those that accept 0.
    const std::vector<std::string> edges = {"0",     "-1",    "2147483648", "9223372036854775807", "-9223372036854775808",
                                            "1e308", "1e999", "-1e999"};
    const struct {
        const char* json;  // with @ where the edge value goes
        const char* key;
        bool takesZero;
    } fields[] = {
        {R"({"chunk_mel_frames": @})", "chunk_mel_frames", false},
        {R"({"sample_rate": @})", "sample_rate", false},
        {R"({"mel_features": @})", "mel_features", false},
        {R"({"chunk_ms": @})", "chunk_ms", false},
        {R"({"pre_encode_cache": @})", "pre_encode_cache", true},
        {R"({"total_mel_frames": @})", "total_mel_frames", false},
        {R"({"vocab_size": @})", "vocab_size", false},
        {R"({"blank_idx": @})", "blank_idx", true},
        {R"({"encoder_dim": @})", "encoder_dim", false},
        {R"({"decoder_hidden": @})", "decoder_hidden", false},
        {R"({"decoder_layers": @})", "decoder_layers", false},
        {R"({"cache_channel_shape": [1, @, 4]})", "cache_channel_shape", false},
        {R"({"cache_time_shape": [@]})", "cache_time_shape", false},
        {R"({"num_prompts": @})", "num_prompts", false},
        {R"({"default_prompt_id": @})", "default_prompt_id", true},
        {R"({"prompt_dictionary": {"en": @}})", "prompt_dictionary", true},
        {R"({"lang_tag_token_ids": [3, @]})", "lang_tag_token_ids", true},
    };
    for (const auto& field : fields) {
        for (const std::string& edge : edges) {
            std::string json = field.json;
            // Only the first @ is replaced, so a template must hold exactly one. In the list
            // templates its neighbours are valid, which shows that elements are checked one by
            // one.
            json.replace(json.find('@'), 1, edge);
            SCOPED_TRACE(json);
            // Zero is the one edge whose outcome depends on the key; all the other edges go on to
            // the refusal checks.
            if (edge == "0" && field.takesZero) {
                EXPECT_NO_THROW(read(json));
                continue;
            }
            // The search matches 1e999 and -1e999 but not 1e308, which parses as a double and must
            // be stopped by the range check instead.
            if (edge.find("e999") != std::string::npos) {  // no double holds it: the JSON reader refuses it
                EXPECT_THROW(read(json), platform::foundation::JsonError);
                continue;
            }
            const auto error = thrownBy<ASRError>([&] { read(json); });
            EXPECT_EQ(error.kind(), ASRError::Kind::processingFailed);
            // With a start position of 0, rfind can match only at the beginning, so this is a
            // prefix test. The space after the key makes sure that the whole key is named, not a
            // longer one that starts the same way.
            EXPECT_EQ(std::string(error.what()).rfind(std::string("ASR processing failed: metadata.json ") + field.key + " ", 0), 0u)
                << error.what();
        }
    }
    // Values that fit one by one but not together, and the largest that fit.
    const struct {
        const char* json;
        const char* refusal;  // empty: read
    } together[] = {
        {R"({"cache_time_shape": [1024, 1024, 1024]})", "cache_time_shape [1024,1024,1024] holds more than 2^28 elements"},
        {R"({"cache_channel_shape": []})", "cache_channel_shape [] has no extent"},
        {R"({"mel_features": 4096, "chunk_mel_frames": 65536})", "mel_features 4096 gives a mel input of more than 2^28 elements"},
        {R"({"decoder_layers": 1024, "decoder_hidden": 1048576})", "decoder_hidden 1048576 gives a decoder state"},
        {R"({"chunk_mel_frames": 1048576, "mel_features": 128})", ""},
        {R"({"blank_idx": 2147483647, "sample_rate": 768000, "cache_time_shape": [1024, 1024, 256]})", ""},
    };
    // The limit of 2^28 elements is inclusive: 1024 × 1024 × 256 is exactly 2^28 and is read,
    // while 1024 × 1024 × 1024 is 2^30 and is refused. For the mel input, 65536 chunk frames mean
    // 65545 in total, and 4096 × 65545 passes the limit although 4096 × 65536 would just meet it.
    // The decoder case fails on 1024 × 1048576 = 2^30.
    for (const auto& c : together) {
        SCOPED_TRACE(c.json);
        if (std::string(c.refusal).empty()) {
            const Config config = read(c.json);
            // The factor stays 160 samples per mel frame even in the case that sets sample_rate to
            // 768000.
            EXPECT_EQ(config.chunkSamples(), config.chunkMelFrames * 160);
            continue;
        }
        const auto error = thrownBy<ASRError>([&] { read(c.json); });
        EXPECT_NE(std::string(error.what()).find(c.refusal), std::string::npos) << error.what();
    }
    // The largest accepted chunk gives 1048576 × 10 ms, which still fits easily in 32 bits.
    EXPECT_EQ(read(R"({"chunk_mel_frames": 1048576})").chunkMs, 10485760);
}

TEST_F(MultilingualConfig, AFileThatIsNoObjectIsRefused) {
    // Three failures keep three error types: valid JSON that is not an object is an ASRError, text
    // cut off in the middle is a JsonError, and a file that is not there is a FileError.
    const auto error = thrownBy<ASRError>([&] { read("[1, 2]"); });
    EXPECT_EQ(error.kind(), ASRError::Kind::processingFailed);
    EXPECT_EQ(std::string(error.what()), "ASR processing failed: Invalid multilingual metadata.json format");
    EXPECT_THROW(read("{\"chunk_mel_frames\": "), platform::foundation::JsonError);
    EXPECT_THROW(Config(temp / "missing.json"), platform::foundation::FileError);
}

TEST(MultilingualPromptId, LanguagesAreNormalisedInSixSteps) {
    Config config;
    // The keys show the normal form: language in lower case, every later part in upper case,
    // joined by hyphens. Thus "pt_br" finds "pt-BR" and "zh-Hant-TW" finds "zh-HANT-TW".
    config.promptDictionary = {{"auto", 101}, {"en", 1}, {"pt-BR", 7}, {"zh-HANT-TW", 9}};
    const struct {
        std::optional<std::string> language;
        std::int64_t id;
    } cases[] = {
        {std::nullopt, 101}, {"", 101},   {"en", 1},        {"EN", 1},        {"en_US", 1},
        {"EN-us", 1},        {"pt_br", 7}, {"PT_br", 7},     {"pt", 101},      {"de", 101},
        {"zh-Hant-TW", 9},   {"-en", 1},   {"---", 101},     {"en-", 1},       {"auto", 101},
    };
    // A full tag without an entry falls back to its language alone, so "en_US" gives the id of
    // "en". The fallback never goes the other way: "pt" does not find "pt-BR" and gets the
    // default. Empty parts are dropped, so "-en" and "en-" still mean "en", and "---" leaves
    // nothing to look up.
    for (const auto& c : cases) EXPECT_EQ(config.promptId(c.language), c.id) << c.language.value_or("(none)");
    config.promptDictionary.clear();
    // The default moves away from 101 so that the result 5 can only come from this field.
    config.defaultPromptId = 5;
    EXPECT_EQ(config.promptId("en"), 5) << "an empty dictionary always gives the default";
}

class MultilingualTokenizerTest : public ::testing::Test {
protected:
    // Tags: 1 "<de>", 4 "<fr>", 5 "<en>", 6 "<>", 10 "ja" (no brackets), 99 (no piece).
    NemotronMultilingualTokenizer tokenizer() {
        FileIO::write(temp / "tokenizer.json", R"({"1": "<de>", "2": "\u2581Hallo", "3": "\u2581Welt", "4": "<fr>",
            "5": "<en>", "6": "<>", "7": "\u2581", "8": "\u2581\u2581a", "9": "\t\u2581x\u2581\u2581\u2581y\n",
            "10": "ja", "11": "\u2581\u3000z"})");
        return NemotronMultilingualTokenizer(temp / "tokenizer.json", {1, 4, 5, 6, 10, 99});
    }
    mirelo::testing::TempDir temp;
};

TEST_F(MultilingualTokenizerTest, TagsAreNeverTextAndTheFirstWithAPieceNamesTheLanguage) {
    const auto words = tokenizer();
    const struct {
        std::vector<int> ids;
        NemotronMultilingualDecoded decoded;
    } cases[] = {
        {{1, 2, 3}, {"Hallo Welt", "de"}},
        {{4, 5}, {"", "fr"}},
        {{2, 5, 3, 1}, {"Hallo Welt", "en"}},
        {{6}, {"", ""}},
        {{}, {"", std::nullopt}},
        {{7, 8}, {"a", std::nullopt}},
        {{99, 5, 2}, {"Hallo", "en"}},
        {{2, 42, 3}, {"Hallo Welt", std::nullopt}},
        {{10}, {"", "ja"}},
        {{9}, {"x y\n", std::nullopt}},
        {{11}, {"z", std::nullopt}},
    };
    // Text and language are decided separately: in {2, 5, 3, 1} both tags vanish from the text and
    // the earlier one, "en", names the language. An empty language differs from none: "<>" gives
    // "", a list without tags gives nullopt. Tag 99 has no piece, so the next tag decides, and the
    // unknown id 42 adds nothing. Piece 9 shows the spacing rules: leading blanks go, three marks
    // become one space, and the final line break stays.
    for (const auto& c : cases) {
        const auto decoded = words.decode(c.ids);
        EXPECT_EQ(decoded.text, c.decoded.text) << ::testing::PrintToString(c.ids);
        EXPECT_EQ(decoded.detectedLanguage, c.decoded.detectedLanguage) << ::testing::PrintToString(c.ids);
    }
}

TEST_F(MultilingualTokenizerTest, TagsAreFoundByTheirExactPiece) {
    const auto words = tokenizer();
    // The lookup puts brackets around the language and compares exactly, case included, among the
    // tag ids only.
    EXPECT_EQ(words.langTagTokenId("de"), 1);
    EXPECT_EQ(words.langTagTokenId("en"), 5);
    EXPECT_EQ(words.langTagTokenId("DE"), std::nullopt);
    EXPECT_EQ(words.langTagTokenId("ja"), std::nullopt) << "its piece has no brackets";
    EXPECT_EQ(words.langTagTokenId("Hallo"), std::nullopt) << "only tag ids count";
    EXPECT_EQ(words.rawToken(2), "\u2581Hallo");
    EXPECT_EQ(words.rawToken(1), "<de>");
    EXPECT_EQ(words.rawToken(42), std::nullopt);
    // The vocabulary holds the eleven pieces of the file; tag id 99 does not add an entry.
    EXPECT_EQ(words.base().idToToken().size(), 11u);

    const struct {
        const char* piece;
        const char* stripped;
    } strips[] = {{"<ja>", "ja"}, {"<", "<"}, {"ja", "ja"}, {"<>", ""}, {"<ja", "<ja"}, {"<<x>>", "<x>"}};
    // One pair of brackets is removed, and only when both ends are there. A lone "<" is kept,
    // since one character cannot be both the opening and the closing bracket, and "<<x>>" loses
    // just its outer pair.
    for (const auto& s : strips) EXPECT_EQ(NemotronMultilingualTokenizer::stripAngleBrackets(s.piece), s.stripped);
}

TEST_F(MultilingualTokenizerTest, AVocabularyThatCannotBeReadMakesNoTokenizer) {
    EXPECT_THROW(NemotronMultilingualTokenizer(temp / "missing.json", {}), platform::foundation::FileError);
    // The JSON stops after the colon, so the file can be read but not parsed.
    FileIO::write(temp / "broken.json", "{\"1\": ");
    EXPECT_THROW(NemotronMultilingualTokenizer(temp / "broken.json", {}), platform::foundation::JsonError);
}

TEST(MultilingualTidy, FinishedTextsGetACapitalAndOneTerminalMark) {
    const struct {
        const char* text;
        std::optional<std::string> language;
        const char* tidied;
    } cases[] = {
        {"hello world", "en", "Hello world."},
        {"hello world?", "en", "Hello world?"},
        {"\u4f60\u597d", "zh-CN", "\u4f60\u597d\u3002"},
        {"\u3053\u3093\u306b\u3061\u306f", "ja", "\u3053\u3093\u306b\u3061\u306f\u3002"},
        {"bonjour", std::nullopt, "Bonjour."},
        {"wait\u2026", "en", "Wait\u2026"},
        {"  hello  \n", "en", "Hello."},
        {"\u00e9t\u00e9!", "fr", "\u00c9t\u00e9!"},
        {"stra\u00dfe \uff01", "de", "Stra\u00dfe \uff01"},
        {"\u00dfo", "de", "SSo."},
        {"ok\u3002", "en", "Ok\u3002"},
        {"one. two", "en", "One. two."},
        {"   ", "en", "   "},
        {"", "en", ""},
    };
    // The mark follows the language: "zh-CN" and "ja" get the ideographic full stop, the others
    // and no language a plain one. A text that already ends in a terminal mark of either script,
    // or in an ellipsis, gets no second one; a mark inside, as in "one. two", does not count.
    // Capitals may grow the text: "ß" at the start becomes "SS". Outer blanks are trimmed, but a
    // text of blanks alone comes back unchanged.
    for (const auto& c : cases)
        EXPECT_EQ(StreamingNemotronMultilingualAsrManager::tidyTerminalPunctuation(c.text, c.language), c.tidied)
            << c.text;
}

}  // namespace
