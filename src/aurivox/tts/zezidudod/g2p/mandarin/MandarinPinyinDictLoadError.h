#pragma once

#include <stdexcept>
#include <string>

namespace aurivox {

// A pinyin dictionary file that does not parse (reached as MandarinPinyinDict::LoadError). Its
// one case names the place where parsing stopped; what() is "Mandarin G2P dict <place> is
// truncated".
class MandarinPinyinDictLoadError : public std::runtime_error {
public:
    enum class Case { truncated };

    static MandarinPinyinDictLoadError truncated(std::string place);

    Case errorCase() const { return Case::truncated; }
    const std::string& place() const { return place_; }

private:
    explicit MandarinPinyinDictLoadError(std::string place);

    std::string place_;
};

}  // namespace aurivox
