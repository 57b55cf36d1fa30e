#pragma once

// The grammar builder's vocabulary: small transducers over the bytes of UTF-8 text (label 0 is
// epsilon) and the rational operations that combine them, each a thin layer over OpenFst that
// checks OpenFst's error property. C++17 (OpenFst 1.7.9).
#include <fst/vector-fst.h>

#include <string>
#include <string_view>
#include <vector>

namespace veve::grammars {

using Fst = ::fst::StdVectorFst;

// The text read and written unchanged.
Fst accept(std::string_view text);
// Reads `in`, writes `out`.
Fst cross(std::string_view in, std::string_view out);
// Writes the text, reads nothing.
Fst insert(std::string_view text);
// Reads the text, writes nothing.
Fst remove(std::string_view text);
// One byte of the range, read and written unchanged.
Fst byte_range(unsigned char low, unsigned char high);
// One byte of the list, read and written unchanged.
Fst one_of(std::string_view bytes);
// Any one of the given transducers.
Fst either(const std::vector<Fst>& parts);
// One after the other.
Fst then(const std::vector<Fst>& parts);
// Any number of times (at least once with `plus`), or at most once.
Fst star(const Fst& part);
Fst plus(const Fst& part);
Fst optional(const Fst& part);
// Repeated exactly `count` times.
Fst repeat(const Fst& part, int count);
// The same paths, each costing `weight` more.
Fst costing(const Fst& part, float weight);
// What `first` writes read by `second`.
Fst compose(const Fst& first, const Fst& second);
// What `part` reads, as an acceptor.
Fst input_of(const Fst& part);
// Reads what `part` reads, writes nothing.
Fst reads_only(const Fst& part);
// The byte strings the acceptor `all` reads and the deterministic acceptor `minus` does not.
Fst difference(const Fst& all, const Fst& minus);

// Without epsilon-only arcs, merged where paths agree, arcs sorted by input label. The paths and
// their outputs and weights stay as they are.
void optimize(Fst& fst);

// Stops the builder with a message when OpenFst flagged an error on the transducer.
void check(const Fst& fst, const char* operation);

}  // namespace veve::grammars
