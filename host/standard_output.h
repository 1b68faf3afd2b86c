#pragma once
#include <string_view>

namespace intro {

// Standard output of a program whose output is its result, which has failed when that output is
// lost. The first write that fails (a full disk, a closed device) is said on standard error as
// "PROGRAM: cannot write to standard output: REASON"; from then on every write and the flush give
// false. The reason is read as the write fails: the C library keeps only a flag of it.
class StandardOutput {
 public:
  explicit StandardOutput(const char* program) : program_(program) {}

  bool write(std::string_view text);
  // Sends what is buffered; true when everything written has arrived.
  bool flush();
  bool failed() const { return failed_; }

 private:
  bool fail(int error);

  const char* program_;
  bool failed_ = false;
};

}  // namespace intro
