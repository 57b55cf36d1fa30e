/*
 * Gives a new recognizer its starting settings and serves the calls that change or read them, from
 * the language prompt to the run counters. The public instance methods take mutex_ for their whole
 * body, while the private helpers rely on the caller already holding it. Setting a language or
 * turning the forced prefix on goes through seedForcedPrefixLogged() to one run of the prediction
 * network, which moves the decoder state and last token to the language's tag. The static
 * functions keep out of the instance state: they tidy text or turn environment variables into
 * settings.
 */
#include "aurivox/asr/parakeet/streaming/nemotron/StreamingNemotronMultilingualAsrManager.h"

#include <array>

#include "aurivox/asr/parakeet/streaming/detail/ModelOutputs.h"
#include "aurivox/shared/LogCategory.h"
#include "aurivox/shared/MLModelConfigurationUtils.h"
#include "aurivox/shared/StringUtils.h"
#include "platform/coreml/MLDictionaryFeatureProvider.h"
#include "platform/foundation/Text.h"

namespace aurivox {

namespace {

using platform::coreml::MLDictionaryFeatureProvider;
using platform::coreml::MLFeatureValue;
using platform::foundation::Text;

}  // namespace

StreamingNemotronMultilingualAsrManager::StreamingNemotronMultilingualAsrManager(
    std::optional<platform::coreml::MLModelConfiguration> configuration)
    : logger_(LogCategory::streamingNemotronMultilingualAsrManager),
      mlConfiguration_(configuration ? *configuration
                                     : MLModelConfigurationUtils::defaultConfiguration(
                                           platform::coreml::MLComputeUnits::cpuAndNeuralEngine)) {
    config_ = NemotronMultilingualStreamingConfig();
    // Both ids are taken from config_, so it has to be assigned first. They replace the zeros the
    // fields are declared with, so decoding starts from the blank token and the default prompt.
    lastToken_ = static_cast<std::int32_t>(config_.blankIdx);
    currentPromptId_ = static_cast<std::int32_t>(config_.defaultPromptId);
}

StreamingNemotronMultilingualAsrManager::~StreamingNemotronMultilingualAsrManager() = default;

void StreamingNemotronMultilingualAsrManager::setPartialCallback(Callback callback) {
    const std::lock_guard lock(mutex_);
    partialCallback_ = std::move(callback);
}

// The prompt id and the language code are stored separately: a code that only maps to the default
// prompt is still kept, and the forced prefix looks up its tag by that code. Both are set before
// seeding, which reads currentLanguageCode_.
void StreamingNemotronMultilingualAsrManager::setLanguage(const std::optional<std::string>& language) {
    const std::lock_guard lock(mutex_);
    const std::int64_t id = config_.promptId(language);
    currentPromptId_ = static_cast<std::int32_t>(id);
    currentLanguageCode_ = language;
    logger_.info("Prompt id set to " + std::to_string(id) + " for language " + language.value_or("auto"));
    if (useForcedPrefix_) seedForcedPrefixLogged();
}

// Leaves currentLanguageCode_ alone, so a forced prefix seeded later still uses the last language
// given to setLanguage().
void StreamingNemotronMultilingualAsrManager::setPromptId(std::int32_t promptId) {
    const std::lock_guard lock(mutex_);
    currentPromptId_ = promptId;
}

std::int64_t StreamingNemotronMultilingualAsrManager::promptId() const {
    const std::lock_guard lock(mutex_);
    return currentPromptId_;
}

std::int32_t StreamingNemotronMultilingualAsrManager::currentPromptIdValue() const {
    const std::lock_guard lock(mutex_);
    return currentPromptId_;
}

void StreamingNemotronMultilingualAsrManager::setForcedPrefix(bool enabled) {
    const std::lock_guard lock(mutex_);
    // The flag must be stored before seeding, because applyForcedPrefixIfNeeded() returns at once
    // while it is false.
    useForcedPrefix_ = enabled;
    logger_.info(std::string("Forced prefix ") + (enabled ? "enabled" : "disabled"));
    if (enabled) seedForcedPrefixLogged();
}

bool StreamingNemotronMultilingualAsrManager::forcedPrefixEnabled() const {
    const std::lock_guard lock(mutex_);
    return useForcedPrefix_;
}

std::optional<std::string> StreamingNemotronMultilingualAsrManager::detectedLanguage() const {
    const std::lock_guard lock(mutex_);
    return firstDetectedLanguage_;
}

// These are the values saved at the last finish, not live ones; before any finish they are zero
// counts and no language.
StreamingNemotronMultilingualAsrManager::DecodeStats StreamingNemotronMultilingualAsrManager::lastDecodeStats() const {
    const std::lock_guard lock(mutex_);
    return {lastFinishTokenCount_, lastFinishDetectedLanguage_, lastFinishProcessedChunks_};
}

void StreamingNemotronMultilingualAsrManager::recordDetectedLanguage(const std::string& language) {
    // The first language wins, so a later tag or a newly seeded prefix does not replace it.
    if (!firstDetectedLanguage_) firstDetectedLanguage_ = language;
}

// Turns a failed model run into a log line, so that the setters calling it do not throw. The
// stream is left as it was, since the state fields are assigned only after the prediction has
// returned.
void StreamingNemotronMultilingualAsrManager::seedForcedPrefixLogged() {
    try {
        applyForcedPrefixIfNeeded();
    } catch (const std::exception& error) {
        logger_.error(std::string("Forced prefix seeding failed: ") + error.what());
    }
}

// Call with mutex_ held: it must not lock again, because std::mutex is not recursive.
void StreamingNemotronMultilingualAsrManager::applyForcedPrefixIfNeeded() {
    // Settings may be made before models are loaded, so a missing piece means a silent return
    // rather than an error. The language and the flag stay stored for a later call.
    if (!useForcedPrefix_ || !currentLanguageCode_ || !tokenizer_ || !decoder_ || !hState_ || !cState_) return;
    const std::string& language = *currentLanguageCode_;
    const std::optional<std::int64_t> tag = tokenizer_->langTagTokenId(language);
    if (!tag) {
        logger_.info("Forced prefix: no lang-tag token for " + language + "; skipping seed");
        return;
    }
    const auto id = static_cast<std::int32_t>(*tag);
    // The tag goes through the prediction network alone: the joint has nothing to choose.
    const auto output = decoder_->prediction(MLDictionaryFeatureProvider({
        {"token", MLFeatureValue(detail::int32Array({1, 1}, id))},
        {"token_length", MLFeatureValue(detail::int32Array({1}, 1))},
        {"h_in", MLFeatureValue(hState_)},
        {"c_in", MLFeatureValue(cState_)},
    }));
    const auto h = detail::outputArray(*output, "h_out");
    const auto c = detail::outputArray(*output, "c_out");
    // Both outputs are checked before either is stored, so hState_ and cState_ always come from
    // the same step.
    if (!h || !c) {
        logger_.warning("Forced prefix: decoder did not return h_out/c_out; skipping");
        return;
    }
    hState_ = h;
    cState_ = c;
    // The last token changes together with the states computed from it; updating only one would
    // pair a state with a token it has not been fed.
    lastToken_ = id;
    recordDetectedLanguage(language);
    logger_.info("Forced prefix: seeded decoder with lang-tag token id " + std::to_string(id) + " for " + language);
}

// For example, " hello world " becomes "Hello world.", while "你好" with "zh-CN" becomes "你好。" and
// "Really?" is returned unchanged.
std::string StreamingNemotronMultilingualAsrManager::tidyTerminalPunctuation(std::string_view text,
                                                                             const std::optional<std::string>& language) {
    const std::string trimmed = Text::trimmed(text);
    if (trimmed.empty()) return std::string(text);
    const std::string first = Text::prefix(trimmed, 1);
    // The rest is cut by the byte length of the original first character, not of its upper-case
    // form, which may differ in length. For "été" the cut is at byte 2, giving "É" followed by
    // "té".
    std::string result = Text::uppercased(first) + trimmed.substr(first.size());
    static constexpr std::array<std::string_view, 7> marks{".", "!", "?", "\u3002", "\uFF01", "\uFF1F", "\u2026"};
    // Compared as a whole character, since several of the marks take more than one byte in UTF-8.
    const std::string last = Text::suffix(trimmed, 1);
    for (const std::string_view mark : marks)
        if (last == mark) return result;
    // A case-sensitive prefix test, so region forms such as "zh-CN" match; without a language the
    // plain full stop is used.
    const bool ideographic = language && (language->starts_with("zh") || language->starts_with("ja"));
    return result + (ideographic ? "\u3002" : ".");
}

// The variable disables the feature, so the answer is inverted: "1" gives false, while "0" or "No"
// gives true.
bool StreamingNemotronMultilingualAsrManager::readBlankRescueEnabled(const platform::foundation::Environment& environment) {
    const std::optional<std::string> value = environment.value("AURIVOX_DISABLE_BLANK_RESCUE");
    if (!value) return true;
    const std::string lowered = Text::lowercased(*value);
    return lowered == "0" || lowered == "false" || lowered == "no";
}

bool StreamingNemotronMultilingualAsrManager::blankRescueEnabled() {
    // A function-local static is initialised once, even with several threads calling, so no lock
    // is needed. Changing the environment afterwards has no effect.
    static const bool enabled = readBlankRescueEnabled(platform::foundation::Environment::process());
    return enabled;
}

float StreamingNemotronMultilingualAsrManager::readRescueRmsThreshold(const platform::foundation::Environment& environment) {
    const std::optional<std::string> value = environment.value("AURIVOX_RESCUE_RMS_THRESHOLD");
    // An unset variable and text that does not parse both end as no value, so they share the
    // default below: "0.01" gives 0.01, "loud" gives 0.0025.
    const std::optional<float> number = value ? StringUtils::decimalFloat(*value) : std::nullopt;
    return number.value_or(0.0025f);
}

float StreamingNemotronMultilingualAsrManager::rescueRmsThreshold() {
    static const float threshold = readRescueRmsThreshold(platform::foundation::Environment::process());
    return threshold;
}

NemotronMultilingualStreamingConfig StreamingNemotronMultilingualAsrManager::config() const {
    const std::lock_guard lock(mutex_);
    return config_;
}

bool StreamingNemotronMultilingualAsrManager::appendTerminalPunctuation() const {
    const std::lock_guard lock(mutex_);
    return appendTerminalPunctuation_;
}

void StreamingNemotronMultilingualAsrManager::setAppendTerminalPunctuation(bool enabled) {
    const std::lock_guard lock(mutex_);
    appendTerminalPunctuation_ = enabled;
}

platform::coreml::MLModelConfiguration StreamingNemotronMultilingualAsrManager::mlConfiguration() const {
    const std::lock_guard lock(mutex_);
    return mlConfiguration_;
}

void StreamingNemotronMultilingualAsrManager::setMlConfiguration(platform::coreml::MLModelConfiguration configuration) {
    const std::lock_guard lock(mutex_);
    // Only stores the value; nothing is reloaded here.
    mlConfiguration_ = configuration;
}

// Pastes an underscore onto the method name to find its field, so prepNanos() returns prepNanos_.
// A new counter needs a field named that way and a header declaration with the same return type.
#define AURIVOX_COUNTER_GETTER(type, name)                                  \
    type StreamingNemotronMultilingualAsrManager::name() const {            \
        const std::lock_guard lock(mutex_);                                 \
        return name##_;                                                     \
    }
// Each getter locks on its own, so two counters read one after the other may straddle a chunk and
// not belong to the same moment.
AURIVOX_COUNTER_GETTER(std::uint64_t, prepNanos)
AURIVOX_COUNTER_GETTER(std::uint64_t, encNanos)
AURIVOX_COUNTER_GETTER(std::uint64_t, decNanos)
AURIVOX_COUNTER_GETTER(std::int64_t, chunkCount)
AURIVOX_COUNTER_GETTER(std::int64_t, vadSkipCount)
AURIVOX_COUNTER_GETTER(std::int64_t, speculativeWindowsTotal)
AURIVOX_COUNTER_GETTER(std::int64_t, speculativeWindowsAllBlank)
AURIVOX_COUNTER_GETTER(std::int64_t, speculativeWindowsHitNonBlank)
AURIVOX_COUNTER_GETTER(std::int64_t, detectedBlankSpanCount)
AURIVOX_COUNTER_GETTER(std::int64_t, blankRescueCount)
#undef AURIVOX_COUNTER_GETTER

}  // namespace aurivox
