/*
 * Round-trips bytes through the encoder and the strict decoder, which refuses anything but padded
 * text, and checks the lenient decoder, which drops foreign characters first and then still
 * insists on correct padding.
 */
#include "platform/foundation/Base64.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using platform::foundation::base64Decode;
using platform::foundation::base64DecodeIgnoringUnknown;
using platform::foundation::base64Encode;

TEST(Base64, RoundTripsBytesOfEveryPaddingLength) {
    // Lengths 0 to 3 cover no padding, two signs, one sign and a full group. The last string
    // states its length because it begins with a NUL byte.
    for (const std::string& bytes : {std::string(), std::string("f"), std::string("fo"), std::string("foo"),
                                    std::string("\0\xff\x10", 3)}) {
        EXPECT_EQ(base64Decode(base64Encode(bytes)), bytes);
    }
    EXPECT_EQ(base64Encode("fo"), "Zm8=");
}

TEST(Base64, RefusesWhatIsNotPaddedStandardBase64) {
    const std::optional<std::string> none;
    EXPECT_EQ(base64Decode("Zm8"), none);
    EXPECT_EQ(base64Decode("Z=8="), none);
    EXPECT_EQ(base64Decode("Zm8=Zm8="), none);
    EXPECT_EQ(base64Decode("Zm8\n"), none);
}

TEST(Base64, WrappedTextDecodesWhenUnknownCharactersAreDropped) {
    EXPECT_EQ(base64DecodeIgnoringUnknown("Zm9v\nYmFy\r\n Zm8=\n"), "foobarfo");
    EXPECT_EQ(base64DecodeIgnoringUnknown("Zm9\nv-"), "foo");
    EXPECT_EQ(base64DecodeIgnoringUnknown("Zm8"), std::nullopt);
    // Dropping the newline leaves a padding sign in the middle, which is refused as in the strict
    // form.
    EXPECT_EQ(base64DecodeIgnoringUnknown("Zm=\n8="), std::nullopt);
}
