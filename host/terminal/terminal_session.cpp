#include "host/terminal/terminal_session.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

#include "display/exit_status.h"

namespace intro {

namespace {

using namespace std::chrono_literals;
using Clock = TerminalSession::Clock;

// Alternate screen, cursor hidden, no line wrap (a full last column must not scroll), cleared.
constexpr std::string_view enter_sequence = "\x1b[?1049h\x1b[?25l\x1b[?7l\x1b[0m\x1b[2J";
// Default colours, wrap and cursor back, then the screen found.
constexpr std::string_view leave_sequence = "\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l";
// The terminal shows a frame at once, not line by line as it arrives.
constexpr std::string_view begin_frame = "\x1b[?2026h";
constexpr std::string_view end_frame = "\x1b[?2026l";
// Ends whatever a frame cut short left open: CAN cancels an escape or control sequence, ST ends an
// image's string; the restore then ends the frame's update. Sent only then: after a whole frame a
// terminal takes either for an error (kitty reports both).
constexpr std::string_view cancel_sequence = "\x18\x1b\\";
// On the way out, the frame under way and then the restore get this long each: the program is
// gone within a second whatever the terminal does.
constexpr auto last_write_limit = 250ms;

constexpr std::array<int, 4> ending_signals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr std::array<int, 3> show_signals = {SIGTSTP, SIGCONT, SIGWINCH};
// A fault in the program, or an abort: the terminal is put back before the signal takes its
// course.
constexpr std::array<int, 6> fault_signals = {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP};

// What the signal handlers note for the session; they touch nothing else.
struct SignalNotes {
  volatile std::sig_atomic_t ending = 0;  // the first ending signal that came, or 0
  volatile std::sig_atomic_t stop = 0;
  volatile std::sig_atomic_t resized = 0;
  volatile std::sig_atomic_t redraw = 0;
  volatile std::sig_atomic_t wake_fd = -1;  // the pipe that ends the session's waits
};
SignalNotes notes;

// What the fault handler needs to put the terminal back: set while the show's modes are on.
struct FaultRestore {
  volatile std::sig_atomic_t fd = -1;
  volatile std::sig_atomic_t flags = -1;      // the descriptor's status flags found, where changed
  volatile std::sig_atomic_t frame_open = 0;  // a frame's bytes are not all sent
  termios modes{};
  std::array<struct sigaction, fault_signals.size()> previous{};
};
FaultRestore fault_restore;

void wake_session() {
  const int saved_errno = errno;
  const char byte = 0;
  if (notes.wake_fd >= 0) {
    // A full pipe wakes the session as well: what the write says does not matter.
    [[maybe_unused]] const ssize_t written = ::write(notes.wake_fd, &byte, 1);
  }
  errno = saved_errno;
}

void note_ending(int signal_number) {
  if (!notes.ending) notes.ending = signal_number;
  wake_session();
}

void note_stop(int) {
  notes.stop = 1;
  wake_session();
}

// A stop by SIGSTOP leaves the terminal as it was; whatever happened to it meanwhile, draw again.
void note_continue(int) {
  notes.redraw = 1;
  wake_session();
}

void note_resize(int) {
  notes.resized = 1;
  wake_session();
}

// Only what is safe in a signal handler, each write tried once: the program cannot go on, and the
// terminal may take nothing.
void restore_after_fault(int signal_number) {
  const int saved_errno = errno;
  const int fd = fault_restore.fd;
  if (fd >= 0) {
    fault_restore.fd = -1;
    const std::string_view cut = fault_restore.frame_open ? cancel_sequence : "";
    const std::string_view update = fault_restore.frame_open ? end_frame : "";
    for (const std::string_view part : {cut, update, leave_sequence}) {
      [[maybe_unused]] const ssize_t written = ::write(fd, part.data(), part.size());
    }
    tcsetattr(fd, TCSANOW, &fault_restore.modes);
    if (fault_restore.flags >= 0) fcntl(fd, F_SETFL, fault_restore.flags);
  }
  // Then the signal's own course, once the handler returns: the handler that was there before (a
  // sanitizer's report) or the default action.
  for (std::size_t i = 0; i < fault_signals.size(); ++i)
    if (fault_signals[i] == signal_number)
      sigaction(signal_number, &fault_restore.previous[i], nullptr);
  raise(signal_number);
  errno = saved_errno;
}

void set_handler(int signal_number, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(signal_number, &action, nullptr);
}

void take_over_signals() {
  for (const int s : ending_signals) set_handler(s, note_ending);
  set_handler(SIGTSTP, note_stop);
  set_handler(SIGCONT, note_continue);
  set_handler(SIGWINCH, note_resize);
  for (std::size_t i = 0; i < fault_signals.size(); ++i) {
    struct sigaction action {};
    action.sa_handler = restore_after_fault;
    sigemptyset(&action.sa_mask);
    sigaction(fault_signals[i], &action, &fault_restore.previous[i]);
  }
}

void give_back_signals() {
  for (const int s : ending_signals) set_handler(s, SIG_DFL);
  for (const int s : show_signals) set_handler(s, SIG_DFL);
  for (std::size_t i = 0; i < fault_signals.size(); ++i)
    sigaction(fault_signals[i], &fault_restore.previous[i], nullptr);
}

bool take(volatile std::sig_atomic_t& flag) {
  if (!flag) return false;
  flag = 0;
  return true;
}

// The terminal opened anew, for writes that never block: the non-blocking flag of the descriptor
// the process was given would be the shell's too, and that of every program sharing it. `access`
// is O_RDWR where the terminal's answers are to be read there too, else O_WRONLY. -1 when the
// terminal may not be opened so (another user's).
int reopen_non_blocking(int fd, int access) {
  std::array<char, 256> name{};
  if (ttyname_r(fd, name.data(), name.size()) != 0) return -1;
  return ::open(name.data(), access | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
}

timespec timespec_until(Clock::time_point deadline) {
  const auto left = std::max(Clock::duration::zero(), deadline - Clock::now());
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left);
  return {static_cast<time_t>(seconds.count()),
          static_cast<long>(std::chrono::nanoseconds(left - seconds).count())};
}

// Empties the wake pipe before the notes are read: a signal after that wakes the next wait.
void drain(int wake_fd) {
  std::array<char, 64> bytes{};
  while (::read(wake_fd, bytes.data(), bytes.size()) > 0) {
  }
}

bool hung_up(const pollfd& terminal) {
  return (terminal.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

}  // namespace

TerminalSession::OwnedFd::~OwnedFd() {
  reset(-1);
}

void TerminalSession::OwnedFd::reset(int fd) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
}

TerminalSession::TerminalSession(int fd, int input_fd) : fd_(fd), input_fd_(input_fd) {
  if (!isatty(fd) || tcgetattr(fd, &found_) != 0)
    throw std::runtime_error("standard output is not a terminal");
  reopened_.reset(reopen_non_blocking(fd, O_RDWR));
  reopened_reads_ = reopened_.get() >= 0;
  if (!reopened_reads_) reopened_.reset(reopen_non_blocking(fd, O_WRONLY));
  if (reopened_.get() >= 0)
    fd_ = reopened_.get();
  else
    flags_found_ = fcntl(fd, F_GETFL);
  std::array<int, 2> pipe_ends{};
  if (pipe2(pipe_ends.data(), O_NONBLOCK | O_CLOEXEC) != 0)
    throw std::runtime_error(std::string("cannot make a pipe: ") + std::strerror(errno));
  wake_read_.reset(pipe_ends[0]);
  wake_write_.reset(pipe_ends[1]);
  show_ = found_;
  show_.c_lflag &=
      static_cast<tcflag_t>(~(ECHO | ICANON));  // ISIG stays: Ctrl+C still stops the show
  show_.c_cc[VMIN] = 1;
  show_.c_cc[VTIME] = 0;
  for (volatile std::sig_atomic_t* note :
       {&notes.ending, &notes.stop, &notes.resized, &notes.redraw})
    *note = 0;
  notes.wake_fd = wake_write_.get();
  take_over_signals();
  enter();
}

TerminalSession::~TerminalSession() {
  close();
}

void TerminalSession::close() {
  if (!open_) return;
  open_ = false;
  leave();
  give_back_signals();
  notes.wake_fd = -1;
  // One that came while the show ended still ends the program as it says.
  if (notes.ending) raise(notes.ending);
}

void TerminalSession::write_frame(std::string_view body, Showing showing) {
  std::string frame = entering();
  if (showing == Showing::when_whole)
    frame.append(begin_frame).append(body).append(end_frame);
  else
    frame.append(body);
  fault_restore.frame_open = 1;
  write_whole(frame);
}

void TerminalSession::ask(std::string_view questions, Clock::duration limit) {
  // Outside a frame's update: a terminal may hold its answers until the update ends.
  write_whole(entering().append(questions));
  asked_ = true;
  answer_fd_ = reopened_reads_ ? fd_ : input_fd_ >= 0 ? input_fd_ : fd_;
  read_answers(Clock::now() + limit);
  note_answers();
  attend_to_signals();
}

// A terminal that cannot be read where its answers were to come (a descriptor open for writing
// only) is not read or waited on there again: it would wake every wait at once.
void TerminalSession::give_up_answers() {
  answer_fd_ = -1;
}

bool TerminalSession::take_late_answers() {
  const bool late = answers_late_;
  answers_late_ = false;
  return late;
}

// A cell's size from the answers, taken while the cells are those they were given for: the text
// area's size in pixels tells nothing after a resize.
void TerminalSession::note_answers() {
  assumed_cell_px_ = cell_px_of(answers_.answers(), grid().cells);
}

// Reads what the terminal sends until the device attributes come, `deadline` passes, the show is
// suspended or the terminal hangs up.
void TerminalSession::read_answers(Clock::time_point deadline) {
  const int from = answer_fd_;
  std::array<char, 256> chunk{};
  while (!answers_.answers().attributes) {
    std::array<pollfd, 2> waits = {pollfd{from, POLLIN, 0}, pollfd{wake_read_.get(), POLLIN, 0}};
    const timespec timeout = timespec_until(deadline);
    const int ready = ppoll(waits.data(), waits.size(), &timeout, nullptr);
    if (ready < 0) continue;
    if (ready == 0) return;
    if (waits[1].revents != 0) {
      // A resize changes nothing asked; after a suspension the answers were lost with the input.
      const bool stopping = notes.stop;
      attend_to_signals();
      if (stopping) return;
      continue;
    }
    if (hung_up(waits[0])) return;
    const ssize_t n = ::read(from, chunk.data(), chunk.size());
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
      give_up_answers();
      return;
    }
    if (n > 0)
      early_keys_ +=
          answers_.take(std::string_view(chunk.data(), static_cast<std::size_t>(n)), Clock::now());
  }
}

// The show's screen goes before what is written next, if it is not entered yet.
std::string TerminalSession::entering() {
  std::string bytes;
  if (enter_pending_) bytes = enter_sequence;
  enter_pending_ = false;
  screen_entered_ = true;
  return bytes;
}

void TerminalSession::write_whole(std::string_view bytes) {
  std::string_view rest = bytes;
  Outcome outcome = send(rest, nullptr);
  while (outcome == Outcome::signalled) {
    drain(wake_read_.get());
    if (!notes.ending && !notes.stop) {
      outcome = send(rest, nullptr);
      continue;
    }
    // The show leaves the terminal: the frame under way gets a short while to be whole.
    let_output_flow();
    const auto deadline = Clock::now() + last_write_limit;
    outcome = send(rest, &deadline);
  }
  if (rest.empty()) fault_restore.frame_open = 0;
  if (outcome == Outcome::gone && !notes.ending) fail();
  attend_to_signals();
}

void TerminalSession::wait_until(std::optional<Clock::time_point> wake) {
  // An answer cut short that turns out to be keys goes on to them in time.
  if (const auto held = answers_.held_until(); held && (!wake || *held < *wake)) wake = held;
  const int input = input_source();
  std::array<pollfd, 3> waits = {pollfd{fd_, 0, 0}, pollfd{wake_read_.get(), POLLIN, 0},
                                 pollfd{input, POLLIN, 0}};
  const timespec timeout = wake ? timespec_until(*wake) : timespec{};
  const nfds_t count = input >= 0 ? 3 : 2;
  if (ppoll(waits.data(), count, wake ? &timeout : nullptr, nullptr) > 0 && hung_up(waits[0]))
    fail();
  attend_to_signals();
}

// Where what the terminal sends is read: the keys' input, or without one the terminal itself
// while answers are still to come; -1 for nowhere.
int TerminalSession::input_source() const {
  if (input_fd_ >= 0) return input_fd_;
  return asked_ && !answers_.answers().attributes ? answer_fd_ : -1;
}

TerminalSession::Input TerminalSession::take_input() {
  const auto now = Clock::now();
  const int from = input_source();
  if (from < 0) return {{}, now};
  std::string bytes;
  pollfd ready{from, POLLIN, 0};
  std::array<char, 256> chunk{};
  while (poll(&ready, 1, 0) > 0 && (ready.revents & POLLIN) != 0) {
    const ssize_t n = ::read(from, chunk.data(), chunk.size());
    if (n <= 0) {
      if (from != input_fd_ && (n == 0 || (errno != EAGAIN && errno != EINTR))) give_up_answers();
      break;
    }
    bytes.append(chunk.data(), static_cast<std::size_t>(n));
  }
  if (!asked_) return {bytes, now};
  const bool answered = answers_.answers().attributes;
  std::string keys = std::move(early_keys_);
  early_keys_.clear();
  // With nothing new, what comes out is what the filter held since its last bytes came.
  const auto came = bytes.empty() ? answers_.last_came() : now;
  keys += answers_.take(bytes, now);
  if (!answered && answers_.answers().attributes) {
    answers_late_ = true;
    note_answers();
  }
  // Without a keyboard of its own the show reads only answers; what else came is nobody's.
  if (input_fd_ < 0) keys.clear();
  return {keys, came};
}

// Without a deadline it waits for the terminal as long as it takes, unless a signal comes; with one
// (the show is on its way out) only until then.
TerminalSession::Outcome TerminalSession::send(std::string_view& bytes,
                                               const Clock::time_point* deadline) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
      continue;
    }
    if (written < 0 && errno != EAGAIN && errno != EINTR) {
      failure_ = errno;
      return Outcome::gone;
    }
    std::array<pollfd, 2> waits = {pollfd{fd_, POLLOUT, 0}, pollfd{wake_read_.get(), POLLIN, 0}};
    timespec timeout{};
    if (deadline) timeout = timespec_until(*deadline);
    const int ready = ppoll(waits.data(), deadline ? 1 : 2, deadline ? &timeout : nullptr, nullptr);
    if (ready == 0) return Outcome::deadline;
    if (ready < 0) continue;
    if (!deadline && waits[1].revents) return Outcome::signalled;
    if (hung_up(waits[0])) {
      failure_ = 0;
      return Outcome::gone;
    }
  }
  return Outcome::written;
}

