/*
 * Writes a CAF header followed by raw PCM frames through a plain file descriptor. The constructor
 * settles the file's format, builds the whole header in memory and writes it; write() appends
 * frames, passing them through scratch_ when the caller's layout or byte order differs from the
 * file's; close() patches the size in place. descriptor_ is -1 whenever no file is open, and
 * dataBytes_ counts the audio put out by write(), which close() needs for the final size.
 */
#include "platform/avfoundation/detail/CafWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/avfoundation/AVFoundationError.h"
#include "platform/avfoundation/detail/SampleConversion.h"

namespace platform::avfoundation::detail {

namespace {

using Code = AVFoundationError::Code;

// CAF stores chunk headers and the description big-endian.
template <typename T>
void putBig(std::vector<unsigned char>& out, T value) {
    using U = std::make_unsigned_t<T>;
    U bits;
    std::memcpy(&bits, &value, sizeof bits);
    // Shifting from the top byte down gives big-endian order on any machine: a 16-bit 1 becomes 00
    // 01.
    for (int shift = static_cast<int>(sizeof(U) * 8) - 8; shift >= 0; shift -= 8)
        out.push_back(static_cast<unsigned char>((bits >> shift) & 0xff));
}

void putBigDouble(std::vector<unsigned char>& out, double value) { putBig(out, std::bit_cast<std::uint64_t>(value)); }

// A four-letter literal has a fifth character, the terminating null, which must not reach the
// file.
void putTag(std::vector<unsigned char>& out, const char (&tag)[5]) { out.insert(out.end(), tag, tag + 4); }

constexpr std::uint32_t linearPCMFlagIsFloat = 1;
constexpr std::uint32_t linearPCMFlagIsLittleEndian = 2;

}  // namespace

CafWriter::CafWriter(const std::filesystem::path& path, const AudioFileSettings& settings, const AVAudioFormat& processingFormat)
    : path_(path), bigEndian_(settings.linearPCMIsBigEndian) {
    const AVAudioCommonFormat common = settings.fileCommonFormat();
    fileFormat_ = AVAudioFormat::make(common, settings.sampleRate, settings.numberOfChannels, true);
    if (common == AVAudioCommonFormat::otherFormat || !fileFormat_)
        throw AVFoundationError(Code::unsupportedSettings,
                                "A CAF file takes 16- or 32-bit integer or 32- or 64-bit float linear PCM");
    // Frames in another format have to be converted, so the buffer for that is made here, before
    // the file is touched.
    if (fileFormat_ != processingFormat) {
        scratch_ = AVAudioPCMBuffer::make(*fileFormat_, 4096);
        if (!scratch_) throw AVFoundationError(Code::unknown, "Out of memory");
    }

    std::vector<unsigned char> header;
    putTag(header, "caff");
    putBig<std::uint16_t>(header, 1);  // file version
    putBig<std::uint16_t>(header, 0);  // flags
    putTag(header, "desc");
    // The description's length: an 8-byte rate, then six 4-byte fields.
    putBig<std::int64_t>(header, 32);
    putBigDouble(header, settings.sampleRate);
    putTag(header, "lpcm");
    std::uint32_t flags = settings.linearPCMIsFloat ? linearPCMFlagIsFloat : 0;
    if (!bigEndian_) flags |= linearPCMFlagIsLittleEndian;
    putBig<std::uint32_t>(header, flags);
    const std::uint32_t bytesPerFrame = bytesPerSample(common) * settings.numberOfChannels;
    putBig<std::uint32_t>(header, bytesPerFrame);  // bytes per packet
    putBig<std::uint32_t>(header, 1);              // frames per packet
    putBig<std::uint32_t>(header, settings.numberOfChannels);
    putBig<std::uint32_t>(header, bytesPerSample(common) * 8);
    putTag(header, "data");
    // The header is 56 bytes long at this point, so close() patches the size at offset 56.
    sizeFieldOffset_ = static_cast<std::int64_t>(header.size());
    putBig<std::int64_t>(header, -1);  // size unknown until close
    putBig<std::uint32_t>(header, 0);  // edit count

    // Opening truncates an existing file, so it comes after the settings have been accepted.
    descriptor_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (descriptor_ < 0)
        throw AVFoundationError(Code::writeFailed, "The file \"" + path.filename().string() +
                                                       "\" could not be created: " + std::strerror(errno));
    // The destructor does not run for a constructor that throws, so the descriptor has to be
    // closed here.
    try {
        writeAll(header.data(), header.size());
    } catch (...) {
        ::close(descriptor_);
        descriptor_ = -1;
        throw;
    }
}

CafWriter::~CafWriter() {
    try {
        close();
    } catch (const AVFoundationError&) {
        // Destruction cannot report; the data written so far stays readable.
    }
}

void CafWriter::writeAll(const void* data, std::size_t bytes) {
    const auto* p = static_cast<const unsigned char*>(data);
    while (bytes > 0) {
        // A write may take only part of the data; the loop sends the rest, and tries again when a
        // signal interrupted the call.
        const ssize_t n = ::write(descriptor_, p, bytes);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
            throw AVFoundationError(Code::writeFailed,
                                    "Writing \"" + path_.filename().string() + "\" failed: " + std::strerror(errno));
        p += n;
        bytes -= static_cast<std::size_t>(n);
    }
}

void CafWriter::write(const AVAudioPCMBuffer& buffer) {
    if (descriptor_ < 0) throw AVFoundationError(Code::writeFailed, "The file \"" + path_.filename().string() + "\" is closed");
    const std::size_t frameBytes = fileFormat_->bytesPerFrame();
    const bool swap = bigEndian_ != (std::endian::native == std::endian::big);
    // The buffer already has the file's layout, one interleaved block, and is written without a
    // copy.
    if (!scratch_ && !swap) {
        writeAll(buffer.block(0), std::size_t{buffer.frameLength()} * frameBytes);
        dataBytes_ += std::size_t{buffer.frameLength()} * frameBytes;
        return;
    }
    // Only the byte order differs here; the caller's buffer is const, so the swap needs a copy.
    if (!scratch_) scratch_ = AVAudioPCMBuffer::make(*fileFormat_, 4096);
    for (AVAudioFrameCount done = 0; done < buffer.frameLength();) {
        // Works in scratch-sized pieces: with a capacity of 4096, 10000 frames go out as 4096,
        // 4096 and 1808.
        const AVAudioFrameCount n = std::min(buffer.frameLength() - done, scratch_->frameCapacity());
        convertFrames(buffer, done, *scratch_, 0, n);
        if (swap) swapBytes(*scratch_, n);
        writeAll(scratch_->block(0), std::size_t{n} * frameBytes);
        dataBytes_ += std::size_t{n} * frameBytes;
        done += n;
    }
}

void CafWriter::close() {
    if (descriptor_ < 0) return;
    // The real size replaces "unknown", so readers that want a size find one.
    std::vector<unsigned char> size;
    // The data chunk's size includes the 4-byte edit count: 1000 frames of 16-bit stereo give 4000
    // + 4.
    putBig<std::int64_t>(size, static_cast<std::int64_t>(dataBytes_ + 4));
    const ssize_t n = ::pwrite(descriptor_, size.data(), size.size(), sizeFieldOffset_);
    // Saved because the close below may overwrite errno.
    const int error = errno;
    const int closed = ::close(descriptor_);
    // Cleared before the throw, so the destructor's close() finds nothing left to do and the
    // descriptor is not closed twice.
    descriptor_ = -1;
    if (n != static_cast<ssize_t>(size.size()) || closed != 0)
        throw AVFoundationError(Code::writeFailed, "Finishing \"" + path_.filename().string() +
                                                       "\" failed: " + std::strerror(n < 0 ? error : errno));
}

}  // namespace platform::avfoundation::detail
