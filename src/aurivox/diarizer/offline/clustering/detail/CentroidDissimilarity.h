#pragma once

#include <cmath>
#include <cstddef>
#include <stdexcept>
#include <vector>

namespace aurivox::detail {

// A NaN distance inside the centroid linkage.
struct CentroidLinkageNaN : std::runtime_error {
    CentroidLinkageNaN() : std::runtime_error("NaN distance") {}
};

// The nodes of the centroid linkage as points: leaves from the input, merged nodes from the
// centroid store (node k ≥ n at row k − n), with their leaf counts.
class CentroidDissimilarity {
public:
    CentroidDissimilarity(const double* data, std::size_t n, std::size_t d)
        : data_(data), n_(n), d_(d), centroids_((n - 1) * d, 0.0), members(2 * n - 1, 0) {
        for (std::size_t i = 0; i < n; ++i) members[i] = 1;
    }

    const double* point(std::size_t node) const {
        return node < n_ ? data_ + node * d_ : centroids_.data() + (node - n_) * d_;
    }

    // The squared Euclidean distance, summed component by component in increasing order
    // with fused multiply-add.
    double sqeuclidean_extended(std::size_t i, std::size_t j) const {
        const double* a = point(i);
        const double* b = point(j);
        double sum = 0;
        for (std::size_t c = 0; c < d_; ++c) {
            const double difference = a[c] - b[c];
            sum = std::fma(difference, difference, sum);
        }
        if (std::isnan(sum)) throw CentroidLinkageNaN();
        return sum;
    }

    // Four distances from node i at once, each summed exactly as sqeuclidean_extended sums it;
    // the interleaving only lets the four sums run side by side.
    void sqeuclidean_extended4(std::size_t i, const std::size_t* j, double* out) const {
        const double* a = point(i);
        const double* b0 = point(j[0]);
        const double* b1 = point(j[1]);
        const double* b2 = point(j[2]);
        const double* b3 = point(j[3]);
        double s0 = 0, s1 = 0, s2 = 0, s3 = 0;
        for (std::size_t c = 0; c < d_; ++c) {
            const double x = a[c];
            const double e0 = x - b0[c], e1 = x - b1[c], e2 = x - b2[c], e3 = x - b3[c];
            s0 = std::fma(e0, e0, s0);
            s1 = std::fma(e1, e1, s1);
            s2 = std::fma(e2, e2, s2);
            s3 = std::fma(e3, e3, s3);
        }
        if (std::isnan(s0) || std::isnan(s1) || std::isnan(s2) || std::isnan(s3)) throw CentroidLinkageNaN();
        out[0] = s0;
        out[1] = s1;
        out[2] = s2;
        out[3] = s3;
    }

    // Node k becomes the members-weighted mean of nodes a and b.
    void merge(std::size_t a, std::size_t b, std::size_t k) {
        const double* x1 = point(a);
        const double* x2 = point(b);
        const double m1 = static_cast<double>(members[a]);
        const double m2 = static_cast<double>(members[b]);
        const double total = m1 + m2;
        double* target = centroids_.data() + (k - n_) * d_;
        for (std::size_t c = 0; c < d_; ++c) target[c] = std::fma(x1[c], m1, x2[c] * m2) / total;
        members[k] = members[a] + members[b];
    }

private:
    const double* data_;
    std::size_t n_;
    std::size_t d_;
    std::vector<double> centroids_;

public:
    std::vector<std::size_t> members;
};

}  // namespace aurivox::detail
