#pragma once

// Folders of this build for the tests: the compile definitions that name them (say
// MIRELO_FIXTURES_DIR) hold a path relative to the source or build folder wrapped in one of
// these macros, so the objects that use them do not depend on where the sources lie and the
// compiler cache shares them between clones. Included into every test source by the build.

// A namespace of its own: this header reaches every test source, and a `mirelo::testing` seen
// everywhere would take the place of GoogleTest's `testing` inside namespace mirelo.
namespace mirelo_build_paths {

// The absolute path of `relative` below the source folder, or below the build folder. The
// text lives as long as the process.
const char* sourcePath(const char* relative);
const char* binaryPath(const char* relative);

}  // namespace mirelo_build_paths

#define MIRELO_SOURCE_PATH(relative) (::mirelo_build_paths::sourcePath(relative))
#define MIRELO_BINARY_PATH(relative) (::mirelo_build_paths::binaryPath(relative))
