#pragma once
#include <signal.h>

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

namespace intro {

// A file that could not be written; the message names the path and the reason.
class OutputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Where a program's output goes, written so that a failure loses nothing. A regular file (or a
// new one) is written under a temporary name beside it and renamed over it only once complete, so
// that it is either the whole new file or left as it was; a new file gets mode 0644 less the
// umask, a replaced one keeps its mode. Anything else (a device, a pipe, /dev/stdout) is written
// directly and never replaced. While the temporary file exists, the signals that end a program
// from outside (interrupt, hang-up, termination) wait, so that none can leave it behind; a
// recording takes well under a second.
class OutputFile {
 public:
  // Opens at once, so that a bad path fails before any work is done. Throws OutputError.
  explicit OutputFile(std::string path);
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Writes all of `bytes` and completes the file. Throws OutputError.
  void write_and_close(std::span<const std::uint8_t> bytes);

 private:
  [[noreturn]] void fail(const char* what, int error) const;

  // What must be undone when the file is not completed, even when the constructor throws.
  struct Unfinished {
    int fd = -1;
    std::string temporary;
    bool signals_held = false;
    sigset_t signals_before{};
    Unfinished() = default;
    Unfinished(const Unfinished&) = delete;
    Unfinished& operator=(const Unfinished&) = delete;
    ~Unfinished();
  };

  std::string path_;    // as the user gave it
  std::string target_;  // the regular file it names, after symbolic links; empty when direct
  Unfinished open_;
};

}  // namespace intro
