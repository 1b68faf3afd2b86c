#include "host/recorder/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace intro {

namespace {

constexpr mode_t new_file_mode = 0644;
constexpr int most_links = 40;

bool starts_with_proc(const std::string& path) {
  return path.rfind("/proc/", 0) == 0;
}

std::string directory_of(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The regular file that `path` names, following symbolic links, or "" when it names something
// else: a device, a pipe, a folder, or a link through /proc such as /dev/stdout (whatever that
// stands for, it is the caller's open file and must not be replaced). A path that does not exist
// yet names the regular file to be made.
std::string regular_target(const std::string& path) {
  std::string p = path;
  for (int hop = 0; hop < most_links; ++hop) {
    struct stat info {};
    if (lstat(p.c_str(), &info) != 0) return p;  // creating it tells why it cannot be made
    if (S_ISREG(info.st_mode)) return p;
    if (!S_ISLNK(info.st_mode) || starts_with_proc(p)) return "";
    std::string link(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 4096) + 1, '\0');
    const ssize_t length = readlink(p.c_str(), link.data(), link.size());
    if (length < 0) return p;
    link.resize(static_cast<std::size_t>(length));
    if (starts_with_proc(link)) return "";
    p = link.front() == '/' ? link : directory_of(p) + "/" + link;
  }
  return p;  // a loop of links: opening it reports that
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

OutputFile::OutputFile(std::string path) : path_(std::move(path)), target_(regular_target(path_)) {
  if (path_.empty()) fail("cannot write", ENOENT);
  if (target_.empty()) {
    open_.fd = ::open(path_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (open_.fd < 0) fail("cannot write", errno);
    return;
  }
  struct stat existing {};
  const bool replacing = stat(target_.c_str(), &existing) == 0;
  if (replacing && access(target_.c_str(), W_OK) != 0) fail("cannot write", errno);
  sigset_t ending{};
  sigemptyset(&ending);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&ending, signal);
  open_.signals_held = sigprocmask(SIG_BLOCK, &ending, &open_.signals_before) == 0;
  const auto slash = target_.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : target_.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? target_ : target_.substr(slash + 1);
  for (int attempt = 0; open_.fd < 0; ++attempt) {
    open_.temporary =
        folder + "." + name + ".part-" + std::to_string(getpid()) + "-" + std::to_string(attempt);
    open_.fd =
        ::open(open_.temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, new_file_mode);
    if (open_.fd < 0 && (errno != EEXIST || attempt >= 100)) {
      const int error = errno;
      open_.temporary.clear();
      fail("cannot write", error);
    }
  }
  if (replacing && fchmod(open_.fd, existing.st_mode & 07777) != 0) fail("cannot write", errno);
}

OutputFile::Unfinished::~Unfinished() {
  if (fd >= 0) ::close(fd);
  if (!temporary.empty()) ::unlink(temporary.c_str());
  // A signal that came meanwhile takes effect now, with nothing left behind.
  if (signals_held) sigprocmask(SIG_SETMASK, &signals_before, nullptr);
}

void OutputFile::fail(const char* what, int error) const {
  throw OutputError(std::string(what) + " " + path_ + ": " + reason(error));
}

void OutputFile::write_and_close(std::span<const std::uint8_t> bytes) {
  if (!write_all(open_.fd, bytes)) fail("cannot write", errno);
  // On the disk before it takes the old file's place, so that a crash cannot leave it empty.
  if (!open_.temporary.empty() && fsync(open_.fd) != 0) fail("cannot write", errno);
  const int fd = open_.fd;
  open_.fd = -1;
  if (::close(fd) != 0) fail("cannot write", errno);
  if (open_.temporary.empty()) return;
  if (std::rename(open_.temporary.c_str(), target_.c_str()) != 0) fail("cannot replace", errno);
  open_.temporary.clear();
}

}  // namespace intro
