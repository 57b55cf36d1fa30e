/*
 * Builds the engine's exceptions, one factory for each kind of failure. A factory first hands the
 * finished message to the private constructor, where it becomes what(), and then moves its
 * arguments into the fields that belong to that case. The order matters, because the message is
 * put together from the same arguments and a moved-from string no longer has a known content.
 * Fields a case does not use keep their empty or zero defaults, so a handler should look at
 * errorCase() before it reads a payload.
 */
#include "aurivox/tts/zezidudod/ZeziduDodError.h"

#include <utility>

#include "aurivox/tts/shared/detail/TextPieces.h"
#include "aurivox/tts/zezidudod/ZeziduDodConstants.h"

namespace aurivox {

namespace {

// Gets the text of a held exception by throwing it again and catching it on the spot, since an
// exception_ptr gives no direct access to its object.
std::string describe(const std::exception_ptr& error) {
    // Has to come first: std::rethrow_exception must not be given a null pointer.
    if (!error) return "unknown error";
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& thrown) {
        // Copied into the returned string, so the text does not depend on how long the exception
        // object lives.
        return thrown.what();
    } catch (...) {
        // Reached for thrown values that do not derive from std::exception, such as an int or a
        // string literal.
        return "unknown error";
    }
}

}  // namespace

// Private, so a new error comes from one of the factories below and its message and payload agree.
// The base class keeps its own copy of the description.
ZeziduDodError::ZeziduDodError(Case errorCase, const std::string& description)
    : std::runtime_error(description), case_(errorCase) {}

ZeziduDodError ZeziduDodError::modelNotLoaded(std::string name) {
    ZeziduDodError error(Case::modelNotLoaded, "ZeziduDod model '" + name + "' not loaded. Call initialize() first.");
    error.text_ = std::move(name);
    return error;
}

ZeziduDodError ZeziduDodError::downloadFailed(std::string text) {
    ZeziduDodError error(Case::downloadFailed, "ZeziduDod download failed: " + text);
    error.text_ = std::move(text);
    return error;
}

ZeziduDodError ZeziduDodError::vocabMissing(std::filesystem::path location) {
    ZeziduDodError error(Case::vocabMissing, "ZeziduDod vocab.json not found at " + location.string() + ".");
    // The path is kept beside the message so that a handler can use it without cutting it out of
    // the text.
    error.location_ = std::move(location);
    return error;
}

ZeziduDodError ZeziduDodError::vocabParseFailed(std::filesystem::path location, std::string text) {
    ZeziduDodError error(Case::vocabParseFailed,
                         "ZeziduDod vocab.json at " + location.string() + " is malformed: " + text);
    error.location_ = std::move(location);
    error.text_ = std::move(text);
    return error;
}

ZeziduDodError ZeziduDodError::voicePackMissing(std::filesystem::path location) {
    ZeziduDodError error(Case::voicePackMissing, "ZeziduDod voice pack not found at " + location.string() + ".");
    error.location_ = std::move(location);
    return error;
}

ZeziduDodError ZeziduDodError::voiceNotFound(std::string voice, ZeziduDodVariant variant,
                                             std::vector<std::string> available) {
    // rawValue() is turned into a std::string so that it can be joined to the pieces around it
    // with +.
    ZeziduDodError error(Case::voiceNotFound, "ZeziduDod voice '" + voice + "' is not available for the " +
                                                  std::string(variant.rawValue()) + " variant. " +
                                                  "Available: " + tts::detail::joined(available, ", "));
    error.text_ = std::move(voice);
    error.variant_ = variant;
    // The voices stay a list in the order given, so a caller can offer them without splitting the
    // message.
    error.details_ = std::move(available);
    return error;
}

ZeziduDodError ZeziduDodError::invalidVoicePack(std::string text) {
    ZeziduDodError error(Case::invalidVoicePack, "ZeziduDod voice pack is invalid: " + text);
    error.text_ = std::move(text);
    return error;
}

// Only reports; the comparison with the limit is the caller's work. A count of 600 reads "has 600
// characters (max 510)".
ZeziduDodError ZeziduDodError::phonemeSequenceTooLong(long long count) {
    ZeziduDodError error(Case::phonemeSequenceTooLong,
                         "ZeziduDod phoneme sequence has " + std::to_string(count) + " characters (max " +
                             std::to_string(ZeziduDodConstants::maxPhonemeLength) + ").");
    error.count_ = count;
    return error;
}

ZeziduDodError ZeziduDodError::inputProcessingFailed(std::string text) {
    ZeziduDodError error(Case::inputProcessingFailed, "ZeziduDod input processing failed: " + text);
    error.text_ = std::move(text);
    return error;
}

// Unlike the phoneme limit above, the cap is passed in and printed as given: have = 2100 and cap =
// 2000 read "T_a=2100 frames > MAX_FRAMES=2000".
ZeziduDodError ZeziduDodError::acousticFramesExceedCap(long long have, long long cap) {
    ZeziduDodError error(Case::acousticFramesExceedCap, "ZeziduDod PostAlbert produced T_a=" + std::to_string(have) +
                                                            " frames > MAX_FRAMES=" + std::to_string(cap) +
                                                            ". Chunk the input.");
    error.count_ = have;
    error.cap_ = cap;
    return error;
}

ZeziduDodError ZeziduDodError::predictionFailed(std::string stage, std::exception_ptr underlying) {
    // describe() takes the pointer by reference and leaves it usable, so it can still be moved
    // into the error below. A null pointer makes the message end in "unknown error".
    ZeziduDodError error(Case::predictionFailed, "ZeziduDod stage '" + stage + "' failed: " + describe(underlying));
    error.text_ = std::move(stage);
    // Keeping the exception itself lets a handler rethrow it and catch it by its own type, which
    // the text alone would not allow.
    error.underlying_ = std::move(underlying);
    return error;
}

ZeziduDodError ZeziduDodError::unexpectedOutputShape(std::string stage, std::string expected, std::string got) {
    ZeziduDodError error(Case::unexpectedOutputShape, "ZeziduDod stage '" + stage +
                                                          "' returned unexpected shape (expected " + expected +
                                                          ", got " + got + ").");
    error.text_ = std::move(stage);
    // The order is part of the contract: details()[0] is the expected shape and details()[1] the
    // one received.
    error.details_ = {std::move(expected), std::move(got)};
    return error;
}

ZeziduDodError ZeziduDodError::nonFiniteModelOutput(std::string stage, std::string output) {
    ZeziduDodError error(Case::nonFiniteModelOutput,
                         "ZeziduDod stage '" + stage + "' returned non-finite values in '" + output + "'. " +
                             "The model file or the model runtime is faulty (see the speech package's " +
                             "issue tracker).");
    error.text_ = std::move(stage);
    // The same field as for shapes, but with a single entry: the output's name.
    error.details_ = {std::move(output)};
    return error;
}

// ZeziduDodManager::wav() uses this to wrap what the WAV writer throws.
ZeziduDodError ZeziduDodError::audioConversionFailed(std::string text) {
    ZeziduDodError error(Case::audioConversionFailed, "ZeziduDod audio conversion failed: " + text);
    error.text_ = std::move(text);
    return error;
}

}  // namespace aurivox
