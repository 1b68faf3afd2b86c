#include "host/terminal/terminal_presenter.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "host/output/output_file.h"
#include "host/output/screenshot.h"
#include "host/terminal/fit.h"
#include "host/terminal/key_reader.h"
#include "host/terminal/symbol_choice.h"
#include "host/terminal/text_cells.h"

namespace intro {

namespace {

constexpr std::string_view clear_screen_sequence = "\x1b[0m\x1b[2J";
constexpr std::string_view delete_kitty_images = "\x1b_Ga=d\x1b\\";
// Waits shorter than this are not worth a sleep; the next stretch makes up for them.
constexpr auto shortest_sleep = std::chrono::milliseconds(4);
// Behind the show's clock (a slow link), a frame every this many frame intervals.
constexpr int catch_up_frame_gap = 3;

const TermCell blank_cell{U' ', {}, {}};

// How long the status line stands after a key, and after a message.
constexpr auto position_line_time = std::chrono::seconds(2);
constexpr auto message_time = std::chrono::seconds(3);
// The list of keys, short enough for one line.
constexpr std::string_view keys_line =
    "Space pause  Left/Right 5 s  , . step  Home start  [ ] speed  l loop  s picture  q quit";

LivePacer::WallClock::duration frame_interval() {
  return std::chrono::duration_cast<LivePacer::WallClock::duration>(
      std::chrono::duration<double>(1.0 / TerminalPresenter::max_frames_per_s));
}

}  // namespace

TerminalPresenter::TerminalPresenter(TerminalSession& session, TerminalChoice choice,
                                     const LiveSettings& live, const TimeLine& time_line)
    : session_(session),
      choice_(choice),
      control_(live, time_line, frame_interval(), catch_up_frame_gap),
      grid_(session.grid()) {}

void TerminalPresenter::follow_terminal(Cycles until) {
  if (session_.take_resize()) {
    grid_ = session_.grid();
    canvas_.reset();
    screen_lost_ = true;
  }
  if (session_.take_redraw()) screen_lost_ = true;
  const auto paused = session_.take_suspension();
  if (paused > Clock::duration::zero() && !control_.paused())
    control_.pacer().carry_on_after_suspension(paused, shown_until_, until);
}

bool TerminalPresenter::needs_frame(const Display& display) const {
  return screen_lost_ || drawn_changes_ != display.changes() || drawn_jumps_ != control_.jumps() ||
         status_line() != status_shown_;
}

void TerminalPresenter::show_until(const Display& display, Cycles until) {
  control_.enter_stretch(until);
  for (;;) {
    follow_terminal(until);
    take_keys(display);
    auto now = Clock::now();
    if (needs_frame(display) && control_.pacer().time_to_present(now, until)) {
      send_frame(display);
      control_.pacer().presented(now);
    }
    const std::optional<Clock::time_point> due = control_.stretch_due();
    now = Clock::now();
    if (due && *due - now < shortest_sleep) break;
    std::optional<Clock::time_point> wake = due;
    const auto sooner = [&](Clock::time_point t) { wake = wake ? std::min(*wake, t) : t; };
    if (needs_frame(display)) sooner(control_.pacer().next_present());
    if (!status_shown_.empty() && status_until_ > now) sooner(status_until_);
    session_.wait_until(wake);
  }
  shown_until_ = until;
}

void TerminalPresenter::finish(const Display& display, Cycles at) {
  control_.enter_stretch(at);
  send_frame(display);
}

// One key at a time: a seek leaves the show, and the keys after it are for the new moment.
void TerminalPresenter::take_keys(const Display& display) {
  for (const Key key : keys_of(session_.take_input())) pending_keys_.push_back(key);
  while (!pending_keys_.empty()) {
    const Key key = pending_keys_.front();
    pending_keys_.pop_front();
    press(key, display);
  }
}

void TerminalPresenter::press(Key key, const Display& display) {
  const std::optional<PlayerAction> action = action_of(key);
  if (!action) return;
  switch (*action) {
    case PlayerAction::list_keys:
      return say(std::string(keys_line), message_time);
    case PlayerAction::screenshot:
      try {
        say("wrote " + write_player_screenshot(render_frame(display), control_.position()),
            message_time);
      } catch (const OutputError& error) {
        say(error.what(), message_time);
      }
      return;
    default:
      break;
  }
  // The position line stands for the moment the key leads to; a seek leaves the show here and
  // the show lands there.
  say("", position_line_time);
  control_.act(*action);
}

void TerminalPresenter::say(std::string line, Clock::duration how_long) {
  message_ = std::move(line);
  status_until_ = Clock::now() + how_long;
}

// What the bottom row shows: a message, the position after a key and while paused, or nothing.
std::string TerminalPresenter::status_line() const {
  const bool standing = Clock::now() < status_until_;
  if (standing && !message_.empty()) return message_;
  if (!standing && !control_.paused()) return "";
  return control_.position_line();
}

// The status line stands on the bottom row over whatever is there; the cells it covers are drawn
// again once it goes.
void TerminalPresenter::status_body(std::string& out, const std::string& line) {
  if (line == status_shown_) return;
  append_cursor_move(out, 0, grid_.cells.height - 1);
  out += "\x1b[0m\x1b[2K";
  out += line.substr(0, static_cast<std::size_t>(std::max(0, grid_.cells.width - 1)));
  status_shown_ = line;
}

// While the status line stands, the bottom row is its own: the cells under it wait.
void TerminalPresenter::keep_bottom_row() {
  const int bottom = grid_.cells.height - 1;
  for (int column = 0; column < grid_.cells.width; ++column)
    wanted_.set(column, bottom, shown_.at(column, bottom));
}

// Once it goes, the row is cleared and its cells drawn again.
void TerminalPresenter::forget_bottom_row() {
  const int bottom = grid_.cells.height - 1;
  for (int column = 0; column < grid_.cells.width; ++column)
    shown_.set(column, bottom, unknown_cell);
}

void TerminalPresenter::reset_screen(std::string& out) {
  out += clear_screen_sequence;
  if (choice_.picture == DrawMethod::kitty) out += delete_kitty_images;
  shown_ = CellGrid(grid_.cells.width, grid_.cells.height, blank_cell);
  picture_shown_ = false;
  screen_lost_ = false;
  status_shown_.clear();
}

// An image leaves the cursor on the row below it; on the last row that would scroll the screen.
Rect TerminalPresenter::picture_place() const {
  if (draws_symbols(choice_.picture)) return fit_picture(grid_);
  TerminalGrid above_last_row = grid_;
  above_last_row.cells.height = std::max(1, grid_.cells.height - 1);
  return fit_picture(above_last_row);
}

// Symbols in a small terminal turn the countdown's digits into blobs: the viewer hears once what
// would show them.
void TerminalPresenter::say_once_if_too_small() {
  if (told_too_small_ || !draws_symbols(choice_.picture)) return;
  const Rect legible = fit_picture({{legible_columns, legible_rows}, {}});
  const Rect place = canvas_->place();
  if (place.width >= legible.width && place.height >= legible.height) return;
  told_too_small_ = true;
  say("Too small to read: use " + std::to_string(legible_columns) + " x " +
          std::to_string(legible_rows) + " or more, or sixels or kitty images",
      message_time);
}

void TerminalPresenter::picture_body(const Display& display, std::string& out) {
  render_frame(display, frame_);
  const bool same_picture = picture_shown_ && frame_ == drawn_frame_;
  if (!canvas_) {
    canvas_.emplace(choice_.picture, picture_place(), grid_, symbols_for(choice_.picture));
    say_once_if_too_small();
  }
  if (draws_symbols(choice_.picture)) {
    if (!same_picture)
      canvas_->paint_cells(frame_, wanted_);
    else
      wanted_ = shown_;
  } else {
    if (!picture_shown_) canvas_->forget_image();
    if (!same_picture) out += canvas_->image(frame_);
  }
  std::swap(drawn_frame_, frame_);
  picture_shown_ = true;
}

void TerminalPresenter::send_frame(const Display& display) {
  std::string out;
  const bool leaving_picture = picture_shown_ && display.kind() != ScreenKind::graphics;
  // An image under text cells would stay; and symbols drawn for an old size are garbage.
  if (screen_lost_ || (leaving_picture && !draws_symbols(choice_.picture))) reset_screen(out);
  const std::string status = status_line();
  if (status.empty() && !status_shown_.empty()) {
    status_body(out, status);
    forget_bottom_row();
  }
  wanted_ = CellGrid(grid_.cells.width, grid_.cells.height, blank_cell);
  if (display.kind() == ScreenKind::graphics) {
    picture_body(display, out);
  } else {
    picture_shown_ = false;
    if (display.kind() == ScreenKind::text)
      paint_text_screen(display.text(), place_text_screen(grid_.cells), choice_.text_colours,
                        wanted_);
  }
  if (display.kind() != ScreenKind::graphics || draws_symbols(choice_.picture)) {
    if (!status.empty()) keep_bottom_row();
    out += grid_update(shown_, wanted_);
    std::swap(shown_, wanted_);
  }
  drawn_changes_ = display.changes();
  drawn_jumps_ = control_.jumps();
  if (!status.empty()) status_body(out, status);
  if (out.empty()) return;
  out += "\x1b[0m";
  session_.write_frame(out);
}

}  // namespace intro
