#pragma once

#include <stdexcept>
#include <string>

namespace aurivox {

// A "POLYPHONIC_CHARS.txt" text that cannot be read as a catalog. what() is the description.
class MandarinPolyphoneCatalogLoadError : public std::runtime_error {
public:
    enum class Case { malformed };

    // "POLYPHONIC_CHARS.txt parse error: " + text.
    static MandarinPolyphoneCatalogLoadError malformed(std::string text);

    Case errorCase() const { return case_; }
    const std::string& text() const { return text_; }
    std::string errorDescription() const { return what(); }

private:
    MandarinPolyphoneCatalogLoadError(Case errorCase, std::string text, const std::string& description);

    Case case_;
    std::string text_;
};

}  // namespace aurivox
