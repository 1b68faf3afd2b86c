// Text printed on the graphics screen, found in the frame and placed in a terminal's cells as
// characters.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "display/display.h"
#include "display/frame.h"
#include "display/number_format.h"
#include "display/pixels.h"
#include "display/text_output.h"
#include "host/terminal/fit.h"
#include "host/terminal/picture_canvas.h"
#include "host/terminal/printed_text.h"

namespace intro {
namespace {

constexpr int white = 15;
constexpr int ink = 16;  // the show's ink, which the palette shows as black
// Where the countdown stands: text row 13, column 16 (1-based).
constexpr int countdown_row = 13, countdown_column = 16;

Display graphics_display() {
  Display display;
  set_graphics_mode(display);
  return display;
}

void print_at(Display& display, int row, int column, int colour, Bytes text) {
  set_foreground(display, colour);
  locate(display, row, column);
  print_text_line(display, text);
}

// The countdown as the show prints it: " 40.98047 " from column 16.
Display countdown_display() {
  Display display = graphics_display();
  set_foreground(display, white);
  locate(display, countdown_row, countdown_column);
  print_number_line(display, 40.98047f);
  return display;
}

void set_pixel(Display& display, int x, int y, int colour) {
  display.graphics_to_change().set(x, y, static_cast<std::uint8_t>(colour));
}

TEST(PrintedText, finds_a_printed_glyph_and_only_one_left_as_printed) {
  // Each case prints "7" in white at row 2, column 3 (text grid cell 2, 1) and changes it.
  constexpr Point cell{2, 1};
  constexpr int left = 16, top = 8;
  struct Case {
    const char* name;
    std::function<void(Display&)> change;
    std::optional<PrintedGlyph> want;
  };
  const auto shifted_right = [](Display& d) {
    auto& screen = d.graphics_to_change();
    for (int y = top; y < top + 8; ++y)
      for (int x = left + 7; x > left; --x) screen.set(x, y, screen.at(x - 1, y));
    for (int y = top; y < top + 8; ++y) screen.set(left, y, 0);
  };
  const std::vector<Case> cases = {
      {"as printed", [](Display&) {}, PrintedGlyph{cell, '7', white}},
      {"in another colour", [](Display& d) { print_at(d, 2, 3, 200, "7"); },
       PrintedGlyph{cell, '7', 200}},
      {"a symbol of the control codes", [](Display& d) { print_at(d, 2, 3, white, "\x03"); },
       PrintedGlyph{cell, 0x03, white}},
      {"a pixel more, in its colour", [](Display& d) { set_pixel(d, left, top + 7, white); },
       std::nullopt},
      {"a pixel of it in another colour", [](Display& d) { set_pixel(d, left, top, 14); },
       std::nullopt},
      {"a pixel of it cleared", [](Display& d) { set_pixel(d, left, top, 0); }, std::nullopt},
      {"moved off the grid by a pixel", shifted_right, std::nullopt},
      {"all background", [](Display& d) { print_at(d, 2, 3, white, " "); }, std::nullopt},
      {"in a colour that shows as the background", [](Display& d) { print_at(d, 2, 3, ink, "7"); },
       std::nullopt},
      {"the full block, one colour and no background",
       [](Display& d) { print_at(d, 2, 3, white, "\xdb"); }, std::nullopt},
  };
  for (const Case& c : cases) {
    Display display = graphics_display();
    print_at(display, 2, 3, white, "7");
    c.change(display);
    EXPECT_EQ(printed_glyph_at(render_frame(display), cell), c.want) << c.name;
  }
}

TEST(PrintedText, finds_every_printed_glyph_of_the_graphics_screen_only) {
  Display display = countdown_display();
  std::string found;
  for (const PrintedGlyph& glyph : printed_glyphs(render_frame(display))) {
    EXPECT_EQ(glyph.cell.y, countdown_row - 1);
    EXPECT_EQ(glyph.colour, white);
    found += static_cast<char>(glyph.code);
  }
  EXPECT_EQ(found, "40.98047");
  set_text_mode(display);
  print_text_line(display, "Thanks");
  EXPECT_TRUE(printed_glyphs(render_frame(display)).empty());
}

// The characters the cells of `row` hold, from the first character on, and where they begin.
struct RowText {
  std::string text;
  int first = -1;
};
RowText row_text(const std::vector<TextCell>& cells, int row) {
  RowText got;
  for (const TextCell& c : cells)
    if (c.cell.y == row && c.code != U' ') {
      if (got.first < 0) got.first = c.cell.x;
      got.text.resize(static_cast<std::size_t>(c.cell.x - got.first), ' ');
      got.text += static_cast<char>(c.code);
    }
  return got;
}

// In pictures coarser than the text grid and finer, the countdown's characters stand side by side
// on the row under its text row's centre, centred on where its glyphs are, inside the cells they
// cover; the other cells there are background.
TEST(PrintedText, places_a_number_side_by_side_where_it_is_printed) {
  const Frame frame = render_frame(countdown_display());
  const auto glyphs = printed_glyphs(frame);
  // Text grid columns 16 to 23 (0-based) in pixels.
  constexpr double left_px = 16 * 8, right_px = 24 * 8, centre_y_px = 12 * 8 + 4;
  for (const Size picture : {Size{67, 25}, Size{64, 24}, Size{40, 15}, Size{107, 40}}) {
    const auto cells = place_printed_text(frame, glyphs, picture);
    const double px_per_column = 320.0 / picture.width;
    const int row = static_cast<int>(centre_y_px * picture.height / 200);
    const RowText got = row_text(cells, row);
    EXPECT_EQ(got.text, "40.98047") << picture.width << " x " << picture.height;
    const double middle = (got.first + 4) * px_per_column;
    // Centred to the nearest column: at most half a column off.
    EXPECT_NEAR(middle, (left_px + right_px) / 2, px_per_column / 2 + 1e-9) << picture.width;
    for (const TextCell& c : cells) {
      EXPECT_GT((c.cell.x + 1) * px_per_column, left_px) << picture.width << ": " << c.cell.x;
      EXPECT_LT(c.cell.x * px_per_column, right_px) << picture.width << ": " << c.cell.x;
      EXPECT_EQ(c.paper, 0);
      EXPECT_EQ(c.ink, c.code == U' ' ? 0 : white);
    }
  }
}

TEST(PrintedText, words_keep_their_spaces_and_symbols_become_unicode) {
  Display display = graphics_display();
  print_at(display, 5, 3, white, "1 minute intr\x94");
  const Frame frame = render_frame(display);
  const auto cells = place_printed_text(frame, printed_glyphs(frame), {80, 30});
  const std::u32string want = U"1 minute intr\u00f6";
  std::u32string got;
  const int row = (4 * 8 + 4) * 30 / 200;  // under the centre of text row 5
  for (const TextCell& c : cells)
    if (c.cell.y == row && (!got.empty() || c.code != U' ')) got += c.code;
  EXPECT_EQ(got.substr(0, want.size()), want);
}

// What is left to the picture: text beside what an effect drew, text narrower than the text grid,
// and two rows of text that would share the terminal's cells.
TEST(PrintedText, leaves_to_the_picture_what_cannot_stand_as_text) {
  struct Case {
    const char* name;
    std::function<void(Display&)> draw;
    Size picture;
  };
  const std::vector<Case> cases = {
      {"an effect's pixel in the next cell",
       [](Display& d) { plot_pixel(d, 24 * 8 + 3, 12 * 8 + 3, white); },
       {67, 25}},
      {"a picture narrower than the text grid", [](Display&) {}, {30, 11}},
      {"the next text row in the same terminal row",
       [](Display& d) { print_at(d, countdown_row + 1, countdown_column, white, "1.5"); },
       {40, 12}},
  };
  for (const Case& c : cases) {
    Display display = countdown_display();
    c.draw(display);
    const Frame frame = render_frame(display);
    EXPECT_TRUE(place_printed_text(frame, printed_glyphs(frame), c.picture).empty()) << c.name;
  }
}

// The characters stand in the colours the symbols draw areas of those colours in, at every depth.
TEST(PrintedText, written_over_symbols_in_the_symbols_colours) {
  Display display = countdown_display();
  for (int y = 0; y < 40; ++y)  // an area of white and one of black, for their colours
    draw_line(display, 0, y, 63, y, white);
  const Frame frame = render_frame(display);
  for (const DrawMethod method :
       {DrawMethod::symbols, DrawMethod::symbols_256, DrawMethod::symbols_16}) {
    const Rect place = fit_picture({{80, 25}, {}});
    PictureCanvas canvas(method, place, {});
    CellGrid grid(80, 25);
    canvas.paint_cells(frame, grid);
    const TermCell white_area = grid.at(place.x + 1, place.y + 1);
    const TermCell black_area = grid.at(place.x + place.width - 1, place.y + place.height - 1);
    canvas.paint_printed_text(frame, grid);
    std::string text;
    for (int column = 0; column < grid.columns(); ++column) {
      const TermCell cell = grid.at(column, 12);
      if (cell.code == U' ') continue;
      text += static_cast<char>(cell.code);
      EXPECT_EQ(cell.fg, white_area.bg) << name_of(method);
      EXPECT_EQ(cell.bg, black_area.bg) << name_of(method);
    }
    EXPECT_EQ(text, "40.98047") << name_of(method);
  }
}

}  // namespace
}  // namespace intro
