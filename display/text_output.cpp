/*
 * Writes byte strings at the text cursor on either screen, both treated as a grid of 40 x 25
 * cells. write_item() breaks lines where needed and hands each printable byte to put_character(),
 * which draws a glyph or stores a cell, while end_line() moves the cursor down or scrolls. Cursor
 * and foreground live in the Display, so they carry over between calls.
 */
#include "display/text_output.h"

#include <algorithm>
#include <cstdint>

#include "display/font.h"
#include "display/run_time_error.h"

namespace intro {

namespace {

constexpr int cell_px = 8;
constexpr int max_graphics_colour = 255;
constexpr int max_text_colour = 31;

void require_screen(const Display& display) {
  if (display.kind() == ScreenKind::found) throw RunTimeError();
}

// Bytes that steer the cursor on screen output instead of showing a glyph.
constexpr bool is_control(std::uint8_t code) {
  return code == 0x07 || (code >= 0x09 && code <= 0x0d) || (code >= 0x1c && code <= 0x1f);
}

void draw_glyph(Display& display, std::uint8_t code) {
  auto& screen = display.graphics_to_change();
  const auto colour = static_cast<std::uint8_t>(display.foreground);
  const int x0 = (display.cursor.column - 1) * cell_px;
  const int y0 = (display.cursor.row - 1) * cell_px;
  const auto glyph = glyph_8x8(code);
  // Clear bits paint index 0, so a glyph replaces whatever lay in its cell.
  for (int y = 0; y < cell_px; ++y)
    for (int x = 0; x < cell_px; ++x)
      screen.set(x0 + x, y0 + y, glyph_bit(glyph[y], x) ? colour : std::uint8_t{0});
}

void put_character(Display& display, std::uint8_t code) {
  if (display.kind() == ScreenKind::graphics)
    draw_glyph(display, code);
  else
    display.text_to_change().set(display.cursor.column, display.cursor.row,
                                 {code, text_attribute(display)});
}

// The text window, rows 1 to 24, moves up one text row; its bottom row becomes blank.
void scroll_text_window(Display& display) {
  if (display.kind() == ScreenKind::graphics) {
    auto pixels = display.graphics_to_change().pixels();
    const auto row_start = [&](int y) { return pixels.begin() + GraphicsScreen::offset(0, y); };
    std::copy(row_start(cell_px), row_start(text_window_bottom * cell_px), row_start(0));
    std::fill(row_start((text_window_bottom - 1) * cell_px),
              row_start(text_window_bottom * cell_px), std::uint8_t{0});
    return;
  }
  auto& text = display.text_to_change();
  // Going downwards reads each row before it is overwritten.
  for (int row = 2; row <= text_window_bottom; ++row)
    for (int column = 1; column <= TextScreen::columns; ++column)
      text.set(column, row - 1, text.at(column, row));
  const Cell blank{' ', text_attribute(display)};
  for (int column = 1; column <= TextScreen::columns; ++column)
    text.set(column, text_window_bottom, blank);
}

// Counts the cursor's own cell: 40 at column 1, and 0 at column 41, where a full row leaves it.
int columns_left(const Display& display) {
  return TextScreen::columns - display.cursor.column + 1;
}

}  // namespace

void set_foreground(Display& display, int colour) {
  require_screen(display);
  const int highest =
      display.kind() == ScreenKind::graphics ? max_graphics_colour : max_text_colour;
  if (colour < 0 || colour > highest) throw RunTimeError();
  display.foreground = colour;
}

void locate(Display& display, int row, int column) {
  require_screen(display);
  if (row < 1 || row > TextScreen::rows || column < 1 || column > TextScreen::columns)
    throw RunTimeError();
  display.cursor = {row, column};
}

void end_line(Display& display) {
  require_screen(display);
  display.cursor.column = 1;
  // locate() can put the cursor on row 25, below the scrolled window; ending a line there scrolls
  // too and returns it to row 24.
  if (display.cursor.row >= text_window_bottom) {
    scroll_text_window(display);
    display.cursor.row = text_window_bottom;
  } else {
    ++display.cursor.row;
  }
}

void write_item(Display& display, Bytes text) {
  require_screen(display);
  const auto length = static_cast<int>(text.size());
  // At column 1 a break would only waste a row, so an item longer than 40 bytes starts there and
  // wraps in the loop.
  if (length > columns_left(display) && display.cursor.column != 1) end_line(display);
  for (const char byte : text) {
    const auto code = static_cast<std::uint8_t>(byte);
    if (is_control(code)) continue;  // no glyph and no cell; the intro prints none
    // Wrapping waits for the next glyph, so text that exactly fills a row does not scroll by
    // itself.
    if (display.cursor.column > TextScreen::columns) end_line(display);
    put_character(display, code);
    ++display.cursor.column;
  }
}

void print_text_line(Display& display, Bytes text) {
  write_item(display, text);
  end_line(display);
}

}  // namespace intro
