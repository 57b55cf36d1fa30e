// Threads that use the unit table, the whitelist, the address tables and the electronic word sets
// for the first time at once: each table is built once and every thread reads it whole. Run in a
// fresh process, so that no earlier test has built them already.

#include "sentence.h"
#include "tn/en/address.h"
#include "tn/en/electronic.h"
#include "tn/en/measure.h"
#include "tn/en/measure_units.h"
#include "tn/en/whitelist.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <latch>
#include <thread>
#include <vector>

namespace veve::tn::en {
namespace {

struct Check {
    std::optional<std::string> (*parse)(std::string_view);
    const char* span;
    const char* spoken;
};

const Check CHECKS[] = {
    {measure::parse, "5 sq ft", "five square feet"},
    {measure::parse, "30\u00B0C", "thirty degrees Celsius"},
    {whitelist::parse, "e.g.", "for example"},
    {whitelist::parse, "401(k)", "four oh one k"},
    {address::parse, "12 NE Elm Ct, Omaha, NE 68102", "twelve Northeast Elm Court, Omaha, Nebraska six eight one zero two"},
    {electronic::parse, "www.drivesim.example.io/a.json", "WWW dot drive sim dot example dot io slash a dot JSON"},
    {electronic::parse, "a@b.co.uk", "a at b dot co dot UK"},
};

int read_everything_at_once() {
    constexpr int threads = 8;
    std::latch start(threads);
    std::atomic<int> wrong{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            start.arrive_and_wait();
            for (int round = 0; round < 50; ++round) {
                // Each thread begins with another table.
                for (size_t i = 0; i < std::size(CHECKS); ++i) {
                    const Check& check = CHECKS[(i + static_cast<size_t>(t)) % std::size(CHECKS)];
                    if (check.parse(check.span) != check.spoken) wrong.fetch_add(1);
                }
                if (measure::candidates("5 mm").size() != 1 || measure::UNITS->size() != 74) wrong.fetch_add(1);
                if (tn_normalize_sentence("Dr. Lee ran 5 km.") != "doctor Lee ran five kilometers.") wrong.fetch_add(1);
            }
        });
    }
    for (auto& worker : workers) worker.join();
    return wrong.load() == 0 ? 0 : 1;
}

TEST(EnglishFirstUse, ThreadsBuildEachTableOnceAndReadItWhole) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(read_everything_at_once()), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace veve::tn::en
