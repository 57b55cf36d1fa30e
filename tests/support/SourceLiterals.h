#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace mirelo::testing {

// The string literals of the program's C++ sources, for tests that hold every text of the
// program to a rule (what it may say on Linux, how it writes counts).
class SourceLiterals {
public:
    struct Literal {
        std::string file;
        int line = 0;
        std::string text;  // as written between the quotes, escapes included
    };

    // The literals of one source (plain, prefixed and raw), without those inside comments or
    // character literals; a digit separator (1'000) is not taken for a character literal.
    static std::vector<Literal> of(const std::string& file, const std::string& text);

    // Every literal of the .cpp and .h files below `folder`, each file named relative to it.
    static std::vector<Literal> below(const std::filesystem::path& folder);
};

}  // namespace mirelo::testing
