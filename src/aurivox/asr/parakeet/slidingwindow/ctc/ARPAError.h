#pragma once

#include <filesystem>
#include <stdexcept>

namespace aurivox {

// Why an ARPA language model could not be loaded. what() is the text shown to the user.
class ARPAError : public std::runtime_error {
public:
    enum class Case {
        cannotOpen,  // "Cannot open ARPA file: <path>"
    };

    static ARPAError cannotOpen(std::filesystem::path file);

    Case errorCase() const { return case_; }
    const std::filesystem::path& file() const { return file_; }

private:
    ARPAError(Case errorCase, std::filesystem::path file, const std::string& text);

    Case case_;
    std::filesystem::path file_;
};

}  // namespace aurivox
