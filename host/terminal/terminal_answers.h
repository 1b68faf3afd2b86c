#pragma once
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "display/geometry.h"
#include "host/terminal/draw_method.h"

namespace intro {

// What the show may ask the terminal before it starts: which images it shows, and how large its
// cells are in pixels.
struct Questions {
  bool pictures = false;   // the kitty graphics query
  bool cell_size = false;  // the cell's size, and the text area's, in pixels
  bool any() const { return pictures || cell_size; }
};

// What is worth asking when the show was told to draw as `asked`, in a terminal whose
// pseudo-terminal tells `told_cell_px` (empty when it tells none): the images only when the method
// is left to the show; the cell size only where sixels may be drawn and nothing tells it, as a
// sixel image of changed cells must land on the terminal's cells.
Questions questions_for(DrawMethod asked, Size told_cell_px);

// The questions in the order the terminal takes them, to go in one write; the primary device
// attributes go last, with or without the others: every terminal answers them, and answers in
// order, so their answer tells that all the others are in. Empty when nothing is asked.
std::string question_bytes(Questions questions);

// What the terminal answered.
struct TerminalAnswers {
  bool attributes = false;           // its primary device attributes came: nothing follows
  bool sixels = false;               // they include 4, sixel graphics
  std::optional<bool> kitty_images;  // the kitty graphics query's answer: OK, or an error
  Size cell_px;                      // CSI 6 ; height ; width t
  Size text_area_px;                 // CSI 4 ; height ; width t
  friend bool operator==(const TerminalAnswers&, const TerminalAnswers&) = default;
};

// A cell's size in pixels from the answers: as told, or else the text area's over the terminal's
// `cells`; empty when neither came.
Size cell_px_of(const TerminalAnswers& answers, Size cells);

// Takes the terminal's answers out of what it sends and leaves the rest, the keys typed meanwhile,
// in their order. An answer may come in pieces: an escape sequence cut short at the end is held
// until its rest comes, or until `cut_short_wait` passes without more bytes or it grows longer
// than any answer, when it goes on as it is. Once the device attributes have come, everything
// after them is keys.
class AnswerReader {
 public:
  using Clock = std::chrono::steady_clock;
  // As long as a key's sequence in pieces is waited for.
  static constexpr Clock::duration cut_short_wait = std::chrono::milliseconds(150);
  static constexpr std::size_t longest_answer = 256;

  // The keys in what was held and `bytes`, which came at `now` (none may have come).
  std::string take(std::string_view bytes, Clock::time_point now);
  // When what is held goes on as keys; nothing when nothing is held.
  std::optional<Clock::time_point> held_until() const;
  // When the last bytes came.
  Clock::time_point last_came() const { return last_came_; }

  const TerminalAnswers& answers() const { return answers_; }

 private:
  bool read_answer(std::string_view sequence);

  TerminalAnswers answers_;
  std::string held_;
  Clock::time_point last_came_{};
};

}  // namespace intro
