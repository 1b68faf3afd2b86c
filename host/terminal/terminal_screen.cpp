#include "host/terminal/terminal_screen.h"

#include <algorithm>
#include <string>

#include "host/player/status_lines.h"
#include "host/terminal/fit.h"
#include "host/terminal/symbol_choice.h"
#include "host/terminal/text_cells.h"

namespace intro {

namespace {

constexpr std::string_view clear_screen_sequence = "\x1b[0m\x1b[2J";
constexpr std::string_view delete_kitty_images = "\x1b_Ga=d\x1b\\";
// Behind the show's clock (a slow link), a frame every this many frame intervals.
constexpr int catch_up_frame_gap = 3;

const TermCell blank_cell{U' ', {}, {}};

// What the bottom row says, in its `columns`: a message, the list of keys, or the position after a
// key and while paused; nothing else.
std::string status_line_of(const PlayerStatus& status, int columns) {
  switch (status.shows) {
    case PlayerStatus::Shows::message:
      return fit_line(status.message, columns);
    case PlayerStatus::Shows::keys:
      return keys_line(columns);
    case PlayerStatus::Shows::position:
      return position_line(status, columns);
    case PlayerStatus::Shows::nothing:
      break;
  }
  return status.paused ? position_line(status, columns) : "";
}

std::optional<LiveScreen::WallClock::time_point> sooner(
    std::optional<LiveScreen::WallClock::time_point> a,
    std::optional<LiveScreen::WallClock::time_point> b) {
  if (!a || !b) return a ? a : b;
  return std::min(*a, *b);
}

}  // namespace

TerminalScreen::TerminalScreen(TerminalSession& session, DrawMethod asked,
                               const TerminalAbilities& found)
    : session_(session),
      asked_(asked),
      found_(found),
      choice_(choice_by_answers()),
      grid_(drawn_part(session.grid())) {}

TerminalChoice TerminalScreen::choice_by_answers() const {
  return choose_drawing(asked_, with_answers(found_, session_.answers()));
}

// Answers that came whole after the show started: a method, or a cell size, other than the one
// in use is taken up, and the screen drawn anew in it.
bool TerminalScreen::take_up_late_answers() {
  if (!session_.take_late_answers()) return false;
  const TerminalChoice choice = choice_by_answers();
  const TerminalGrid grid = drawn_part(session_.grid());
  if (choice == choice_ && grid.cell_px == grid_.cell_px) return false;
  kitty_images_left_ = kitty_images_left_ || choice_.picture == DrawMethod::kitty;
  choice_ = choice;
  grid_ = grid;
  canvas_.reset();
  screen_lost_ = true;
  return true;
}

LiveScreen::WallClock::duration TerminalScreen::present_interval() const {
  return std::chrono::duration_cast<WallClock::duration>(
      std::chrono::duration<double>(1.0 / max_frames_per_s));
}

int TerminalScreen::catch_up_gap() const {
  return catch_up_frame_gap;
}

void TerminalScreen::present(const Display& display, const Frame& frame, Rect) {
  std::string out;
  const bool leaving_picture = picture_shown_ && display.kind() != ScreenKind::graphics;
  // An image under text cells would stay; and symbols drawn for an old size are garbage.
  if (screen_lost_ || (leaving_picture && !draws_symbols(choice_.picture))) reset_screen(out);
  cells_ = CellGrid(grid_.cells.width, grid_.cells.height, blank_cell);
  if (display.kind() == ScreenKind::graphics) {
    paint_picture(frame, out);
  } else {
    picture_shown_ = false;
    if (display.kind() == ScreenKind::text)
      paint_text_screen(display.text(), place_text_screen(grid_.cells), choice_.text_colours,
                        cells_);
  }
  if (display.kind() != ScreenKind::graphics || draws_symbols(choice_.picture)) update_cells(out);
  write_status(out);
  if (!out.empty()) send_frame(out);
}

// kitty gives up an image that its synchronized update's time limit cuts (on a loaded machine the
// rest of a frame may come later than that): its frames go as they come, each image command whole
// by itself.
void TerminalScreen::send_frame(std::string& out) {
  out += "\x1b[0m";
  session_.write_frame(out, choice_.picture == DrawMethod::kitty
                                ? TerminalSession::Showing::as_it_comes
                                : TerminalSession::Showing::when_whole);
}

// The line goes out with the next frame, or before the next wait: one write, so that the line
// never tells of a picture not yet there.
void TerminalScreen::show_status(const PlayerStatus& status) {
  status_ = status;
}

// The last column is left free: a character there would wrap, and on the bottom row scroll.
std::string TerminalScreen::status_line() const {
  return status_line_of(status_, grid_.cells.width - 1);
}

ScreenEvent TerminalScreen::wait_until(std::optional<WallClock::time_point> wake) {
  // A terminal to be drawn anew gets the line with its next frame.
  if (!screen_lost_ && status_line() != status_shown_) {
    std::string out;
    write_status(out);
    send_frame(out);
  }
  for (;;) {
    if (std::optional<ScreenEvent> event = what_happened()) return *event;
    if (wake && WallClock::now() >= *wake) return {};
    // A key's sequence cut short waits for its rest, or for the time after which it stands alone.
    session_.wait_until(sooner(wake, keys_.held_until()));
  }
}

// One event at a time: a seek leaves the show, and the keys after it are for the new moment.
std::optional<ScreenEvent> TerminalScreen::what_happened() {
  ScreenEvent event;
  if (session_.take_resize()) {
    grid_ = drawn_part(session_.grid());
    canvas_.reset();
    screen_lost_ = true;
    event.kind = ScreenEvent::Kind::redraw;
    return event;
  }
  if (session_.take_redraw()) {
    screen_lost_ = true;
    event.kind = ScreenEvent::Kind::redraw;
    return event;
  }
  if (const auto stopped = session_.take_suspension(); stopped > WallClock::duration::zero()) {
    event.kind = ScreenEvent::Kind::resumed;
    event.stopped_for = stopped;
    return event;
  }
  const TerminalSession::Input input = session_.take_input();
  for (const Key key : keys_.take(input.bytes, input.came, WallClock::now())) {
    ScreenEvent pressed;
    pressed.kind = ScreenEvent::Kind::key;
    pressed.key = key;
    pending_.push_back(pressed);
  }
  // Read with the keys: the keys after them wait for the screen drawn anew.
  if (take_up_late_answers()) {
    event.kind = ScreenEvent::Kind::redraw;
    return event;
  }
  if (pending_.empty()) return std::nullopt;
  event = std::move(pending_.front());
  pending_.pop_front();
  return event;
}

// The status line stands on the bottom row over whatever is there; once it goes, the row is
// cleared and its cells drawn again.
void TerminalScreen::write_status(std::string& out) {
  const std::string line = status_line();
  if (line == status_shown_) return;
  append_cursor_move(out, 0, grid_.cells.height - 1);
  out += "\x1b[0m\x1b[2K";
  out += line;
  const bool going = line.empty();
  status_shown_ = line;
  if (!going) return;
  const int bottom = grid_.cells.height - 1;
  for (int column = 0; column < grid_.cells.width; ++column) shown_.set(column, bottom, blank_cell);
  const auto fits = [&](const CellGrid& cells) {
    return cells.columns() == grid_.cells.width && cells.rows() == grid_.cells.height;
  };
  if (fits(cells_) && fits(shown_)) update_cells(out);
}

// Brings the terminal's cells to what the picture or text screen wants; while the status line
// stands, the bottom row is its own and the cells under it wait.
void TerminalScreen::update_cells(std::string& out) {
  CellGrid wanted = cells_;
  if (!status_shown_.empty() || !status_line().empty()) {
    const int bottom = grid_.cells.height - 1;
    for (int column = 0; column < grid_.cells.width; ++column)
      wanted.set(column, bottom, shown_.at(column, bottom));
  }
  out += grid_update(shown_, wanted);
  std::swap(shown_, wanted);
}

void TerminalScreen::reset_screen(std::string& out) {
  out += clear_screen_sequence;
  if (choice_.picture == DrawMethod::kitty || kitty_images_left_) out += delete_kitty_images;
  kitty_images_left_ = false;
  shown_ = CellGrid(grid_.cells.width, grid_.cells.height, blank_cell);
  picture_shown_ = false;
  screen_lost_ = false;
  status_shown_.clear();
}

// An image leaves the cursor on the row below it; on the last row that would scroll the screen.
Rect TerminalScreen::picture_place() const {
  if (draws_symbols(choice_.picture)) return fit_picture(grid_);
  TerminalGrid above_last_row = grid_;
  above_last_row.cells.height = std::max(1, grid_.cells.height - 1);
  return fit_picture(above_last_row);
}

// Symbols too coarse to read printed text show it as characters (see symbols_read_text_rows); in
// a picture narrower than the text, neither reads: the viewer hears once what would.
bool TerminalScreen::writes_printed_text() const {
  const Rect reads = fit_picture({{symbols_read_text_columns, symbols_read_text_rows}, {}});
  const Rect place = canvas_->place();
  return draws_symbols(choice_.picture) &&
         (place.width < reads.width || place.height < reads.height);
}

void TerminalScreen::say_once_if_too_small() {
  if (told_too_small_ || !draws_symbols(choice_.picture)) return;
  if (canvas_->place().width >= TextScreen::columns) return;
  const Size readable = smallest_readable_terminal(grid_.cell_px);
  told_too_small_ = true;
  ScreenEvent event;
  event.kind = ScreenEvent::Kind::say;
  // Said where it is needed most, in a terminal narrower than the text: the short form fits.
  const std::string size = std::to_string(readable.width) + " x " + std::to_string(readable.height);
  const std::string said = "Too small to read: use " + size + " or more";
  event.message =
      static_cast<int>(said.size()) < grid_.cells.width ? said : "Too small: use " + size;
  pending_.push_back(std::move(event));
}

void TerminalScreen::paint_picture(const Frame& frame, std::string& out) {
  if (!canvas_) {
    canvas_.emplace(choice_.picture, picture_place(), grid_, symbols_for(choice_.picture));
    writes_text_ = writes_printed_text();
    say_once_if_too_small();
  }
  if (draws_symbols(choice_.picture)) {
    canvas_->paint_cells(frame, cells_);
    if (writes_text_) canvas_->paint_printed_text(frame, cells_);
  } else {
    if (!picture_shown_) canvas_->forget_image();
    out += canvas_->image(frame);
  }
  picture_shown_ = true;
}

}  // namespace intro
