#pragma once

namespace intro {

// The program's exit statuses, the same on every host.
inline constexpr int exit_success = 0;  // the show ended, or the viewer closed it
inline constexpr int exit_failure = 1;  // a run-time error, or the show cannot be shown here
inline constexpr int exit_usage = 2;    // a bad option

// The shell's status for a process ended by `signal`: 128 + its number.
constexpr int exit_status_of_signal(int signal) {
  return 128 + signal;
}

}  // namespace intro
