// Runs the show in the terminal host on a pseudo-terminal of a given size and reports what it
// cost: CPU time of the intro process as a share of the show's wall time, and the bytes it wrote
// per second of show. The pseudo-terminal tells cells of 10 x 20 pixels; with --answer it tells no
// pixel size, and the bench answers the show's questions instead as a terminal with sixels and
// cells of 10 x 20 pixels does. Everything after "--" is the intro command line.
//
//   terminal_bench COLUMNS ROWS TERM [--answer] -- ./intro --host terminal --terminal-draw symbols
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int cell_width_px = 10;
constexpr int cell_height_px = 20;
// The device attributes' question, which ends the show's questions, and what the bench answers:
// its cells' size, then attributes with sixels (4).
constexpr std::string_view attributes_question = "\x1b[c";
constexpr std::string_view answers = "\x1b[6;20;10t\x1b[?62;4c";

struct Result {
  double wall_s = 0;
  double cpu_s = 0;
  long long bytes = 0;
  int status = 0;
};

Result run(int columns, int rows, const std::string& term, bool answer,
           std::vector<char*> command) {
  winsize size{};
  size.ws_col = static_cast<unsigned short>(columns);
  size.ws_row = static_cast<unsigned short>(rows);
  // Cells of 10 x 20 pixels, told as the terminals that show images tell theirs.
  if (!answer) {
    size.ws_xpixel = static_cast<unsigned short>(columns * cell_width_px);
    size.ws_ypixel = static_cast<unsigned short>(rows * cell_height_px);
  }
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
  std::string asked;  // the output until the questions are answered
  for (;;) {
    const ssize_t n = read(master, buffer.data(), buffer.size());
    if (n > 0) {
      result.bytes += n;
      if (answer) {
        asked.append(buffer.data(), static_cast<std::size_t>(n));
        if (asked.find(attributes_question) != std::string::npos) {
          if (write(master, answers.data(), answers.size()) < 0) std::perror("write");
          answer = false;
        }
      }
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
  const bool answer = argc > 4 && std::string(argv[4]) == "--answer";
  const int command_at = answer ? 6 : 5;
  if (argc <= command_at || std::string(argv[command_at - 1]) != "--") {
    std::fprintf(stderr,
                 "usage: terminal_bench COLUMNS ROWS TERM [--answer] -- INTRO [OPTION]...\n");
    return 2;
  }
  const Result r = run(std::atoi(argv[1]), std::atoi(argv[2]), argv[3], answer,
                       std::vector<char*>(argv + command_at, argv + argc));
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
