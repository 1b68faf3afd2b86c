/*
 * Moves the one Display passed in between its found, graphics and text screens and resets the
 * state kept with them. Cursor and colours are shared by both program screens, so each mode switch
 * sets them anew. Refusals throw before anything is written, leaving the display as it was.
 */
#include "display/display.h"

#include <algorithm>

#include "display/run_time_error.h"

namespace intro {

namespace {

constexpr int graphics_foreground = 15;
constexpr int text_foreground = 7;
constexpr Point graphics_home{160, 100};
constexpr Cell blank_cell{' ', 0x07};

}  // namespace

std::uint8_t text_attribute(const Display& display) {
  const int blink = display.foreground >= 16 ? 0x80 : 0;
  // Foreground 20 on background 1 gives 0x10 | 0x04 | 0x80 = 0x94; background bits above the low
  // three are dropped.
  return static_cast<std::uint8_t>(((display.background & 7) << 4) | (display.foreground & 15) |
                                   blink);
}

void require_graphics(const Display& display) {
  if (display.kind() != ScreenKind::graphics) throw RunTimeError();
}

void set_graphics_mode(Display& display) {
  display.switch_to(ScreenKind::graphics);
  auto pixels = display.graphics_to_change().pixels();
  std::fill(pixels.begin(), pixels.end(), std::uint8_t{0});
  display.cursor = {};
  display.foreground = graphics_foreground;
  display.background = 0;
  display.view = Rect::of(GraphicsScreen::size);
  display.last_point = graphics_home;
}

// The clip rectangle and last point stay as they were; set_graphics_mode resets them on the next
// entry.
void set_text_mode(Display& display) {
  display.switch_to(ScreenKind::text);
  display.text_to_change().fill(blank_cell);
  display.cursor = {};
  display.foreground = text_foreground;
  display.background = 0;
}

void set_text_width(Display& display, int columns) {
  // The graphics screen accepts 40 too; the found screen refuses every width.
  if (display.kind() == ScreenKind::found || columns != TextScreen::columns) throw RunTimeError();
}

void clear_screen(Display& display) {
  if (display.kind() == ScreenKind::text) {
    display.text_to_change().fill({' ', text_attribute(display)});
    display.cursor = {};
    return;
  }
  // Only the found screen is refused here, as text has already returned.
  require_graphics(display);
  auto pixels = display.graphics_to_change().pixels();
  std::fill(pixels.begin(), pixels.end(), std::uint8_t{0});
  display.cursor = {};
  display.last_point = graphics_home;
}

void end_program(Display& display) {
  // Switching needlessly would raise the change count.
  if (display.kind() != display.found()) display.switch_to(display.found());
}

}  // namespace intro
