#pragma once
#include <deque>
#include <optional>
#include <string>

#include "host/player/live_screen.h"
#include "host/terminal/cell_grid.h"
#include "host/terminal/key_reader.h"
#include "host/terminal/picture_canvas.h"
#include "host/terminal/terminal_abilities.h"
#include "host/terminal/terminal_session.h"

namespace intro {

// A terminal as the live player's screen: the picture in the chosen method, fitted at 4:3 and
// centred; the text screen as characters, centred. Sends only what changed since the last frame,
// each frame in one write, at most 30 frames a second: symbols rewrite only changed cells, sixels
// and kitty images only their changed part (a few hundred bytes for a countdown's tick), iTerm2's
// a changed screen at its own 320 x 200 (under 2 KB), which passes over SSH. The status line stands
// on the bottom row, and while paused the position does.
class TerminalScreen final : public LiveScreen {
 public:
  static constexpr double max_frames_per_s = 30.0;

  // Draws as `asked`, or where the show is left to choose as the terminal's answers tell over
  // what its environment tells (`found`); answers that come once the show is under way change
  // the method then, and the screen is drawn anew.
  TerminalScreen(TerminalSession& session, DrawMethod asked, const TerminalAbilities& found);

  WallClock::duration present_interval() const override;
  int catch_up_gap() const override;
  void present(const Display& display, const Frame& frame, Rect changed) override;
  void show_status(const PlayerStatus& status) override;
  ScreenEvent wait_until(std::optional<WallClock::time_point> wake) override;

 private:
  std::optional<ScreenEvent> what_happened();
  void send_frame(std::string& out);
  TerminalChoice choice_by_answers() const;
  bool take_up_late_answers();
  std::string status_line() const;
  void write_status(std::string& out);
  void update_cells(std::string& out);
  void reset_screen(std::string& out);
  void paint_picture(const Frame& frame, std::string& out);
  Rect picture_place() const;
  bool writes_printed_text() const;
  void say_once_if_too_small();

  TerminalSession& session_;
  DrawMethod asked_;
  TerminalAbilities found_;
  TerminalChoice choice_;
  std::deque<ScreenEvent> pending_;  // told, not yet handed to the player
  KeyReader keys_;

  // What the status line is to say, fitted to the bottom row when written; and what the row shows.
  PlayerStatus status_;
  std::string status_shown_;

  TerminalGrid grid_;
  CellGrid shown_;  // what the terminal's cells show now
  CellGrid cells_;  // what the picture or the text screen wants in them
  std::optional<PictureCanvas> canvas_;
  bool picture_shown_ = false;
  bool writes_text_ = false;  // the canvas's symbols show printed text as characters
  bool told_too_small_ = false;
  bool screen_lost_ = true;         // the terminal's content is unknown: clear and draw everything
  bool kitty_images_left_ = false;  // drawn by a method no longer in use
};

}  // namespace intro
