# Shared compile settings and helpers for every Mirelo target.

# Build speed. ccache, when installed, keys its objects by paths relative to the source folder,
# so a clone in another folder reuses the objects of an earlier build of the same sources; the
# prefix maps keep the source folder out of the objects themselves (debug information, file
# names in messages). mold, when installed, links in a fraction of the default linker's time.
find_program(MIRELO_CCACHE ccache)
if(MIRELO_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(_mirelo_launcher /usr/bin/env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR}
    CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${MIRELO_CCACHE})
  set(CMAKE_C_COMPILER_LAUNCHER ${_mirelo_launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${_mirelo_launcher})
endif()
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=)
# Every object is compiled for threads (the standard headers differ with _REENTRANT), so all of
# them can share the precompiled headers.
add_compile_options(-pthread)
add_link_options(-pthread)
find_program(MIRELO_MOLD mold)
if(MIRELO_MOLD)
  add_link_options(-fuse-ld=mold)
endif()

# Unity builds: the sources of a target are compiled in batches, each batch one compiler run
# over a file that includes its sources one after the other, so the headers they share
# (GoogleTest, the standard library, JSON, the layer's own) are parsed and their inline code
# generated once per batch instead of once per file. The batches follow the sorted file list,
# so they are the same in every build. A source with compile settings of its own (another
# language standard, a definition, a sanitizer left out) and a generated one are compiled on
# their own. The batch files include their sources by paths relative to themselves, so they
# read the same in every clone and the compiler cache finds their objects from another clone
# directly; CMake's own UNITY_BUILD writes absolute paths, which leave the cache only its
# slower lookup that preprocesses every batch again.
#
# The naming habit this needs: whatever a source declares outside its classes is seen by the
# sources after it in its batch. Name the helpers of an anonymous namespace and the static
# functions, constants, aliases and test doubles after what the file is about
# (`historyStoreFolder`, `RecordingSpeechSink`), never generically (`writeFile`, `Fixture`,
# `kSampleRate`) where another file of the folder may define the same name differently; keep
# `using namespace` to a file's own namespaces, as a later file may have a type of the same
# name; and `#undef` a macro at the end of the file that defines it. A file that truly cannot
# join a batch sets SKIP_UNITY_BUILD_INCLUSION with a comment saying why.
option(MIRELO_UNITY_BUILD "Compile the sources of each target in batches (unity build)" ON)
set(MIRELO_UNITY_BATCH_LIBRARY 8 CACHE STRING "Sources per unity batch in the libraries")
set(MIRELO_UNITY_BATCH_TEST 12 CACHE STRING "Sources per unity batch in the test executables")

# mirelo_unity_build(<target> <batch size> [FIRST <header>...])
# Batches the target's sources once its folder's CMakeLists.txt has set their properties. Each
# batch includes the FIRST headers before its sources, so that what one source declares (a
# `using namespace` of ours beside GoogleTest's `testing`) cannot change how a later source's
# first inclusion of them reads.
function(mirelo_unity_build target batch)
  cmake_parse_arguments(ARG "" "" "FIRST" ${ARGN})
  if(MIRELO_UNITY_BUILD AND batch GREATER 1)
    cmake_language(EVAL CODE
      "cmake_language(DEFER CALL _mirelo_unity_batches [[${target}]] [[${batch}]] [[${ARG_FIRST}]])")
  endif()
endfunction()

function(_mirelo_unity_batches target batch first)
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  set(folder "${CMAKE_CURRENT_BINARY_DIR}/${target}_unity")
  set(kept "")
  set(pending "")
  set(batches "")
  set(count 0)
  foreach(source IN LISTS sources)
    set(path "${source}")
    if(NOT IS_ABSOLUTE "${path}")
      set(path "${source_dir}/${path}")
    endif()
    string(FIND "${path}" "${PROJECT_SOURCE_DIR}/" below_source)
    set(joins FALSE)
    if(path MATCHES "\\.cpp$" AND below_source EQUAL 0)
      set(joins TRUE)
      foreach(property COMPILE_OPTIONS COMPILE_DEFINITIONS COMPILE_FLAGS INCLUDE_DIRECTORIES
          SKIP_UNITY_BUILD_INCLUSION GENERATED)
        get_source_file_property(value "${path}" ${property})
        if(value)
          set(joins FALSE)
        endif()
      endforeach()
    endif()
    if(NOT joins)
      list(APPEND kept "${source}")
      continue()
    endif()
    list(APPEND pending "${path}")
    list(LENGTH pending length)
    if(length EQUAL batch)
      _mirelo_unity_write("${folder}" ${count} "${pending}" "${first}" batches)
      math(EXPR count "${count} + 1")
      set(pending "")
    endif()
  endforeach()
  if(pending)
    _mirelo_unity_write("${folder}" ${count} "${pending}" "${first}" batches)
  endif()
  set_property(TARGET ${target} PROPERTY SOURCES ${kept} ${batches})
  # GCC takes every included file for a header and warns of a class there that holds a type of
  # an anonymous namespace; in a source file that is what the anonymous namespace is for.
  set_source_files_properties(${batches} PROPERTIES COMPILE_OPTIONS -Wno-subobject-linkage)
