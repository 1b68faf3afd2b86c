#pragma once

namespace intro {

// Catches SIGINT and SIGTERM while alive, so that the show can end cleanly (window closed,
// display restored) instead of the process dying in the middle of a frame. The previous
// handlers come back on destruction.
class StopSignals {
 public:
  StopSignals();
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // The signal that arrived, or 0.
  int received() const;
};

// The shell's exit code for a process ended by `signal`: 128 + its number.
constexpr int exit_code_of_signal(int signal) { return 128 + signal; }

}  // namespace intro
