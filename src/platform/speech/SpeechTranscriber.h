#pragma once

#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "platform/speech/Locale.h"
#include "platform/speech/RecognizerBackend.h"
#include "platform/speech/TranscriptionResults.h"

namespace platform::speech {

// The recognizer module of an analysis: one locale, which results it reports, and the sequence
// of its results. The platform's transcription and attribute options have no counterpart in
// this recognizer, so only the reporting options exist. Hand it to one SpeechAnalyzer; read
// its results on another thread while the analyzer runs.
class SpeechTranscriber {
public:
    enum class ReportingOption {
        volatileResults = 1,  // also report the words still being revised
    };
    using ReportingOptions = std::set<ReportingOption>;

    SpeechTranscriber(std::shared_ptr<RecognizerBackend> backend, Locale locale, ReportingOptions reportingOptions = {});

    // The supported locale equivalent to `locale` (same language and region), or none.
    static std::optional<Locale> supportedLocale(const RecognizerBackend& backend, const Locale& equivalentTo);
    static std::vector<Locale> supportedLocales(const RecognizerBackend& backend);
    // The locale a transcription of the user's speech uses: the supported locale equivalent to
    // the user's, else the first supported one; none when nothing is supported.
    static std::optional<Locale> localeFor(const RecognizerBackend& backend, const Locale& userLocale);

    const Locale& locale() const { return locale_; }
    const ReportingOptions& reportingOptions() const { return reportingOptions_; }
    bool reportsVolatileResults() const { return reportingOptions_.contains(ReportingOption::volatileResults); }
    const std::shared_ptr<RecognizerBackend>& backend() const { return backend_; }

    // The results sequence; ends when the analyzer finishes.
    const TranscriptionResults& results() const { return results_; }

private:
    std::shared_ptr<RecognizerBackend> backend_;
    Locale locale_;
    ReportingOptions reportingOptions_;
    TranscriptionResults results_;
};

}  // namespace platform::speech
