/*
 * Turns the gzip member at the start of a byte string back into its data, held whole in memory.
 * The header is checked first and yields the offset where the deflate stream starts. That stream
 * is inflated in bounded steps, and the trailer's place is then worked out from the input zlib
 * left unread. Data is returned only after its checksum and length match the trailer; every failed
 * check throws through one helper.
 */
#include "fst/gzip.h"

#include "fst/GrammarFormatError.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace veve::fst {
namespace {

constexpr size_t STAGING_BYTES = 32 * 1024;
constexpr unsigned char FLAG_HCRC = 0x02, FLAG_EXTRA = 0x04, FLAG_NAME = 0x08, FLAG_COMMENT = 0x10;
constexpr unsigned char FLAG_RESERVED = 0xE0;

[[noreturn]] void fail(const std::string& detail) {
    throw GrammarFormatError(GrammarFormatError::Layer::gzip, detail);
}

uint32_t little_endian_32(const unsigned char* p) {
    // Each byte is widened before its shift, since a byte of 0x80 or more shifted by 24 as an int
    // would reach the sign bit. Bytes 78 56 34 12 give 0x12345678.
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

// The length of the member's header, after checking it.
size_t read_header(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t size = bytes.size();
    if (size < 10) fail("header is truncated");
    if (p[0] != 0x1f || p[1] != 0x8b) fail("wrong magic bytes");
    if (p[2] != 8) fail("compression method is not deflate");
    const unsigned char flags = p[3];
    if (flags & FLAG_RESERVED) fail("reserved header flags are set");
    size_t at = 10;
    if (flags & FLAG_EXTRA) {
        if (size < at + 2) fail("extra field is truncated");
        const size_t length = static_cast<size_t>(p[at]) | static_cast<size_t>(p[at + 1]) << 8;
        at += 2;
        if (size - at < length) fail("extra field is truncated");
        at += length;
    }
    // The name comes before the comment when both are present, so this order matters. Each ends in
    // a zero byte, and the offset moves one past it.
    for (const unsigned char field : {FLAG_NAME, FLAG_COMMENT}) {
        if (!(flags & field)) continue;
        const void* end = std::memchr(p + at, 0, size - at);
        if (!end) fail(field == FLAG_NAME ? "file name is not terminated" : "comment is not terminated");
        at = static_cast<size_t>(static_cast<const unsigned char*>(end) - p) + 1;
    }
    if (flags & FLAG_HCRC) {
        if (size < at + 2) fail("header CRC is truncated");
        // The checksum covers the header bytes before its own two, and only its low 16 bits are
        // stored.
        const uLong crc = crc32(0L, p, static_cast<uInt>(at));
        const unsigned stored = static_cast<unsigned>(p[at]) | static_cast<unsigned>(p[at + 1]) << 8;
        if ((crc & 0xFFFF) != stored) fail("header CRC does not match");
        at += 2;
    }
    return at;
}

class RawInflater {
public:
    RawInflater() {
        // Negative window bits make zlib expect a bare deflate stream, as the gzip header is
        // already consumed and the trailer is checked by hand.
        if (inflateInit2(&stream_, -MAX_WBITS) != Z_OK) fail("cannot start the decompressor");
    }
    ~RawInflater() { inflateEnd(&stream_); }
    RawInflater(const RawInflater&) = delete;
    RawInflater& operator=(const RawInflater&) = delete;

    z_stream& stream() { return stream_; }

private:
    z_stream stream_{};
};

}  // namespace

std::string gunzip_first_member(std::string_view bytes) {
    size_t at = read_header(bytes);
    RawInflater inflater;
    z_stream& stream = inflater.stream();
    std::array<unsigned char, STAGING_BYTES> staging{};
    std::string data;
    std::array<unsigned char, 64 * 1024> out{};
    int status = Z_OK;
    while (status != Z_STREAM_END) {
        // Input is refilled only once used up, because refilling overwrites the staging buffer.
        if (stream.avail_in == 0) {
            if (at == bytes.size()) fail("deflate stream is truncated");
            const size_t chunk = std::min(STAGING_BYTES, bytes.size() - at);
            std::memcpy(staging.data(), bytes.data() + at, chunk);
            at += chunk;
            stream.next_in = staging.data();
            stream.avail_in = static_cast<uInt>(chunk);
        }
        stream.next_out = out.data();
        stream.avail_out = static_cast<uInt>(out.size());
        status = inflate(&stream, Z_NO_FLUSH);
        // Z_BUF_ERROR means no progress was possible, not damage; the next turn offers an empty
        // output buffer again.
        if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR)
            fail(std::string("deflate stream is damaged") + (stream.msg ? std::string(" (") + stream.msg + ")" : ""));
        data.append(reinterpret_cast<const char*>(out.data()), out.size() - stream.avail_out);
    }
    // What the staging buffer holds beyond the stream's end is the start of the trailer.
    const size_t trailer = at - stream.avail_in;
    // With 1000 bytes taken and 8 left unread, the trailer starts at 992.
    if (bytes.size() - trailer < 8) fail("trailer is truncated");
    const auto* t = reinterpret_cast<const unsigned char*>(bytes.data()) + trailer;
    uLong sum = crc32(0L, Z_NULL, 0);
    for (size_t done = 0; done < data.size();) {
        // zlib takes a 32-bit length here, so larger data is summed in pieces.
        const size_t piece = std::min<size_t>(data.size() - done, 1u << 30);
        sum = crc32(sum, reinterpret_cast<const Bytef*>(data.data() + done), static_cast<uInt>(piece));
        done += piece;
    }
    if (sum != little_endian_32(t)) fail("CRC-32 does not match the data");
    // The trailer holds the length modulo 2^32, hence the narrowing: 4 GiB plus 5 bytes compares
    // as 5.
    if (static_cast<uint32_t>(data.size()) != little_endian_32(t + 4)) fail("length does not match the data");
    return data;
}

}  // namespace veve::fst
