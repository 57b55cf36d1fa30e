#pragma once

#include <stdexcept>

namespace mirelo {

// What the local model server answered that is not a reply. what() is the user-facing text:
// "Ollama returned HTTP <status>" or "Ollama response was not in the expected shape".
class OllamaError : public std::runtime_error {
public:
    enum class Kind { badResponse, malformed };

    static OllamaError badResponse(int status);
    static OllamaError malformed();

    Kind kind() const { return kind_; }
    int status() const { return status_; }  // badResponse only; 0 otherwise

private:
    OllamaError(Kind kind, int status, const char* text);
    Kind kind_;
    int status_;
};

}  // namespace mirelo
