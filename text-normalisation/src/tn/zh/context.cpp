#include "tn/zh/context.h"

#include "ascii.h"
#include "tn/zh/mod.h"

#include <algorithm>
#include <span>
#include <string>
#include <string_view>

namespace veve::tn::zh::context {
namespace {

// The measure words a count stands before ("两个", "两小时"): two before them is "liang".
constexpr std::string_view MEASURE_WORDS[] = {
    "个", "本", "张", "次", "位", "点", "只", "条", "件", "杯", "瓶", "块", "家", "辆", "台", "双", "天", "年",
    "周", "页", "壶", "封", "首", "颗", "把", "名", "人", "篇", "部", "层", "碗", "段", "场", "道", "分钟", "小时",
    "个月", "秒钟", "公斤", "公里", "千克", "千米", "厘米", "毫升", "岁", "片", "粒", "袋", "支", "斤", "米", "升",
    "吨", "倍", "份", "间", "箱", "盒", "口", "头", "匹", "座", "架", "枚", "对", "种", "句", "圈", "趟", "遍",
    "顿", "秒"};
// Words that begin with a measure word but are none: two before them is "er" ("2年级").
constexpr std::string_view NO_MEASURE_WORDS[] = {"年级", "点钟后"};

bool begins_with_one_of(std::string_view text, std::span<const std::string_view> words) {
    return std::any_of(words.begin(), words.end(), [text](std::string_view w) { return text.starts_with(w); });
}

// The words right after the piece at `index`, joined: in writing without spaces each character
// is a piece of its own, and a measure word may have two ("小时").
std::string words_after(const std::vector<Piece>& pieces, size_t index) {
    std::string after;
    for (size_t i = index + 1; i < pieces.size() && pieces[i].reading == Reading::word && after.size() < 9; ++i)
        after += pieces[i].written;
    return after;
}

// The words after which a short number is one to dial ("拨打110", "急救电话120"), said digit by
// digit with "yao" for one, as numbers to dial are.
constexpr std::string_view DIAL_WORDS[] = {"拨打", "拨", "打", "致电", "呼叫", "电话", "热线", "报警", "急救", "号码是", "号码"};
// The words between two numbers to dial ("110或120").
constexpr std::string_view DIAL_JOINING[] = {"或", "和", "、", "或者"};

// The words right before the piece at `index`, joined, as words_after.
std::string words_before(const std::vector<Piece>& pieces, size_t index) {
    std::string before;
    for (size_t i = index; i > 0 && pieces[i - 1].reading == Reading::word && before.size() < 9; --i)
        before.insert(0, pieces[i - 1].written);
    return before;
}

bool ends_with_one_of(std::string_view text, std::span<const std::string_view> words) {
    return std::any_of(words.begin(), words.end(), [text](std::string_view w) { return text.ends_with(w); });
}

std::string dialled(std::string_view digits) {
    std::string out;
    for (const char c : digits) {
        if (!out.empty()) out += ' ';
        out += c == '1' ? std::string("yao") : spell_digits(std::string_view(&c, 1));
    }
    return out;
}

void read_numbers_to_dial(std::vector<Piece>& pieces) {
    bool last_dialled = false;
    for (size_t i = 0; i < pieces.size(); ++i) {
        Piece& piece = pieces[i];
        const bool short_number = piece.reading == Reading::cardinal && piece.written.size() >= 3 &&
                                  piece.written.size() <= 5 && ascii::is_digits(piece.written);
        if (!short_number) {
            if (piece.reading != Reading::word) last_dialled = false;
            continue;
        }
        const std::string before = words_before(pieces, i);
        const bool joined = last_dialled && ends_with_one_of(before, DIAL_JOINING) && before.size() <= 6;
        last_dialled = ends_with_one_of(before, DIAL_WORDS) || joined;
        if (last_dialled) piece.spoken = dialled(piece.written);
    }
}

}  // namespace

void say_in_context(std::vector<Piece>& pieces) {
    read_numbers_to_dial(pieces);
    for (size_t i = 0; i + 1 < pieces.size(); ++i) {
        Piece& piece = pieces[i];
        if (piece.reading != Reading::cardinal || piece.written != "2" || piece.spoken != "er") continue;
        const std::string after = words_after(pieces, i);
        if (begins_with_one_of(after, MEASURE_WORDS) && !begins_with_one_of(after, NO_MEASURE_WORDS)) piece.spoken = "liang";
    }
}

}  // namespace veve::tn::zh::context
