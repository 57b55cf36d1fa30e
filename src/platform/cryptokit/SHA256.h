#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace platform::cryptokit {

// A SHA-256 hash computed in pieces: feed it with update(), then finalize() once. Backed by
// OpenSSL's EVP digests. One thread at a time; a failure of the library throws CryptoKitError.
class SHA256 {
public:
    using Digest = std::array<std::uint8_t, 32>;

    SHA256();
    ~SHA256();
    SHA256(SHA256&&) noexcept;
    SHA256& operator=(SHA256&&) noexcept;
    SHA256(const SHA256&) = delete;
    SHA256& operator=(const SHA256&) = delete;

    void update(std::string_view data);
    // The digest of everything fed so far. Afterwards the hash starts over, empty.
    Digest finalize();

    // The digest of one piece of data.
    static Digest hash(std::string_view data);
    // The 32 bytes as 64 lower-case hexadecimal digits, two per byte, in order.
    static std::string hexString(const Digest& digest);

private:
    struct Context;
    std::unique_ptr<Context> context_;
};

}  // namespace platform::cryptokit
