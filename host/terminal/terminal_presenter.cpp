#include "host/terminal/terminal_presenter.h"

#include <algorithm>
#include <cmath>
#include <string>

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

void append_cursor_to(std::string& out, int column, int row) {
  out += "\x1b[" + std::to_string(row + 1) + ';' + std::to_string(column + 1) + 'H';
}

LivePacer::WallClock::duration frame_interval_of(DrawMethod method) {
  const double frames_per_s = draws_symbols(method) ? TerminalPresenter::max_symbol_frames_per_s
                                                    : TerminalPresenter::max_image_frames_per_s;
  return std::chrono::duration_cast<LivePacer::WallClock::duration>(
      std::chrono::duration<double>(1.0 / frames_per_s));
}

}  // namespace

TerminalPresenter::TerminalPresenter(TerminalSession& session, TerminalChoice choice,
                                     const LiveSettings& live)
    : session_(session),
      choice_(choice),
      pacer_(live, frame_interval_of(choice.picture), catch_up_frame_gap),
      grid_(session.grid()) {}

void TerminalPresenter::follow_terminal(Cycles until) {
  if (session_.take_resize()) {
    grid_ = session_.grid();
    canvas_.reset();
    screen_lost_ = true;
  }
  if (session_.take_redraw()) screen_lost_ = true;
  if (const auto paused = session_.take_suspension(); paused > Clock::duration::zero())
    pacer_.carry_on_after_suspension(paused, shown_until_, until);
}

bool TerminalPresenter::needs_frame(const Display& display) const {
  return screen_lost_ || drawn_changes_ != display.changes();
}

void TerminalPresenter::show_until(const Display& display, Cycles until) {
  for (;;) {
    follow_terminal(until);
    auto now = Clock::now();
    const bool due = needs_frame(display);
    if (due && pacer_.time_to_present(now, until)) {
      send_frame(display);
      pacer_.presented(now);
    }
    const auto deadline = pacer_.wall_time_of(until);
    now = Clock::now();
    if (deadline - now < shortest_sleep) break;
    session_.wait_until(needs_frame(display) ? std::min(deadline, pacer_.next_present())
                                             : deadline);
  }
  shown_until_ = until;
}

void TerminalPresenter::finish(const Display& display, Cycles at) {
  (void)at;
  send_frame(display);
}

void TerminalPresenter::reset_screen(std::string& out) {
  out += clear_screen_sequence;
  if (choice_.picture == DrawMethod::kitty) out += delete_kitty_images;
  shown_ = CellGrid(grid_.cells.width, grid_.cells.height, blank_cell);
  picture_shown_ = false;
  screen_lost_ = false;
}

// An image leaves the cursor on the row below it; on the last row that would scroll the screen.
Rect TerminalPresenter::picture_place() const {
  if (draws_symbols(choice_.picture)) return fit_picture(grid_);
  TerminalGrid above_last_row = grid_;
  above_last_row.cells.height = std::max(1, grid_.cells.height - 1);
  return fit_picture(above_last_row);
}

void TerminalPresenter::picture_body(const Display& display, std::string& out) {
  render_frame(display, frame_);
  const bool same_picture = picture_shown_ && frame_ == drawn_frame_;
  if (!canvas_) canvas_.emplace(choice_.picture, picture_place(), grid_);
  if (draws_symbols(choice_.picture)) {
    if (!same_picture)
      canvas_->paint_cells(frame_, wanted_);
    else
      wanted_ = shown_;
  } else if (!same_picture) {
    // The terminal keeps every kitty image it was sent until told to forget it.
    if (choice_.picture == DrawMethod::kitty) out += delete_kitty_images;
    append_cursor_to(out, canvas_->place().x, canvas_->place().y);
    out += canvas_->image(frame_);
  }
  std::swap(drawn_frame_, frame_);
  picture_shown_ = true;
}

void TerminalPresenter::send_frame(const Display& display) {
  std::string out;
  const bool leaving_picture = picture_shown_ && display.kind() != ScreenKind::graphics;
  // An image under text cells would stay; and symbols drawn for an old size are garbage.
  if (screen_lost_ || (leaving_picture && !draws_symbols(choice_.picture))) reset_screen(out);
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
    out += grid_update(shown_, wanted_);
    std::swap(shown_, wanted_);
  }
  drawn_changes_ = display.changes();
  if (out.empty()) return;
  out += "\x1b[0m";
  session_.write_frame(out);
}

}  // namespace intro
