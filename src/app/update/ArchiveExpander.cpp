/*
 * Unpacks a zip in one forward pass: libarchive's reader yields an entry, its name, type and link
 * target are checked as text, and the disk writer then creates it below the canonical folder. The
 * text checks run before an entry is written. A second pass over the recorded symbolic links runs
 * after the writer is closed, because where a link really leads depends on other links that may
 * come later in the archive. Failures leave as ArchiveError, and the two owning pointers release
 * the libarchive handles on the way out.
 */
#include "app/update/ArchiveExpander.h"

#include <archive.h>
#include <archive_entry.h>
#include <sys/stat.h>

#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "app/update/ArchiveError.h"

namespace mirelo {
namespace {

// Reader and writer handles share the type `archive` but are freed by different libarchive calls,
// so each has its own deleter.
struct ReaderDeleter {
    void operator()(archive* a) const { archive_read_free(a); }
};
struct WriterDeleter {
    void operator()(archive* a) const { archive_write_free(a); }
};

// libarchive may have no text for a failure, hence the null and empty check. The text belongs to
// the handle, so it is copied into the returned string.
std::string reason(archive* a) {
    const char* text = archive_error_string(a);
    return text && *text ? text : "unknown error";
}

// The entry's path split at "/", or none when it may not be written: absolute, or with an
// empty, "." or ".." component (one trailing "/" of a folder aside).
std::optional<std::vector<std::string>> components(std::string path) {
    if (path.empty() || path.front() == '/') return std::nullopt;
    // A lone "/" was refused above, so something remains after this. One slash is dropped, no
    // more: "a//" becomes "a/", whose second component is empty and is refused.
    if (path.back() == '/') path.pop_back();
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part.empty() || part == "." || part == "..") return std::nullopt;
        parts.push_back(std::move(part));
        // A returned list holds at least one component, which linkStaysInside relies on when it
        // steps back from end().
        if (slash == std::string::npos) return parts;
        start = slash + 1;
    }
}

// Whether a symbolic link at `entry` (its components) pointing to `target` stays inside the
// folder, read as written (the links' own resolution is checked once everything is out).
bool linkStaysInside(const std::vector<std::string>& entry, const std::string& target) {
    if (target.empty() || target.front() == '/') return false;
    std::vector<std::string> at(entry.begin(), entry.end() - 1);  // the link's own folder
    std::size_t start = 0;
    // A target ending in "/" brings start to target.size(), where substr still validly gives an
    // empty part, which is skipped.
    while (start <= target.size()) {
        const std::size_t slash = target.find('/', start);
        const std::string part = target.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        // For the entry "a/b/link", `at` starts as {a, b}. The target "../../x" pops both and
        // pushes x, so it stays inside; "../../../x" finds `at` empty at the third ".." and is
        // refused.
        if (part == "..") {
            if (at.empty()) return false;
            at.pop_back();
        } else if (!part.empty() && part != ".") {
            at.push_back(part);
        }
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return true;
}

bool isInside(const std::filesystem::path& path, const std::filesystem::path& folder) {
    // Compared component by component, so a sibling sharing a prefix does not pass: "/ax" against
    // "/a" gives "../ax". The folder itself gives "." and counts as inside.
    const auto relative = path.lexically_relative(folder);
    return !relative.empty() && *relative.begin() != "..";
}

}  // namespace

