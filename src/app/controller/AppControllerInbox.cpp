// The device inbox: captures recorded elsewhere, imported as recordings.
#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "app/controller/AppController.h"
#include "platform/avfoundation/AVAudioFile.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/FileIO.h"

namespace mirelo {

namespace fs = std::filesystem;
using platform::foundation::DateFormatter;
using platform::foundation::FileIO;
using platform::foundation::Url;
using platform::foundation::Uuid;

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

// A capture is filed under the device's id only while no recording and no capture folder has it:
// a second phone, a restored backup or a copy of a memo never replaces what the id names. The
// same bytes under the same id again are the capture imported before, said once, not filed twice.
std::optional<RecordingRecord> AppController::importedBefore(const DeviceInbox::Pending& pending) const {
    const Uuid& id = pending.capture.id;
    for (const RecordingRecord& row : history_.records()) {
        if (row.id != id && row.deviceCaptureID != id) continue;
        if (row.audioPath && FileIO::sameContents(pending.audio, *row.audioPath)) return row;
    }
    return std::nullopt;
}

Uuid AppController::importID(const DeviceInbox::Pending& pending) const {
    const auto free = [&](const Uuid& id) {
        if (history_.record(id)) return false;
        // A capture folder of that name is someone's: a held piece's, or a recording whose row is
        // gone but whose backup stays. Only this capture's own earlier copy may be found there.
        const fs::path folder = capturesDir() / id.string();
        std::error_code error;
        const auto status = fs::symlink_status(folder, error);
        if (status.type() == fs::file_type::not_found) return true;
        if (status.type() != fs::file_type::directory) return false;
        for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
            const fs::path file = it->path();
            const bool ownCopy = file.stem() == id.string() &&
                                 std::find(readableExtensions.begin(), readableExtensions.end(), lowerExtension(file)) !=
                                     readableExtensions.end();
            if (!ownCopy || it->symlink_status().type() != fs::file_type::regular ||
                !FileIO::sameContents(file, pending.audio))
                return false;
        }
        return !error;
    };
    if (free(pending.capture.id)) return pending.capture.id;
    for (;;)
        if (const Uuid fresh = Uuid::random(); free(fresh)) return fresh;
}

void AppController::ingest(std::vector<DeviceInbox::Pending> captures, std::vector<DeviceInbox::Refusal> refused) {
    // Refused files are named once, not at every look nor at every launch: a refusal is
    // remembered until the file changes.
    std::vector<InboxNoticeLine> notice;
    const auto refuse = [&](const DeviceInbox::Refusal& refusal) {
        const std::string fingerprint = DeviceInboxRefusals::fingerprint(refusal.file, refusal.capture);
        if (inboxRefusals_.remembers(fingerprint)) return;
        log("device inbox: couldn't import " + refusal.name + " \u2014 " + refusal.reason);
        notice.push_back({fingerprint, refusal.name + " (" + refusal.reason + ")"});
        inboxRefusals_.remember(fingerprint);
    };
    for (const auto& refusal : refused) refuse(refusal);
    for (std::size_t index = 0; index < captures.size(); ++index) {
        const DeviceInbox::Pending& pending = captures[index];
        const DeviceCapture& capture = pending.capture;
        // The name the user gave the file, on one line.
        const std::string userName = DeviceInbox::displayName(capture.audioFilename);
        const auto refusal = [&](std::string why) {
            return DeviceInbox::Refusal{userName, std::move(why), pending.audio, capture.id};
        };
        // The file as it lies: what a refusal remembers it by, and what the watcher knows it by.
        const std::string fingerprint = DeviceInboxWatcher::identity(pending);
        if (inboxRefusals_.remembers(fingerprint)) continue;
        // Another capture of this look that names the same audio file takes it to Processed.
        const bool audioNamedLater = std::any_of(captures.begin() + static_cast<std::ptrdiff_t>(index) + 1, captures.end(),
                                                 [&](const DeviceInbox::Pending& later) { return later.audio == pending.audio; });

        // The copy is named after the recording, so nothing the sidecar says can reach another
        // file of the captures folder.
        const std::string extension = lowerExtension(pending.audio);
        if (std::find(readableExtensions.begin(), readableExtensions.end(), extension) == readableExtensions.end()) {
            refuse(refusal("not an audio file Mirelo reads"));
            continue;
        }
        // The same capture again (a second copy of one memo, a backup put back): said once, and
        // its files go where the first's went.
        if (const auto before = importedBefore(pending)) {
            log("device inbox: " + userName + " is \u201C" + before->title + "\u201D again, imported before \u2014 " +
                "not imported a second time");
            notice.push_back({fingerprint, userName + " (it is \u201C" + before->title + "\u201D again, imported before)"});
            if (deviceWatcher_ && !fingerprint.empty()) deviceWatcher_->seen.insert(fingerprint);
            inboxRefusals_.remember(fingerprint);
            archiveIngested(pending, !audioNamedLater);
            continue;
        }
        const Uuid recordID = importID(pending);
        const std::string id = recordID.string();
        const fs::path folder = capturesDir() / id;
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
        if (recordID != capture.id)
            log("device inbox: " + userName + " carries the id of another recording (" + capture.id.string() +
                ") \u2014 filed as a recording of its own");

        const std::string title =
            capture.titleHint ? *capture.titleHint
                              : capture.deviceName + " \u2014 " +
                                    DateFormatter::format(capture.startedAt, DateFormatter::Style::mediumStyle,
                                                          DateFormatter::Style::shortStyle,
                                                          DateFormatter::userLocale(*options_.environment));
        // The recording lasts as long as its audio does, whatever the sidecar says of it.
        const std::optional<double> seconds = audioSeconds(Url::fileURL(copy));
        const std::optional<platform::foundation::Date> endedAt =
            seconds ? std::optional(capture.startedAt.adding(*seconds)) : std::nullopt;
        const std::optional<Uuid> deviceID = recordID != capture.id ? std::optional(capture.id) : std::nullopt;

        RecordingRecord row;
        row.id = recordID;
        row.title = title;
        row.recordedAt = capture.startedAt;
        row.endedAt = endedAt;
        row.isCall = false;
        row.status = RecordingRecord::Status::processing;
        row.captureDir = folder.string();
        row.audioPath = copy.string();
        row.deviceCaptureID = deviceID;
        history_.upsert(row);

        if (capture.sessionID)
            sessions_->rememberRemote(RemoteSession::Item{recordID, *capture.sessionID, capture.sessionLabel,
                                                          capture.startedAt, seconds.value_or(0)});
        log("device inbox: importing " + userName + " from " + capture.deviceName);

        Recording recording;
        recording.id = platform::foundation::Uuid::random();
        recording.audioURL = Url::fileURL(copy);
        recording.startedAt = capture.startedAt;
        recording.endedAt = endedAt;
        recording.title = title;
        recording.isNote = false;
        recording.deviceCaptureID = deviceID;
        runPipeline(std::move(recording), recordID, std::nullopt, 0);

        if (deviceWatcher_ && !fingerprint.empty()) deviceWatcher_->seen.insert(fingerprint);
        archiveIngested(pending, !audioNamedLater);
    }
    tellInboxRefusals(std::move(notice));
    refreshRecents();
    MainThread::post(this, [this] { reconcileRemoteSessions(); });
}

