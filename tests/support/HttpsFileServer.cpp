/*
 * Serves a temporary folder over TLS by handing an NginxServer the folder and a fresh certificate
 * with its key.
 */
#include "support/HttpsFileServer.h"

#include "platform/foundation/FileIO.h"

namespace mirelo::testing {

HttpsFileServer::HttpsFileServer(const std::string& serverDirectives) {
    NginxServer::Options options;
    options.certificate = certificate_.certificate();
    options.key = certificate_.key();
    options.serverDirectives = serverDirectives;
    server_ = std::make_unique<NginxServer>(root_.path(), std::move(options));
}

std::string HttpsFileServer::put(const std::string& relativePath, const std::string& content) const {
    // For "a/b.bin" the folder a is made first, and the returned address ends in /a/b.bin.
    const auto file = root_ / relativePath;
    std::filesystem::create_directories(file.parent_path());
    platform::foundation::FileIO::write(file, content);
    return baseURL() + "/" + relativePath;
}

}  // namespace mirelo::testing
