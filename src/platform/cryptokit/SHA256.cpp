/*
 * Computes SHA-256 through an OpenSSL digest context that is owned by the hash object and ready
 * for input from construction on. Data passes through update into that context, and finalize takes
 * the result out and starts the context again. Each OpenSSL call that reports failure ends in
 * fail, which throws.
 */
#include "platform/cryptokit/SHA256.h"

#include <openssl/err.h>
#include <openssl/evp.h>

#include "platform/cryptokit/CryptoKitError.h"

namespace platform::cryptokit {
namespace {

[[noreturn]] void fail(const char* what) {
    // Takes the oldest entry off OpenSSL's error queue; zero means the queue was empty, and the
    // message then carries no detail in parentheses.
    const unsigned long code = ERR_get_error();
    char detail[256] = {};
    if (code != 0) ERR_error_string_n(code, detail, sizeof detail);
    throw CryptoKitError(std::string("SHA-256: ") + what + (code != 0 ? std::string(" (") + detail + ")" : ""));
}

}  // namespace

struct SHA256::Context {
    EVP_MD_CTX* md = nullptr;
    // Freeing null is a no-op in OpenSSL, so this also holds when the allocation in the
    // constructor failed.
    ~Context() { EVP_MD_CTX_free(md); }
};

SHA256::SHA256() : context_(std::make_unique<Context>()) {
    context_->md = EVP_MD_CTX_new();
    if (!context_->md) fail("no digest context");
    if (EVP_DigestInit_ex(context_->md, EVP_sha256(), nullptr) != 1) fail("the digest could not start");
}

// Defaulted here and not in the header because unique_ptr needs the complete Context to delete it.
SHA256::~SHA256() = default;
SHA256::SHA256(SHA256&&) noexcept = default;
SHA256& SHA256::operator=(SHA256&&) noexcept = default;

void SHA256::update(std::string_view data) {
    if (data.empty()) return;
    if (EVP_DigestUpdate(context_->md, data.data(), data.size()) != 1) fail("the digest could not take more data");
}

SHA256::Digest SHA256::finalize() {
    Digest digest{};
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context_->md, digest.data(), &length) != 1 || length != digest.size())
        fail("the digest could not be finished");
    // A finished context accepts no more data until it is initialised again.
    if (EVP_DigestInit_ex(context_->md, EVP_sha256(), nullptr) != 1) fail("the digest could not start");
    return digest;
}

SHA256::Digest SHA256::hash(std::string_view data) {
    SHA256 sha;
    sha.update(data);
    return sha.finalize();
}

std::string SHA256::hexString(const Digest& digest) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(digest.size() * 2);
    for (const std::uint8_t byte : digest) {
        // High half first, so the byte 0x0f becomes "0f".
        out.push_back(digits[byte >> 4]);
        out.push_back(digits[byte & 0x0f]);
    }
    return out;
}

}  // namespace platform::cryptokit
