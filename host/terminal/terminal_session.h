#pragma once
#include <chrono>
#include <string_view>

#include "host/terminal/fit.h"

namespace intro {

// The terminal while the show runs on it: alternate screen, cursor hidden, echo and line editing
// off. Opening it saves the modes found; closing it, the end of the process by SIGINT, SIGTERM,
// SIGHUP or SIGQUIT, and a suspension by Ctrl+Z all put them back. After a fatal signal the signal
// is raised again with its default action, so that the exit status tells which one it was; after
// `fg` the show's screen is entered again and `take_redraw` says that it must be drawn anew.
// One session at a time: the signal handlers need one place to find the terminal.
class TerminalSession {
 public:
  using Clock = std::chrono::steady_clock;

  // Takes over the terminal on `fd`; throws std::runtime_error when `fd` is not a terminal.
  explicit TerminalSession(int fd);
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  // Writes all of `bytes` with as few write() calls as the terminal allows. A signal that would
  // restore the terminal waits until the bytes are out, so that it never cuts a sequence in two.
  void write_all(std::string_view bytes) const;

  TerminalGrid grid() const;

  // Whether the terminal changed size, or was handed back after a suspension, since the last ask.
  bool take_resize();
  bool take_redraw();
  // How long the last suspension lasted, once, after it ended; zero otherwise.
  Clock::duration take_suspension();

  // Puts the terminal back as it was found; later calls do nothing.
  void close();

 private:
  int fd_;
  bool open_ = true;
};

}  // namespace intro
