// The device inbox: captures recorded elsewhere, imported as recordings.
#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "app/controller/AppController.h"
#include "platform/avfoundation/AVAudioFile.h"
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

// Why the copy is refused: what the reader says when it cannot open it as audio (not audio at
// all, or a header declaring a rate no recording has); none when it opens.
std::optional<std::string> unreadableAudio(const fs::path& copy) {
    try {
        platform::avfoundation::AVAudioFile::forReading(Url::fileURL(copy));
    } catch (const std::exception& error) {
        return std::string(error.what());
    }
    return std::nullopt;
}

// `text` with every mention of the copy (its path, or its name) given as the user named the file.
std::string namedAsTheUserNamedIt(std::string text, const fs::path& copy, const std::string& userName) {
    for (const std::string& mention : {copy.string(), copy.filename().string()})
        for (auto at = text.find(mention); at != std::string::npos; at = text.find(mention, at + userName.size()))
            text.replace(at, mention.size(), userName);
    return text;
}

// Removes what an import made of a capture it then refused: the copy, and its folder when it
// made the folder (a folder of that name that was there keeps its files).
void undoCopy(const fs::path& copy, bool madeFolder) {
    std::error_code ignored;
    fs::remove(copy, ignored);
    if (madeFolder) fs::remove(copy.parent_path(), ignored);
}

}  // namespace

void AppController::ingest(std::vector<DeviceInbox::Pending> captures, std::vector<DeviceInbox::Refusal> refused) {
    const fs::path capturesDir = supportDir_ / "captures";
    // Refused files are named once, not at every look nor at every launch: a refusal is
    // remembered until the file changes.
    std::vector<std::string> refusals;
    const auto refuse = [&](const DeviceInbox::Refusal& refusal) {
        const std::string fingerprint = DeviceInboxRefusals::fingerprint(refusal.file, refusal.capture);
        if (inboxRefusals_.remembers(fingerprint)) return;
        log("device inbox: couldn't import " + refusal.name + " \u2014 " + refusal.reason);
        refusals.push_back(refusal.name + " (" + refusal.reason + ")");
        inboxRefusals_.remember(fingerprint);
    };
    for (const auto& refusal : refused) refuse(refusal);
    for (const auto& pending : captures) {
        const DeviceCapture& capture = pending.capture;
        const std::string id = capture.id.string();
        // The name the user gave the file, on one line.
        const std::string userName = DeviceInbox::displayName(capture.audioFilename);
        const auto refusal = [&](std::string why) {
            return DeviceInbox::Refusal{userName, std::move(why), pending.audio, capture.id};
        };
        if (inboxRefusals_.remembers(DeviceInboxRefusals::fingerprint(pending.audio, capture.id))) continue;

        // The copy is named after the capture, so nothing the sidecar says can reach another
        // file of the captures folder.
        const std::string extension = lowerExtension(pending.audio);
        if (std::find(readableExtensions.begin(), readableExtensions.end(), extension) == readableExtensions.end()) {
            refuse(refusal("not an audio file Mirelo reads"));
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
            log("device inbox: couldn't import " + userName + " \u2014 " +
                namedAsTheUserNamedIt(describe(std::current_exception()), copy, userName));
            continue;
        }
        // The copy is what the run reads, so the copy is what is checked. A file the reader
        // cannot open as audio (text named .wav, a header declaring a rate no recording has)
        // stays in the inbox, and the user is told why, of the file as they named it.
        if (auto why = unreadableAudio(copy)) {
            undoCopy(copy, madeFolder);
            refuse(refusal(namedAsTheUserNamedIt(*why, copy, userName)));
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
        log("device inbox: importing " + userName + " from " + capture.deviceName);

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
        log("device inbox: imported but couldn't archive " + DeviceInbox::displayName(capture.audio.filename().string()) +
            " \u2014 " + describe(std::current_exception()));
    }
}

}  // namespace mirelo
