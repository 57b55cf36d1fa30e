#pragma once

namespace mirelo::testing {

// How many times longer the program takes in this build. ThreadSanitizer checks every memory
// access and lock, which makes a whole program (its start, its quit) take several times as long,
// so a test's bound on how soon the program does something grows by this much there.
constexpr int sanitizerSlowdown() {
#if defined(__SANITIZE_THREAD__)
    return 3;
#else
    return 1;
#endif
}

}  // namespace mirelo::testing
