/*
 * Replaces fixed terms by their abbreviations, one full pass over the text per term. Each pass
 * reads the result of the one before, so the order of the terms decides which wins where they
 * overlap.
 */
#include "itn/zh/whitelist.h"

#include <algorithm>
#include <array>
#include <utility>

namespace veve::itn::zh::whitelist {
namespace {

using Term = std::pair<std::string_view, std::string_view>;

constexpr std::array<Term, 20> TERMS = {{
    {"人力资源", "HR"},
    {"自动取款机", "ATM"},
    {"首席执行官", "CEO"},
    {"美国研究生入学考试", "GRE"},
    {"研究生管理专业入学考试", "GMAT"},
    {"全球定位系统", "GPS"},
    {"刷卡机", "POS机"},
    {"数位多功能光碟", "DVD"},
    {"镭射唱片", "CD"},
    {"通用串行总线", "USB"},
    {"统一资源定位符", "URL"},
    {"虚拟专用网络", "VPN"},
    {"网络互联协议", "IP"},
    {"脱氧核糖核酸", "DNA"},
    {"核糖核酸", "RNA"},
    {"平均学分绩点", "GPA"},
    {"发光二极管", "LED"},
    {"可移植文档格式", "PDF"},
    {"社会性网络服务", "SNS"},
    {"博士", "PhD"},
}};

std::string replace_all(std::string_view text, const Term& term) {
    std::string out;
    size_t from = 0;
    // The search resumes at `from`, behind the match, so inserted text is not searched again for
    // the same term.
    for (size_t at = text.find(term.first); at != std::string_view::npos; at = text.find(term.first, from)) {
        out.append(text.substr(from, at - from)).append(term.second);
        from = at + term.first.size();
    }
    out.append(text.substr(from));
    return out;
}

}  // namespace

std::string process(std::string_view text) {
    // Longest first, so a term that holds another (脱氧核糖核酸 holds 核糖核酸) wins.
    std::array<Term, 20> ordered = TERMS;
    // Sizes are in bytes, and equal ones keep their table order. Were 核糖核酸 (12 bytes) replaced
    // before 脱氧核糖核酸 (18 bytes), the result would be 脱氧RNA instead of DNA.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const Term& a, const Term& b) { return a.first.size() > b.first.size(); });
    std::string out(text);
    for (const Term& term : ordered) out = replace_all(out, term);
    return out;
}

}  // namespace veve::itn::zh::whitelist
