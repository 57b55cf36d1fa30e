// Parses the OpenFst binary form of a vector transducer with standard arcs by hand, so that a
// damaged file is always a GrammarFormatError with its reason and never a partial grammar.
#include "fst/GrammarFormatError.h"
#include "fst/mod.h"
#include "fst/openfst/GrammarData.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

namespace veve::fst {
namespace {

constexpr int32_t MAGIC = 2125659606;
constexpr int32_t HAS_INPUT_SYMBOLS = 0x1, HAS_OUTPUT_SYMBOLS = 0x2;
constexpr int64_t RESERVED_STATES = 2048, RESERVED_ARCS = 4096;
// Bits 16 to 47 of the property word describe the transducer; the others are the file's.
constexpr uint64_t KEPT_PROPERTIES = 0x0000FFFFFFFF0000ULL;

[[noreturn]] void fail(const std::string& detail) {
    throw GrammarFormatError(GrammarFormatError::Layer::binary, detail);
}

class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}

    template <class T>
    T read(const char* what) {
        if (bytes_.size() - at_ < sizeof(T)) fail(std::string("data ends inside ") + what);
        T value;
        std::memcpy(&value, bytes_.data() + at_, sizeof(T));
        at_ += sizeof(T);
        return value;
    }

    std::string read_string(const char* what) {
        const auto length = read<int32_t>(what);
        if (length < 0 || static_cast<size_t>(length) > bytes_.size() - at_)
            fail(std::string("data ends inside ") + what);
        std::string text(bytes_.substr(at_, static_cast<size_t>(length)));
        at_ += static_cast<size_t>(length);
        return text;
    }

    // A symbol table as OpenFst writes it; the grammars never use one, so it is only stepped over.
    void skip_symbol_table() {
        if (read<int32_t>("a symbol table") != 2125658996) fail("a symbol table has the wrong magic number");
        read_string("a symbol table's name");
        read<int64_t>("a symbol table");
        const auto count = read<int64_t>("a symbol table");
        if (count < 0) fail("a symbol table has a negative size");
        for (int64_t i = 0; i < count; ++i) {
            read_string("a symbol");
            read<int64_t>("a symbol's key");
        }
    }

private:
    std::string_view bytes_;
    size_t at_ = 0;
};

}  // namespace

Grammar parse_grammar(std::string_view binary) {
    static_assert(std::numeric_limits<float>::is_iec559, "weights are IEEE single floats");
    Reader in(binary);
    if (in.read<int32_t>("the magic number") != MAGIC) fail("wrong magic number");
    const std::string type = in.read_string("the transducer type");
    if (type != "vector") fail("transducer type is \"" + type + "\", not \"vector\"");
    const std::string arcType = in.read_string("the arc type");
    if (arcType != "standard") fail("arc type is \"" + arcType + "\", not \"standard\"");
    const auto version = in.read<int32_t>("the version");
    if (version < 2) fail("version " + std::to_string(version) + " is older than 2");
    const auto flags = in.read<int32_t>("the flags");
    const auto properties = in.read<uint64_t>("the properties");
    const auto start = in.read<int64_t>("the start state");
    const auto numStates = in.read<int64_t>("the number of states");
    in.read<int64_t>("the number of transitions");
    if (flags & HAS_INPUT_SYMBOLS) in.skip_symbol_table();
    if (flags & HAS_OUTPUT_SYMBOLS) in.skip_symbol_table();
    if (numStates < 0 || numStates > std::numeric_limits<int32_t>::max()) fail("impossible number of states");
    if (start < -1 || (start >= 0 && start >= numStates)) fail("start state " + std::to_string(start) + " is no state");

    auto data = std::make_shared<GrammarData>();
    ::fst::StdVectorFst& fst = data->fst;
    // A damaged count must not make the loader claim a huge block before the data runs out.
    fst.ReserveStates(static_cast<int>(std::min(numStates, RESERVED_STATES)));
    for (int64_t s = 0; s < numStates; ++s) {
        // States are added as they are read, so a damaged count fails when the data runs out.
        const auto state = fst.AddState();
        const auto final = in.read<float>("a final weight");
        if (final != std::numeric_limits<float>::infinity()) fst.SetFinal(state, ::fst::TropicalWeight(final));
        const auto numArcs = in.read<int64_t>("a transition count");
        if (numArcs < 0) fail("negative transition count");
        fst.ReserveArcs(state, static_cast<size_t>(std::min(numArcs, RESERVED_ARCS)));
        for (int64_t a = 0; a < numArcs; ++a) {
            const auto ilabel = in.read<int32_t>("a transition");
            const auto olabel = in.read<int32_t>("a transition");
            const auto weight = in.read<float>("a transition");
            const auto next = in.read<int32_t>("a transition");
            // Later states are added when their turn comes; a target outside the count is damage.
            if (next < 0 || next >= numStates) fail("a transition leads to no state");
            // AddArc keeps the state's counts of input and output epsilons.
            fst.AddArc(state, ::fst::StdArc(ilabel, olabel, ::fst::TropicalWeight(weight), next));
        }
    }
    if (start >= 0) fst.SetStart(static_cast<int>(start));
    return Grammar(std::move(data), properties & KEPT_PROPERTIES);
}

}  // namespace veve::fst
