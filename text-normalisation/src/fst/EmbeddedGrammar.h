#pragma once

#include "fst/Grammar.h"

#include <atomic>
#include <mutex>
#include <optional>
#include <string_view>

namespace veve::fst {

// One grammar built into the library, loaded from its embedded file (load_gz) the first time
// anyone asks for it and kept, read-only, until the process ends. Threads that ask first at
// the same time wait for the one load. Declared constinit at namespace scope, it needs no
// dynamic initialisation.
class EmbeddedGrammar {
public:
    // file: the name the file carries in its gzip header ("en_classify.fst").
    constexpr explicit EmbeddedGrammar(std::string_view file) : file_(file) {}
    EmbeddedGrammar(const EmbeddedGrammar&) = delete;
    EmbeddedGrammar& operator=(const EmbeddedGrammar&) = delete;

    // The grammar, loading it first if no one has.
    const Grammar& get() const;
    // Loads it if no one has.
    void force() const { get(); }

    std::string_view file() const { return file_; }
    // How many times the file was loaded: 0 before the first use, 1 ever after.
    int loads() const { return loads_.load(std::memory_order_acquire); }

private:
    std::string_view file_;
    mutable std::once_flag once_;
    mutable std::optional<Grammar> grammar_;
    mutable std::atomic<int> loads_{0};
};

// The bytes of an embedded grammar file by its name; empty for a name that is none of them.
std::string_view embedded_file(std::string_view name);

}  // namespace veve::fst
