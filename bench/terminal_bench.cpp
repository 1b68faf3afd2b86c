// Runs the show in the terminal host on a pseudo-terminal of a given size and reports what it
// cost: CPU time of the intro process as a share of the show's wall time, and the bytes it wrote
// per second of show. The pseudo-terminal tells cells of 10 x 20 pixels. Everything after "--" is
// the intro command line.
//
//   terminal_bench COLUMNS ROWS TERM -- ./intro --host terminal --terminal-draw symbols
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int cell_width_px = 10;
constexpr int cell_height_px = 20;

struct Result {
  double wall_s = 0;
  double cpu_s = 0;
  long long bytes = 0;
  int status = 0;
};

Result run(int columns, int rows, const std::string& term, std::vector<char*> command) {
  winsize size{};
  size.ws_col = static_cast<unsigned short>(columns);
  size.ws_row = static_cast<unsigned short>(rows);
  // Cells of 10 x 20 pixels, told as the terminals that show images tell theirs.
  size.ws_xpixel = static_cast<unsigned short>(columns * cell_width_px);
  size.ws_ypixel = static_cast<unsigned short>(rows * cell_height_px);
  int master = -1;
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = forkpty(&master, nullptr, nullptr, &size);
  if (child < 0) {
    std::perror("forkpty");
    std::exit(1);
  }
  if (child == 0) {
    setenv("TERM", term.c_str(), 1);
    unsetenv("COLORTERM");
    command.push_back(nullptr);
    execv(command[0], command.data());
    std::perror("execv");
    _exit(127);
  }
  Result result;
  std::vector<char> buffer(1 << 16);
  for (;;) {
    const ssize_t n = read(master, buffer.data(), buffer.size());
    if (n > 0) {
      result.bytes += n;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    break;  // EIO once the child has gone and closed its side
  }
  rusage usage{};
  wait4(child, &result.status, 0, &usage);
  result.wall_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  result.cpu_s = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                 static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  close(master);
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 6 || std::string(argv[4]) != "--") {
    std::fprintf(stderr, "usage: terminal_bench COLUMNS ROWS TERM -- INTRO [OPTION]...\n");
    return 2;
  }
  const Result r = run(std::atoi(argv[1]), std::atoi(argv[2]), argv[3],
                       std::vector<char*>(argv + 5, argv + argc));
  if (!WIFEXITED(r.status) || WEXITSTATUS(r.status) != 0) {
    std::fprintf(stderr, "terminal_bench: the show did not end normally (status %d)\n", r.status);
    return 1;
  }
  std::printf(
      "wall %.2f s, cpu %.3f s = %.2f %% of one core, %lld bytes = %.0f bytes per wall second\n",
      r.wall_s, r.cpu_s, 100.0 * r.cpu_s / r.wall_s, r.bytes,
      static_cast<double>(r.bytes) / r.wall_s);
  return 0;
}
