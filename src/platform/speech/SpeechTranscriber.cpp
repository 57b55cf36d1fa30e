/*
 * Ties a recognizer backend to one locale and its reporting options, and picks that locale from
 * the backend's own list, which is asked anew on each lookup.
 */
#include "platform/speech/SpeechTranscriber.h"

namespace platform::speech {

SpeechTranscriber::SpeechTranscriber(std::shared_ptr<RecognizerBackend> backend, Locale locale,
                                     ReportingOptions reportingOptions)
    : backend_(std::move(backend)), locale_(std::move(locale)), reportingOptions_(std::move(reportingOptions)) {}

// The first match in the backend's order wins, and the backend's own Locale is returned, not the
// caller's.
std::optional<Locale> SpeechTranscriber::supportedLocale(const RecognizerBackend& backend, const Locale& equivalentTo) {
    for (const Locale& locale : backend.supportedLocales())
        if (locale.isEquivalent(equivalentTo)) return locale;
    return std::nullopt;
}

std::vector<Locale> SpeechTranscriber::supportedLocales(const RecognizerBackend& backend) {
    return backend.supportedLocales();
}

std::optional<Locale> SpeechTranscriber::localeFor(const RecognizerBackend& backend, const Locale& userLocale) {
    if (auto locale = supportedLocale(backend, userLocale)) return locale;
    const auto supported = supportedLocales(backend);
    // Must precede front(), which is undefined on an empty vector.
    if (supported.empty()) return std::nullopt;
    return supported.front();
}

}  // namespace platform::speech
