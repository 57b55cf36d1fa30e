// The loader on files written by the grammar builder and by OpenFst's own writer, gzipped by
// zlib; the broken files stop the process with the layer's message.
#include "fst/EmbeddedGrammar.h"
#include "fst/GrammarFormatError.h"
#include "fst/mod.h"
#include "fst/openfst/GrammarData.h"
#include "text-normalisation/fst/openfst/OpenFstFiles.h"
#include "text-normalisation/fst/openfst/TestGrammars.h"

#include <fst/equal.h>

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace {

using ::fst::StdArc;
using ::fst::StdVectorFst;
using veve::fst::Grammar;
using veve::fst::load_gz;
using veve::testing::gzip;
using veve::testing::GzipOptions;
using veve::testing::openfst_binary;

// Selects bits 16 to 47 of an OpenFst property word, the ones that describe the machine itself.
// Bits below 16, such as expanded and mutable, describe the container class and are masked out
// before properties are compared.
constexpr uint64_t KEPT = 0x0000FFFFFFFF0000ULL;

// Three states: a path 0 -a:x/1.5-> 1 -eps:y/-1-> 2, an input epsilon 0 -eps:eps-> 2, final 2;
// state 1 has final weight +infinity (not final).
StdVectorFst small_transducer() {
    // State 1 never gets SetFinal, so it keeps the default final weight, which is infinity in the
    // tropical semiring. The epsilon arc is added to state 0 before the 'a' arc, so its arcs are
    // in input-label order.
    StdVectorFst fst;
    for (int i = 0; i < 3; ++i) fst.AddState();
    fst.SetStart(0);
    fst.AddArc(0, StdArc(0, 0, 0.25f, 2));
    fst.AddArc(0, StdArc('a', 'x', 1.5f, 1));
    fst.AddArc(1, StdArc(0, 'y', -1.0f, 2));
    fst.SetFinal(2, 0.0f);
    return fst;
}

// Copies bytewise because a header field need not be aligned: VERSION_AT is 26. The length stays
// the same, and the caller must make sure that four bytes exist from `at`.
void patch_int32(std::string& bytes, size_t at, int32_t value) { std::memcpy(&bytes[at], &value, sizeof value); }

// Offsets in a "vector"/"standard" header.
constexpr size_t VERSION_AT = 4 + 4 + 6 + 4 + 8, STATES_AT = VERSION_AT + 4 + 4 + 8 + 8;

TEST(LoadGz, ReadsWhatOpenFstWroteStateForState) {
    const StdVectorFst written = small_transducer();
    const Grammar grammar = load_gz(gzip(openfst_binary(written)));
    EXPECT_TRUE(::fst::Equal(grammar.data().fst, written));
    EXPECT_EQ(grammar.start(), 0u);
    EXPECT_EQ(grammar.num_arcs(), 3u);
    // The counts come from labels: 0 -> 2 has epsilon on both sides and counts twice, while 1 -> 2
    // reads nothing but writes y, so it counts as an input epsilon only.
    EXPECT_EQ(grammar.data().fst.NumInputEpsilons(0), 1u);
    EXPECT_EQ(grammar.data().fst.NumOutputEpsilons(0), 1u);
    EXPECT_EQ(grammar.data().fst.NumInputEpsilons(1), 1u);
    EXPECT_EQ(grammar.data().fst.NumOutputEpsilons(1), 0u);
    // Passing false returns the property bits already stored, without computing unknown ones.
    EXPECT_EQ(grammar.properties(), written.Properties(::fst::kFstProperties, false) & KEPT);
    EXPECT_EQ(grammar.properties() & ~KEPT, 0u);
}

TEST(LoadGz, InfiniteFinalWeightIsNotFinalAndZeroIs) {
    const Grammar grammar = load_gz(gzip(openfst_binary(small_transducer())));
    // In this semiring Zero() is infinity and One() is 0.0, so a final weight of 0.0 marks a final
    // state.
    EXPECT_EQ(grammar.data().fst.Final(1), StdArc::Weight::Zero());
    EXPECT_EQ(grammar.data().fst.Final(2), StdArc::Weight::One());
}

TEST(LoadGz, NoStartStateLoadsWithoutOne) {
    StdVectorFst fst = small_transducer();
    fst.SetStart(::fst::kNoStateId);
    const Grammar grammar = load_gz(gzip(openfst_binary(fst)));
    EXPECT_FALSE(grammar.start().has_value());
    EXPECT_EQ(grammar.num_states(), 3u);
}

TEST(LoadGz, ReadsOnlyTheFirstMember) {
    const std::string file = gzip(openfst_binary(small_transducer()));
    StdVectorFst other;
    other.AddState();
    // One tail is not gzip at all, the other is a complete second member holding a one-state
    // machine. Neither may cause a failure or change the result.
    for (const std::string& after : {std::string(512, '\x5a'), gzip(openfst_binary(other))}) {
        const Grammar grammar = load_gz(file + after);
        EXPECT_TRUE(::fst::Equal(grammar.data().fst, small_transducer()));
    }
}

TEST(LoadGz, AcceptsTheOptionalHeaderFields) {
    GzipOptions options;
    // The subfield is a two-byte id, the little-endian length 4 and four data bytes, 8 in all. The
    // explicit size keeps the embedded NUL, and splitting the literal stops the hex escape from
    // swallowing "abcd".
    options.extra = std::string("XY\x04\x00" "abcd", 8);
    options.comment = "a comment";
    options.header_crc = true;
    const Grammar grammar = load_gz(gzip(openfst_binary(small_transducer()), options));
    EXPECT_TRUE(::fst::Equal(grammar.data().fst, small_transducer()));
}

TEST(LoadGz, LoadsEveryEmbeddedFileTheBuilderWrote) {
    for (const char* file : {"en_classify.fst", "en_verbalize.fst", "en_postprocess.fst", "zh_classify.fst"}) {
        const Grammar grammar = load_gz(veve::fst::embedded_file(file));
        EXPECT_GT(grammar.num_states(), 1u) << file;
        EXPECT_TRUE(grammar.start().has_value()) << file;
    }
}

TEST(ParseGrammar, NamesWhatIsWrong) {
    std::string binary = openfst_binary(small_transducer());
    // parse_grammar takes the uncompressed bytes and throws, so the layer and the full message can
    // be checked here without a death test.
    patch_int32(binary, VERSION_AT, 1);
    try {
        veve::fst::parse_grammar(binary);
        FAIL() << "version 1 was read";
    } catch (const veve::fst::GrammarFormatError& error) {
        EXPECT_EQ(error.layer(), veve::fst::GrammarFormatError::Layer::binary);
        EXPECT_STREQ(error.what(), "bundled grammar is valid OpenFST binary: version 1 is older than 2");
    }
}

// `message` is used as a regular expression that has to match somewhere in the dying process's
// error output.
struct Broken {
    const char* name;
    std::string bytes;
    const char* message;
};

std::vector<Broken> broken_files() {
    const std::string binary = openfst_binary(small_transducer());
    const std::string file = gzip(binary);
    std::vector<Broken> cases;
    std::string old = binary;
    // Patched before compression, so the gzip checksum fits the changed bytes and the failure
    // comes from the binary layer.
    patch_int32(old, VERSION_AT, 1);
    cases.push_back({"version_1", gzip(old), "bundled grammar is valid OpenFST binary"});
    ::fst::VectorFst<::fst::LogArc> log;
    log.AddState();
    log.SetStart(0);
    cases.push_back({"log_arcs", gzip(openfst_binary(log)), "bundled grammar is valid OpenFST binary"});
    std::string flipped = file;
    flipped[flipped.size() / 2] = static_cast<char>(flipped[flipped.size() / 2] ^ 0xFF);
    cases.push_back({"flipped_deflate_byte", flipped, "bundled grammar is valid gzip"});
    // The gzip trailer is eight bytes, checksum then length. Dropping three leaves the compressed
    // data whole and cuts only the length.
    cases.push_back({"truncated_member", file.substr(0, file.size() - 3), "bundled grammar is valid gzip"});
    cases.push_back({"truncated_states", gzip(binary.substr(0, binary.size() - 5)), "bundled grammar is valid OpenFST binary"});
    std::string huge = binary;
    // The header now claims 1,073,741,824 states while data for three follows. The count has to be
    // refused with the format message, not by running out of memory.
    const int64_t states = int64_t{1} << 30;
    std::memcpy(&huge[STATES_AT], &states, sizeof states);
    cases.push_back({"huge_state_count", gzip(huge), "bundled grammar is valid OpenFST binary"});
    std::string magic = file;
    magic[0] = 'x';
    cases.push_back({"not_gzip", magic, "bundled grammar is valid gzip"});
    return cases;
}

TEST(LoadGzDeathTest, StopsOnAFileThatDoesNotLoad) {
    // This style runs the test again from the top in a new process for each death check, so
    // broken_files() must return the same cases in the same order every time.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const Broken& broken : broken_files()) {
        SCOPED_TRACE(broken.name);
        EXPECT_DEATH(load_gz(broken.bytes), broken.message);
    }
}

}  // namespace
