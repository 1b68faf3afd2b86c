#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace intro {

// A file that could not be written; the message names the path and the reason.
class OutputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Where a program's output goes, written so that neither a failure nor a signal loses anything.
// A regular file (or a new one) is made beside it, without a name where the file system allows
// it (else under a temporary one, shortened to fit), and takes the file's name only once
// complete, with the old file's owner, group and mode; so the name always gives either the whole
// new file or the old one as it was, and a run that is ended, even killed, leaves nothing behind.
// A new file gets mode 0644 less the umask. A file with other hard links is rewritten in place
// once the data is ready, so that every name shows it. Symbolic links are followed as the kernel
// follows them (a loop fails; in a sticky folder anyone may write, only the writer's links and
// the folder owner's). Anything else (a device, a pipe) is written directly and never replaced.
// Standard output ("-") and the program's other open descriptors (/dev/stdout, /proc/self/fd/N)
// are written as they stand: at their offset, or at the end where they append, so that what the
// file held before stays.
class OutputFile {
 public:
  // The path that names standard output.
  static constexpr std::string_view standard_output = "-";

  // Opens at once, so that a bad path fails before any work is done. Throws OutputError.
  explicit OutputFile(std::string path);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Writes all of `bytes` and completes the file. A signal that ends the program and came before
  // the last step ends it there, with the old file left as it was. Throws OutputError.
  void write_and_close(std::span<const std::uint8_t> bytes);

  // The n-th name to try for a new file (n from 1).
  using NameToTry = std::function<std::string(int n)>;

  // Writes `bytes` as a new file in `folder` under the first of `name(1)`, `name(2)`, ... that
  // nothing holds once the file is complete, with the care above: the name shows nothing until
  // the whole file is there, and nothing already there (a file, a link, one another program made
  // meanwhile) is ever replaced; a name taken only moves the file on to the next. Gives the name
  // taken. Throws OutputError.
  static std::string write_new(const std::string& folder, const NameToTry& name,
                               std::span<const std::uint8_t> bytes);

 private:
  // The file being written and what must be undone when it is not completed.
  class Open;
  std::unique_ptr<Open> open_;
};

}  // namespace intro