endfunction()

# Writes <folder>/unity_<index>.cpp including the <first> headers and <sources> (only when its
# text changes, so an unchanged batch is not rebuilt) and appends it to the list <out>.
function(_mirelo_unity_write folder index sources first out)
  set(file "${folder}/unity_${index}.cpp")
  set(text "// One unity batch of the build (cmake/MireloTargets.cmake).\n")
  foreach(header IN LISTS first)
    string(APPEND text "#include ${header}\n")
  endforeach()
  foreach(source IN LISTS sources)
    file(RELATIVE_PATH relative "${folder}" "${source}")
    string(APPEND text "#include \"${relative}\"\n")
  endforeach()
  set(old "")
  if(EXISTS "${file}")
    file(READ "${file}" old)
  endif()
  if(NOT old STREQUAL text)
    file(WRITE "${file}" "${text}")
  endif()
  set(${out} ${${out}} "${file}" PARENT_SCOPE)
endfunction()

add_library(mirelo_warnings INTERFACE)
target_compile_options(mirelo_warnings INTERFACE -Wall -Wextra)

set(_mirelo_sanitizers "")
if(MIRELO_SANITIZE_ADDRESS)
  list(APPEND _mirelo_sanitizers address)
endif()
if(MIRELO_SANITIZE_UNDEFINED)
  list(APPEND _mirelo_sanitizers undefined)
endif()
if(MIRELO_SANITIZE_THREAD)
  if(MIRELO_SANITIZE_ADDRESS)
    message(FATAL_ERROR "ThreadSanitizer and AddressSanitizer cannot be combined; pick one preset")
  endif()
  list(APPEND _mirelo_sanitizers thread)
endif()
if(_mirelo_sanitizers)
  list(JOIN _mirelo_sanitizers "," _mirelo_sanitize_list)
  add_compile_options(-fsanitize=${_mirelo_sanitize_list} -fno-omit-frame-pointer)
  if(MIRELO_SANITIZE_UNDEFINED)
    add_compile_options(-fno-sanitize-recover=undefined)
  endif()
  add_link_options(-fsanitize=${_mirelo_sanitize_list})
endif()

# mirelo_add_library(<target> <folder> [QT] [DEPS ...] [EXCLUDE <subfolder> ...])
# One static library per source folder; every .cpp below the folder belongs to it, except those
# below the EXCLUDE subfolders (libraries of their own, say ones that sit above this one).
# Headers are included by their full path from src/ ("core/config/AppConfig.h").
# QT runs moc over the folder's headers (QObject subclasses, signals and slots).
function(mirelo_add_library target folder)
  cmake_parse_arguments(ARG "QT" "" "DEPS;PRIVATE_DEPS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${folder}/*.cpp")
  if(ARG_QT)
    # moc needs the headers among the sources to find their Q_OBJECT classes.
    file(GLOB_RECURSE headers CONFIGURE_DEPENDS "${folder}/*.h")
  endif()
  foreach(excluded ${ARG_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "^${folder}/${excluded}/")
    list(FILTER headers EXCLUDE REGEX "^${folder}/${excluded}/")
  endforeach()
  if(NOT sources)
    # A layer without sources yet still gives its dependents its include path and libraries.
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${target} STATIC ${sources} ${headers})
  if(MIRELO_SANITIZE_THREAD)
    # Functions cloned per instruction set are chosen by resolvers that the dynamic loader runs
    # before the ThreadSanitizer runtime is up; instrumented, they crash the program at start.
    # Sources with such clones hold vector loops that share nothing between threads, so they
    # stay uninstrumented.
    foreach(source ${sources})
      file(STRINGS "${source}" clones REGEX "target_clones")
      if(clones)
        set_source_files_properties("${source}" TARGET_DIRECTORY ${target} PROPERTIES COMPILE_OPTIONS -fno-sanitize=thread
          SKIP_PRECOMPILE_HEADERS ON)
      endif()
    endforeach()
  endif()
  target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  target_link_libraries(${target} PUBLIC ${ARG_DEPS} PRIVATE mirelo_warnings ${ARG_PRIVATE_DEPS})
  mirelo_unity_build(${target} ${MIRELO_UNITY_BATCH_LIBRARY})
  if(ARG_QT)
    set_target_properties(${target} PROPERTIES AUTOMOC ON)
  endif()
  mirelo_links_qt(uses_qt ${target})
  if(uses_qt)
    mirelo_reuse_pch(${target} mirelo_qt_pch)
  endif()
