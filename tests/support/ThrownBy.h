#pragma once

#include <exception>
#include <stdexcept>
#include <utility>

#include <gtest/gtest.h>

namespace mirelo::testing {

// The error of type Error that `work` throws. Another exception, or none, fails the test and
// ends it with an exception of its own, so no caller goes on with a made-up error.
template <typename Error, typename Work>
Error thrownBy(Work&& work) {
    try {
        std::forward<Work>(work)();
    } catch (const Error& error) {
        return error;
    } catch (const std::exception& other) {
        ADD_FAILURE() << "another error: " << other.what();
        throw;
    }
    ADD_FAILURE() << "nothing was thrown";
    throw std::logic_error("nothing was thrown");
}

}  // namespace mirelo::testing
