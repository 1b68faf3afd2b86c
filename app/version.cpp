/*
 * Assembles the version text from build constants, the compiler's macros and a line from each of
 * the window, terminal and recorder hosts.
 */
#include "app/version.h"

#include <string_view>

#include "app/build_version.h"
#include "host/recorder/recorder.h"
#include "host/terminal/terminal_host.h"
#include "host/window/window_host.h"

namespace intro {

std::string version_text() {
  std::string text = std::string(installed_name) + " " + project_version;
  if (!std::string_view(git_describe).empty()) text += " (git " + std::string(git_describe) + ")";
  text += "\nbuilt with ";
#if defined(__clang__)
  text += "clang++ " __clang_version__;
#elif defined(__GNUC__)
  text += "g++ " __VERSION__;
#endif
  // Each line brings its own leading newline, so only the last needs one after it.
  text += "\nwindow: " + window_libraries();
  text += "\nterminal: " + terminal_libraries();
  text += "\nrecordings: " + recorder_libraries();
  return text + "\n";
}

}  // namespace intro