void ArchiveExpander::expand(const std::filesystem::path& archivePath, const std::filesystem::path& folderPath) {
    std::error_code error;
    // A folder path without links of its own, so "no writing through links" holds for the
    // archive's entries only.
    const auto folder = std::filesystem::canonical(folderPath, error);
    // canonical needs an existing path, so a missing folder ends here, before the archive is
    // opened.
    if (error) throw ArchiveError("The folder " + folderPath.string() + " cannot be used: " + error.message());

    std::unique_ptr<archive, ReaderDeleter> reader(archive_read_new());
    std::unique_ptr<archive, WriterDeleter> writer(archive_write_disk_new());
    if (!reader || !writer) throw ArchiveError("The archive reader could not start");
    archive_read_support_format_zip(reader.get());
    // Entry paths are made absolute further down, so libarchive's flag against absolute paths
    // cannot be among these; components() does that check on the archive's own names instead.
    archive_write_disk_set_options(writer.get(), ARCHIVE_EXTRACT_PERM | ARCHIVE_EXTRACT_TIME |
                                                     ARCHIVE_EXTRACT_SECURE_SYMLINKS |
                                                     ARCHIVE_EXTRACT_SECURE_NODOTDOT | ARCHIVE_EXTRACT_NO_OVERWRITE);
    if (archive_read_open_filename(reader.get(), archivePath.c_str(), 1 << 16) != ARCHIVE_OK)
        throw ArchiveError("The archive cannot be read: " + reason(reader.get()));

    std::vector<std::filesystem::path> links;
    archive_entry* entry = nullptr;
    while (true) {
        const int status = archive_read_next_header(reader.get(), &entry);
        if (status == ARCHIVE_EOF) break;
        // libarchive's codes fall with severity: OK is 0, WARN -20, FAILED -25, FATAL -30.
        // Comparing with `< ARCHIVE_WARN` here and below lets warnings pass and stops on real
        // failures.
        if (status < ARCHIVE_WARN) throw ArchiveError("The archive cannot be read: " + reason(reader.get()));

        const char* rawName = archive_entry_pathname(entry);
        // A missing name becomes an empty one, which components() refuses.
        const std::string name = rawName ? rawName : "";
        const auto parts = components(name);
        if (!parts) throw ArchiveError("The entry \"" + name + "\" would be written outside the folder");

        const auto type = archive_entry_filetype(entry);
        const char* hardlink = archive_entry_hardlink(entry);
        if (hardlink) {
            if (!components(hardlink))
                throw ArchiveError("The entry \"" + name + "\" links outside the folder");
            // A hard link names another entry by its path from the archive's root, not from the
            // link's own folder. It needs the folder in front, or the writer would look for it in
            // the process's current directory.
            archive_entry_set_hardlink(entry, (folder / hardlink).c_str());
        } else if (type == AE_IFLNK) {
            const char* target = archive_entry_symlink(entry);
            if (!target || !linkStaysInside(*parts, target))
                throw ArchiveError("The entry \"" + name + "\" links outside the folder");
            links.push_back(folder / name);
        } else if (type != AE_IFREG && type != AE_IFDIR) {
            throw ArchiveError("The entry \"" + name + "\" is not a file, folder or link");
        }

        // ARCHIVE_EXTRACT_PERM restores the mode in full, these two bits included, so they have to
        // be cleared before the header is written.
        archive_entry_set_perm(entry, archive_entry_perm(entry) & ~static_cast<mode_t>(S_ISUID | S_ISGID));
        archive_entry_set_pathname(entry, (folder / name).c_str());
        if (archive_write_header(writer.get(), entry) < ARCHIVE_WARN)
            throw ArchiveError("The entry \"" + name + "\" cannot be written: " + reason(writer.get()));
        if (archive_entry_size(entry) > 0 && !hardlink) {
            const void* block = nullptr;
            size_t size = 0;
            la_int64_t offset = 0;
            while (true) {
                const int read = archive_read_data_block(reader.get(), &block, &size, &offset);
                if (read == ARCHIVE_EOF) break;
                if (read < ARCHIVE_WARN)
                    throw ArchiveError("The entry \"" + name + "\" cannot be read: " + reason(reader.get()));
                // The block belongs to the reader and lasts until its next read, so it is written
                // at once. The offset goes along because blocks of a sparse file need not be
                // adjacent.
                if (archive_write_data_block(writer.get(), block, size, offset) < ARCHIVE_WARN)
                    throw ArchiveError("The entry \"" + name + "\" cannot be written: " + reason(writer.get()));
            }
        }
        if (archive_write_finish_entry(writer.get()) < ARCHIVE_WARN)
            throw ArchiveError("The entry \"" + name + "\" cannot be written: " + reason(writer.get()));
    }
    // Closing applies what libarchive puts off to the end, such as folder times and permissions.
    // It is called explicitly because the deleter could not report a failure.
    if (archive_write_close(writer.get()) < ARCHIVE_WARN)
        throw ArchiveError("The archive cannot be finished: " + reason(writer.get()));

    // Where each link really leads, now that every link it may pass through exists.
    // Each link's target is resolved from the link's own folder (any link on the way followed
    // by the system); a target that is itself a link is checked as a link of its own.
    for (const auto& link : links) {
        // The text check alone can be misled. Let "p/q/d" point to "../..", the folder itself, and
        // "e" to "p/q/d/../x". As text, "e" leads to "p/q/x"; on disk, ".." is taken from the
        // folder and leads to its parent.
        const auto target = std::filesystem::read_symlink(link, error);
        const auto resolved =
            error ? std::filesystem::path() : std::filesystem::weakly_canonical(link.parent_path() / target, error);
        // weakly_canonical accepts a target that does not exist, so a dangling link passes as long
        // as its path stays inside.
        if (error || !isInside(resolved, folder))
            throw ArchiveError("The entry \"" + link.lexically_relative(folder).string() + "\" links outside the folder");
    }
}

}  // namespace mirelo
