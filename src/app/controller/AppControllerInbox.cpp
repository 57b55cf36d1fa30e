// The device inbox: captures recorded elsewhere, imported as recordings.
#include <algorithm>
#include <array>
#include <string_view>

#include "app/controller/AppController.h"
#include "platform/avfoundation/AVAudioFile.h"
#include "platform/avfoundation/AVFoundationError.h"
#include "platform/foundation/DateFormatter.h"

namespace mirelo {

namespace fs = std::filesystem;
using platform::foundation::DateFormatter;
using platform::foundation::Url;

namespace {

// The audio formats the pipeline reads; a copy keeps one of these extensions, lower-cased.
constexpr std::array<std::string_view, 10> readableExtensions = {"m4a", "caf", "wav", "aif", "aiff",
                                                                "mp3", "aac", "flac", "ogg", "opus"};

std::string lowerExtension(const fs::path& file) {
    std::string extension = file.extension().string();
    if (!extension.empty()) extension.erase(0, 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    return extension;
}

// Why the audio is refused when its declared rate is out of the span real recordings have (the
// reader refuses to open it); none when it opens or cannot be opened for another reason (the
// copy and the run report that).
std::optional<std::string> implausibleRate(const fs::path& audio) {
    try {
        platform::avfoundation::AVAudioFile::forReading(Url::fileURL(audio));
    } catch (const platform::avfoundation::AVFoundationError& error) {
        if (error.code() == platform::avfoundation::AVFoundationError::Code::implausibleSampleRate)
            return std::string(error.what());
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

}  // namespace

void AppController::ingest(std::vector<DeviceInbox::Pending> captures) {
    const fs::path capturesDir = supportDir_ / "captures";
    for (const auto& pending : captures) {
        const DeviceCapture& capture = pending.capture;
        const std::string id = capture.id.string();

        // The copy is named after the capture, so nothing the sidecar says can reach another
        // file of the captures folder.
        const std::string extension = lowerExtension(pending.audio);
        if (std::find(readableExtensions.begin(), readableExtensions.end(), extension) == readableExtensions.end()) {
            log("device inbox: couldn't import " + capture.audioFilename + " \u2014 not an audio file Mirelo reads");
            continue;
        }
        // Audio whose header declares a rate no recording has stays in the inbox, and the user
        // is told why (it is not offered again in this run).
        if (const auto why = implausibleRate(pending.audio)) {
            log("device inbox: couldn't import " + capture.audioFilename + " \u2014 " + *why);
            setLastError("Couldn't import " + capture.audioFilename + ": " + *why);
            if (deviceWatcher_) deviceWatcher_->seen.insert(capture.id);
            continue;
        }
        const fs::path folder = capturesDir / id;
        const fs::path copy = folder / (id + "." + extension);
        try {
            fs::create_directories(folder);
            if (fs::symlink_status(copy).type() != fs::file_type::not_found) fs::remove(copy);
            fs::copy_file(pending.audio, copy);
        } catch (...) {
            log("device inbox: couldn't import " + capture.audioFilename + " \u2014 " + describe(std::current_exception()));
            continue;
        }

        const std::string title =
            capture.titleHint ? *capture.titleHint
                              : capture.deviceName + " \u2014 " +
                                    DateFormatter::format(capture.startedAt, DateFormatter::Style::mediumStyle,
                                                          DateFormatter::Style::shortStyle,
                                                          DateFormatter::userLocale(*options_.environment));
        const auto endedAt = capture.startedAt.adding(capture.duration);

        RecordingRecord row;
        row.id = capture.id;
        row.title = title;
        row.recordedAt = capture.startedAt;
        row.endedAt = endedAt;
        row.isCall = false;
        row.status = RecordingRecord::Status::processing;
        row.captureDir = folder.string();
        row.audioPath = copy.string();
        history_.upsert(row);

        if (capture.sessionID)
            sessions_->rememberRemote(RemoteSession::Item{capture.id, *capture.sessionID, capture.sessionLabel,
                                                          capture.startedAt, capture.duration});
        log("device inbox: importing " + capture.audioFilename + " from " + capture.deviceName);

        Recording recording;
        recording.id = platform::foundation::Uuid::random();
        recording.audioURL = Url::fileURL(copy);
        recording.startedAt = capture.startedAt;
        recording.endedAt = endedAt;
        recording.title = title;
        recording.isNote = false;
        runPipeline(std::move(recording), capture.id, std::nullopt, 0);

        if (deviceWatcher_) deviceWatcher_->seen.insert(capture.id);
        archiveIngested(pending);
    }
    refreshRecents();
    MainThread::post(this, [this] { reconcileRemoteSessions(); });
}

void AppController::archiveIngested(const DeviceInbox::Pending& capture) {
    const auto root = config_.destinations.resolvedDeviceInbox();
    if (!root) return;
    const fs::path processed = DeviceInbox::processed(*root);
    try {
        fs::create_directories(processed);
        for (const fs::path& file : {capture.audio, capture.sidecar}) {
            const fs::path target = processed / file.filename();
            std::error_code ignored;
            fs::remove(target, ignored);
            fs::rename(file, target);
        }
    } catch (...) {
        log("device inbox: imported but couldn't archive " + capture.audio.filename().string() + " \u2014 " +
            describe(std::current_exception()));
    }
}

}  // namespace mirelo
