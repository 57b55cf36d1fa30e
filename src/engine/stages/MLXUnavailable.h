#pragma once

#include <cstddef>
#include <functional>
#include <stdexcept>

namespace mirelo {

// Why the built-in model cannot be asked at all. One case: the GPU shader library is missing.
class MLXUnavailable : public std::runtime_error {
public:
    enum class Case { noMetalLibrary };

    static MLXUnavailable noMetalLibrary() { return MLXUnavailable(Case::noMetalLibrary); }

    Case errorCase() const { return case_; }
    bool operator==(const MLXUnavailable& other) const { return case_ == other.case_; }

private:
    explicit MLXUnavailable(Case errorCase)
        : std::runtime_error(
              "MLX has no Linux backend, so the built-in model cannot run on this computer (summaries come from "
              "a local model server or the built-in summarizer)"),
          case_(errorCase) {}
    Case case_;
};

}  // namespace mirelo

template <>
struct std::hash<mirelo::MLXUnavailable> {
    size_t operator()(const mirelo::MLXUnavailable& error) const noexcept {
        return std::hash<int>()(static_cast<int>(error.errorCase()));
    }
};
