#include "output/output_file.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>

namespace intro {

namespace {

// A file descriptor, closed by its owner.
class Descriptor {
 public:
  Descriptor() = default;
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }

  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  // Closes it now and tells whether the last writes reached the file.
  bool close() { return ::close(std::exchange(fd_, -1)) == 0; }

 private:
  int fd_ = -1;
};

// The signals that end a program from outside and can be held.
constexpr int ending_signals[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGTERM,
                                  SIGUSR1, SIGUSR2, SIGPIPE, SIGALRM};

// Holds the ending signals while it lives, so that none cuts the step it guards in two; one that
// came meanwhile is delivered when they are let go and ends the program as it would have.
class HeldSignals {
 public:
  HeldSignals() {
    sigset_t ending{};
    sigemptyset(&ending);
    for (const int signal : ending_signals) sigaddset(&ending, signal);
    held_ = sigprocmask(SIG_BLOCK, &ending, &before_) == 0;
  }
  ~HeldSignals() {
    if (held_) sigprocmask(SIG_SETMASK, &before_, nullptr);
  }
  HeldSignals(const HeldSignals&) = delete;
  HeldSignals& operator=(const HeldSignals&) = delete;

  // Whether one came that will end the program once let go (not one the program ignores, nor
  // one its caller held already).
  bool one_came() const {
    sigset_t pending{};
    if (sigpending(&pending) != 0) return false;
    for (const int signal : ending_signals) {
      struct sigaction action {};
      if (sigismember(&pending, signal) == 1 && sigismember(&before_, signal) == 0 &&
          sigaction(signal, nullptr, &action) == 0 && action.sa_handler != SIG_IGN)
        return true;
    }
    return false;
  }

 private:
  sigset_t before_{};
  bool held_ = false;
};

// While it lives, a write past the file-size limit (ulimit -f) fails with EFBIG, which is then
// reported, instead of ending the program with SIGXFSZ.
class FileSizeSignalIgnored {
 public:
  FileSizeSignalIgnored() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    changed_ = sigaction(SIGXFSZ, &ignore, &before_) == 0;
  }
  ~FileSizeSignalIgnored() {
    if (changed_) sigaction(SIGXFSZ, &before_, nullptr);
  }
  FileSizeSignalIgnored(const FileSizeSignalIgnored&) = delete;
  FileSizeSignalIgnored& operator=(const FileSizeSignalIgnored&) = delete;

 private:
  struct sigaction before_ {};
  bool changed_ = false;
};

// A name in a folder, removed again unless kept.
class TemporaryName {
 public:
  TemporaryName() = default;
  TemporaryName(const TemporaryName&) = delete;
  TemporaryName& operator=(const TemporaryName&) = delete;
  ~TemporaryName() {
    if (!name_.empty()) unlinkat(folder_, name_.c_str(), 0);
  }

  void take(int folder, std::string name) {
    folder_ = folder;
    name_ = std::move(name);
  }
  const std::string& name() const { return name_; }
  bool empty() const { return name_.empty(); }
  void keep() { name_.clear(); }

 private:
  int folder_ = -1;
  std::string name_;
};

