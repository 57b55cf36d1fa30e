#pragma once

#include <opencv2/core.hpp>

#include "platform/coreml/MLMultiArray.h"

namespace platform::coreml::detail {

// Moving values between multi-arrays and the network's tensors. The network computes in
// contiguous 32-bit floats; multi-arrays may be strided, padded and of any of the four element
// types, so values are packed (or unpacked) element by element in row-major order, in one run
// when the array is packed float32 or float16.
class TensorBridge {
public:
    // A contiguous float tensor of the array's shape holding its logical values: for a packed
    // float32 array a view of the array's own storage (the network copies its inputs as they are
    // set, so the view need last only until then), else a copy. Throws MLModelError for a shape
    // the network cannot represent.
    static cv::Mat pack(const MLMultiArray& array);

    // The tensor's shape as a list of extents.
    static std::vector<std::int64_t> shapeOf(const cv::Mat& tensor);

    // Writes the tensor's values, in row-major order, into the logical elements of the array,
    // converting each to the array's type (int32 rounds to nearest). The caller has checked
    // that the element counts agree.
    static void unpack(const cv::Mat& tensor, MLMultiArray& array);

    // The array's first logical values, as many as the shape holds, as a contiguous float
    // tensor of that shape (a state's window; a view, as pack gives, of a packed float32 array).
    // The caller has checked that the array holds that many values.
    static cv::Mat packLeading(const MLMultiArray& array, const std::vector<std::int64_t>& shape);

    // Writes the tensor's values into the array's first logical elements, converting as unpack
    // does; the elements after them keep their values.
    static void unpackLeading(const cv::Mat& tensor, MLMultiArray& array);
};

}  // namespace platform::coreml::detail
