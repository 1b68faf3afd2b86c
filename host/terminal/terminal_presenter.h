#pragma once
#include <cstdint>
#include <deque>
#include <optional>

#include "display/frame.h"
#include "display/presenter.h"
#include "host/player/live_pacer.h"
#include "host/player/play_control.h"
#include "host/terminal/cell_grid.h"
#include "host/terminal/picture_canvas.h"
#include "host/terminal/terminal_abilities.h"
#include "host/terminal/terminal_session.h"

namespace intro {

// The live host for a terminal: the picture in the chosen method, fitted at 4:3 and centred; the
// text screen as characters, centred. Sends only what changed since the last frame, each frame in
// one write, at most 30 frames a second: symbols rewrite only changed cells, and images only
// their changed part (a few hundred bytes for a countdown's tick), which passes over SSH. The
// viewer's keys drive the time line (see PlayControl); the status line stands on the bottom row
// after a key and while paused.
class TerminalPresenter final : public Presenter {
 public:
  static constexpr double max_frames_per_s = 30.0;

  TerminalPresenter(TerminalSession& session, TerminalChoice choice, const LiveSettings& live,
                    const TimeLine& time_line);

  PlayControl& control() { return control_; }

  void show_until(const Display& display, Cycles until) override;
  void finish(const Display& display, Cycles at) override;

 private:
  using Clock = TerminalSession::Clock;

  void follow_terminal(Cycles until);
  void take_keys(const Display& display);
  void press(Key key, const Display& display);
  void say(std::string line, Clock::duration how_long);
  std::string status_line() const;
  void status_body(std::string& out, const std::string& line);
  void keep_bottom_row();
  void forget_bottom_row();
  bool needs_frame(const Display& display) const;
  void send_frame(const Display& display);
  void reset_screen(std::string& out);
  void picture_body(const Display& display, std::string& out);
  Rect picture_place() const;
  void say_once_if_too_small();

  TerminalSession& session_;
  TerminalChoice choice_;
  PlayControl control_;
  Cycles shown_until_ = 0;  // show time reached by the last call

  // The status line: a message, or the position line when empty; until when it stands; and what
  // the bottom row shows now.
  std::string message_;
  Clock::time_point status_until_{};
  std::string status_shown_;
  std::deque<Key> pending_keys_;  // read, not yet acted on

  TerminalGrid grid_;
  CellGrid shown_;  // what the terminal's cells show now
  CellGrid wanted_;
  std::optional<PictureCanvas> canvas_;
  Frame frame_;
  Frame drawn_frame_;  // the picture last drawn, to skip redrawing an unchanged one
  bool picture_shown_ = false;
  bool told_too_small_ = false;

  bool screen_lost_ = true;  // the terminal's content is unknown: clear and draw everything
  std::optional<std::uint64_t> drawn_changes_;
  std::uint64_t drawn_jumps_ = 0;
};

}  // namespace intro
