// The copy kept of a file that does not read in full, and its log line: the line says what is
// done with the file after the copy (written over, or taken away), and only when that is done.
#include "core/config/CorruptCopy.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/foundation/FileIO.h"
#include "support/TempDir.h"

namespace mirelo {
namespace {

namespace fs = std::filesystem;
using platform::foundation::Date;
using platform::foundation::FileIO;

const Date moment = Date::fromUnixSeconds(1765800000);  // 2025-12-15 12:00:00 UTC

// The file is "bad" when it holds the word "bad".
std::optional<std::string> lossOf(const std::string& bytes) {
    if (bytes.find("bad") == std::string::npos) return std::nullopt;
    return "a bad value";
}

std::vector<fs::path> copiesIn(const fs::path& folder) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().find(".corrupt-") != std::string::npos) found.push_back(entry.path());
    return found;
}

struct Way {
    const char* name;
    // Does the way to the file; the copy it made.
    std::optional<fs::path> (*run)(const fs::path& file, const CorruptCopy::Log& log);
    bool fileRemains;  // holding the new bytes "good"
    const char* says;
};

const Way ways[] = {
    {"replace",
     [](const fs::path& file, const CorruptCopy::Log& log) {
         return CorruptCopy::replace(file, "good", lossOf, [] { return moment; }, "area", log);
     },
     true, " before replacing it"},
    {"remove",
     [](const fs::path& file, const CorruptCopy::Log& log) {
         return CorruptCopy::remove(file, lossOf, [] { return moment; }, "area", log);
     },
     false, " before removing it"},
    {"make, then replaced",
     [](const fs::path& file, const CorruptCopy::Log& log) -> std::optional<fs::path> {
         auto copy = CorruptCopy::make(file, moment, "area", "a bad value", CorruptCopy::Then::replacing, log);
         FileIO::writeAtomically(file, "good");
         return copy;
     },
     true, " before replacing it"},
    {"make, then removed",
     [](const fs::path& file, const CorruptCopy::Log& log) -> std::optional<fs::path> {
         auto copy = CorruptCopy::make(file, moment, "area", "a bad value", CorruptCopy::Then::removing, log);
         fs::remove(file);
         return copy;
     },
     false, " before removing it"},
};

// Every way a damaged file is kept and then written over or taken away, several times over
// the same name: one line each, saying what became of the file, naming a copy of its own that
// holds the damaged bytes; an earlier copy is never overwritten.
TEST(CorruptCopy, EachLineSaysWhatIsDoneWithTheFile) {
    std::mt19937 random(6102);
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        testing::TempDir dir;
        const fs::path file = dir / "owned.json";
        for (int round = 0; round < 4; ++round) {
            const std::string damaged = "{\"bad\": " + std::to_string(random() % 1000) + "}";
            FileIO::write(file, damaged);
            std::vector<std::string> lines;
            const auto copy = way.run(file, [&](std::string line) { lines.push_back(std::move(line)); });

            ASSERT_TRUE(copy) << round;
            EXPECT_EQ(FileIO::read(*copy), damaged);
            EXPECT_EQ(copiesIn(dir.path()).size(), static_cast<std::size_t>(round + 1));
            EXPECT_EQ(*copy, round == 0 ? CorruptCopy::path(file, moment)
                                        : fs::path(CorruptCopy::path(file, moment).string() + "-" +
                                                   std::to_string(round + 1)));
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines[0], "area: owned.json could not be read in full (a bad value); kept the original as " +
                                    copy->filename().string() + way.says);
            if (way.fileRemains)
                EXPECT_EQ(FileIO::read(file), "good");
            else
                EXPECT_FALSE(fs::exists(file));
        }
    }
}

// A file that reads in full, or no file, is written over or removed without a copy or a line.
TEST(CorruptCopy, AFileThatReadsInFullIsNeitherKeptNorLogged) {
    testing::TempDir dir;
    const fs::path file = dir / "owned.json";
    std::vector<std::string> lines;
    const CorruptCopy::Log log = [&](std::string line) { lines.push_back(std::move(line)); };
    for (const bool present : {true, false}) {
        if (present) FileIO::write(file, "{\"fine\": 1}");
        EXPECT_FALSE(CorruptCopy::replace(file, "good", lossOf, {}, "area", log));
        EXPECT_EQ(FileIO::read(file), "good");
        EXPECT_FALSE(CorruptCopy::remove(file, lossOf, {}, "area", log));
        EXPECT_FALSE(fs::exists(file));
    }
    EXPECT_TRUE(lines.empty());
    EXPECT_TRUE(copiesIn(dir.path()).empty());
}

}  // namespace
}  // namespace mirelo
