#include "aurivox/asr/parakeet/slidingwindow/ctc/detail/ARPALineReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/foundation/Text.h"

namespace aurivox::detail {
namespace {

bool isAsciiBlank(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

std::unique_ptr<ARPALineReader> ARPALineReader::open(const std::filesystem::path& file) {
    const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) return nullptr;
    // A folder opens, but can never be read as text.
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || S_ISDIR(status.st_mode)) {
        ::close(descriptor);
        return nullptr;
    }
    return std::unique_ptr<ARPALineReader>(new ARPALineReader(descriptor));
}

ARPALineReader::~ARPALineReader() { ::close(descriptor_); }

std::optional<std::string> ARPALineReader::decoded(std::string_view line) {
    using platform::foundation::Text;
    if (!Text::isValidUtf8(line)) return std::nullopt;
    // Most lines begin and end in plain ASCII text; only ends that could be white space of
    // any kind need the full trim.
    if (!line.empty() && static_cast<unsigned char>(line.front()) < 0x80 &&
        static_cast<unsigned char>(line.back()) < 0x80 && !isAsciiBlank(line.front()) && !isAsciiBlank(line.back()))
        return std::string(line);
    return Text::trimmed(line);
}

std::optional<std::string> ARPALineReader::readLine() {
    while (true) {
        const std::size_t feed = buffer_.find('\n', consumed_);
        if (feed != std::string::npos) {
            const std::string_view line = std::string_view(buffer_).substr(consumed_, feed - consumed_);
            consumed_ = feed + 1;
            return decoded(line);
        }
        if (eof_) break;
        // Drop what was returned before growing the buffer, so it holds only pending bytes.
        buffer_.erase(0, consumed_);
        consumed_ = 0;
        const std::size_t held = buffer_.size();
        buffer_.resize(held + chunkSize);
        ssize_t count = 0;
        do {
            count = ::read(descriptor_, buffer_.data() + held, chunkSize);
        } while (count < 0 && errno == EINTR);
        buffer_.resize(held + static_cast<std::size_t>(count > 0 ? count : 0));
        if (count <= 0) eof_ = true;
    }
    if (consumed_ >= buffer_.size()) return std::nullopt;
    const std::string last = buffer_.substr(consumed_);
    buffer_.clear();
    consumed_ = 0;
    return decoded(last);
}

}  // namespace aurivox::detail
