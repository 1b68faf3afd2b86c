/*
 * Joins the name, version, optional git description and compiler into one text.
 */
#include "app/program_version.h"

#include <string_view>

#include "app/build_version.h"

namespace intro {

std::string program_version_text() {
  std::string text = std::string(installed_name) + " " + project_version;
  if (!std::string_view(git_describe).empty()) text += " (git " + std::string(git_describe) + ")";
  text += "\nbuilt with ";
#if defined(__clang__)
  // The macro is a string literal, so it joins the one before it at compile time.
  text += "clang++ " __clang_version__;
#elif defined(__GNUC__)
  text += "g++ " __VERSION__;
#endif
  // Some compilers' version strings end in a space.
  while (text.back() == ' ') text.pop_back();
  return text + "\n";
}

}  // namespace intro
