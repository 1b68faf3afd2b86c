#pragma once
#include <cstdint>

#include "display/geometry.h"
#include "display/graphics_screen.h"
#include "display/text_screen.h"

namespace intro {

// Which screen the display holds. `found` is the host's own display, the one there before the
// program switched: none of the program's screens is shown while it is up.
enum class ScreenKind { found, graphics, text };

struct TextCursor {
  int row = 1, column = 1;
  friend bool operator==(TextCursor, TextCursor) = default;
};

// The text rows that scroll: row 25 stays put.
inline constexpr int text_window_bottom = 24;

// The whole display as the program sees it: the screen it holds, both screens' contents and the
// state kept with them. A value: copying it takes a snapshot.
class Display {
 public:
  explicit Display(ScreenKind found = ScreenKind::found) : kind_(found), found_(found) {}

  ScreenKind kind() const { return kind_; }
  ScreenKind found() const { return found_; }
  const GraphicsScreen& graphics() const { return graphics_; }
  const TextScreen& text() const { return text_; }

  // Write access; counts as a change of what is shown.
  GraphicsScreen& graphics_to_change() {
    ++changes_;
    return graphics_;
  }
  TextScreen& text_to_change() {
    ++changes_;
    return text_;
  }
  void switch_to(ScreenKind kind) {
    ++changes_;
    kind_ = kind;
  }

  // Grows with every write, so that a watcher can tell whether anything may have changed.
  std::uint64_t changes() const { return changes_; }

  TextCursor cursor;
  int foreground = 15;
  int background = 0;
  Rect view = Rect::of(GraphicsScreen::size);  // the clip rectangle of pixels and lines
  Point last_point{160, 100};

 private:
  ScreenKind kind_;
  ScreenKind found_;
  GraphicsScreen graphics_;
  TextScreen text_;
  std::uint64_t changes_ = 0;
};

// Enters the 320 x 200 screen: all pixels 0, the default palette, text cursor at row 1, column 1.
void set_graphics_mode(Display& display);
// Leaves the graphics screen for the cleared 40 x 25 colour text screen, attribute 07h.
void set_text_mode(Display& display);
// Sets the text width; only the present width of 40 is offered, and asking for it changes nothing.
void set_text_width(Display& display, int columns);
// Graphics screen: every pixel 0, both cursors home; the foreground is kept. Text screen: blank
// cells in the current colours, cursor home.
void clear_screen(Display& display);
// Puts back the display found at start-up when the program left it.
void end_program(Display& display);

// The text screen's attribute for the current colours: background in bits 4 to 6, foreground in
// bits 0 to 3, blink when the foreground is 16 or more.
std::uint8_t text_attribute(const Display& display);

// Refuses, with the run-time error, any operation that needs the graphics screen elsewhere.
void require_graphics(const Display& display);

}  // namespace intro
