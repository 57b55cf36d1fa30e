#include "tn/zh/context.h"

#include <algorithm>
#include <string_view>

namespace veve::tn::zh::context {
namespace {

// The measure words a count stands before.
constexpr std::string_view MEASURE_WORDS[] = {"\u4E2A", "\u672C", "\u5F20", "\u6B21", "\u4F4D", "\u70B9", "\u53EA",
                                              "\u6761", "\u4EF6", "\u676F", "\u74F6", "\u5757", "\u5BB6", "\u8F86",
                                              "\u53F0", "\u53CC", "\u5929", "\u5E74", "\u5468", "\u9875", "\u58F6",
                                              "\u5C01", "\u9996", "\u9897", "\u628A", "\u540D", "\u4EBA", "\u7BC7",
                                              "\u90E8", "\u5C42", "\u7897", "\u6BB5", "\u573A", "\u9053",
                                              "\u5206\u949F", "\u5C0F\u65F6", "\u4E2A\u6708"};

bool begins_with_measure_word(std::string_view text) {
    return std::any_of(std::begin(MEASURE_WORDS), std::end(MEASURE_WORDS), [text](std::string_view w) { return text.starts_with(w); });
}

}  // namespace

void say_in_context(std::vector<Piece>& pieces) {
    for (size_t i = 0; i + 1 < pieces.size(); ++i) {
        Piece& piece = pieces[i];
        if (piece.reading != Reading::cardinal || piece.written != "2" || piece.spoken != "er") continue;
        if (pieces[i + 1].reading == Reading::word && begins_with_measure_word(pieces[i + 1].written)) piece.spoken = "liang";
    }
}

}  // namespace veve::tn::zh::context
