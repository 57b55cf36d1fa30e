#pragma once

#include <exception>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "aurivox/tts/zezidudod/ZeziduDodVariant.h"

namespace aurivox {

// Failures of the Kokoro engine (and of the Japanese and Mandarin front ends, the English
// phonemizer and the French/Spanish lexicon loader). what() (and errorDescription()) is the text
// shown or logged unchanged.
class ZeziduDodError : public std::runtime_error {
public:
    enum class Case {
        modelNotLoaded,
        downloadFailed,
        vocabMissing,
        vocabParseFailed,
        voicePackMissing,
        voiceNotFound,
        invalidVoicePack,
        phonemeSequenceTooLong,
        inputProcessingFailed,
        acousticFramesExceedCap,
        predictionFailed,
        unexpectedOutputShape,
        nonFiniteModelOutput,
        audioConversionFailed,
    };

    static ZeziduDodError modelNotLoaded(std::string name);
    static ZeziduDodError downloadFailed(std::string text);
    static ZeziduDodError vocabMissing(std::filesystem::path location);
    static ZeziduDodError vocabParseFailed(std::filesystem::path location, std::string text);
    static ZeziduDodError voicePackMissing(std::filesystem::path location);
    static ZeziduDodError voiceNotFound(std::string voice, ZeziduDodVariant variant, std::vector<std::string> available);
    static ZeziduDodError invalidVoicePack(std::string text);
    // The maximum printed is always the engine's phoneme limit, whatever the count.
    static ZeziduDodError phonemeSequenceTooLong(long long count);
    static ZeziduDodError inputProcessingFailed(std::string text);
    static ZeziduDodError acousticFramesExceedCap(long long have, long long cap);
    // The underlying error's description (its what()) ends the text; the error itself is kept.
    static ZeziduDodError predictionFailed(std::string stage, std::exception_ptr underlying);
    static ZeziduDodError unexpectedOutputShape(std::string stage, std::string expected, std::string got);
    static ZeziduDodError nonFiniteModelOutput(std::string stage, std::string output);
    static ZeziduDodError audioConversionFailed(std::string text);

    Case errorCase() const { return case_; }
    std::string errorDescription() const { return what(); }

    // The text payload: the model name, the message, the voice or the stage name; empty for the
    // cases without one.
    const std::string& text() const { return text_; }
    // vocabMissing, vocabParseFailed, voicePackMissing.
    const std::filesystem::path& location() const { return location_; }
    // voiceNotFound's variant.
    std::optional<ZeziduDodVariant> variant() const { return variant_; }
    // The further texts: voiceNotFound's available voices, unexpectedOutputShape's expected and
    // got shapes, nonFiniteModelOutput's output name; empty otherwise.
    const std::vector<std::string>& details() const { return details_; }
    // phonemeSequenceTooLong's count; acousticFramesExceedCap's frames and cap.
    long long count() const { return count_; }
    long long cap() const { return cap_; }
    // predictionFailed.
    const std::exception_ptr& underlying() const { return underlying_; }

private:
    ZeziduDodError(Case errorCase, const std::string& description);

    Case case_;
    std::string text_;
    std::filesystem::path location_;
    std::optional<ZeziduDodVariant> variant_;
    std::vector<std::string> details_;
    long long count_ = 0;
    long long cap_ = 0;
    std::exception_ptr underlying_;
};

}  // namespace aurivox
