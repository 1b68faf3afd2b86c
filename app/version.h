#pragma once
#include <string>

namespace intro {

// What --version prints: the program's version (with the git checkout's, where it was built from
// one), the compiler, and each host's libraries as loaded.
std::string version_text();

}  // namespace intro