std::string directory_of(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string name_in_directory(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string link_text(const std::string& path) {
  std::string text(PATH_MAX, '\0');
  const ssize_t length = readlink(path.c_str(), text.data(), text.size());
  if (length < 0 || static_cast<std::size_t>(length) == text.size()) return "";
  text.resize(static_cast<std::size_t>(length));
  return text;
}

// The name under which the kernel shows the file that `fd` has open.
std::string proc_name_of(int fd) {
  return "/proc/self/fd/" + std::to_string(fd);
}

bool on_proc(const std::string& folder) {
  struct statfs info {};
  return statfs(folder.c_str(), &info) == 0 && info.f_type == PROC_SUPER_MAGIC;
}

bool same_file(const char* a, const std::string& b) {
  struct stat first {};
  struct stat second {};
  return stat(a, &first) == 0 && stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

// The program's own descriptor that a path in /proc names (/proc/self/fd/1, /dev/fd/1, the
// program's /proc/PID/fd/1), or -1 when it names none of them.
int own_descriptor(const std::string& path) {
  const std::string folder = directory_of(path);
  if (!same_file("/proc/self/fd", folder) && !same_file("/proc/thread-self/fd", folder)) return -1;
  const std::string name = name_in_directory(path);
  int fd = -1;
  std::from_chars(name.data(), name.data() + name.size(), fd);
  return fd >= 0 && std::to_string(fd) == name ? fd : -1;  // as /proc spells them: "01" is none
}

// The kernel's rule for a link in a sticky folder that anyone may write (/tmp): it is followed
// only when the follower or the folder's owner owns it, so that nobody can lay a link there for
// another user to write through.
bool may_follow(const struct stat& link, const std::string& folder) {
  struct stat info {};
  if (stat(folder.c_str(), &info) != 0) return true;  // opening the path tells why not
  const bool shared = (info.st_mode & S_ISVTX) != 0 && (info.st_mode & S_IWOTH) != 0;
  return !shared || link.st_uid == geteuid() || link.st_uid == info.st_uid;
}

constexpr int most_links = 40;  // the kernel's limit in one path

// Where the symbolic links at the end of a path lead, followed as the kernel follows them.
struct Walk {
  std::string last;           // the file they lead to, or the place of a new one
  bool through_proc = false;  // one of /proc's, for a file the caller has open (/dev/stdout)
  int error = 0;
};

Walk walk_links(std::string path) {
  for (int followed = 0;; ++followed) {
    if (on_proc(directory_of(path))) return {path, true};
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return {path};
    if (followed == most_links) return {path, false, ELOOP};
    if (!may_follow(info, directory_of(path))) return {path, false, EACCES};
    const std::string link = link_text(path);
    if (link.empty()) return {path};  // opening it tells why
    path = link.front() == '/' ? link : directory_of(path) + "/" + link;
  }
}

bool names_file(const std::string& path, const struct stat& file) {
  struct stat named {};
  return !path.empty() && lstat(path.c_str(), &named) == 0 && named.st_dev == file.st_dev &&
         named.st_ino == file.st_ino;
}

// The path without links of the open file `fd` (`info`), which `path` named: the kernel's own
// answer where /proc is there, else the C library's; "" when neither names that file.
std::string resolved_path(int fd, const struct stat& info, const std::string& path) {
  const std::string by_kernel = link_text(proc_name_of(fd));
  if (names_file(by_kernel, info)) return by_kernel;
  const std::unique_ptr<char, decltype(&std::free)> by_library(realpath(path.c_str(), nullptr),
                                                               &std::free);
  if (by_library && names_file(by_library.get(), info)) return by_library.get();
  return "";
}

// Gives the unnamed file `fd` the name `name` in `folder`: through /proc, which anyone may, or
// else by the descriptor itself, which older kernels allow only to privileged programs.
bool link_unnamed(int fd, int folder, const char* name) {
  if (linkat(AT_FDCWD, proc_name_of(fd).c_str(), folder, name, AT_SYMLINK_FOLLOW) == 0) return true;
  return errno == ENOENT && linkat(fd, "", folder, name, AT_EMPTY_PATH) == 0;
}

// Gives the file `from` in `folder` the name `to` at one stroke, only while nothing holds that
// name: by a rename that replaces nothing, or where the file system has none, by a second link
// (which replaces nothing either) and the first one's removal. Fails with errno.
bool move_without_replacing(int folder, const std::string& from, const std::string& to) {
  if (renameat2(folder, from.c_str(), folder, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  if (linkat(folder, from.c_str(), folder, to.c_str(), 0) != 0) return false;
  unlinkat(folder, from.c_str(), 0);
  return true;
}

// Whether the file system makes no unnamed files (older kernels say so in each of these ways).
bool unnamed_files_refused(int error) {
  return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

// `name` cut to at most `room` bytes, at the start of a character, so that UTF-8 stays whole.
std::string cut_to(const std::string& name, std::size_t room) {
  if (name.size() <= room) return name;
  std::size_t end = room;
  while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) --end;
  return name.substr(0, end);
}

// A hidden name for the file `name` while it is being made, which fits in `name_max` bytes.
std::string temporary_name(const std::string& name, int attempt, std::size_t name_max) {
  const std::string tail = ".part-" + std::to_string(getpid()) + "-" + std::to_string(attempt);
  const std::size_t room = name_max > tail.size() + 1 ? name_max - tail.size() - 1 : 0;
  return "." + cut_to(name, room) + tail;
}

bool write_all(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
  return true;
}

std::string reason(int error) {
  if (error == ENOSPC || error == EDQUOT)
    return "the disk is full (" + std::string(std::strerror(error)) + ")";
  return std::strerror(error);
}

}  // namespace

class OutputFile::Open {
 public:
  explicit Open(std::string path) : path_(std::move(path)) { open_target(); }
  // A new file under the first free one of `name`'s names in `folder`.
  Open(std::string folder, NameToTry name)
      : path_(folder + "/" + name(1)), new_folder_(std::move(folder)), new_name_(std::move(name)) {
    prepare_beside(path_, nullptr);
  }
  void write_and_close(std::span<const std::uint8_t> bytes);
  // The file's name in its folder.
  const std::string& name() const { return name_; }

 private:
  enum class Way {
    direct,    // written as it is: a device, a pipe, a descriptor the program has open
    in_place,  // rewritten, for the sake of its other hard links
    beside,    // made beside it and renamed over it
  };
  static constexpr mode_t new_file_mode = 0644;
  static constexpr int most_attempts = 100;
  static constexpr int most_new_names = 10000;

  [[noreturn]] void fail(const char* what, int error) const {
    const std::string named =
        path_ == OutputFile::standard_output ? std::string("to standard output") : path_;
    throw OutputError(std::string(what) + " " + named + ": " + reason(error));
  }
  void open_target();
  void open_directly();
  void open_descriptor(int fd);
  void open_in_place(const std::string& target);
  void prepare_beside(const std::string& target, const struct stat* replaced);
  void keep_owner_and_mode() const;
  template <typename Claim>
  void claim_temporary_name(Claim claim);
  void take_free_name();
  void end_if_signalled() const;
  void reserve(off_t length) const;
  void replace(std::span<const std::uint8_t> bytes);
  void rewrite_in_place(std::span<const std::uint8_t> bytes);
  void write_or_fail(std::span<const std::uint8_t> bytes) const;
  void close_or_fail();

  // First, so that it lets the signals go last, once nothing is left to undo.
  std::optional<HeldSignals> held_;
  FileSizeSignalIgnored file_size_signal_;
  std::string path_;  // as the user gave it
  Way way_ = Way::direct;
  Descriptor folder_;                    // beside: the target's folder
  std::string name_;                     // beside: the target's name there
  std::size_t name_max_ = NAME_MAX;      // beside: the longest name the folder takes
  std::optional<struct stat> replaced_;  // beside: the file it replaces, if any
  Descriptor file_;                      // where the bytes go; beside and named: made at the end
  TemporaryName temporary_;
  std::string new_folder_;  // a new file: the folder it goes in...
  NameToTry new_name_;      // ...and the names it may take; empty to replace the file at path_
};

void OutputFile::Open::open_target() {
  if (path_.empty()) fail("cannot write", ENOENT);
  if (path_ == OutputFile::standard_output) return open_descriptor(STDOUT_FILENO);
  const Walk walk = walk_links(path_);
  if (walk.error != 0) fail("cannot write", walk.error);
  if (walk.through_proc) {
    const int own = own_descriptor(walk.last);
    return own >= 0 ? open_descriptor(own) : open_directly();
  }
  const Descriptor found(::open(path_.c_str(), O_PATH | O_CLOEXEC));
  if (!found) {
    if (errno != ENOENT) fail("cannot write", errno);
    return prepare_beside(walk.last, nullptr);
  }
  struct stat info {};
  if (fstat(found.get(), &info) != 0) fail("cannot write", errno);
  if (!S_ISREG(info.st_mode)) return open_directly();
  const std::string target = resolved_path(found.get(), info, path_);
  if (target.empty()) fail("cannot write", ENOENT);
  if (info.st_nlink > 1) return open_in_place(target);
  if (access(target.c_str(), W_OK) != 0) fail("cannot write", errno);
  prepare_beside(target, &info);
}

void OutputFile::Open::open_directly() {
  file_ = Descriptor(::open(path_.c_str(), O_WRONLY | O_TRUNC | O_NOCTTY | O_CLOEXEC));
  if (!file_) fail("cannot write", errno);
  way_ = Way::direct;
}

// A copy of the descriptor shares its offset and its appending: opening its file again would
// start at the beginning, and cut the file short there.
void OutputFile::Open::open_descriptor(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0) fail("cannot write", errno);
  if ((flags & O_ACCMODE) == O_RDONLY) fail("cannot write", EBADF);
  file_ = Descriptor(fcntl(fd, F_DUPFD_CLOEXEC, 0));
  if (!file_) fail("cannot write", errno);
  way_ = Way::direct;
}

void OutputFile::Open::open_in_place(const std::string& target) {
  file_ = Descriptor(::open(target.c_str(), O_WRONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
  if (!file_) fail("cannot write", errno);
  way_ = Way::in_place;
}

void OutputFile::Open::prepare_beside(const std::string& target, const struct stat* replaced) {
  way_ = Way::beside;
  folder_ = Descriptor(::open(directory_of(target).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!folder_) fail("cannot write", errno);
  name_ = name_in_directory(target);
  if (name_.empty()) fail("cannot write", EISDIR);
  const long most = fpathconf(folder_.get(), _PC_NAME_MAX);
  if (most > 0) name_max_ = static_cast<std::size_t>(most);
  // The unnamed file needs no name until the end, so that a name too long must be found now.
  if (name_.size() > name_max_) fail("cannot write", ENAMETOOLONG);
  if (replaced) replaced_ = *replaced;
  file_ = Descriptor(::openat(folder_.get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, new_file_mode));
  if (file_) return keep_owner_and_mode();
  if (!unnamed_files_refused(errno)) fail("cannot write", errno);
  // The named file is made only at the end, so that it exists for as short a time as can be;
  // whether it can be made is known now.
  if (faccessat(folder_.get(), ".", W_OK | X_OK, 0) != 0) fail("cannot write", errno);
}

// Before the new file replaces the old one: root's file would be root's, another group's the
// writer's. Only root may give a file away, so that others keep what they can.
void OutputFile::Open::keep_owner_and_mode() const {
  if (!replaced_) return;
  if (fchown(file_.get(), replaced_->st_uid, replaced_->st_gid) != 0 &&
      !(errno == EPERM && geteuid() != 0))
    fail("cannot write", errno);
  if (fchmod(file_.get(), replaced_->st_mode & 07777) != 0) fail("cannot write", errno);
}

// Gives the new file a free temporary name beside the target by `claim`, which makes the name
// (true) or fails with errno; a name another run holds makes it try the next.
template <typename Claim>
void OutputFile::Open::claim_temporary_name(Claim claim) {
  for (int attempt = 0;; ++attempt) {
    std::string name = temporary_name(name_, attempt, name_max_);
    if (claim(name.c_str())) return temporary_.take(folder_.get(), std::move(name));
    if (errno != EEXIST || attempt + 1 >= most_attempts) fail("cannot write", errno);
  }
}

// Moves the complete file from its temporary name to the first of the names to try that is free.
void OutputFile::Open::take_free_name() {
  for (int n = 1;; ++n) {
    name_ = new_name_(n);
    path_ = new_folder_ + "/" + name_;
    if (name_.size() > name_max_) fail("cannot write", ENAMETOOLONG);
    if (move_without_replacing(folder_.get(), temporary_.name(), name_)) return;
    if (errno != EEXIST || n >= most_new_names) fail("cannot write", errno);
  }
}

// A signal that came before the last step ends the program there: failing undoes the work, and
// letting the signals go then delivers it.
void OutputFile::Open::end_if_signalled() const {
  if (held_->one_came()) fail("cannot write", EINTR);
}

// Takes the room for `length` bytes before the old contents are touched, so that a full disk or
// a file-size limit fails with the file as it was; a file system that cannot say goes on.
void OutputFile::Open::reserve(off_t length) const {
  struct stat before {};
  if (fstat(file_.get(), &before) != 0) fail("cannot write", errno);
  if (length == 0 || fallocate(file_.get(), 0, 0, length) == 0) return;
  if (errno == EOPNOTSUPP || errno == ENOSYS) return;
  const int error = errno;
  if (ftruncate(file_.get(), before.st_size) != 0) fail("cannot write", errno);
  fail("cannot write", error);
}

void OutputFile::Open::replace(std::span<const std::uint8_t> bytes) {
  if (!file_) {
    held_.emplace();
    claim_temporary_name([this](const char* name) {
      const int fd =
          openat(folder_.get(), name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, new_file_mode);
      if (fd >= 0) file_ = Descriptor(fd);
      return fd >= 0;
    });
    keep_owner_and_mode();
  }
  write_or_fail(bytes);
  // On the disk before it takes the old file's place, so that a crash cannot leave it empty.
  if (fsync(file_.get()) != 0) fail("cannot write", errno);
  if (!held_) held_.emplace();
  end_if_signalled();
  if (temporary_.empty())
    claim_temporary_name(
        [this](const char* name) { return link_unnamed(file_.get(), folder_.get(), name); });
  close_or_fail();
  if (new_name_)
    take_free_name();
  else if (renameat(folder_.get(), temporary_.name().c_str(), folder_.get(), name_.c_str()) != 0)
    fail("cannot replace", errno);
  temporary_.keep();
  held_.reset();
}

void OutputFile::Open::rewrite_in_place(std::span<const std::uint8_t> bytes) {
  held_.emplace();
  end_if_signalled();
  const auto length = static_cast<off_t>(bytes.size());
  reserve(length);
  write_or_fail(bytes);
  if (ftruncate(file_.get(), length) != 0 || fsync(file_.get()) != 0) fail("cannot write", errno);
  close_or_fail();
  held_.reset();
}

void OutputFile::Open::write_and_close(std::span<const std::uint8_t> bytes) {
  switch (way_) {
    case Way::direct:
      write_or_fail(bytes);
      return close_or_fail();
    case Way::in_place:
      return rewrite_in_place(bytes);
    case Way::beside:
      return replace(bytes);
  }
}

void OutputFile::Open::write_or_fail(std::span<const std::uint8_t> bytes) const {
  if (!write_all(file_.get(), bytes)) fail("cannot write", errno);
}

void OutputFile::Open::close_or_fail() {
  if (!file_.close()) fail("cannot write", errno);
}

OutputFile::OutputFile(std::string path) : open_(std::make_unique<Open>(std::move(path))) {}

OutputFile::~OutputFile() = default;

void OutputFile::write_and_close(std::span<const std::uint8_t> bytes) {
  open_->write_and_close(bytes);
}

std::string OutputFile::write_new(const std::string& folder, const NameToTry& name,
                                  std::span<const std::uint8_t> bytes) {
  Open open(folder, name);
  open.write_and_close(bytes);
  return open.name();
}

}  // namespace intro