void TerminalSession::fail() const {
  throw TerminalGone(failure_ ? std::string("the terminal has gone away (writing to it failed: ") +
                                    std::strerror(failure_) + ")"
                              : "the terminal has gone away (it hung up)");
}

void TerminalSession::attend_to_signals() {
  drain(wake_read_.get());
  if (notes.ending) end_by(notes.ending);
  if (take(notes.stop)) suspend();
}

void TerminalSession::end_by(int signal_number) {
  leave();
  give_back_signals();
  raise(signal_number);
  std::_Exit(exit_status_of_signal(signal_number));  // in case the signal is blocked
}

void TerminalSession::suspend() {
  leave();
  const auto stopped_at = Clock::now();
  set_handler(SIGTSTP, SIG_DFL);
  raise(SIGTSTP);  // stops here until SIGCONT
  set_handler(SIGTSTP, note_stop);
  // The shell may have changed the modes meanwhile; they are what the next leave restores.
  tcgetattr(fd_, &found_);
  enter();
  suspension_ = Clock::now() - stopped_at;
  suspension_ended_ = true;
  notes.redraw = 1;
}

// The show's modes at once; its screen with the next frame, which waits for the terminal as long
// as it needs and which no signal cuts.
void TerminalSession::enter() {
  set_blocking(false);
  tcflush(fd_, TCIFLUSH);  // keys typed before the show are not for it
  tcsetattr(fd_, TCSANOW, &show_);
  modes_set_ = true;
  enter_pending_ = true;
  fault_restore.modes = found_;
  fault_restore.flags = reopened_.get() >= 0 ? -1 : flags_found_;
  fault_restore.fd = fd_;
}

