/*
 * Builds a DiarizerError through its factories and checks that its case, what() and
 * errorDescription() all agree on one fixed text. Only processingFailed takes a detail, which is
 * appended to a fixed prefix; the other cases carry complete sentences.
 */
#include "aurivox/diarizer/DiarizerError.h"

#include <gtest/gtest.h>

using aurivox::DiarizerError;

TEST(DiarizerError, EveryCaseDescribesItselfWithItsFixedText) {
    const struct {
        DiarizerError error;
        DiarizerError::Case errorCase;
        const char* text;
    } cases[] = {
        {DiarizerError::processingFailed("x"), DiarizerError::Case::processingFailed, "Processing failed: x"},
        {DiarizerError::processingFailed(""), DiarizerError::Case::processingFailed, "Processing failed: "},
        {DiarizerError::notInitialized(), DiarizerError::Case::notInitialized,
         "Diarization system not initialized. Call initialize() first."},
        {DiarizerError::modelDownloadFailed(), DiarizerError::Case::modelDownloadFailed,
         "Failed to download required models."},
        {DiarizerError::modelCompilationFailed(), DiarizerError::Case::modelCompilationFailed,
         "Failed to compile CoreML models."},
        {DiarizerError::embeddingExtractionFailed(), DiarizerError::Case::embeddingExtractionFailed,
         "Failed to extract speaker embedding from audio."},
        {DiarizerError::invalidAudioData(), DiarizerError::Case::invalidAudioData, "Invalid audio data provided."},
        {DiarizerError::memoryAllocationFailed(), DiarizerError::Case::memoryAllocationFailed,
         "Failed to allocate aligned memory."},
        {DiarizerError::invalidArrayBounds(), DiarizerError::Case::invalidArrayBounds,
         "Array bounds exceeded for zero-copy view."},
    };
    for (const auto& c : cases) {
        // The expected text is a C string, so the contents have to be compared here; a plain
        // equality check on what() would compare pointers. An empty detail still keeps the prefix
        // with its trailing space.
        EXPECT_STREQ(c.error.what(), c.text);
        EXPECT_EQ(c.error.errorDescription(), c.text);
        EXPECT_EQ(c.error.errorCase(), c.errorCase);
    }
    // message() returns the bare detail without the "Processing failed: " prefix that what() adds.
    EXPECT_EQ(DiarizerError::processingFailed("model output").message(), "model output");
}
