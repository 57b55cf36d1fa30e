/*
 * Fills the fixture's hub from the generated repository on disk and lets tests ask which files
 * were requested.
 */
#pragma once

#include <filesystem>
#include <string>

#include "aurivox/shared/download/RepositoryHubTest.h"
#include "aurivox/tts/supertonic3/Supertonic3TestSupport.h"

namespace aurivox::testing {

// The synthetic hub serving the generated "Orvella/supertonic-3-coreml" at revision main, and
// a models folder whose repository folder is `repository`.
class Supertonic3HubTest : public RepositoryHubTest {
protected:
    static constexpr const char* supertonic3Repo = "Orvella/supertonic-3-coreml";

    // Only the top level is walked here: a directory is handed over whole under its name, a plain
    // file by its content.
    void serveSupertonic3() {
        for (const auto& entry : std::filesystem::directory_iterator(supertonic3Repository())) {
            const std::string name = entry.path().filename().string();
            if (entry.is_directory()) {
                files.putFolder(supertonic3Repo, "main", name, entry.path());
            } else {
                files.put(supertonic3Repo, "main", name, platform::foundation::FileIO::read(entry.path()));
            }
        }
    }

    // Matches any part of a path, so a short needle can hit several files.
    bool requested(const std::string& needle) {
        for (const auto& path : files.fileRequests()) {
            if (path.find(needle) != std::string::npos) return true;
        }
        return false;
    }

    // Base members are initialized first, so models is ready to use here.
    std::filesystem::path repository = models / "supertonic-3";
};

}  // namespace aurivox::testing
