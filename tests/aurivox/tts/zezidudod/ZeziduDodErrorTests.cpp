/*
 * Pins the wording, the case and the payloads of the ZeziduDodError factories, with no model or
 * download involved. The first test walks a table that pairs an error with its case and its full
 * message, so a changed word shows up as a failed row. The second reads the payloads back through
 * the accessors, which give them without any parsing of the message.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "aurivox/tts/zezidudod/ZeziduDodError.h"

using aurivox::ZeziduDodError;
using aurivox::ZeziduDodVariant;

namespace {

TEST(ZeziduDodErrorTest, EveryCaseHasItsText) {
    // The message of predictionFailed ends with the what() of the exception it wraps, so "shape
    // mismatch" in the vocoder row comes from here.
    const auto underlying = std::make_exception_ptr(std::runtime_error("shape mismatch"));
    // The arguments are chosen to show how payloads enter the text. Two Japanese voices come out
    // joined as "jf_alpha, jm_kumo", while the empty French list leaves the message ending in
    // "Available: " with its trailing space. The rows for 511 and 600 characters show that the
    // count follows the argument and the limit of 510 stays fixed.
    const struct {
        ZeziduDodError error;
        ZeziduDodError::Case errorCase;
        const char* description;
    } rows[] = {
        {ZeziduDodError::modelNotLoaded("albert"), ZeziduDodError::Case::modelNotLoaded,
         "ZeziduDod model 'albert' not loaded. Call initialize() first."},
        {ZeziduDodError::downloadFailed("HTTP 404"), ZeziduDodError::Case::downloadFailed,
         "ZeziduDod download failed: HTTP 404"},
        {ZeziduDodError::vocabMissing("/c/ANE/vocab.json"), ZeziduDodError::Case::vocabMissing,
         "ZeziduDod vocab.json not found at /c/ANE/vocab.json."},
        {ZeziduDodError::vocabParseFailed("/c/vocab.json", "expected top-level JSON object"),
         ZeziduDodError::Case::vocabParseFailed,
         "ZeziduDod vocab.json at /c/vocab.json is malformed: expected top-level JSON object"},
        {ZeziduDodError::voicePackMissing("/c/af_heart.bin"), ZeziduDodError::Case::voicePackMissing,
         "ZeziduDod voice pack not found at /c/af_heart.bin."},
        {ZeziduDodError::voiceNotFound("xx", ZeziduDodVariant::japanese, {"jf_alpha", "jm_kumo"}),
         ZeziduDodError::Case::voiceNotFound,
         "ZeziduDod voice 'xx' is not available for the japanese variant. Available: jf_alpha, jm_kumo"},
        {ZeziduDodError::voiceNotFound("xx", ZeziduDodVariant::french, {}), ZeziduDodError::Case::voiceNotFound,
         "ZeziduDod voice 'xx' is not available for the french variant. Available: "},
        {ZeziduDodError::invalidVoicePack("JSON voice pack is not an object"), ZeziduDodError::Case::invalidVoicePack,
         "ZeziduDod voice pack is invalid: JSON voice pack is not an object"},
        {ZeziduDodError::phonemeSequenceTooLong(511), ZeziduDodError::Case::phonemeSequenceTooLong,
         "ZeziduDod phoneme sequence has 511 characters (max 510)."},
        {ZeziduDodError::phonemeSequenceTooLong(600), ZeziduDodError::Case::phonemeSequenceTooLong,
         "ZeziduDod phoneme sequence has 600 characters (max 510)."},
        {ZeziduDodError::inputProcessingFailed("no kana"), ZeziduDodError::Case::inputProcessingFailed,
         "ZeziduDod input processing failed: no kana"},
        {ZeziduDodError::acousticFramesExceedCap(2100, 2000), ZeziduDodError::Case::acousticFramesExceedCap,
         "ZeziduDod PostAlbert produced T_a=2100 frames > MAX_FRAMES=2000. Chunk the input."},
        {ZeziduDodError::predictionFailed("vocoder", underlying), ZeziduDodError::Case::predictionFailed,
         "ZeziduDod stage 'vocoder' failed: shape mismatch"},
        {ZeziduDodError::unexpectedOutputShape("prosody", "[1, 128]", "[1, 64]"),
         ZeziduDodError::Case::unexpectedOutputShape,
         "ZeziduDod stage 'prosody' returned unexpected shape (expected [1, 128], got [1, 64])."},
        {ZeziduDodError::nonFiniteModelOutput("noise", "har"), ZeziduDodError::Case::nonFiniteModelOutput,
         "ZeziduDod stage 'noise' returned non-finite values in 'har'. The model file or the model runtime is "
         "faulty (see the speech package's issue tracker)."},
        {ZeziduDodError::audioConversionFailed("no samples"), ZeziduDodError::Case::audioConversionFailed,
         "ZeziduDod audio conversion failed: no samples"},
    };
    for (const auto& row : rows) {
        // The expected text is streamed to tell which row broke; EXPECT rather than ASSERT lets
        // the loop go on to the remaining rows.
        EXPECT_EQ(row.error.errorCase(), row.errorCase) << row.description;
        EXPECT_EQ(row.error.errorDescription(), row.description);
    }
}

TEST(ZeziduDodErrorTest, KeepsItsPayloads) {
    const auto error = ZeziduDodError::voiceNotFound("zf_999", ZeziduDodVariant::mandarin, {"zf_001"});
    // text() gives back the voice that was asked for, not the finished message.
    EXPECT_EQ(error.text(), "zf_999");
    // An ASSERT, because the next line dereferences the optional and that is undefined for an
    // empty one.
    ASSERT_TRUE(error.variant().has_value());
    EXPECT_EQ(ZeziduDodVariant::Case(*error.variant()), ZeziduDodVariant::mandarin);
    // The available voices stay a list here; they are joined with commas only in the message.
    EXPECT_EQ(error.details(), std::vector<std::string>{"zf_001"});
    EXPECT_EQ(ZeziduDodError::phonemeSequenceTooLong(600).count(), 600);

    const auto underlying = std::make_exception_ptr(std::logic_error("bad"));
    const auto failed = ZeziduDodError::predictionFailed("tail", underlying);
    // Rethrowing shows that the original exception is kept with its type. A copy reduced to its
    // text, or wrapped in a std::runtime_error, would fail here, since std::logic_error is not
    // related to that class.
    EXPECT_THROW(std::rethrow_exception(failed.underlying()), std::logic_error);
    EXPECT_EQ(ZeziduDodError::vocabMissing("/x/vocab.json").location(), std::filesystem::path("/x/vocab.json"));
}

}  // namespace
