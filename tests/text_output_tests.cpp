/*
 * Checks what printed text leaves on the graphics and text screens, where the cursor stands
 * afterwards, when lines wrap or scroll, and which arguments are refused. Each test sets a screen
 * mode on its own display, then a foreground, and in most cases places the cursor with locate
 * before writing. That order matters, since choosing a colour or printing before a mode is set
 * must throw. Results are read back from the cursor and from the screen's pixels or cells.
 */
#include <gtest/gtest.h>

#include <string>

#include "display/font.h"
#include "display/pixels.h"
#include "display/run_time_error.h"
#include "display/text_output.h"
#include "test_support.h"

namespace intro {
namespace {

using testing::row_text;
using testing::text_row;

Display graphics_display() {
  Display display;
  set_graphics_mode(display);
  return display;
}

TEST(TextOutput, ink_text_leaves_only_glyph_pixels_at_sixteen) {
  Display display = graphics_display();
  set_foreground(display, 16);
  const std::string line = "Vornakelpresents1 minute intr\x94";
  print_text_line(display, line);
  EXPECT_EQ(display.cursor, (TextCursor{2, 1}));
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) {
      const int colour = display.graphics().at(x, y);
      // The 30 characters, 8 pixels each, fill x 0 to 239. At x = 239, x / 8 picks character 29,
      // the \x94, and x % 8 its last column.
      if (x < 240 && y < 8) {
        const auto glyph = glyph_8x8(static_cast<std::uint8_t>(line[x / 8]));
        ASSERT_EQ(colour, glyph_bit(glyph[y], x % 8) ? 16 : 0) << x << ", " << y;
      } else {
        ASSERT_EQ(colour, 0) << x << ", " << y;
      }
    }
  EXPECT_EQ(row_text(display, 1, 1, 30, 16), line);
}

TEST(TextOutput, a_glyph_repaints_its_whole_cell) {
  Display display = graphics_display();
  // The 16 pixels cross the first two cells, so one space must clear the left 8 and spare the
  // right 8.
  for (int x = 0; x < 16; ++x) plot_pixel(display, x, 3, 9);
  set_foreground(display, 16);
  print_text_line(display, " ");
  for (int x = 0; x < 8; ++x)
    EXPECT_EQ(display.graphics().at(x, 3), 0) << "a space paints its cell with 0";
  EXPECT_EQ(display.graphics().at(8, 3), 9) << "the next cell keeps what it held";
}

TEST(TextOutput, line_ends_and_the_fit_test) {
  struct Case {
    TextCursor from;
    std::string text;
    TextCursor first_cell;  // where the first character lands
    TextCursor after;
  };
  // A text too long for the columns left starts on the next row, unless the cursor is already at
  // column 1. The 45 characters from row 3 therefore put 40 there and 5 on row 4, and the line end
  // moves to row 5.
  const Case cases[] = {
      {{2, 1}, "", {2, 1}, {3, 1}},                    // empty: only the line ends
      {{5, 1}, std::string(40, 'x'), {5, 1}, {6, 1}},  // a full row ends the line once
      {{13, 36}, "0123456789", {14, 1}, {15, 1}},      // 10 characters, 5 columns left
      {{13, 36}, "01234", {13, 36}, {14, 1}},          // exactly fits
      {{3, 1}, std::string(45, 'y'), {3, 1}, {5, 1}},  // longer than a line: wraps at column 41
  };
  for (const auto& c : cases) {
    Display display = graphics_display();
    set_foreground(display, 15);
    locate(display, c.from.row, c.from.column);
    print_text_line(display, c.text);
    EXPECT_EQ(display.cursor, c.after) << "'" << c.text << "'";
    if (!c.text.empty()) {
      EXPECT_EQ(testing::cell_char(display, c.first_cell.row, c.first_cell.column, 15), c.text[0])
          << "'" << c.text << "'";
    }
  }
}

TEST(TextOutput, the_column_stands_one_past_the_end_until_the_next_character) {
  Display display = graphics_display();
  set_foreground(display, 15);
  locate(display, 4, 31);
  write_item(display, "0123456789");
  EXPECT_EQ(display.cursor, (TextCursor{4, 41}));
  write_item(display, "");
  EXPECT_EQ(display.cursor, (TextCursor{4, 41})) << "an empty text always fits";
  // The wrap put off at column 41 happens now: Z lands in row 5, column 1, and leaves the cursor
  // at column 2.
  write_item(display, "Z");
  EXPECT_EQ(display.cursor, (TextCursor{5, 2}));
  EXPECT_EQ(testing::cell_char(display, 5, 1, 15), 'Z');
}

TEST(TextOutput, the_graphics_text_window_scrolls_pixel_rows_8_to_191) {
  Display display = graphics_display();
  for (int y = 0; y < 200; ++y) plot_pixel(display, 100, y, y);  // each row marked with its number
  set_foreground(display, 15);
  locate(display, 24, 1);
  end_line(display);
  EXPECT_EQ(display.cursor, (TextCursor{24, 1}));
  // Everything moves up one 8-pixel text row: y = 0 now holds 8 and y = 183 holds 191, while row
  // 24's own pixels, 184 to 191, are cleared.
  for (int y = 0; y < 184; ++y) EXPECT_EQ(display.graphics().at(100, y), y + 8) << y;
  for (int y = 184; y < 192; ++y) EXPECT_EQ(display.graphics().at(100, y), 0) << y;
  for (int y = 192; y < 200; ++y)
    EXPECT_EQ(display.graphics().at(100, y), y) << "row 25 never scrolls";

  locate(display, 25, 1);
  print_text_line(display, "A");
  EXPECT_EQ(display.cursor, (TextCursor{24, 1})) << "row 25 ends its line by scrolling the window";
  EXPECT_EQ(testing::cell_char(display, 25, 1, 15), 'A');
}

TEST(TextOutput, locate_accepts_rows_1_to_25_and_columns_1_to_40) {
  Display display = graphics_display();
  // Only the first pair names its type; the list's element type is deduced from it, so it must
  // keep the name.
  for (const auto& [row, column] : {std::pair{1, 1}, {25, 1}, {24, 40}, {25, 40}}) {
    locate(display, row, column);
    EXPECT_EQ(display.cursor, (TextCursor{row, column}));
  }
  // The first four pairs each break a single bound, the last both lower ones.
  for (const auto& [row, column] : {std::pair{0, 1}, {1, 41}, {26, 1}, {1, 0}, {-1, -1}})
    EXPECT_THROW(locate(display, row, column), RunTimeError) << row << ", " << column;
}

TEST(TextOutput, foreground_ranges_depend_on_the_screen) {
  Display display = graphics_display();
  set_foreground(display, 255);
  EXPECT_THROW(set_foreground(display, 256), RunTimeError);
  EXPECT_THROW(set_foreground(display, -1), RunTimeError);
  // A refused colour leaves the earlier one in force.
  EXPECT_EQ(display.foreground, 255);
  set_text_mode(display);
  set_foreground(display, 31);
  EXPECT_THROW(set_foreground(display, 32), RunTimeError);
  // No mode has been set on this display, so even 7, in range on both screens, is refused.
  Display found;
  EXPECT_THROW(set_foreground(found, 7), RunTimeError);
  EXPECT_THROW(print_text_line(found, "x"), RunTimeError);
}

TEST(TextOutput, text_screen_cells_take_the_attribute_of_the_colours) {
  struct Case {
    int foreground, background;
    std::uint8_t attribute;
  };
  // The low four bits hold the foreground's, bits 4 to 6 the background's low three, and bit 7 is
  // set from foreground 16 up. So 31 on 0 gives 0x80 + 0x0f = 0x8f, and 2 on 9 gives 0x12, as 9
  // keeps only 1.
  for (const Case c : {Case{7, 0, 0x07}, Case{15, 0, 0x0f}, Case{16, 0, 0x80}, Case{31, 0, 0x8f},
                       Case{14, 1, 0x1e}, Case{2, 9, 0x12}}) {
    Display display;
    set_text_mode(display);
    set_foreground(display, c.foreground);
    display.background = c.background;
    print_text_line(display, "Hi");
    EXPECT_EQ(display.text().at(1, 1), (Cell{'H', c.attribute}))
        << c.foreground << "/" << c.background;
    // Cells are addressed column first, the reverse of locate, so this is column 3 of row 1.
    EXPECT_EQ(display.text().at(3, 1), (Cell{' ', 0x07})) << "cells after the text are untouched";
  }
}

TEST(TextOutput, the_text_screen_scrolls_rows_2_to_24) {
  Display display;
  set_text_mode(display);
  for (int row = 1; row <= 25; ++row) {
    locate(display, row, 1);
    // Rows 1 to 25 get A to Y. A line end here would scroll at row 24 and spoil the labels, hence
    // write_item.
    write_item(display, std::string(1, static_cast<char>('A' + row - 1)));
  }
  locate(display, 24, 5);
  end_line(display);
  EXPECT_EQ(text_row(display, 1)[0], 'B');
  EXPECT_EQ(text_row(display, 23)[0], 'X');
  EXPECT_EQ(text_row(display, 24), std::string(40, ' '));
  EXPECT_EQ(text_row(display, 25)[0], 'Y') << "row 25 lies outside the text window";
}

}  // namespace
}  // namespace intro
