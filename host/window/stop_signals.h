#pragma once

namespace intro {

// Catches SIGINT and SIGTERM while alive, so that the show can end cleanly (window closed,
// display restored) instead of the process dying in the middle of a frame. The previous
// handlers come back on destruction. One at a time: the handler needs one place for its note.
class StopSignals {
 public:
  StopSignals();
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // The signal that arrived, or 0.
  int received() const;
  // A descriptor that becomes readable when a signal arrives, for a wait that must end on one.
  int wake_fd() const;
};

}  // namespace intro
