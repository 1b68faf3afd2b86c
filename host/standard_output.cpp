/*
 * Passes text to C stdio until the first failure, which sets a flag that makes later calls give
 * false at once.
 */
#include "host/standard_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace intro {

bool StandardOutput::write(std::string_view text) {
  if (failed_) return false;
  // errno is taken before fail() prints, since printing may change it.
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) return fail(errno);
  return true;
}

bool StandardOutput::flush() {
  if (failed_) return false;
  if (std::fflush(stdout) != 0) return fail(errno);
  return true;
}

bool StandardOutput::fail(int error) {
  failed_ = true;
  std::fprintf(stderr, "%s: cannot write to standard output: %s\n", program_, std::strerror(error));
  return false;
}

}  // namespace intro
