#pragma once
// A program run by a test: started with its own environment changes and output files, or on a
// pseudo-terminal the test plays, waited for with a deadline, and killed if the test leaves it
// running.
#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace intro::testing {

// All of a file a child wrote, such as its standard error; empty when there is none.
inline std::string text_of_file(const std::string& path) {
  std::stringstream text;
  text << std::ifstream(path).rdbuf();
  return text.str();
}

// Called in a child the test forks: it gets SIGTERM when the test ends, even when the test is
// killed at its time limit, so that no server or program of a test outlives it on a shared machine.
inline void end_with_test(pid_t test) {
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (getppid() != test) _exit(127);  // the test ended before the line above
}

struct ChildSetup {
  std::vector<std::pair<std::string, std::string>> set_env;
  std::vector<std::string> unset_env;
  std::string stdout_path = "/dev/null";
  std::string stderr_path = "/dev/null";
  // When set, standard input and output are a new pseudo-terminal of this many columns and rows,
  // and stdout_path is unused. It is not the child's controlling terminal (the child gets a
  // session of its own), so that closing it sends no SIGHUP: only the writes notice.
  std::optional<std::pair<int, int>> terminal_size;
  // The terminal's size in pixels, as a terminal that shows images tells it; 0 x 0: not told.
  std::pair<int, int> terminal_pixels{0, 0};
  // When set, the most memory the child may map (RLIMIT_AS).
  std::optional<rlim_t> memory_limit_bytes;
};

class ChildProcess {
 public:
  ChildProcess(const std::vector<std::string>& argv, const ChildSetup& setup = {}) {
    int terminal = -1;
    if (setup.terminal_size) open_terminal(*setup.terminal_size, setup.terminal_pixels, terminal);
    const pid_t test = getpid();
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
      end_with_test(test);
      for (const auto& [name, value] : setup.set_env) setenv(name.c_str(), value.c_str(), 1);
      for (const auto& name : setup.unset_env) unsetenv(name.c_str());
      // A child ended by SIGQUIT leaves no core file behind.
      const rlimit no_core{0, 0};
      setrlimit(RLIMIT_CORE, &no_core);
      if (setup.memory_limit_bytes) {
        const rlimit memory{*setup.memory_limit_bytes, *setup.memory_limit_bytes};
        setrlimit(RLIMIT_AS, &memory);
      }
      if (setup.terminal_size) {
        setsid();
        ::close(master_);
        dup2(terminal, STDIN_FILENO);
        dup2(terminal, STDOUT_FILENO);
        ::close(terminal);
      } else {
        redirect(STDOUT_FILENO, setup.stdout_path);
      }
      redirect(STDERR_FILENO, setup.stderr_path);
      std::vector<char*> args;
      for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      execv(args[0], args.data());
      _exit(127);
    }
    if (terminal >= 0) ::close(terminal);  // the child's end: once it exits, reads end with EIO
  }
  ~ChildProcess() {
    if (pid_ > 0 && !exit_code_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close_terminal();
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t pid() const { return pid_; }

  // The test's end of the pseudo-terminal (its master), or -1.
  int terminal() const { return master_; }
  // Closes the test's end: to the child, the terminal has gone away.
  void close_terminal() {
    if (master_ >= 0) ::close(master_);
    master_ = -1;
  }

  // The exit code (128 + the signal when a signal ended it), once it has ended within `limit`.
  std::optional<int> wait_for_exit(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!exit_code_) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_)
        exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      else if (std::chrono::steady_clock::now() >= deadline)
        break;
      else
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return exit_code_;
  }

 private:
  void open_terminal(std::pair<int, int> size, std::pair<int, int> pixels, int& child_end) {
    winsize cells{};
    cells.ws_col = static_cast<unsigned short>(size.first);
    cells.ws_row = static_cast<unsigned short>(size.second);
    cells.ws_xpixel = static_cast<unsigned short>(pixels.first);
    cells.ws_ypixel = static_cast<unsigned short>(pixels.second);
    if (openpty(&master_, &child_end, nullptr, nullptr, &cells) != 0)
      throw std::runtime_error("openpty failed");
  }

  static void redirect(int fd, const std::string& path) {
    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (file >= 0) {
      dup2(file, fd);
      close(file);
    }
  }

  pid_t pid_ = -1;
  int master_ = -1;
  std::optional<int> exit_code_;
};

}  // namespace intro::testing
