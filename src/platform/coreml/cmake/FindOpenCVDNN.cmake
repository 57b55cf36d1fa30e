# Finds OpenCV's deep-learning module and its core, as Debian's libopencv-dnn-dev installs them.
# That package ships neither OpenCVConfig.cmake nor opencv4.pc (both come with the full
# libopencv-dev, which drags in every OpenCV module and its GUI stack), so look the headers and
# the two libraries up directly. Defines the imported target OpenCV::dnn.
find_path(OpenCVDNN_INCLUDE_DIR opencv2/dnn.hpp PATH_SUFFIXES opencv4)
find_library(OpenCVDNN_DNN_LIBRARY opencv_dnn)
find_library(OpenCVDNN_CORE_LIBRARY opencv_core)

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(OpenCVDNN
  REQUIRED_VARS OpenCVDNN_DNN_LIBRARY OpenCVDNN_CORE_LIBRARY OpenCVDNN_INCLUDE_DIR)

if(OpenCVDNN_FOUND AND NOT TARGET OpenCV::dnn)
  add_library(OpenCV::core UNKNOWN IMPORTED)
  set_target_properties(OpenCV::core PROPERTIES
    IMPORTED_LOCATION "${OpenCVDNN_CORE_LIBRARY}"
    INTERFACE_INCLUDE_DIRECTORIES "${OpenCVDNN_INCLUDE_DIR}")
  add_library(OpenCV::dnn UNKNOWN IMPORTED)
  set_target_properties(OpenCV::dnn PROPERTIES
    IMPORTED_LOCATION "${OpenCVDNN_DNN_LIBRARY}"
    INTERFACE_INCLUDE_DIRECTORIES "${OpenCVDNN_INCLUDE_DIR}"
    INTERFACE_LINK_LIBRARIES OpenCV::core)
endif()
mark_as_advanced(OpenCVDNN_INCLUDE_DIR OpenCVDNN_DNN_LIBRARY OpenCVDNN_CORE_LIBRARY)
