#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

#include "core/config/AppConfig.h"
#include "core/pipeline/PipelineContext.h"
#include "core/pipeline/PipelineStage.h"
#include "platform/foundation/Date.h"

namespace mirelo {

// The built-in persist stage, the last of a run: files the note into
// <knowledgeRoot>/<destination>/ (named after the summary title when there is one, a typed
// note after its own title) with
// front-matter lines saying where, when and by what it was sorted, copies a separate summary
// file and the audio beside it, and mirrors the note into a note vault when one is configured.
// Sets `finalPaths` to the filed note, summary and audio, in that order, once all are filed.
//
// The files are written complete under hidden names beside their places and renamed into place
// only when every one of them is; a failure removes what was written (and the folders made for
// it), so no note is left without its audio and no partial file is left at all. A file system
// that runs out of space (or of the user's quota) fails with PersistError::notEnoughSpace.
//
// Before anything is filed the destination is checked, whoever chose it (routing script,
// chat model, external stage, session, routing.json): it must be relative, with no empty, "."
// or ".." component, and lead to a folder inside the knowledge root, and its mirror to a folder
// inside the vault. A destination that fails is logged and replaced by "mirelo/".
//
// Filing never replaces another recording's files: the filed note carries `recording_id`,
// and when a name is taken by something that is not this recording's own note (and the files
// filed with it), "-2", "-3", ... is added to the new names. Filing the same recording again
// replaces its own files.
//
// The mirror never endangers the filed copy: a vault that is the knowledge root itself, a
// link to it or the same folder in another letter case is skipped ("vaultMirrorError"), and
// a failed mirror only sets "vaultMirrorError"; neither fails the stage.
//
// `run` does its file work on the worker thread it is called on; nothing is shared between
// runs. The log callback may be called from that thread.
class PersistStage final : public PipelineStage {
public:
    using Log = std::function<void(const std::string& line)>;
    using Clock = std::function<platform::foundation::Date()>;

    // The folder used without a routing decision and in place of a refused destination.
    static constexpr std::string_view fallbackDestination = "mirelo/";
    static constexpr std::string_view sameAsKnowledgeRootMessage =
        "vault resolves to the knowledge root \u2014 skipped so the filed copy stays intact";
    static constexpr std::string_view mirrorOutsideVaultMessage =
        "the mirror folder leads outside the vault \u2014 skipped so nothing is written elsewhere";

    // `knowledgeRoot` and `vaultMirror` are already tilde-expanded; `now` gives "sorted_at".
    // Before it files into a folder, the stage removes the staged files that a filing of an
    // earlier process left there (see removeStaleStaging).
    PersistStage(std::filesystem::path knowledgeRoot, std::string stampModel, bool copyAudio,
                 std::optional<std::filesystem::path> vaultMirror, Log log = {},
                 Clock now = platform::foundation::Date::now);
    // The settings' knowledge root and resolved vault mirror, and the local model server's
    // model name as `stampModel`.
    PersistStage(const AppConfig& config, bool copyAudio, Log log = {}, Clock now = platform::foundation::Date::now);

    StageID id() const override { return StageID::persist; }
    const std::filesystem::path& knowledgeRoot() const { return knowledgeRoot_; }
    const std::string& stampModel() const { return stampModel_; }
    bool copyAudio() const { return copyAudio_; }
    const std::optional<std::filesystem::path>& vaultMirror() const { return vaultMirror_; }

    // Throws the file system's errors (folder, note, summary file, audio) and PersistError;
    // after a throw `finalPaths` is unchanged, files filed before the failure stay.
    void run(PipelineContext& context, std::stop_token stop) override;

    // The note with the key's front-matter line replaced or added, one empty line after the
    // front matter and exactly one final line feed. A text without front matter is unchanged.
    static std::string setFrontmatterKey(std::string_view text, std::string_view key, std::string_view value);

    // Removes the hidden files staged beside their places (StagedName: ".<name>.filing-<8 hex>",
    // and the temporary file of such a name being written), by a filing or by the audio mixer,
    // that were last changed before `before` (the start of this process: a filing or an export
    // cut short by a crash or kill left them), from `folder` itself, never its subfolders; links
    // and folders of such names stay. Logs each one removed; errors just leave a file where it is.
    static void removeStaleStaging(const std::filesystem::path& folder, platform::foundation::Date before,
                                   const Log& log = {});
    // Whether a file name is a staged one (StagedName::is).
    static bool isStagedName(std::string_view name);

    // Whether two paths denote the same file: by device and inode when both exist, otherwise
    // by their normalised paths compared ignoring letter case.
    static bool sameFile(const std::filesystem::path& a, const std::filesystem::path& b);

    // Why the destination may not be filed into (it is not relative, has an empty, "." or ".."
    // component, or holds a NUL), or nothing when its form is safe. A single trailing "/" is fine.
    static std::optional<std::string> unsafeDestinationReason(std::string_view destination);
    // Why the destination may not be filed into under `knowledgeRoot` (its form, as above, or
    // "leads outside the knowledge root" once symbolic links on the way are resolved), or
    // nothing when it may. `knowledgeRoot` is already tilde-expanded.
    static std::optional<std::string> destinationRefusal(const std::filesystem::path& knowledgeRoot,
                                                         std::string_view destination);

private:
    // The "sorted*" stamps; `sortedBy` names what chose the folder.
    std::string stampFrontmatter(std::string_view text, std::string_view destination,
                                 const std::optional<std::string>& note, const std::string& sortedBy) const;
    void log(const std::string& line) const;

    std::filesystem::path knowledgeRoot_;
    std::string stampModel_;
    bool copyAudio_;
    std::optional<std::filesystem::path> vaultMirror_;
    Log log_;
    Clock now_;
};

}  // namespace mirelo