endfunction()

# mirelo_add_test(<target> <folder> [QT] [SUITES | SIDE_BY_SIDE <n>] [DEPS ...] [LABELS ...]
#                 [ENVIRONMENT ...] [EXCLUDE <subfolder> ...])
# One GoogleTest executable per library; every .cpp below the test folder belongs to it,
# except those below the EXCLUDE subfolders (which build executables of their own, say
# with another label). ENVIRONMENT sets variables (NAME=value) for every test it holds.
# Each test runs in a process of its own; with SUITES, for executables whose tests pass
# sharing a process, each suite does, since starting the process (loading its shared
# libraries) costs more than most of their tests. Every test still gets a home of its own
# (the test main renews it before each test).
# SIDE_BY_SIDE is for executables whose tests mostly wait (a sound server playing in real
# time, a child process, a debounce) and use a fraction of a core meanwhile: each suite is one
# CTest test whose tests run each in a process of its own, n at a time (cmake/MireloSideBySide.py),
# so that a parallel run does not leave cores idle while a slot waits. n times the share of a
# core one of them uses should stay near one core.
# QT tests run moc over their sources, get a QApplication made before the first test and
# run on the offscreen platform (label `offscreen`) unless ENVIRONMENT names another.
function(mirelo_add_test target folder)
  cmake_parse_arguments(ARG "QT;SUITES" "SIDE_BY_SIDE" "DEPS;LABELS;EXCLUDE;ENVIRONMENT" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${folder}/*.cpp")
  foreach(excluded ${ARG_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "^${folder}/${excluded}/")
  endforeach()
  if(NOT sources)
    return()
  endif()
  set(main mirelo_test_main)
  set(labels ${ARG_LABELS})
  set(environment ${ARG_ENVIRONMENT})
  if(ARG_QT)
    set(main mirelo_qt_test_main)
    list(APPEND labels offscreen)
    if(NOT environment MATCHES "QT_QPA_PLATFORM=")
      list(APPEND environment QT_QPA_PLATFORM=offscreen)
    endif()
  endif()
  add_executable(${target} ${sources})
  target_include_directories(${target} PRIVATE "${PROJECT_SOURCE_DIR}/tests")
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} mirelo_test_support GTest::gmock ${main} mirelo_warnings)
  mirelo_unity_build(${target} ${MIRELO_UNITY_BATCH_TEST} FIRST <gtest/gtest.h> <gmock/gmock.h>)
  mirelo_links_qt(uses_qt ${target})
  if(uses_qt)
    mirelo_test_compile_settings(${target} mirelo_qt_test_pch)
  else()
    mirelo_test_compile_settings(${target} "")
  endif()
  mirelo_path_definition(${target} MIRELO_FIXTURES_DIR "${PROJECT_SOURCE_DIR}/tests/fixtures")
  mirelo_path_definition(${target} MIRELO_BINARY_DIR "${PROJECT_BINARY_DIR}")
  if(ARG_QT)
    set_target_properties(${target} PROPERTIES AUTOMOC ON)
  endif()
  # Tests are named as GoogleTest names them (Suite.Case/3, or the suite's own parameter name),
  # not after the printed parameter: a parameter without a printer prints its raw bytes,
  # pointers and padding among them, and the name would change from one build to the next.
  if(ARG_SIDE_BY_SIDE)
    mirelo_register_suites(${target} ${ARG_SIDE_BY_SIDE})
  elseif(ARG_SUITES)
    mirelo_register_suites(${target})
  else()
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES)
  endif()
  # OpenBLAS starts a pool of worker threads as it is loaded, before main, one per core, which
  # spin a while before they sleep; the code under test sets it to one thread before it
  # multiplies anything. Each test runs in a process of its own, so the pool is started and
  # spun once per test: told at load time, OpenBLAS starts none.
  list(APPEND environment OPENBLAS_NUM_THREADS=1)
  # Labels and environment are set once the tests are known: gtest_discover_tests cannot pass
  # a property holding several values (two labels, two variables) on.
  if(labels OR environment)
    set(properties_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_properties.cmake")
    file(WRITE "${properties_file}"
      "foreach(test IN LISTS ${target}_TESTS)\n"
      "  set_tests_properties(\"\${test}\" PROPERTIES LABELS \"${labels}\" ENVIRONMENT \"${environment}\")\n"
      "endforeach()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${properties_file}")
  endif()
endfunction()

# mirelo_register_suites(<target> [<side by side>])
# Registers one CTest test per GoogleTest suite of the target, listed each time it is linked;
# with a number, the suite's tests run side by side that many at a time.
function(mirelo_register_suites target)
  set(side_by_side "")
  if(ARGC GREATER 1)
    set(side_by_side -D "SIDE_BY_SIDE=${ARGV1}" -D "PYTHON=/usr/bin/python3"
      -D "RUNNER=${PROJECT_SOURCE_DIR}/cmake/MireloSideBySide.py")
  endif()
  set(suites_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND "${CMAKE_COMMAND}" -D "TEST_EXECUTABLE=$<TARGET_FILE:${target}>" -D "TEST_TARGET=${target}"
            -D "TEST_DIRECTORY=${CMAKE_CURRENT_BINARY_DIR}" -D "OUTPUT=${suites_file}" ${side_by_side}
            -P "${PROJECT_SOURCE_DIR}/cmake/MireloSuiteDiscovery.cmake"
    VERBATIM)
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake")
  file(WRITE "${include_file}"
    "if(EXISTS \"${suites_file}\")\n"
    "  include(\"${suites_file}\")\n"
    "else()\n"
    "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()

# Adds every direct subfolder of the current source folder that has a CMakeLists.txt,
# except the folder names given as arguments.
function(mirelo_add_subfolders)
  file(GLOB children LIST_DIRECTORIES true CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*")
  list(SORT children)
  foreach(child ${children})
    get_filename_component(name "${child}" NAME)
    if(name IN_LIST ARGN)
      continue()
    endif()
    if(IS_DIRECTORY "${child}" AND EXISTS "${child}/CMakeLists.txt")
      add_subdirectory("${child}")
    endif()
  endforeach()
endfunction()

# mirelo_add_bench(<target> <folder> [DEPS ...] [EXCLUDE <subfolder> ...])
# One Google Benchmark executable per library; stays out of the test run. EXCLUDE subfolders
# build executables of their own.
function(mirelo_add_bench target folder)
  cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${folder}/*.cpp")
  foreach(excluded ${ARG_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "^${folder}/${excluded}/")
  endforeach()
  add_executable(${target} ${sources})
  target_include_directories(${target} PRIVATE "${PROJECT_SOURCE_DIR}/bench" "${PROJECT_SOURCE_DIR}/tests")
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} mirelo_test_support mirelo_bench_main mirelo_warnings)
  mirelo_use_build_paths(${target})
  mirelo_path_definition(${target} MIRELO_FIXTURES_DIR "${PROJECT_SOURCE_DIR}/tests/fixtures")
endfunction()

# mirelo_generate_data(<name> SCRIPT <python script> OUTPUT <file the script writes last>
#                      FOR <targets...> DEFINE <macro> [DEPENDS <files...>] [ARGS <arguments...>]
#                      COMMENT <text>)
# Runs a Python generator at build time into <binary dir>/<name> (the script's first argument,
# ARGS after it) and hands that folder to each consuming target as the compile definition <macro>.
function(mirelo_generate_data name)
  cmake_parse_arguments(ARG "" "SCRIPT;OUTPUT;DEFINE;COMMENT" "FOR;DEPENDS;ARGS" ${ARGN})
  set(folder "${CMAKE_CURRENT_BINARY_DIR}/${name}")
  add_custom_command(
    OUTPUT "${folder}/${ARG_OUTPUT}"
    COMMAND /usr/bin/python3 "${ARG_SCRIPT}" "${folder}" ${ARG_ARGS}
    DEPENDS "${ARG_SCRIPT}" ${ARG_DEPENDS}
    COMMENT "${ARG_COMMENT}"
    VERBATIM)
  set(data_target "${ARG_FOR}")
  list(GET data_target 0 data_target)
  set(data_target "${data_target}_${name}")
  string(REPLACE "-" "_" data_target "${data_target}")
  add_custom_target(${data_target} DEPENDS "${folder}/${ARG_OUTPUT}")
  foreach(consumer IN LISTS ARG_FOR)
    add_dependencies(${consumer} ${data_target})
    mirelo_path_definition(${consumer} ${ARG_DEFINE} "${folder}")
  endforeach()
endfunction()

# How test code is compiled: with light optimisation (-Og parses and generates the tests' code in
# about two thirds of the time -O2 takes; the code under test keeps the build's own level). At
# -Og GCC warns of "maybe uninitialized" values it cannot follow through the standard library's
# stop tokens, as its manual says it may; the libraries, at -O2, keep the warning.
set(MIRELO_TEST_COMPILE_OPTIONS -Og -Wno-maybe-uninitialized)

# mirelo_test_compile_settings(<target> <precompiled-header donor>)
# A test executable's (or a test library's) compile settings: the tests' optimisation, the
# donor's precompiled header, and the build-folder macros (which the test headers include).
function(mirelo_test_compile_settings target donor)
  target_compile_options(${target} PRIVATE ${MIRELO_TEST_COMPILE_OPTIONS})
  if(MIRELO_PRECOMPILED_HEADERS AND donor AND TARGET ${donor})
    mirelo_reuse_pch(${target} ${donor})
  else()
    mirelo_use_build_paths(${target})
  endif()
endfunction()

# mirelo_use_build_paths(<target>)
# Gives a test or benchmark target (or a library of the tests) the two macros that name the
# build's folders relative to the clone (tests/support/BuildPaths.h).
function(mirelo_use_build_paths target)
  target_compile_options(${target} PRIVATE -include "${PROJECT_SOURCE_DIR}/tests/support/BuildPaths.h")
endfunction()

# mirelo_path_definition(<target> <macro> <absolute path>)
# Defines <macro> for the target's sources as that path, written relative to the build folder or
# else the source folder (MIRELO_BINARY_PATH / MIRELO_SOURCE_PATH), so the objects stay the same
# in every clone and the compiler cache shares them. The target uses mirelo_use_build_paths.
function(mirelo_path_definition target macro path)
  file(RELATIVE_PATH below_build "${PROJECT_BINARY_DIR}" "${path}")
  file(RELATIVE_PATH below_source "${PROJECT_SOURCE_DIR}" "${path}")
  if(NOT below_build MATCHES "^\\.\\.")
    target_compile_definitions(${target} PRIVATE "${macro}=MIRELO_BINARY_PATH(\"${below_build}\")")
  elseif(NOT below_source MATCHES "^\\.\\.")
    target_compile_definitions(${target} PRIVATE "${macro}=MIRELO_SOURCE_PATH(\"${below_source}\")")
  else()
    target_compile_definitions(${target} PRIVATE "${macro}=\"${path}\"")
  endif()
endfunction()

# mirelo_executable_path_definition(<target> <macro> <executable target>)
# The same for the file an executable target of this build writes.
function(mirelo_executable_path_definition target macro executable)
  get_target_property(folder ${executable} RUNTIME_OUTPUT_DIRECTORY)
  if(NOT folder)
    get_target_property(folder ${executable} BINARY_DIR)
  endif()
  get_target_property(name ${executable} OUTPUT_NAME)
  if(NOT name)
    set(name ${executable})
  endif()
  mirelo_path_definition(${target} ${macro} "${folder}/${name}")
endfunction()

# mirelo_links_qt(<result> <target>)
# Whether the target links Qt's widgets, directly or through the libraries it links: such targets
# take the Qt precompiled headers (Qt gives its users definitions of its own, which those headers
# must be compiled with).
function(mirelo_links_qt result target)
  set(found FALSE)
  set(pending ${target})
  set(seen "")
  while(pending AND NOT found)
    list(POP_FRONT pending current)
    if(current IN_LIST seen OR NOT TARGET ${current})
      continue()
    endif()
    list(APPEND seen ${current})
    if(current STREQUAL "Qt6::Widgets")
      set(found TRUE)
      break()
    endif()
    get_target_property(type ${current} TYPE)
    set(links "")
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(direct ${current} LINK_LIBRARIES)
      if(direct)
        list(APPEND links ${direct})
      endif()
    endif()
    get_target_property(interface ${current} INTERFACE_LINK_LIBRARIES)
    if(interface)
      list(APPEND links ${interface})
    endif()
    foreach(link ${links})
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
      list(APPEND pending ${link})
    endforeach()
  endwhile()
  set(${result} ${found} PARENT_SCOPE)
endfunction()
