#include "platform/coreml/detail/BundleDescription.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/coreml/MLModelError.h"
#include "platform/foundation/FileIO.h"
#include "support/TempDir.h"

using platform::coreml::MLModelError;
using platform::coreml::detail::BundleDescription;
using platform::foundation::FileIO;

namespace {

// The edge values a damaged or hostile description may hold, as written in its JSON. The JSON
// reader itself refuses 1e999 and -1e999 (no infinity reaches a field), and JSON has no way to
// write NaN as a number.
const std::vector<std::string> edges = {"0",           "-1",          "2147483648", "9223372036854775807",
                                        "-9223372036854775808", "1e308", "1e999",      "-1e999"};

struct Field {
    const char* name;
    const char* metadata;  // with @ where the edge value goes
    std::vector<std::string> valid;  // the edge values that are valid here
    const char* named;     // what the refusal names
};

// Every extent, stride and bound a description holds, one table: each edge value is refused
// (with the model layer's typed error naming the field, or the reader's for a number no double
// holds) except 0 where an extent may be 0 and -1 for a range without an upper bound, and nothing
// is multiplied or sized from a refused value.
TEST(BundleDescription, ExtentsStridesAndBoundsOutsideTheirRangeAreRefusedNamingTheField) {
    const Field fields[] = {
        {"feature shape", R"({"inputs": [{"name": "x", "shape": [1, @]}]})", {"0"}, "Feature \"x\" shape"},
        {"enumerated shape", R"({"inputs": [{"name": "x", "shapeConstraint": {"enumerated": [[@, 2]]}}]})", {"0"},
         "Feature \"x\" enumerated shape"},
        {"range lower bound", R"({"inputs": [{"name": "x", "shapeConstraint": {"ranges": [[@, null]]}}]})", {"0"},
         "Feature \"x\" range"},
        {"range upper bound", R"({"outputs": [{"name": "y", "shapeConstraint": {"ranges": [[0, @]]}}]})", {"0", "-1"},
         "Feature \"y\" range"},
        {"state shape", R"({"states": [{"name": "s", "shape": [2, @], "output": "o"}]})", {}, "State \"s\" shape"},
        {"state window", R"({"states": [{"name": "s", "shape": [4, 4], "output": "o", "window": [@, 1]}]})", {},
         "State \"s\" window"},
        {"state strides", R"({"states": [{"name": "s", "shape": [2, 4], "output": "o", "strides": [@, 1]}]})", {"0"},
         "State \"s\""},
    };
    mirelo::testing::TempDir temp;
    std::filesystem::create_directories(temp / "m.mlmodelc");
    for (const Field& field : fields) {
        for (const std::string& edge : edges) {
            std::string metadata = field.metadata;
            metadata.replace(metadata.find('@'), 1, edge);
            SCOPED_TRACE(std::string(field.name) + ": " + metadata);
            FileIO::write(temp / "m.mlmodelc" / "metadata.json", metadata);
            const bool valid = std::find(field.valid.begin(), field.valid.end(), edge) != field.valid.end();
            try {
                BundleDescription::read(temp / "m.mlmodelc");
                EXPECT_TRUE(valid) << "accepted";
            } catch (const MLModelError& error) {
                EXPECT_FALSE(valid) << error.what();
                EXPECT_EQ(error.code(), MLModelError::Code::io);
                const bool beyondDouble = edge.find("e999") != std::string::npos;
                EXPECT_NE(std::string(error.what()).find(beyondDouble ? "not valid JSON" : field.named), std::string::npos)
                    << error.what();
            }
        }
    }
    // -1 and null leave a range without an upper bound.
    for (const char* open : {"-1", "null"}) {
        FileIO::write(temp / "m.mlmodelc" / "metadata.json",
                      std::string(R"({"inputs": [{"name": "x", "shapeConstraint": {"ranges": [[1, )") + open + "]]}}]}");
        EXPECT_NO_THROW(BundleDescription::read(temp / "m.mlmodelc")) << open;
    }
}

// Extents that each fit but whose product does not are refused before anything is sized from
// them; the largest counts that fit are read.
TEST(BundleDescription, ShapesOfMoreValuesThanTheRuntimeCountsAreRefused) {
    mirelo::testing::TempDir temp;
    std::filesystem::create_directories(temp / "m.mlmodelc");
    const struct {
        const char* metadata;
        const char* named;  // empty: read
    } cases[] = {
        {R"({"states": [{"name": "s", "shape": [65536, 65536], "output": "o"}]})", "State \"s\" shape holds more than"},
        {R"({"states": [{"name": "s", "shape": [2147483647, 2147483647, 2147483647], "output": "o"}]})",
         "State \"s\" shape holds more than"},
        {R"({"states": [{"name": "s", "shape": [4, 4], "output": "o", "window": [65536, 65536]}]})",
         "State \"s\" window holds more than"},
        {R"({"states": [{"name": "s", "shape": [4, 4], "output": "o", "window": [4, 5]}]})",
         "State \"s\" has a window that is empty or larger than its buffer"},
        {R"({"inputs": [{"name": "x", "shape": [2147483647, 2]}]})", "Feature \"x\" shape holds more than"},
        {R"({"inputs": [{"name": "x", "shape": [2147483647, 1]}]})", ""},
        {R"({"inputs": [{"name": "x", "shape": [0, 2147483647, 2147483647]}]})", ""},
        {R"({"states": [{"name": "s", "shape": [1, 2147483647], "output": "o", "window": [2147483647]}]})", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.metadata);
        FileIO::write(temp / "m.mlmodelc" / "metadata.json", c.metadata);
        if (std::string(c.named).empty()) {
            EXPECT_NO_THROW(BundleDescription::read(temp / "m.mlmodelc"));
            continue;
        }
        try {
            BundleDescription::read(temp / "m.mlmodelc");
            ADD_FAILURE() << "accepted";
        } catch (const MLModelError& error) {
            EXPECT_NE(std::string(error.what()).find(c.named), std::string::npos) << error.what();
        }
    }
}

}  // namespace
