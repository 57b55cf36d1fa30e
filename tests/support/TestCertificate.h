#pragma once

#include <filesystem>

#include "support/TempDir.h"

namespace mirelo::testing {

// A self-signed certificate for 127.0.0.1 (and "localhost"), made by `openssl` in a folder of
// its own for one test, good for a day. Its certificate file doubles as the certificate
// authority a client trusts; the key stays beside it. Throws std::runtime_error when openssl
// fails.
class TestCertificate {
public:
    TestCertificate();

    const std::filesystem::path& certificate() const { return certificate_; }
    const std::filesystem::path& key() const { return key_; }

private:
    TempDir folder_;
    std::filesystem::path certificate_;
    std::filesystem::path key_;
};

}  // namespace mirelo::testing
