#pragma once

#include <stdexcept>

namespace aurivox::SentencePieceProto {

// A model file that cannot be read. what() is the case's name ("invalidData", "unexpectedEnd",
// "invalidUtf8"): the loader reports it as the tokenizer's load failure.
class ParseError : public std::runtime_error {
public:
    enum class Case { invalidData, unexpectedEnd, invalidUtf8 };
    explicit ParseError(Case errorCase);
    Case errorCase() const;
    // ...
};

}  // namespace aurivox::SentencePieceProto
