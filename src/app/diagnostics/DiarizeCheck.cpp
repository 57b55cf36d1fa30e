/*
 * Runs two steps over one audio file and prints each result as it comes: speaker spans first, then
 * transcribed segments matched to those spans and merged into turns. The spans are the only result
 * handed from the first step to the second. Each step catches its own exceptions and prints them
 * as a line, and only the outcome of the first reaches the returned status.
 */
#include "app/diagnostics/DiarizeCheck.h"

#include <exception>

#include "app/diagnostics/detail/CheckText.h"
#include "core/audio/SpeakerTurns.h"
#include "engine/stages/SpeechTranscriberEngine.h"
#include "platform/foundation/CountText.h"
#include "platform/foundation/LocalizedDescription.h"

namespace mirelo {

using detail::CheckText;

bool DiarizeCheck::roomMode(const platform::foundation::Environment& environment) {
    // An unset variable holds no value, which compares unequal to "1", so room mode is then off.
    return environment.value("MIRELO_ROOM") == "1";
}

std::optional<float> DiarizeCheck::clusteringThreshold(const platform::foundation::Environment& environment) {
    return CheckText::clusteringThreshold(environment);
}

DiarizeCheck::Diarize DiarizeCheck::standardDiarize() {
    return [](const AurivoxDiarizer& diarizer, const std::filesystem::path& track) {
        return diarizer.diarize(track, std::nullopt, {});
    };
}

int DiarizeCheck::perform(const std::string& path) { return perform(path, Options{}); }

int DiarizeCheck::perform(const std::string& path, Options options) {
    // The caller's Options must hold a non-null output and environment, as both are dereferenced
    // here without a check.
    std::ostream& out = *options.out;
    const auto& env = *options.environment;
    // Flushed line by line so that the progress lines show before the slow work they announce.
    const auto line = [&out](const std::string& text) { out << text << '\n' << std::flush; };

    const std::filesystem::path file = CheckText::fileAt(path, env);
    line("Mirelo diarize-check — " + CheckText::fileName(file));
    // Keeps exists() from throwing; a path that cannot be checked is reported as missing and ends
    // with status 1.
    std::error_code ignored;
    if (!std::filesystem::exists(file, ignored)) {
        line("✗ no such file");
        return 1;
    }
    line("• diarizing (first run downloads the speech models) …");
    const bool room = roomMode(env);
    const std::optional<float> threshold = clusteringThreshold(env);
    // The threshold is printed in room mode only, though the diarizer is given it in either mode.
    if (room) line("• room mode, sensitivity " + CheckText::sensitivity(threshold));

    // Declared outside the try because the transcription step reads it too; after a failure it is
    // still empty.
    std::vector<SpeakerSpan> spans;
    bool diarizationFailed = false;
    try {
        // Built inside the try, so an exception from the constructor is handled like one from the
        // diarization itself.
        const AurivoxDiarizer diarizer(false, matchThreshold, threshold, room);
        // Renumbered once, before any use, so the labels listed here and the speakers of the turns
        // below come from the same spans.
        spans = SpeakerTurns::renumber(options.diarize(diarizer, file).spans);
    } catch (...) {
        line("⚠ diarization unavailable: " + platform::foundation::localizedDescription(std::current_exception()));
        line("  (attribution degrades to a single 'Others' voice until the models download)");
        diarizationFailed = true;
    }
    if (!diarizationFailed) {
        const std::vector<std::string> labels = CheckText::sortedLabels(spans);
        line("✓ " + platform::foundation::countText(static_cast<std::int64_t>(spans.size()), "span", "spans") + ", " +
             platform::foundation::countText(static_cast<std::int64_t>(labels.size()), "speaker", "speakers") + ": " +
             CheckText::joined(labels, ", "));
        // At most spanLines spans are printed and the rest only counted: 15 spans give 12 lines
        // and then a line for the other 3.
        for (std::size_t i = 0; i < spans.size() && i < spanLines; ++i) {
            line(CheckText::formatted("  %7.1fs – %7.1fs  %s", spans[i].start, spans[i].end, spans[i].speaker.c_str()));
        }
        if (spans.size() > spanLines) line(CheckText::moreLine(spans.size() - spanLines));
    }

    if (options.recognizerAvailable()) {
        line("• transcribing with timestamps …");
        try {
            // The default engine is made only when none was supplied, and inside the try, so a
            // failure to create it is printed as a transcription failure.
            const std::shared_ptr<const Transcriber> transcriber =
                options.transcriber ? options.transcriber : std::make_shared<SpeechTranscriberEngine>();
            const std::vector<TranscribedSegment> segments = transcriber->transcribeSegments(file, "", {});
            const std::vector<SpeakerTurn> turns =
                SpeakerTurns::turns(SpeakerTurns::assign(segments, spans, fallbackSpeaker), maxTurnCharacters);
            line("✓ " + platform::foundation::countText(static_cast<std::int64_t>(segments.size()), "segment", "segments") + " → " +
                 platform::foundation::countText(static_cast<std::int64_t>(turns.size()), "attributed turn", "attributed turns") + ":");
            // The heading above counts all turns while at most turnLines are listed, so 20 turns
            // show 8 lines under a count of 20.
            for (std::size_t i = 0; i < turns.size() && i < turnLines; ++i) {
                line("  " + turns[i].speaker + ": " + CheckText::cut(turns[i].text, turnCharacters));
            }
        } catch (...) {
            line("⚠ transcription failed (" + platform::foundation::localizedDescription(std::current_exception()) + ")");
        }
    }
    // Status 3 is held back until here so that the transcription still runs after a failed
    // diarization.
    return diarizationFailed ? 3 : 0;
}

}  // namespace mirelo
