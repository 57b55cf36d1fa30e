#pragma once

#include <stdexcept>

namespace aurivox::SentencePieceProto {

// A model file that cannot be read. The cases carry no payload; what() is the case's name
// ("invalidData", "unexpectedEnd", "invalidUtf8"), which the constants loader quotes in its
// tokenizer-load failure.
class ParseError : public std::runtime_error {
public:
    enum class Case {
        // A wire type the reader does not handle, or a varint longer than ten bytes.
        invalidData,
        // A varint, a length-delimited field or a fixed-width field runs past the end of the
        // message that holds it.
        unexpectedEnd,
        // A piece's text is not valid UTF-8.
        invalidUtf8,
    };

    explicit ParseError(Case errorCase);
    Case errorCase() const { return case_; }

private:
    Case case_;
};

}  // namespace aurivox::SentencePieceProto
