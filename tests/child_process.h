#pragma once
// A program run by a test: started with its own environment changes and output files, waited
// for with a deadline, and killed if the test leaves it running.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace intro::testing {

struct ChildSetup {
  std::vector<std::pair<std::string, std::string>> set_env;
  std::vector<std::string> unset_env;
  std::string stdout_path = "/dev/null";
  std::string stderr_path = "/dev/null";
};

class ChildProcess {
 public:
  ChildProcess(const std::vector<std::string>& argv, const ChildSetup& setup = {}) {
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
      for (const auto& [name, value] : setup.set_env) setenv(name.c_str(), value.c_str(), 1);
      for (const auto& name : setup.unset_env) unsetenv(name.c_str());
      redirect(STDOUT_FILENO, setup.stdout_path);
      redirect(STDERR_FILENO, setup.stderr_path);
      std::vector<char*> args;
      for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      execv(args[0], args.data());
      _exit(127);
    }
  }
  ~ChildProcess() {
    if (pid_ > 0 && !exit_code_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t pid() const { return pid_; }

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
  static void redirect(int fd, const std::string& path) {
    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (file >= 0) {
      dup2(file, fd);
      close(file);
    }
  }

  pid_t pid_ = -1;
  std::optional<int> exit_code_;
};

}  // namespace intro::testing
