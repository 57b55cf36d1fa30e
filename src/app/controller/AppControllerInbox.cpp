// The device inbox: captures recorded elsewhere, imported as recordings.
#include <sys/stat.h>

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

// The capture as it stands in the inbox: its id and its audio file's size and time, so a
// refusal is remembered for this very file and a replaced file is looked at afresh.
std::string fingerprint(const DeviceInbox::Pending& pending) {
    struct stat info {};
    if (::stat(pending.audio.c_str(), &info) != 0) return {};
    return pending.capture.id.string() + " " + std::to_string(info.st_size) + " " + std::to_string(info.st_mtim.tv_sec) +
           "." + std::to_string(info.st_mtim.tv_nsec);
}

// Removes what an import made of a capture it then refused: the copy, and its folder when it
// made the folder (a folder of that name that was there keeps its files).
void undoCopy(const fs::path& copy, bool madeFolder) {
    std::error_code ignored;
    fs::remove(copy, ignored);
    if (madeFolder) fs::remove(copy.parent_path(), ignored);
}

}  // namespace

void AppController::ingest(std::vector<DeviceInbox::Pending> captures) {
    const fs::path capturesDir = supportDir_ / "captures";
    // Refused captures are named once, not at every look nor at every launch: a refusal is
    // remembered until the file changes.
    std::vector<std::string> remembered = defaults_.stringArray(refusedInboxKey).value_or(std::vector<std::string>{});
    const std::size_t rememberedBefore = remembered.size();
    std::vector<std::string> refusals;
    const auto refuse = [&](const DeviceInbox::Pending& pending, const std::string& why) {
        log("device inbox: couldn't import " + pending.capture.audioFilename + " \u2014 " + why);
        refusals.push_back(pending.capture.audioFilename + " (" + why + ")");
        if (deviceWatcher_) deviceWatcher_->seen.insert(pending.capture.id);
        if (const std::string file = fingerprint(pending); !file.empty()) remembered.push_back(file);
    };
    for (const auto& pending : captures) {
        const DeviceCapture& capture = pending.capture;
        const std::string id = capture.id.string();
        if (const std::string file = fingerprint(pending);
            !file.empty() && std::find(remembered.begin(), remembered.end(), file) != remembered.end()) {
            if (deviceWatcher_) deviceWatcher_->seen.insert(capture.id);
            continue;
        }

        // The copy is named after the capture, so nothing the sidecar says can reach another
        // file of the captures folder.
        const std::string extension = lowerExtension(pending.audio);
        if (std::find(readableExtensions.begin(), readableExtensions.end(), extension) == readableExtensions.end()) {
            refuse(pending, "not an audio file Mirelo reads");
            continue;
        }
        const fs::path folder = capturesDir / id;
        const fs::path copy = folder / (id + "." + extension);
        std::error_code absent;
        const bool madeFolder = !fs::exists(fs::symlink_status(folder, absent));
        try {
            fs::create_directories(folder);
            if (fs::symlink_status(copy).type() != fs::file_type::not_found) fs::remove(copy);
            fs::copy_file(pending.audio, copy);
        } catch (...) {
            log("device inbox: couldn't import " + capture.audioFilename + " \u2014 " + describe(std::current_exception()));
            continue;
        }
        // The copy is what the run reads, so the copy is what is checked. Audio whose header
        // declares a rate no recording has stays in the inbox, and the user is told why.
        if (auto why = implausibleRate(copy)) {
            undoCopy(copy, madeFolder);
            // The copy is that file; it is named as the user knows it.
            const std::string copyName = "\"" + copy.filename().string() + "\"";
            for (auto at = why->find(copyName); at != std::string::npos; at = why->find(copyName, at + 1))
                why->replace(at, copyName.size(), "\"" + capture.audioFilename + "\"");
            refuse(pending, *why);
            continue;
        }
        std::erase_if(remembered, [&](const std::string& file) { return file.starts_with(id + " "); });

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
    if (remembered.size() != rememberedBefore || !refusals.empty()) {
        try {
            defaults_.setStringArray(refusedInboxKey, remembered);
        } catch (const std::exception&) {
            // Not remembered: the next launch names them again.
        }
    }
    if (refusals.size() == 1) setLastError("Couldn't import " + refusals.front() + ".");
    if (refusals.size() > 1) {
        std::string named;
        for (const auto& refusal : refusals) named += (named.empty() ? "" : "; ") + refusal;
        setLastError("Couldn't import " + std::to_string(refusals.size()) + " files of the device inbox: " + named + ".");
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
