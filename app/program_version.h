#pragma once
#include <string>

namespace intro {

// The program's version (with the git checkout's, where it was built from one) and the compiler
// it was built with, as two lines: the start of --version, and all of the page's.
std::string program_version_text();

}  // namespace intro
