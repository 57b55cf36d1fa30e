/*
 * Reads, writes and compares whole files through descriptors and streams. Reading has one loop, in
 * readIfExists, which read wraps to turn a missing file into an error. Plain writing and appending
 * share a helper and differ in one open flag, while the atomic write goes through a temporary
 * file, a flush and a rename.
 */
#include "platform/foundation/FileIO.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <fstream>
#include <string>
#include <vector>

#include "platform/foundation/FileError.h"
#include "platform/foundation/detail/FileDescriptor.h"

namespace platform::foundation {
namespace {

using Descriptor = detail::FileDescriptor;

// The process's file mode creation mask as the kernel reports it in /proc/self/status, read
// without changing it (setting the mask to learn it would leave a file another thread creates
// meanwhile unmasked). 022 when the line cannot be had or read as an octal number.
mode_t processUmask() {
    constexpr mode_t fallback = 022;
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        constexpr std::string_view key = "Umask:";
        if (line.compare(0, key.size(), key) != 0) continue;
        std::size_t at = key.size();
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
        unsigned value = 0;
        const char* first = line.data() + at;
        const char* last = line.data() + line.size();
        const auto [end, error] = std::from_chars(first, last, value, 8);
        // The rest of the line must be octal digits to its end: "0022" gives 022, while "0028"
        // stops at the 8 and falls back.
        if (error != std::errc() || end == first || end != last || value > 0777) return fallback;
        return static_cast<mode_t>(value);
    }
    return fallback;
}

// The caller's flag decides between emptying the file and adding to its end. The mode counts only
// when the file is created, and the kernel takes the umask off it.
void writeWithFlags(const std::filesystem::path& path, std::string_view data, int flags) {
    Descriptor fd(::open(path.c_str(), flags | O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
    if (fd.get() < 0) throw FileError("open", path, errno);
    fd.writeAll(data, path);
    if (::close(fd.release()) != 0) throw FileError("close", path, errno);
}

}  // namespace

std::string FileIO::read(const std::filesystem::path& path) {
    auto content = readIfExists(path);
    if (!content) throw FileError("read", path, ENOENT);
    return std::move(*content);
}

std::optional<std::string> FileIO::readIfExists(const std::filesystem::path& path) {
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        // ENOENT also covers a missing parent folder, so that too gives no value; a refused
        // permission throws.
        if (errno == ENOENT) return std::nullopt;
        throw FileError("open", path, errno);
    }
    struct stat info {};
    // A directory opens for reading without error, so it is caught here. If fstat itself fails,
    // the read below still reports any trouble.
    if (::fstat(fd.get(), &info) == 0 && S_ISDIR(info.st_mode)) throw FileError("read", path, EISDIR);
    // The content grows until read returns 0 instead of relying on the reported size, which is 0
    // for files under /proc.
    std::string content;
    std::vector<char> buffer(1 << 16);
    for (;;) {
        const ssize_t got = ::read(fd.get(), buffer.data(), buffer.size());
        if (got < 0) {
            if (errno == EINTR) continue;
            throw FileError("read", path, errno);
        }
        if (got == 0) break;
        content.append(buffer.data(), static_cast<size_t>(got));
    }
    return content;
}

void FileIO::writeAtomically(const std::filesystem::path& path, std::string_view data) {
    // The temporary file must be in the target's own folder, since rename cannot cross file
    // systems. A bare name such as "a.txt" has no parent and uses ".".
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    // Appended piece by piece: GCC 12 at -O3 takes "." + name for an overlapping copy.
    std::string name = ".";
    name += path.filename().string();
    name += ".tmp-XXXXXX";
    // mkostemp overwrites the six X's in this string, so the temporary path is taken from it only
    // after the call. For "/d/a.txt" it starts as "/d/.a.txt.tmp-XXXXXX".
    std::string pattern = (folder / name).string();
    Descriptor fd(::mkostemp(pattern.data(), O_CLOEXEC));
    if (fd.get() < 0) throw FileError("create a temporary file for", path, errno);
    const std::filesystem::path temporary = pattern;
    try {
        struct stat existing {};
        // mkostemp creates the file with mode 0600, so the final mode has to be set. fchmod
        // ignores the umask, which is why it is taken off by hand for a new file: 0644 with umask
        // 027 gives 0640.
        mode_t mode;
        if (::stat(path.c_str(), &existing) == 0) {
            mode = existing.st_mode & 07777;
        } else {
            mode = 0644 & ~processUmask();
        }
        if (::fchmod(fd.get(), mode) != 0) throw FileError("set permissions of", temporary, errno);
        fd.writeAll(data, temporary);
        // The flush comes before the rename; otherwise a crash could leave the target's name on a
        // file whose data never reached the disk.
        if (::fsync(fd.get()) != 0) throw FileError("flush", temporary, errno);
        if (::close(fd.release()) != 0) throw FileError("close", temporary, errno);
        // This is the last step that can throw inside the try block, so the cleanup never runs
        // after the target has been replaced.
        if (::rename(temporary.c_str(), path.c_str()) != 0) throw FileError("replace", path, errno);
    } catch (...) {
        ::unlink(temporary.c_str());
        throw;
    }
    // Flushing the folder makes the rename itself survive a crash. A failure is ignored, as the
    // new content is already in place.
    Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0) ::fsync(dir.get());
}

void FileIO::write(const std::filesystem::path& path, std::string_view data) {
    writeWithFlags(path, data, O_TRUNC);
}

void FileIO::append(const std::filesystem::path& path, std::string_view data) {
    writeWithFlags(path, data, O_APPEND);
}

bool FileIO::sameContents(const std::filesystem::path& first, const std::filesystem::path& second) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(first, error) || !std::filesystem::is_regular_file(second, error)) return false;
    const auto size = std::filesystem::file_size(first, error);
    // Differing sizes settle the answer without reading any content.
    if (error || std::filesystem::file_size(second, error) != size || error) return false;
    std::ifstream a(first, std::ios::binary);
    std::ifstream b(second, std::ios::binary);
    if (!a || !b) return false;
    std::vector<char> left(1 << 16);
    std::vector<char> right(1 << 16);
    for (;;) {
        a.read(left.data(), static_cast<std::streamsize>(left.size()));
        b.read(right.data(), static_cast<std::streamsize>(right.size()));
        const auto got = a.gcount();
        if (got != b.gcount() || !std::equal(left.begin(), left.begin() + got, right.begin())) return false;
        // A short read sets eof, so both files must end in the same round. With two equal files of
        // 65536 bytes the first round fills both buffers without eof, and the second reads 0
        // bytes, sets eof on both and returns true.
        if (got == 0 || a.eof() || b.eof()) return a.eof() == b.eof() && !a.bad() && !b.bad();
    }
}

}  // namespace platform::foundation
