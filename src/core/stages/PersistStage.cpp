#include "core/stages/PersistStage.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <system_error>
#include <vector>

#include "core/pipeline/StagedName.h"
#include "core/stages/ClassifyStage.h"
#include "core/stages/FrontMatterQuote.h"
#include "core/stages/FrontMatterReader.h"
#include "core/stages/PersistError.h"
#include "core/stages/SummarizeStage.h"
#include "core/stages/detail/NoteText.h"
#include "platform/foundation/FileCopy.h"
#include "platform/foundation/FileError.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Iso8601.h"
#include "platform/foundation/LocalizedDescription.h"
#include "platform/foundation/ProcessStart.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/Uuid.h"

namespace mirelo {

namespace fs = std::filesystem;
using platform::foundation::FileCopy;
using platform::foundation::FileError;
using platform::foundation::FileIO;
using platform::foundation::Iso8601;
using platform::foundation::Text;
using platform::foundation::Url;
using platform::foundation::Uuid;

namespace {

constexpr std::string_view persistStageOpening = "---\n";
constexpr std::string_view persistStageClosing = "\n---\n";
constexpr std::string_view recordingIDKey = "recording_id";

std::string persistStageReadUtf8(const fs::path& path) {
    std::string text = FileIO::read(path);
    if (!Text::isValidUtf8(text)) throw FileError("read the note as UTF-8 text", path, EILSEQ);
    return text;
}

// Something stands at the path, a dangling link included.
bool occupied(const fs::path& path) {
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

// The recording a filed note belongs to, read from its front matter.
std::optional<Uuid> owner(const fs::path& note) {
    try {
        const auto text = FileIO::readIfExists(note);
        if (!text) return std::nullopt;
        if (const auto id = FrontMatterReader::noteValue(*text, recordingIDKey)) return Uuid::parse(*id);
    } catch (...) {
        // Unreadable (a folder, no permission): it belongs to nobody we know, so it is kept.
    }
    return std::nullopt;
}

bool ownedBy(const fs::path& note, const Uuid& id) { return owner(note) == id; }

// "name-2.ext" for the second candidate; the first candidate is the name itself.
std::string numbered(const std::string& name, int number) {
    if (number <= 1) return name;
    const fs::path path(name);
    const std::string extension = path.extension().string();
    return path.stem().string() + "-" + std::to_string(number) + extension;
}

// A file name (not a path) taken from outside input: one component, nothing that walks.
bool isPlainFileName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

std::string withoutTrailingSlash(std::string_view destination) {
    std::string out(destination);
    if (out.ends_with("/")) out.pop_back();
    return out;
}

// The path with "." and ".." read away and without a trailing separator.
fs::path tidied(const fs::path& path) {
    fs::path out = path.lexically_normal();
    if (!out.has_filename() && out.has_relative_path()) out = out.parent_path();
    return out;
}

// Whether `base`/`destination`, with every symbolic link on the way resolved, is `base`
// itself or lies beneath it.
bool leadsInside(const fs::path& base, std::string_view destination) {
    std::error_code error;
    const fs::path resolvedBase = tidied(fs::weakly_canonical(base, error));
    if (error) return false;
    const fs::path resolved = tidied(fs::weakly_canonical(base / withoutTrailingSlash(destination), error));
    if (error) return false;
    const fs::path relative = resolved.lexically_relative(resolvedBase);
    return !relative.empty() && *relative.begin() != "..";
}

std::vector<std::string_view> components(std::string_view path) {
    std::vector<std::string_view> parts;
    size_t from = 0;
    while (true) {
        const size_t at = path.find('/', from);
        parts.push_back(path.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
        if (at == std::string_view::npos) return parts;
        from = at + 1;
    }
}

bool isOutOfSpace(int error) { return error == ENOSPC || error == EDQUOT; }

// Whether the failure is the file system running out of space (or of the user's quota).
bool outOfSpace(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const fs::filesystem_error& failure) {
        return isOutOfSpace(failure.code().value());
    } catch (const FileError& failure) {
        return isOutOfSpace(failure.errorNumber());
    } catch (...) {
        return false;
    }
}

std::mutex& persistStageFilingTurn() {
    static std::mutex turn;
    return turn;
}

// The files of one filing, each written complete under a hidden name of its own beside its
// place, then all renamed into place together. Until then no name a note, a row or the notes
// index reads is touched; a failure on the way removes everything written and every folder
// made for it.
class StagedFiling {
public:
    ~StagedFiling() { discard(); }

    // Makes the folder and the folders above it that are missing; they go again on failure.
    void makeFolder(const fs::path& folder) {
        std::vector<fs::path> missing;
        for (fs::path at = tidied(folder); !at.empty() && !occupied(at); at = at.parent_path()) {
            missing.push_back(at);
            if (at == at.parent_path()) break;
        }
        fs::create_directories(folder);
        folders_.insert(folders_.end(), missing.begin(), missing.end());  // deepest first
    }

    // A failure names the file the user will see, never its staged name.
    void write(const fs::path& target, std::string_view text) {
        const fs::path staged = stage(target);
        StagedName::writing(staged, target, [&] { FileIO::writeAtomically(staged, text); });
    }

    void copy(const fs::path& source, const fs::path& target) {
        // Copying a file onto itself would remove the only copy before reading it.
        std::error_code error;
        if (fs::equivalent(source, target, error) && !error) return;
        const fs::path staged = stage(target);
        StagedName::writing(staged, target, [&] { FileCopy::make(source, staged); });
    }

    // Renames everything into place in the order staged: the note, staged first, goes last, so
    // it never names audio that is not there yet.
    void place() {
        for (auto entry = files_.rbegin(); entry != files_.rend(); ++entry) {
            const bool replaces = occupied(entry->target);
            std::error_code error;
            fs::rename(entry->staged, entry->target, error);
            if (error) throw fs::filesystem_error("cannot file", entry->target, error);
            entry->placed = true;
            entry->replaced = replaces;
        }
        files_.clear();
        folders_.clear();
    }

private:
    struct File {
        fs::path staged;
        fs::path target;
        bool placed = false;
        bool replaced = false;  // an earlier copy of this recording's own file
    };

    fs::path stage(const fs::path& target) {
        fs::path staged = StagedName::beside(target);
        files_.push_back({staged, target});
        return staged;
    }

    // Everything this filing wrote: its staged files, what it put in place where nothing
    // stood, and the folders it made (those left empty).
    void discard() noexcept {
        std::error_code ignored;
        for (const auto& file : files_) {
            if (!file.placed)
                fs::remove(file.staged, ignored);
            else if (!file.replaced)
                fs::remove(file.target, ignored);
        }
        for (const auto& folder : folders_) fs::remove(folder, ignored);
        files_.clear();
        folders_.clear();
    }

    std::vector<File> files_;
    std::vector<fs::path> folders_;
};

}  // namespace

bool PersistStage::isStagedName(std::string_view name) { return StagedName::is(name); }

void PersistStage::removeStaleStaging(const fs::path& folder, platform::foundation::Date before, const Log& log) {
    std::error_code error;
    fs::directory_iterator entries(folder, error);
    for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
        const fs::path file = entries->path();
        if (!isStagedName(file.filename().string())) continue;
        struct stat info {};
        if (::lstat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        const double changed = static_cast<double>(info.st_mtim.tv_sec) + static_cast<double>(info.st_mtim.tv_nsec) / 1e9;
        if (changed >= before.secondsSince1970()) continue;
        std::error_code removal;
        if (fs::remove(file, removal) && log)
            log("persist: removed " + file.filename().string() + " in " + folder.string() +
                ", left by a filing that did not finish");
    }
}

PersistStage::PersistStage(fs::path knowledgeRoot, std::string stampModel, bool copyAudio,
                           std::optional<fs::path> vaultMirror, Log log, Clock now)
    : knowledgeRoot_(std::move(knowledgeRoot)),
      stampModel_(std::move(stampModel)),
      copyAudio_(copyAudio),
      vaultMirror_(std::move(vaultMirror)),
      log_(std::move(log)),
      now_(now ? std::move(now) : Clock(platform::foundation::Date::now)) {}

PersistStage::PersistStage(const AppConfig& config, bool copyAudio, Log log, Clock now)
    : PersistStage(config.destinations.resolvedRoot(), config.ollama.model, copyAudio,
                   config.destinations.resolvedVaultMirror(), std::move(log), std::move(now)) {}

void PersistStage::log(const std::string& line) const {
    if (log_) log_(line);
}

std::optional<std::string> PersistStage::unsafeDestinationReason(std::string_view destination) {
    if (destination.empty()) return "is empty";
    if (destination.find('\0') != std::string_view::npos) return "holds a NUL character";
    if (destination.starts_with("/")) return "is not a relative path";
    const std::string folders = withoutTrailingSlash(destination);
    for (const std::string_view part : components(folders)) {
        if (part.empty()) return "has an empty path component";
        if (part == "." || part == "..") return "has a \"" + std::string(part) + "\" path component";
    }
    return std::nullopt;
}

std::optional<std::string> PersistStage::destinationRefusal(const fs::path& knowledgeRoot,
                                                            std::string_view destination) {
    if (auto reason = unsafeDestinationReason(destination)) return reason;
    if (!leadsInside(knowledgeRoot, destination)) return "leads outside the knowledge root";
    return std::nullopt;
}

void PersistStage::run(PipelineContext& context, std::stop_token) {
    std::map<std::string, std::string> userInfo = context.userInfo;

    // Where to file: the decision's folder if it is safe, else the fallback folder.
    std::string destination = context.routing ? context.routing->destination : std::string(fallbackDestination);
    bool mirrorInsideVault = true;
    std::optional<std::string> refusal = destinationRefusal(knowledgeRoot_, destination);
    if (!refusal && vaultMirror_ && !leadsInside(*vaultMirror_, destination)) refusal = "leads outside the vault";
    if (refusal) {
        log("persist: destination \"" + FrontMatterQuote::stored(destination) + "\" " + *refusal +
            " \u2014 filing into " + std::string(fallbackDestination));
        destination = fallbackDestination;
        if (!leadsInside(knowledgeRoot_, destination)) throw PersistError::fallbackOutsideKnowledgeRoot(destination);
        if (vaultMirror_ && !leadsInside(*vaultMirror_, destination)) mirrorInsideVault = false;
    }

    const fs::path folder = knowledgeRoot_ / destination;
    if (const auto started = platform::foundation::ProcessStart::time()) removeStaleStaging(folder, *started, log_);
    StagedFiling filing;
    try {
        filing.makeFolder(folder);
    } catch (...) {
        if (outOfSpace(std::current_exception())) throw PersistError::notEnoughSpace(folder.string());
        throw;
    }

    // Names.
    std::optional<std::string> titleSlug;
    if (const auto title = userInfo.find("summaryTitle"); title != userInfo.end())
        titleSlug = context.recording.slug(title->second);
    const Url audioSource = context.archivedAudioURL ? *context.archivedAudioURL : context.recording.audioURL;
    const std::string sourceExtension = audioSource.pathExtension();
    const std::string extension = sourceExtension.empty() ? "m4a" : sourceExtension;
    std::string audioName;
    if (titleSlug) {
        audioName = *titleSlug + "." + extension;
    } else if (const auto slug = userInfo.find("slug"); slug != userInfo.end() && isPlainFileName(slug->second)) {
        audioName = slug->second + "." + extension;
    } else {
        audioName = audioSource.lastPathComponent();
    }
    std::optional<std::string> noteName;
    if (context.transcriptURL) {
        if (titleSlug)
            noteName = *titleSlug + ".md";
        else if (context.recording.isNote)
            // A typed note has no summary and is always "note.md" in its own folder: it is
            // filed under its own title, as a recording is under its summary's.
            noteName = context.recording.slug(context.recording.title) + ".md";
        else
            noteName = context.transcriptURL->lastPathComponent();
    }
    std::optional<std::string> summaryName;
    if (context.summaryURL) summaryName = context.summaryURL->lastPathComponent();

    const bool mirroring = vaultMirror_ && mirrorInsideVault;
    const fs::path mirrorFolder = vaultMirror_ ? *vaultMirror_ / destination : fs::path();

    // The first numbering under which nothing of another recording would be replaced: its
    // own note (by `recording_id`) and the files filed beside that note may be replaced.
    // Filings of this process take their turn from here until their files are in place, so two
    // recordings filed at once under one name never both take the same number.
    std::unique_lock turn(persistStageFilingTurn());
    const Uuid& id = context.recording.id;
    int number = 1;
    for (;; ++number) {
        bool free = true;
        bool ownNote = false;
        if (noteName) {
            const fs::path note = folder / numbered(*noteName, number);
            ownNote = occupied(note) && ownedBy(note, id);
            if (occupied(note) && !ownNote) free = false;
            if (free && mirroring) {
                const fs::path mirror = mirrorFolder / numbered(*noteName, number);
                if (!sameFile(mirror, note) && occupied(mirror) && !ownedBy(mirror, id)) free = false;
            }
        }
        if (free && summaryName && occupied(folder / numbered(*summaryName, number)) && !ownNote) free = false;
        if (free && copyAudio_ && occupied(folder / numbered(audioName, number)) && !ownNote) free = false;
        if (free) break;
    }
    if (number > 1) {
        const std::string& first = noteName ? *noteName : (summaryName ? *summaryName : audioName);
        log("persist: " + first + " in " + destination + " belongs to another recording \u2014 filing as " +
            numbered(first, number));
        if (noteName) noteName = numbered(*noteName, number);
        if (summaryName) summaryName = numbered(*summaryName, number);
        audioName = numbered(audioName, number);
    }
    const fs::path filedAudio = folder / audioName;

    // Note, summary and audio are written complete first and put in place together, so a
    // file system that runs out of space (or any other failure) leaves none of them behind.
    std::vector<Url> finalPaths;
    std::optional<std::string> noteText;
    try {
        if (noteName) {
            const fs::path filedNote = folder / *noteName;
            const std::optional<std::string> routingNote = context.routing ? context.routing->note : std::nullopt;
            const auto by = userInfo.find(ClassifyStage::sortedByKey);
            std::string text = stampFrontmatter(persistStageReadUtf8(context.transcriptURL->path()), destination, routingNote,
                                                by == userInfo.end() ? stampModel_ : by->second);
            text = setFrontmatterKey(text, recordingIDKey, id.string());
            // A device's capture filed under an id of its own keeps the device's id beside it.
            if (const auto& device = context.recording.deviceCaptureID)
                text = setFrontmatterKey(text, "device_capture_id", device->string());
            if (copyAudio_) text = setFrontmatterKey(text, "audio_file", audioName);
            filing.write(filedNote, text);
            finalPaths.push_back(Url::fileURL(filedNote));
            noteText = std::move(text);
        }
        if (summaryName) {
            const fs::path filedSummary = folder / *summaryName;
            filing.copy(context.summaryURL->path(), filedSummary);
            finalPaths.push_back(Url::fileURL(filedSummary));
        }
        if (copyAudio_) {
            filing.copy(audioSource.path(), filedAudio);
            finalPaths.push_back(Url::fileURL(filedAudio));
        }
        filing.place();
    } catch (...) {
        if (outOfSpace(std::current_exception())) throw PersistError::notEnoughSpace(folder.string());
        throw;
    }
    turn.unlock();

    // The mirror follows the filed note; its failure never undoes the filing.
    if (noteName && vaultMirror_) {
        const fs::path filedNote = folder / *noteName;
        const fs::path mirrorNote = mirrorFolder / *noteName;
        if (!mirrorInsideVault) {
            userInfo["vaultMirrorError"] = mirrorOutsideVaultMessage;
        } else if (sameFile(mirrorNote, filedNote)) {
            userInfo["vaultMirrorError"] = sameAsKnowledgeRootMessage;
        } else {
            try {
                fs::create_directories(mirrorFolder);
                std::string mirrorText = *noteText;
                if (copyAudio_) {
                    mirrorText = setFrontmatterKey(mirrorText, "audio_file", "");
                    mirrorText = setFrontmatterKey(mirrorText, "audio_path", filedAudio.string());
                }
                FileIO::writeAtomically(mirrorNote, mirrorText);
            } catch (...) {
                userInfo["vaultMirrorError"] = platform::foundation::localizedDescription(std::current_exception());
            }
        }
    }

    context.finalPaths = std::move(finalPaths);
    context.userInfo = std::move(userInfo);
}

std::string PersistStage::stampFrontmatter(std::string_view text, std::string_view destination,
                                           const std::optional<std::string>& note, const std::string& sortedBy) const {
    std::vector<std::pair<std::string, std::string>> stamps = {
        {"sorted", "true"},
        {"sorted_to", std::string(destination)},
        {"sorted_at", Iso8601::format(now_())},
        {"sorted_by", sortedBy},
    };
    const bool hasNote = note && !note->empty();
    if (hasNote) stamps.emplace_back("sorted_note", FrontMatterQuote::quoted(*note));

    if (const auto parts = FrontMatterReader::split(text)) {
        // Upserted, so a note sorted again keeps one set of stamps: this sort's.
        std::string frontmatter(parts->block);
        for (const auto& [key, value] : stamps) frontmatter = SummarizeStage::upsert(frontmatter, key, value);
        if (!hasNote) {
            std::vector<std::string> lines = detail::splitLines(frontmatter);
            std::erase_if(lines, [](const std::string& line) { return line.starts_with("sorted_note:"); });
            frontmatter = detail::joinLines(lines);
        }
        return std::string(persistStageOpening) + frontmatter + std::string(persistStageClosing) + std::string(parts->body);
    }
    std::vector<std::string> lines;
    for (const auto& [key, value] : stamps) lines.push_back(key + ": " + value);
    return std::string(persistStageOpening) + detail::joinLines(lines) + std::string(persistStageClosing) + std::string(text);
}

std::string PersistStage::setFrontmatterKey(std::string_view text, std::string_view key, std::string_view value) {
    if (!text.starts_with(persistStageOpening)) return std::string(text);
    const auto split = SummarizeStage::splitFrontmatter(text);
    return std::string(persistStageOpening) + SummarizeStage::upsert(split.frontmatter, key, value) + "\n---\n\n" + split.body +
           "\n";
}

bool PersistStage::sameFile(const fs::path& a, const fs::path& b) {
    struct stat first {};
    struct stat second {};
    if (::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0)
        return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    const auto standardised = [](const fs::path& path) {
        std::string text = path.lexically_normal().string();
        while (text.size() > 1 && text.ends_with("/")) text.pop_back();
        return Text::caseFolded(text);
    };
    return standardised(a) == standardised(b);
}

}  // namespace mirelo
