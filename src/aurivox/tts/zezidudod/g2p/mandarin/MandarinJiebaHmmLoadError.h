#pragma once

#include <stdexcept>
#include <string>

namespace aurivox {

// A jieba table file that does not parse (reached as MandarinJiebaHmmTables::LoadError).
// what() is the readable description: "Jieba HMM table <name> has size <actual> bytes,
// expected <expected>" or "Jieba HMM table <name> is truncated".
class MandarinJiebaHmmLoadError : public std::runtime_error {
public:
    enum class Case { truncated, wrongSize };

    static MandarinJiebaHmmLoadError truncated(std::string name);
    static MandarinJiebaHmmLoadError wrongSize(std::string name, long long expected, long long actual);

    Case errorCase() const { return case_; }
    // The table, or the place in it, that failed.
    const std::string& name() const { return name_; }
    // Byte sizes; both 0 for truncated.
    long long expected() const { return expected_; }
    long long actual() const { return actual_; }

private:
    MandarinJiebaHmmLoadError(Case errorCase, std::string name, long long expected, long long actual,
                              const std::string& description);

    Case case_;
    std::string name_;
    long long expected_;
    long long actual_;
};

}  // namespace aurivox
