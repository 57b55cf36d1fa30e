/*
 * Checks the SHA-256 implementation against the sha256sum command, both fed in pieces and through
 * the one-call hash, then checks that a hasher can be used again after finalize.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/cryptokit/SHA256.h"
#include "platform/foundation/FileIO.h"
#include "support/AudioTools.h"
#include "support/TempDir.h"

namespace platform::cryptokit {
namespace {

using mirelo::testing::AudioTools::capture;
using mirelo::testing::AudioTools::quoted;

// sha256sum's digest of the data, written to a file first.
std::string reference(const std::string& data) {
    mirelo::testing::TempDir dir;
    platform::foundation::FileIO::write(dir / "data", data);
    // The output starts with the digest, 64 hex characters for 32 bytes; the cut drops the file
    // name after it.
    return capture("sha256sum " + quoted(dir / "data")).substr(0, 64);
}

std::string pattern(std::size_t size) {
    std::string data(size, '\0');
    // The i / 7 term keeps the bytes from repeating every 256 positions, as i * 131 alone would.
    // For i = 7: 917 + 1 = 918, stored as 150.
    for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<char>((i * 131 + i / 7) & 0xff);
    return data;
}

struct SHA256Case {
    std::string name;
    std::string data;
    std::size_t piece;  // fed in pieces of this many bytes (0: all at once)
};

class Digest : public ::testing::TestWithParam<SHA256Case> {};

TEST_P(Digest, MatchesSha256sum) {
    const auto& data = GetParam().data;
    SHA256 hash;
    // Empty data skips the loop, so finalize runs without any update.
    const std::size_t piece = GetParam().piece == 0 ? std::max<std::size_t>(data.size(), 1) : GetParam().piece;
    for (std::size_t at = 0; at < data.size(); at += piece) hash.update(std::string_view(data).substr(at, piece));
    EXPECT_EQ(SHA256::hexString(hash.finalize()), reference(data));
    EXPECT_EQ(SHA256::hexString(SHA256::hash(data)), reference(data));
}

// 65537 is one more than a multiple of the 64-byte block, so successive pieces start at shifting
// block offsets; the last of 48 holds 65489 bytes.
INSTANTIATE_TEST_SUITE_P(Table, Digest,
                         ::testing::Values(SHA256Case{"empty", "", 0}, SHA256Case{"abc", "abc", 0},
                                           SHA256Case{"threeMebibytesAtOnce", pattern(3 << 20), 0},
                                           SHA256Case{"threeMebibytesInOddPieces", pattern(3 << 20), 65537}),
                         [](const auto& info) { return info.param.name; });

TEST(DigestReuse, StartsOverAfterFinalize) {
    SHA256 hash;
    hash.update("first");
    (void)hash.finalize();
    hash.update("abc");
    // Leftover state from "first" would change this digest of "abc".
    EXPECT_EQ(SHA256::hexString(hash.finalize()), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

}  // namespace
}  // namespace platform::cryptokit
