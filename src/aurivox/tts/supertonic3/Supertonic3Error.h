#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace aurivox {

// Every failure of the Supertonic-3 engine but the file system's error when the default cache
// folder cannot be made. what() (and errorDescription()) is the user-facing text; the payloads
// stay readable. Integer lists are written "[1, 50, 256]".
class Supertonic3Error : public std::runtime_error {
public:
    enum class Case {
        modelFileNotFound,
        corruptedModel,
        downloadFailed,
        unsupportedLanguage,
        voiceStyleLoadFailed,
        voiceStyleShapeMismatch,
        unicodeIndexerLoadFailed,
        configLoadFailed,
        textTooLong,
        inferenceFailed,
        invalidTensorShape,
        notInitialized,
        emptyText,
    };

    // "Supertonic3 model file not found: <name>"
    static Supertonic3Error modelFileNotFound(std::string name);
    // "Supertonic3 model appears corrupted: <name> (<underlying>)"
    static Supertonic3Error corruptedModel(std::string name, std::string underlying);
    // "Supertonic3 download failed: <text>"
    static Supertonic3Error downloadFailed(std::string text);
    // "Supertonic3 unsupported language '<code>'. Available: en, ko, ja, …, na"
    static Supertonic3Error unsupportedLanguage(std::string code);
    // "Supertonic3 voice style load failed at <path>: <underlying>"
    static Supertonic3Error voiceStyleLoadFailed(std::string path, std::string underlying);
    // "Supertonic3 voice style <component> shape mismatch: expected <expected>, got <got>"
    static Supertonic3Error voiceStyleShapeMismatch(std::string component, std::vector<std::int64_t> expected,
                                                    std::vector<std::int64_t> got);
    // "Supertonic3 unicode_indexer.json load failed: <text>"
    static Supertonic3Error unicodeIndexerLoadFailed(std::string text);
    // "Supertonic3 tts.json load failed: <text>"
    static Supertonic3Error configLoadFailed(std::string text);
    // "Supertonic3 input chunk has <charCount> chars; max chunk length is <maxLength>."
    static Supertonic3Error textTooLong(std::int64_t charCount, std::int64_t maxLength);
    // "Supertonic3 <stage> inference failed: <underlying>"
    static Supertonic3Error inferenceFailed(std::string stage, std::string underlying);
    // "Supertonic3 <stage> tensor shape mismatch: expected <expected>, got <got>"
    static Supertonic3Error invalidTensorShape(std::string stage, std::string expected, std::string got);
    // "Supertonic3 manager has not been initialized. Call initialize() first."
    static Supertonic3Error notInitialized();
    // "Supertonic3 received empty text after normalization."
    static Supertonic3Error emptyText();

    // "[1, 50, 256]"; "[]" for none.
    static std::string listText(const std::vector<std::int64_t>& values);

    Case errorCase() const { return case_; }
    std::string errorDescription() const { return what(); }

    // The first payload text: the file name, text, language code, path, component or stage;
    // empty for the cases without one.
    const std::string& text() const { return text_; }
    // corruptedModel's, voiceStyleLoadFailed's and inferenceFailed's underlying text.
    const std::string& underlying() const { return underlying_; }
    // invalidTensorShape's expected and got texts.
    const std::string& expectedText() const { return expectedText_; }
    const std::string& gotText() const { return gotText_; }
    // voiceStyleShapeMismatch's dims.
    const std::vector<std::int64_t>& expectedDims() const { return expectedDims_; }
    const std::vector<std::int64_t>& gotDims() const { return gotDims_; }
    // textTooLong's counts.
    std::int64_t charCount() const { return charCount_; }
    std::int64_t maxLength() const { return maxLength_; }

private:
    Supertonic3Error(Case errorCase, const std::string& description);

    Case case_;
    std::string text_;
    std::string underlying_;
    std::string expectedText_;
    std::string gotText_;
    std::vector<std::int64_t> expectedDims_;
    std::vector<std::int64_t> gotDims_;
    std::int64_t charCount_ = 0;
    std::int64_t maxLength_ = 0;
};

}  // namespace aurivox
