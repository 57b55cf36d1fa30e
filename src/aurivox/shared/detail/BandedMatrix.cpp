#include "aurivox/shared/detail/BandedMatrix.h"

#include <algorithm>
#include <utility>

namespace aurivox::detail {

namespace {

struct GroupView {
    int count;
    const int* row;
    const int* firstColumn;
    const float* weights;
};

template <int Span>
void applyFixed(const GroupView& g, const float* x, float* y) {
    for (int i = 0; i < g.count; ++i) {
        const float* w = g.weights + static_cast<std::ptrdiff_t>(i) * Span;
        const float* v = x + g.firstColumn[i];
        float sum = 0;
        for (int k = 0; k < Span; ++k) sum += w[k] * v[k];
        y[g.row[i]] = sum;
    }
}

void applyAny(const GroupView& g, int span, const float* x, float* y) {
    for (int i = 0; i < g.count; ++i) {
        const float* w = g.weights + static_cast<std::ptrdiff_t>(i) * span;
        const float* v = x + g.firstColumn[i];
        float sum = 0;
        for (int k = 0; k < span; ++k) sum += w[k] * v[k];
        y[g.row[i]] = sum;
    }
}

// Runs of up to this many columns get a loop of fixed length.
constexpr int fixedSpans = 16;

template <std::size_t... Spans>
void dispatch(const GroupView& g, int span, const float* x, float* y, std::index_sequence<Spans...>) {
    const bool done = ((span == static_cast<int>(Spans) + 1 ? (applyFixed<static_cast<int>(Spans) + 1>(g, x, y), true) : false) || ...);
    if (!done) applyAny(g, span, x, y);
}

}  // namespace

BandedMatrix::BandedMatrix(const std::vector<std::vector<float>>& rows) : rows_(static_cast<int>(rows.size())) {
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const auto& values = rows[r];
        std::size_t first = 0, end = values.size();
        while (first < end && values[first] == 0) ++first;
        while (end > first && values[end - 1] == 0) --end;
        const int span = static_cast<int>(end - first);
        auto group = std::find_if(groups_.begin(), groups_.end(), [&](const Group& g) { return g.span == span; });
        if (group == groups_.end()) {
            groups_.push_back(Group{span, {}, {}, {}});
            group = groups_.end() - 1;
        }
        group->row.push_back(static_cast<int>(r));
        group->firstColumn.push_back(static_cast<int>(first));
        group->weights.insert(group->weights.end(), values.begin() + static_cast<std::ptrdiff_t>(first),
                              values.begin() + static_cast<std::ptrdiff_t>(end));
    }
}

void BandedMatrix::apply(const float* x, float* y) const {
    for (const Group& g : groups_) {
        const GroupView view{static_cast<int>(g.row.size()), g.row.data(), g.firstColumn.data(), g.weights.data()};
        if (g.span == 0) {
            for (int i = 0; i < view.count; ++i) y[view.row[i]] = 0;
            continue;
        }
        dispatch(view, g.span, x, y, std::make_index_sequence<fixedSpans>{});
    }
}

}  // namespace aurivox::detail
