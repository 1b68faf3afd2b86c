/*
 * Turns SIGINT and SIGTERM into a stored signal number and a byte in a pipe, so that a poll can
 * end on a signal and ordinary code can then read which one came.
 */
#include "host/window/stop_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <stdexcept>

namespace intro {

namespace {
volatile std::sig_atomic_t received_signal = 0;
int wake_pipe[2] = {-1, -1};
struct sigaction previous_int {};
struct sigaction previous_term {};

void note_signal(int signal) {
  received_signal = signal;
  const char byte = 1;
  // A full pipe already wakes whoever waits on it.
  (void)!write(wake_pipe[1], &byte, 1);
}
}  // namespace

StopSignals::StopSignals() {
  received_signal = 0;
  // Made before the handlers that write to it; non-blocking, since a write to a full pipe would
  // otherwise hang inside the handler.
  if (pipe2(wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
    throw std::runtime_error("cannot make a pipe for the stop signals");
  struct sigaction action {};
  action.sa_handler = note_signal;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a wait in progress is cut short.
  sigaction(SIGINT, &action, &previous_int);
  sigaction(SIGTERM, &action, &previous_term);
}

StopSignals::~StopSignals() {
  // The old handlers return before the pipe closes, or a late signal would write to a closed
  // descriptor.
  sigaction(SIGINT, &previous_int, nullptr);
  sigaction(SIGTERM, &previous_term, nullptr);
  close(wake_pipe[0]);
  close(wake_pipe[1]);
  wake_pipe[0] = wake_pipe[1] = -1;
}

int StopSignals::received() const {
  return received_signal;
}

int StopSignals::wake_fd() const {
  return wake_pipe[0];
}

}  // namespace intro
