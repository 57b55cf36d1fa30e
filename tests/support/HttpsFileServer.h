#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "support/NginxServer.h"
#include "support/TempDir.h"
#include "support/TestCertificate.h"

namespace mirelo::testing {

// A static file server over https on 127.0.0.1 (Debian's nginx), with a certificate of its
// own made for the test; a client trusts it by taking certificate() as its authority.
class HttpsFileServer {
public:
    // `serverDirectives` go into nginx's server block, as NginxServer::Options says.
    explicit HttpsFileServer(const std::string& serverDirectives = "");

    // The served folder; files written here are served at once.
    const std::filesystem::path& root() const { return root_.path(); }
    // Writes a file under the root (folders made as needed) and returns its address.
    std::string put(const std::string& relativePath, const std::string& content) const;

    std::string baseURL() const { return server_->baseURL(); }
    int port() const { return server_->port(); }
    const std::filesystem::path& certificate() const { return certificate_.certificate(); }
    std::vector<std::string> accessLog() const { return server_->accessLog(); }
    std::vector<std::string> accessLogHolding(std::size_t lines) const { return server_->accessLogHolding(lines); }

private:
    TempDir root_;
    TestCertificate certificate_;
    std::unique_ptr<NginxServer> server_;
};

}  // namespace mirelo::testing
