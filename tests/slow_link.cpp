// slow_link DELAY_MS COMMAND [ARG]...
// Runs COMMAND on a pseudo-terminal of its own and relays it to this terminal as a slow link
// would: what COMMAND writes goes out at once, what the terminal sends (its answers, the keys)
// reaches COMMAND DELAY_MS later. The terminal's size goes along, also when it changes. Exits with
// COMMAND's status, this terminal's modes as they were.
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// The handler does no more than set this flag, and the loop in main does the work, since a signal
// handler may touch little beyond a volatile sig_atomic_t.
volatile std::sig_atomic_t resized = 0;
void note_resize(int) {
  resized = 1;
}

// The delay is the same for all input and the clock never goes back, so a queue in order of
// arrival is also in order of due time.
struct Delayed {
  Clock::time_point due;
  std::string bytes;
};

// Setting a new size makes the kernel send SIGWINCH to the command's side. Without a terminal on
// standard input nothing is passed.
void pass_size(int to) {
  winsize size{};
  if (ioctl(STDIN_FILENO, TIOCGWINSZ, &size) == 0) ioctl(to, TIOCSWINSZ, &size);
}

// A write may take only part of the bytes, so it goes on from where the last one stopped.
bool write_all(int fd, const std::string& bytes) {
  for (std::size_t at = 0; at < bytes.size();) {
    const ssize_t n = write(fd, bytes.data() + at, bytes.size() - at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    at += static_cast<std::size_t>(n);
  }
  return true;
}

int exit_status(pid_t child) {
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // A command ended by a signal gives 128 plus its number, as shells do: SIGTERM, 15, gives 143.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: slow_link DELAY_MS COMMAND [ARG]...\n");
    return 2;
  }
  const auto delay = std::chrono::milliseconds(std::atol(argv[1]));
  winsize size{};
  ioctl(STDIN_FILENO, TIOCGWINSZ, &size);
  int command = -1;
  const pid_t child = forkpty(&command, nullptr, nullptr, &size);
  if (child < 0) {
    std::perror("slow_link: forkpty");
    return 1;
  }
  if (child == 0) {
    execvp(argv[2], argv + 2);
    std::perror("slow_link: exec");
    // _exit leaves out the exit handlers and stream buffers copied from the parent.
    _exit(127);
  }
  termios found{};
  const bool terminal = tcgetattr(STDIN_FILENO, &found) == 0;
  if (terminal) {
    termios raw = found;
    // Raw mode lets keys through at once and unechoed, and Ctrl+C reaches the command as a byte.
    cfmakeraw(&raw);
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  }
  struct sigaction action {};
  action.sa_handler = note_resize;
  sigaction(SIGWINCH, &action, nullptr);

  std::deque<Delayed> on_the_way;
  bool input_open = true;
  char buffer[1 << 16];
  for (;;) {
    if (resized) {
      resized = 0;
      pass_size(command);
    }
    while (!on_the_way.empty() && on_the_way.front().due <= Clock::now()) {
      write_all(command, on_the_way.front().bytes);
      on_the_way.pop_front();
    }
    int timeout = -1;
    if (!on_the_way.empty()) {
      const auto left = on_the_way.front().due - Clock::now();
      timeout = static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
    }
    // poll skips a negative descriptor, so input that has ended no longer wakes the loop, while
    // bytes already queued still go out.
    pollfd waits[] = {{command, POLLIN, 0}, {input_open ? STDIN_FILENO : -1, POLLIN, 0}};
    if (poll(waits, 2, std::max(timeout, 0)) < 0) continue;
    // A hang-up sets POLLHUP without being asked for, so any event leads to the read that finds
    // the end.
    if (waits[0].revents != 0) {
      const ssize_t n = read(command, buffer, sizeof buffer);
      if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) break;  // EIO: it has ended
      if (n > 0 && !write_all(STDOUT_FILENO, std::string(buffer, static_cast<std::size_t>(n))))
        break;
    }
    if (waits[1].revents != 0) {
      const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
      if (n > 0)
        on_the_way.push_back(
            {Clock::now() + delay, std::string(buffer, static_cast<std::size_t>(n))});
      else if (n == 0 || (errno != EINTR && errno != EAGAIN))
        input_open = false;
    }
  }
  if (terminal) tcsetattr(STDIN_FILENO, TCSANOW, &found);
  return exit_status(child);
}