void AppController::tellInboxRefusals(std::vector<InboxNoticeLine> fresh) {
    if (fresh.empty()) return;
    // Those said before stand while their files lie in the inbox as they were (the refusals
    // forget a file once it is gone or changed).
    std::erase_if(inboxNotice_, [&](const InboxNoticeLine& line) { return !inboxRefusals_.remembers(line.fingerprint); });
    for (InboxNoticeLine& line : fresh) {
        const bool known = !line.fingerprint.empty() &&
                           std::any_of(inboxNotice_.begin(), inboxNotice_.end(),
                                       [&](const InboxNoticeLine& said) { return said.fingerprint == line.fingerprint; });
        if (!known) inboxNotice_.push_back(std::move(line));
    }
    std::string text;
    if (inboxNotice_.size() == 1) {
        text = "Couldn't import " + inboxNotice_.front().text + ".";
    } else {
        std::string named;
        for (const auto& line : inboxNotice_) named += (named.empty() ? "" : "; ") + line.text;
        text = "Couldn't import " + std::to_string(inboxNotice_.size()) + " files of the device inbox: " + named + ".";
    }
    // The notice replaces the inbox's last one where it stands among others; otherwise it is
    // said as any notice about the user's files is.
    if (lastError_ && inboxNoticeShown_) {
        if (const auto at = lastError_->find(*inboxNoticeShown_); at != std::string::npos) {
            std::string shown = *lastError_;
            shown.replace(at, inboxNoticeShown_->size(), text);
            const bool standing = standingNotice_ == lastError_;
            setLastError(shown);
            if (standing) standingNotice_ = lastError_;
            inboxNoticeShown_ = text;
            return;
        }
    }
    tell(text);
    inboxNoticeShown_ = text;
}

void AppController::archiveIngested(const DeviceInbox::Pending& capture, bool withAudio) {
    const auto root = config_.destinations.resolvedDeviceInbox();
    if (!root) return;
    const fs::path processed = DeviceInbox::processed(*root);
    try {
        fs::create_directories(processed);
        std::vector<fs::path> files;
        if (withAudio) files.push_back(capture.audio);
        files.push_back(capture.sidecar);
        for (const fs::path& file : files) {
            fs::path target = processed / file.filename();
            std::error_code error;
            // Another capture's file of the same name stays; the same bytes again may go.
            for (int number = 2; fs::symlink_status(target, error).type() == fs::file_type::regular &&
                                 !FileIO::sameContents(file, target);
                 ++number)
                target = processed / (file.stem().string() + "-" + std::to_string(number) + file.extension().string());
            if (fs::symlink_status(target, error).type() == fs::file_type::regular) fs::remove(target, error);
            fs::rename(file, target);
        }
    } catch (...) {
        log("device inbox: imported but couldn't archive " + DeviceInbox::displayName(capture.audio.filename().string()) +
            " \u2014 " + describe(std::current_exception()));
    }
}

}  // namespace mirelo
