# Precompiled headers for the Qt code: the Qt, standard library, JSON and (for tests) GoogleTest
# headers that the widgets' sources include are parsed once instead of once per source, which
# takes a sixth or so off each such source. Sources without Qt gain nothing measurable from one
# (their time goes into code generation, not parsing), so they get none; nor do the tests without
# Qt, now that they compile in unity batches (a batch of twelve takes as long with one). Each kind has one donor
# target that builds the header and every target of that kind reuses it: the Qt libraries' and
# the Qt tests'. A source compiled with flags of its own (say without a sanitizer) skips the
# header and includes the files as they are.
#
# GCC takes a precompiled header only from a target compiled with the same options; -Winvalid-pch
# says so when one is refused, so a refusal shows as a warning instead of a silent slowdown.

option(MIRELO_PRECOMPILED_HEADERS "Precompile the headers most sources share" ON)

set(MIRELO_PCH_STANDARD
  <algorithm> <atomic> <chrono> <cmath> <condition_variable> <cstdint> <cstring> <deque>
  <filesystem> <fstream> <functional> <future> <limits> <map> <memory> <mutex> <optional> <set>
  <sstream> <stdexcept> <string> <string_view> <thread> <unordered_map> <utility> <vector>
  <nlohmann/json.hpp>)
set(MIRELO_PCH_QT
  <QApplication> <QCheckBox> <QColor> <QCoreApplication> <QDBusConnection> <QDBusMessage>
  <QEvent> <QFont> <QGuiApplication> <QHBoxLayout> <QIcon> <QImage> <QLabel> <QLineEdit> <QMenu>
  <QMessageBox> <QObject> <QPainter> <QPainterPath> <QPixmap> <QPointer> <QPushButton> <QScreen>
  <QScrollArea> <QString> <QTimer> <QToolButton> <QVBoxLayout> <QWidget>)
set(MIRELO_PCH_TEST <gtest/gtest.h> <gmock/gmock.h>)
set(MIRELO_PCH_QT_TEST <QSignalSpy> <QTest>)

# mirelo_pch_donor(<donor> <kind: library|executable> <link libraries> HEADERS <headers...>)
function(mirelo_pch_donor donor kind)
  cmake_parse_arguments(ARG "" "" "LIBRARIES;HEADERS;OPTIONS" ${ARGN})
  if(NOT MIRELO_PRECOMPILED_HEADERS)
    return()
  endif()
  set(source "${PROJECT_BINARY_DIR}/pch/${donor}.cpp")
  if(kind STREQUAL executable)
    set(text "// Builds the precompiled header the test executables reuse; never run.\nint main() { return 0; }\n")
  else()
    set(text "// Builds the precompiled header the libraries reuse.\n")
  endif()
  file(CONFIGURE OUTPUT "${source}" CONTENT "${text}")
  if(kind STREQUAL executable)
    add_executable(${donor} "${source}")
  else()
    add_library(${donor} STATIC "${source}")
  endif()
  target_link_libraries(${donor} PRIVATE ${ARG_LIBRARIES})
  target_compile_options(${donor} PRIVATE -Winvalid-pch ${ARG_OPTIONS})
  target_precompile_headers(${donor} PRIVATE ${ARG_HEADERS})
endfunction()

# mirelo_reuse_pch(<target> <donor>)
function(mirelo_reuse_pch target donor)
  if(NOT MIRELO_PRECOMPILED_HEADERS OR NOT TARGET ${donor})
    return()
  endif()
  target_precompile_headers(${target} REUSE_FROM ${donor})
  target_compile_options(${target} PRIVATE -Winvalid-pch)
endfunction()
