#include "fst/mod.h"

#include "fst/GrammarFormatError.h"
#include "fst/gzip.h"

#include <cstdio>
#include <cstdlib>

namespace veve::fst {

Grammar load_gz(std::string_view bytes) {
    try {
        return parse_grammar(gunzip_first_member(bytes));
    } catch (const GrammarFormatError& error) {
        // The grammars ship inside the program and the build loads each one, so this is a
        // broken build: stop rather than unwind into a caller that cannot help it.
        std::fprintf(stderr, "%s\n", error.what());
        std::abort();
    }
}

}  // namespace veve::fst
