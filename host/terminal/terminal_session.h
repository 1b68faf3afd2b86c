#pragma once
#include <termios.h>

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "host/terminal/fit.h"
#include "host/terminal/terminal_answers.h"

namespace intro {

// The terminal stopped taking output: it hung up, or a write to it failed.
class TerminalGone : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The terminal while the show runs on it: alternate screen, cursor hidden, echo and line editing
// off. Opening it saves the modes found; closing it, the end of the process by SIGINT, SIGTERM,
// SIGHUP or SIGQUIT, a fault or an abort (SIGSEGV, SIGABRT and the like, which then take their
// course), and a suspension by Ctrl+Z all put them back. After an ending signal the
// signal is raised again with its default action, so that the exit status tells which one it was;
// after `fg` the show's screen is entered again and `take_redraw` says that it must be drawn anew.
//
// The signal handlers only take note; the session acts on the notes whenever it writes or waits,
// so that a signal lands between frames, never inside one. Writes never block: a terminal that
// takes nothing (Ctrl+S, a pseudo-terminal nobody reads) holds up the show, but not its end, which
// gives the frame under way and then the restore a short while each and goes on without them.
// One session at a time: the signal handlers need one place to leave their notes.
class TerminalSession {
 public:
  using Clock = std::chrono::steady_clock;

  // Takes over the terminal on `fd`; throws std::runtime_error when `fd` is not a terminal.
  // Keys are read from `input_fd` when it is given (standard input, when it is a terminal).
  explicit TerminalSession(int fd, int input_fd = -1);
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  // How a frame reaches the viewer: all at once when it is whole (a synchronized update), or as
  // the terminal takes it.
  enum class Showing { when_whole, as_it_comes };

  // Sends one frame, waiting for as long as the terminal needs. Throws TerminalGone when the
  // terminal has gone away.
  void write_frame(std::string_view body, Showing showing = Showing::when_whole);

  // Enters the show's screen and sends `questions` (question_bytes), then reads the terminal's
  // answers until they are all in or `limit` has passed since they were sent. Keys typed meanwhile
  // wait for take_input. An answer that comes later never reaches take_input either: until the
  // device attributes have come, what the terminal sends is read through the same AnswerReader,
  // and once they have, take_late_answers tells it.
  void ask(std::string_view questions, Clock::duration limit);

  // What the terminal has answered so far.
  const TerminalAnswers& answers() const { return answers_.answers(); }
  // Whether the answers came whole since the last call, after `ask` had stopped waiting for them
  // (a loaded machine, a slow link): once.
  bool take_late_answers();

  // Waits until `wake`, or with none until something happens; returns sooner when a signal came
  // (a resize, the end of a suspension) or a key was pressed. Throws TerminalGone when the
  // terminal hangs up meanwhile.
  void wait_until(std::optional<Clock::time_point> wake);

  // What the keyboard sent since the last call, without waiting, the terminal's answers left out
  // (empty without keys to read), and when its last byte came: earlier than now where the answers'
  // filter held it for a while, as an escape sequence cut short that might have begun an answer.
  struct Input {
    std::string bytes;
    Clock::time_point came;
  };
  Input take_input();

  // The cells, and their size in pixels as the pseudo-terminal tells it, or else as the terminal
  // answered.
  TerminalGrid grid() const;

  // Whether the terminal changed size, or was handed back after a suspension, since the last ask.
  bool take_resize();
  bool take_redraw();
  // How long the last suspension lasted, once, after it ended; zero otherwise.
  Clock::duration take_suspension();

  // Puts the terminal back as it was found; later calls do nothing.
  void close();

 private:
  // A descriptor this session opened, closed with it.
  class OwnedFd {
   public:
    explicit OwnedFd(int fd = -1) : fd_(fd) {}
    ~OwnedFd();
    OwnedFd(const OwnedFd&) = delete;
    OwnedFd& operator=(const OwnedFd&) = delete;
    int get() const { return fd_; }
    void reset(int fd);

   private:
    int fd_;
  };

  // How a write ended: everything sent, a signal to attend to, out of time, or no terminal.
  enum class Outcome { written, signalled, deadline, gone };
  Outcome send(std::string_view& bytes, const Clock::time_point* deadline);
  void write_whole(std::string_view bytes);
  std::string entering();
  void read_answers(Clock::time_point deadline);
  int input_source() const;
  void give_up_answers();
  void note_answers();
  [[noreturn]] void fail() const;
  void attend_to_signals();
  [[noreturn]] void end_by(int signal_number);
  void suspend();
  void enter();
  void leave();
  void let_output_flow() const;
  void set_blocking(bool blocking) const;

  OwnedFd reopened_;  // the terminal with a non-blocking descriptor of its own, when allowed
  int fd_;            // where the session writes: `reopened_`, or the descriptor it was given
  int input_fd_;      // where keys come from, or -1
  bool reopened_reads_ = false;  // `reopened_` reads too: the terminal's answers come there
  int flags_found_ = 0;  // the given descriptor's status flags, put back when it had to be used
  OwnedFd wake_read_;
  OwnedFd wake_write_;
  termios found_{};
  termios show_{};
  bool open_ = true;
  bool modes_set_ = false;
  bool enter_pending_ = false;  // the show's screen is entered with the next frame
  bool screen_entered_ = false;
  int failure_ = 0;  // errno of the write that found the terminal gone; 0 when it hung up
  Clock::duration suspension_{};
  bool suspension_ended_ = false;
  bool asked_ = false;         // the terminal was asked: what it sends goes through `answers_`
  int answer_fd_ = -1;         // where the terminal's answers are read
  bool answers_late_ = false;  // they came whole after `ask` had stopped waiting, not yet told
  AnswerReader answers_;
  std::string early_keys_;  // typed while the terminal was asked
  Size assumed_cell_px_;
};

}  // namespace intro
