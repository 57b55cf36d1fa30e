#pragma once

#include <stdexcept>
#include <string>

namespace veve::fst {

// An embedded grammar that does not unpack or parse. Its text names the layer that failed
// ("bundled grammar is valid gzip", "bundled grammar is valid OpenFST binary"), then a colon
// and what was wrong. Inside the library only load_gz meets it, and stops the process: the
// grammars are part of the program, and the build loads every one.
class GrammarFormatError : public std::runtime_error {
public:
    enum class Layer { gzip, binary };

    GrammarFormatError(Layer layer, const std::string& detail);

    Layer layer() const { return layer_; }

    static const char* headline(Layer layer);

private:
    Layer layer_;
};

}  // namespace veve::fst