void TerminalSession::leave() {
  if (!modes_set_) return;
  modes_set_ = false;
  enter_pending_ = false;
  fault_restore.fd = -1;
  if (screen_entered_) {
    screen_entered_ = false;
    let_output_flow();
    std::string restore;
    if (fault_restore.frame_open) restore.append(cancel_sequence).append(end_frame);
    fault_restore.frame_open = 0;
    restore.append(leave_sequence);
    std::string_view rest = restore;
    const auto deadline = Clock::now() + last_write_limit;
    send(rest, &deadline);  // what the terminal does not take in time is given up
  }
  // Not TCSAFLUSH: it would wait for the terminal to take everything.
  tcflush(fd_, TCIFLUSH);
  tcsetattr(fd_, TCSANOW, &found_);
  set_blocking(true);
}

// The show is on its way out: a terminal stopped by Ctrl+S takes the rest, and then the shell's
// prompt. Turning flow control off starts it again (TCOON only undoes a TCOOFF); the modes found,
// set afterwards, turn it back on without stopping it.
void TerminalSession::let_output_flow() const {
  termios flowing = show_;
  flowing.c_iflag &= static_cast<tcflag_t>(~IXON);
  tcsetattr(fd_, TCSANOW, &flowing);
}

// Only the descriptor the process was given needs it, and only while the show is on it.
void TerminalSession::set_blocking(bool blocking) const {
  if (reopened_.get() >= 0 || flags_found_ < 0) return;
  fcntl(fd_, F_SETFL, blocking ? flags_found_ : flags_found_ | O_NONBLOCK);
}

TerminalGrid TerminalSession::grid() const {
  winsize ws{};
  TerminalGrid grid;
  if (ioctl(fd_, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
    grid.cells = {ws.ws_col, ws.ws_row};
    if (ws.ws_xpixel > 0 && ws.ws_ypixel > 0)
      grid.cell_px = {ws.ws_xpixel / ws.ws_col, ws.ws_ypixel / ws.ws_row};
    else
      grid.cell_px = assumed_cell_px_;
  }
  return grid;
}

bool TerminalSession::take_resize() {
  return take(notes.resized);
}
bool TerminalSession::take_redraw() {
  return take(notes.redraw);
}

TerminalSession::Clock::duration TerminalSession::take_suspension() {
  if (!suspension_ended_) return {};
  suspension_ended_ = false;
  return suspension_;
}

}  // namespace intro
