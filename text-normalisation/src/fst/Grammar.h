#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

// Also compiled as C++17, by the sources that work on OpenFst (fst/openfst/) and by the grammar
// builder: OpenFst 1.7.9's headers do not build as C++20.
namespace veve::fst {

struct GrammarData;
class LayeredSearchIndex;

// A loaded grammar: a weighted transducer over the bytes of UTF-8 text (label 0 is epsilon,
// weights tropical), read-only once built. Copies share the same transducer. Every thread may
// read one at once.
class Grammar {
public:
    Grammar(std::shared_ptr<const GrammarData> data, uint64_t properties);

    // The start state; none for a grammar without one.
    std::optional<uint32_t> start() const;
    size_t num_states() const;
    size_t num_arcs() const;
    // The property word of the file the grammar came from, bits 16 to 47 only (the bits that
    // describe the transducer itself).
    uint64_t properties() const { return properties_; }

    const GrammarData& data() const { return *data_; }
    // What the engine's search by text position knows of the transducer, worked out when the
    // grammar is made.
    const LayeredSearchIndex& layered() const { return *layered_; }

private:
    std::shared_ptr<const GrammarData> data_;
    std::shared_ptr<const LayeredSearchIndex> layered_;
    uint64_t properties_;
};

}  // namespace veve::fst
