#pragma once

#include <exception>
#include <functional>
#include <string>
#include <typeinfo>

#include <gtest/gtest.h>

#include "support/BrokenUtf8.h"

namespace aurivox::testing {

// The property every text entry point of the speech package keeps: whatever bytes a text holds
// (random bytes, or a voice's text with broken UTF-8 put in), the call gives its result or one of
// the typed errors `Errors`, never another exception. A failure names the seed, the bytes and
// the exception.
template <typename... Errors>
class BrokenTextProperty {
public:
    static void check(unsigned seeds, const std::function<void(const std::string&)>& speak) {
        for (unsigned seed = 1; seed <= seeds; ++seed) {
            const std::string text = mirelo::testing::BrokenUtf8::text(seed);
            try {
                speak(text);
            } catch (const std::exception& error) {
                if ((... || (dynamic_cast<const Errors*>(&error) != nullptr))) continue;
                ADD_FAILURE() << "seed " << seed << ", bytes " << mirelo::testing::BrokenUtf8::bytes(text) << ": "
                              << typeid(error).name() << ": " << error.what();
            }
        }
    }
};

}  // namespace aurivox::testing
