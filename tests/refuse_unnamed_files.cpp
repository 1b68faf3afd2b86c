// Loaded into the program under test with LD_PRELOAD, makes every file system look like one that
// makes no unnamed files (FAT, some network file systems, older kernels): opening with O_TMPFILE
// fails with EOPNOTSUPP; every other opening is passed on.
#include <dlfcn.h>
#include <fcntl.h>

#include <cerrno>
#include <cstdarg>

namespace {

using Openat = int (*)(int, const char*, int, ...);

}  // namespace

extern "C" int openat(int folder, const char* path, int flags, ...) {
  mode_t mode = 0;  // passed only when the flags ask for one
  if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
    va_list arguments;
    va_start(arguments, flags);
    mode = va_arg(arguments, mode_t);
    va_end(arguments);
  }
  if ((flags & O_TMPFILE) == O_TMPFILE) {
    errno = EOPNOTSUPP;
    return -1;
  }
  static const auto next = reinterpret_cast<Openat>(dlsym(RTLD_NEXT, "openat"));
  return next(folder, path, flags, mode);
}

// The same function under its other name in the C library.
extern "C" int openat64(int folder, const char* path, int flags, ...)
    __attribute__((alias("openat")));
