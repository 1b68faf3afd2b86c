#include "host/terminal/terminal_session.h"

#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <stdexcept>

namespace intro {

namespace {

// Alternate screen, cursor hidden, no line wrap (a full last column must not scroll), cleared.
constexpr std::string_view enter_sequence = "\x1b[?1049h\x1b[?25l\x1b[?7l\x1b[0m\x1b[2J";
// Default colours, wrap and cursor back, then the screen found.
constexpr std::string_view leave_sequence = "\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l";

constexpr std::array<int, 4> fatal_signals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// What the signal handlers need. Only plain data and async-signal-safe calls touch it.
struct SessionState {
  int fd = -1;
  termios found{};
  termios show{};
  volatile std::sig_atomic_t entered = 0;
  volatile std::sig_atomic_t resized = 0;
  volatile std::sig_atomic_t redraw = 0;
  timespec stopped_at{};
  timespec continued_at{};
  volatile std::sig_atomic_t suspension_ended = 0;
};
SessionState state;

void write_raw(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

// Async-signal-safe: write() and tcsetattr() only.
void leave_terminal() {
  if (!state.entered) return;
  state.entered = 0;
  write_raw(state.fd, leave_sequence);
  tcsetattr(state.fd, TCSAFLUSH, &state.found);
}

void enter_terminal() {
  tcsetattr(state.fd, TCSAFLUSH, &state.show);
  write_raw(state.fd, enter_sequence);
  state.entered = 1;
}

void set_handler(int signal_number, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(signal_number, &action, nullptr);
}

// Delivers `signal_number` again with its default action, from inside its own handler.
void raise_default(int signal_number) {
  const int saved_errno = errno;
  set_handler(signal_number, SIG_DFL);
  raise(signal_number);
  sigset_t just_this;
  sigemptyset(&just_this);
  sigaddset(&just_this, signal_number);
  sigprocmask(SIG_UNBLOCK, &just_this, nullptr);
  errno = saved_errno;
}

void on_fatal_signal(int signal_number) {
  leave_terminal();
  raise_default(signal_number);
}

void on_stop_signal(int signal_number) {
  const int saved_errno = errno;
  const bool was_entered = state.entered != 0;
  leave_terminal();
  clock_gettime(CLOCK_MONOTONIC, &state.stopped_at);
  raise_default(signal_number);  // stops here until SIGCONT
  set_handler(signal_number, on_stop_signal);
  // The shell may have changed the modes meanwhile; they are what the next leave restores.
  tcgetattr(state.fd, &state.found);
  if (was_entered) enter_terminal();
  clock_gettime(CLOCK_MONOTONIC, &state.continued_at);
  state.suspension_ended = 1;
  state.redraw = 1;
  errno = saved_errno;
}

// A stop by SIGSTOP leaves the terminal as it was; whatever happened to it meanwhile, draw again.
void on_continue(int) {
  state.redraw = 1;
}

void on_resize(int) {
  state.resized = 1;
}

bool take(volatile std::sig_atomic_t& flag) {
  if (!flag) return false;
  flag = 0;
  return true;
}

}  // namespace

TerminalSession::TerminalSession(int fd) : fd_(fd) {
  if (!isatty(fd) || tcgetattr(fd, &state.found) != 0)
    throw std::runtime_error("standard output is not a terminal");
  state.fd = fd;
  state.show = state.found;
  state.show.c_lflag &=
      static_cast<tcflag_t>(~(ECHO | ICANON));  // ISIG stays: Ctrl+C still stops the show
  state.show.c_cc[VMIN] = 1;
  state.show.c_cc[VTIME] = 0;
  state.resized = 0;
  state.redraw = 0;
  state.suspension_ended = 0;
  for (const int s : fatal_signals) set_handler(s, on_fatal_signal);
  set_handler(SIGTSTP, on_stop_signal);
  set_handler(SIGCONT, on_continue);
  set_handler(SIGWINCH, on_resize);
  enter_terminal();
}

TerminalSession::~TerminalSession() {
  close();
}

void TerminalSession::close() {
  if (!open_) return;
  open_ = false;
  // No handler may restore half-way through ours, nor after we are done.
  sigset_t all, before;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &before);
  leave_terminal();
  for (const int s : fatal_signals) set_handler(s, SIG_DFL);
  for (const int s : {SIGTSTP, SIGCONT, SIGWINCH}) set_handler(s, SIG_DFL);
  sigprocmask(SIG_SETMASK, &before, nullptr);
}

void TerminalSession::write_all(std::string_view bytes) const {
  sigset_t restoring, before;
  sigemptyset(&restoring);
  for (const int s : fatal_signals) sigaddset(&restoring, s);
  sigaddset(&restoring, SIGTSTP);
  sigprocmask(SIG_BLOCK, &restoring, &before);
  write_raw(fd_, bytes);
  sigprocmask(SIG_SETMASK, &before, nullptr);
}

TerminalGrid TerminalSession::grid() const {
  winsize ws{};
  TerminalGrid grid;
  if (ioctl(fd_, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
    grid.cells = {ws.ws_col, ws.ws_row};
    if (ws.ws_xpixel > 0 && ws.ws_ypixel > 0)
      grid.cell_px = {ws.ws_xpixel / ws.ws_col, ws.ws_ypixel / ws.ws_row};
  }
  return grid;
}

bool TerminalSession::take_resize() {
  return take(state.resized);
}
bool TerminalSession::take_redraw() {
  return take(state.redraw);
}

TerminalSession::Clock::duration TerminalSession::take_suspension() {
  if (!take(state.suspension_ended)) return {};
  const auto ns = [](const timespec& t) {
    return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
  };
  return std::chrono::duration_cast<Clock::duration>(ns(state.continued_at) - ns(state.stopped_at));
}

}  // namespace intro
