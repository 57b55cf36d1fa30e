/*
 * Writes a zip file through libarchive in a single pass: choose the format, open the file, then a
 * header and any data for each entry in the order given, and finally close. Each of these steps is
 * checked, and a failure leaves by exception while the smart pointers free the libarchive objects.
 */
#include "support/ZipBuilder.h"

#include <archive.h>
#include <archive_entry.h>
#include <sys/stat.h>

#include <memory>
#include <stdexcept>

namespace mirelo::testing::ZipBuilder {

void write(const std::filesystem::path& zip, const std::vector<Entry>& entries) {
    std::unique_ptr<archive, decltype(&archive_write_free)> writer(archive_write_new(), archive_write_free);
    // Warnings pass, since ARCHIVE_WARN itself is not below the limit; only the more severe, lower
    // codes throw. The error string may be null, hence the fallback text.
    const auto check = [&](int status, const std::string& what) {
        if (status < ARCHIVE_WARN) {
            const char* reason = archive_error_string(writer.get());
            throw std::runtime_error("ZipBuilder: " + what + ": " + (reason ? reason : "failed"));
        }
    };
    check(archive_write_set_format_zip(writer.get()), "zip format");
    check(archive_write_open_filename(writer.get(), zip.c_str()), "open " + zip.string());
    for (const auto& item : entries) {
        std::unique_ptr<archive_entry, decltype(&archive_entry_free)> entry(archive_entry_new(), archive_entry_free);
        archive_entry_set_pathname(entry.get(), item.path.c_str());
        // A fixed time keeps the entries' timestamps the same from run to run.
        archive_entry_set_mtime(entry.get(), 1700000000, 0);
        switch (item.type) {
            case Entry::Type::file:
                archive_entry_set_filetype(entry.get(), AE_IFREG);
                // The size has to be set before the header is written, as it is part of what the
                // header describes.
                archive_entry_set_size(entry.get(), static_cast<la_int64_t>(item.data.size()));
                break;
            case Entry::Type::folder:
                archive_entry_set_filetype(entry.get(), AE_IFDIR);
                break;
            case Entry::Type::symlink:
                archive_entry_set_filetype(entry.get(), AE_IFLNK);
                archive_entry_set_symlink(entry.get(), item.linkTarget.c_str());
                break;
        }
        archive_entry_set_perm(entry.get(), item.permissions);
        check(archive_write_header(writer.get(), entry.get()), "entry " + item.path);
        // archive_write_data returns a byte count, not a status, so a short write is turned into a
        // fatal status for `check`.
        if (!item.data.empty() &&
            archive_write_data(writer.get(), item.data.data(), item.data.size()) != static_cast<la_ssize_t>(item.data.size()))
            check(ARCHIVE_FATAL, "data of " + item.path);
    }
    // Closing explicitly lets an error in finishing the archive be reported; the deleter would
    // discard it.
    check(archive_write_close(writer.get()), "close");
}

}  // namespace mirelo::testing::ZipBuilder
