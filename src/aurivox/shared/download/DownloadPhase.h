#pragma once

#include <string>

namespace aurivox {

// What a download is doing: fetching files (with the files done and the files in all),
// compiling or loading a fetched model, or listing the repository.
class DownloadPhase {
public:
    enum class Kind { downloading, compiling, listing };

    static DownloadPhase downloading(int completedFiles, int totalFiles);
    static DownloadPhase compiling(std::string modelName);
    static DownloadPhase listing();

    Kind kind() const { return kind_; }
    int completedFiles() const { return completedFiles_; }       // downloading
    int totalFiles() const { return totalFiles_; }               // downloading
    const std::string& modelName() const { return modelName_; }  // compiling

    bool operator==(const DownloadPhase&) const = default;

private:
    explicit DownloadPhase(Kind kind) : kind_(kind) {}

    Kind kind_;
    int completedFiles_ = 0;
    int totalFiles_ = 0;
    std::string modelName_;
};

}  // namespace aurivox
