# Writes the header that names this build: run as `cmake -DSOURCE_DIR=<checkout> -DOUTPUT=<header>
# [-DBUILD_NUMBER=<number>] -P MireloBuildNumber.cmake`, at every build. The number is the
# build setting when one is given, else the count of commits of the checkout's HEAD (git), else
# empty, which the program shows as "?". The header is rewritten only when its text changes,
# so an unchanged number rebuilds nothing.
set(number "${BUILD_NUMBER}")
if(number STREQUAL "")
  find_program(GIT_EXECUTABLE git)
  if(GIT_EXECUTABLE)
    execute_process(COMMAND "${GIT_EXECUTABLE}" -C "${SOURCE_DIR}" rev-list --count HEAD
      OUTPUT_VARIABLE counted OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed ERROR_QUIET)
    if(NOT failed AND counted MATCHES "^[0-9]+$")
      set(number "${counted}")
    endif()
  endif()
endif()
set(text "#pragma once\n// Generated at build time by cmake/MireloBuildNumber.cmake.\n#define MIRELO_BUILD_NUMBER \"${number}\"\n")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
endif()
if(NOT old STREQUAL text)
  file(WRITE "${OUTPUT}" "${text}")
endif()
