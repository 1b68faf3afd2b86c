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

}  // namespace intro
