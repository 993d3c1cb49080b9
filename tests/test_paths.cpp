/*
 * Returns the source tree, bin folder and Python path fixed by the build's macros.
 */
#include "tests/test_paths.h"

namespace dorv::testing {

std::filesystem::path SourceDir() { return DORV_TEST_SOURCE_DIR; }
std::filesystem::path BinDir() { return DORV_TEST_BIN_DIR; }
std::string Python() { return DORV_TEST_PYTHON; }

}  // namespace dorv::testing
