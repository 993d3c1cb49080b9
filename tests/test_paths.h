// Where a test finds what it does not make itself: the source tree (the
// fixtures and the scripts), the build's programs and tools, and the Python
// with xlrd. The build compiles them in, so a test program finds them
// however and from wherever it is started: by ctest, from a shell in any
// folder, under a debugger.
#pragma once

#include <filesystem>
#include <string>

namespace dorv::testing {

// The root of the source tree.
std::filesystem::path SourceDir();
// The build's bin/ folder: the programs, the tools and the tests.
std::filesystem::path BinDir();
// The system's python3, which has xlrd.
std::string Python();

}  // namespace dorv::testing
