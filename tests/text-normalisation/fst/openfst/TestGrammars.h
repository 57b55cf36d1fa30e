#pragma once

// Grammars and grammar files made by hand for the tests. The declarations name no OpenFst type,
// so C++20 tests use them too; the definitions are C++17 (OpenFst 1.7.9).
#include "fst/Grammar.h"

#include <string>
#include <utility>
#include <vector>

namespace veve::testing {

// A grammar that reads exactly each input of the list and writes its output; weight 0, arcs
// sorted. One start state, shared by all the paths.
fst::Grammar string_map(const std::vector<std::pair<std::string, std::string>>& paths);

// The least weight of the grammar's paths that read the text, and of those of them that write
// `written`: the two are the same when `written` is what a best path writes, and infinite when
// no path reads the text or none of them writes it.
struct PathWeights {
    float best;
    float writing;
};
PathWeights path_weights(const fst::Grammar& grammar, const std::string& text, const std::string& written);

struct GzipOptions {
    std::string name = "test.fst";
    std::string extra;    // an extra field of this content, when not empty
    std::string comment;  // a comment, when not empty
    bool header_crc = false;
};

// One gzip member of the data, written by zlib.
std::string gzip(const std::string& data, const GzipOptions& options = {});

}  // namespace veve::testing
