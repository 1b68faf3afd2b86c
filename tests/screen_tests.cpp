/*
 * Checks what the pixel operations and mode changes do to a Display: which pixels they set, where
 * they leave the text cursor, the last point and the foreground, and when they refuse. Most tests
 * take a cleared graphics screen from graphics_display, drive it with free functions such as
 * plot_pixel, draw_line or set_text_mode, and read the state back. Drawn lines are compared as
 * sets of coordinates of one colour, so missing and stray pixels both show, while the order of
 * drawing does not.
 */
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "display/pixels.h"
#include "display/run_time_error.h"

namespace intro {
namespace {

using PixelSet = std::set<std::pair<int, int>>;

Display graphics_display() {
  Display display;
  set_graphics_mode(display);
  return display;
}

// Scans the whole screen rather than the area drawn on, so a stray pixel anywhere spoils a
// comparison. Pixels of other colours go unseen, so lines under test need a colour other than the
// background's 0.
PixelSet pixels_of_colour(const Display& display, int colour) {
  PixelSet set;
  for (int y = 0; y < GraphicsScreen::height; ++y)
    for (int x = 0; x < GraphicsScreen::width; ++x)
      if (display.graphics().at(x, y) == colour) set.insert({x, y});
  return set;
}

TEST(GraphicsScreen, enters_cleared_with_the_state_of_a_new_screen) {
  Display display = graphics_display();
  // Leaves a pixel, a moved last_point and a changed foreground behind, so that entering the mode
  // a second time has something to reset.
  plot_pixel(display, 5, 5, 9);
  display.foreground = 40;
  set_graphics_mode(display);
  EXPECT_EQ(display.kind(), ScreenKind::graphics);
  EXPECT_TRUE(pixels_of_colour(display, 0).size() == 320u * 200u);
  EXPECT_EQ(display.cursor, (TextCursor{1, 1}));
  EXPECT_EQ(display.foreground, 15);
  EXPECT_EQ(display.last_point, (Point{160, 100}));
}

TEST(GraphicsScreen, read_pixel_gives_minus_one_outside_the_view) {
  Display display = graphics_display();
  EXPECT_EQ(read_pixel(display, 319, 199), 0);
  EXPECT_EQ(read_pixel(display, 0, 0), 0);
  // 320, -1 and 200 are the first coordinates beyond the right, top and bottom edges. A cleared
  // pixel reads 0, so -1 cannot be mistaken for the background.
  EXPECT_EQ(read_pixel(display, 320, 0), -1);
  EXPECT_EQ(read_pixel(display, 0, -1), -1);
  EXPECT_EQ(read_pixel(display, 0, 200), -1);
  plot_pixel(display, 7, 3, 200);
  EXPECT_EQ(read_pixel(display, 7, 3), 200);
  EXPECT_EQ(display.last_point, (Point{7, 3})) << "read_pixel does not move the graphics cursor";
}

TEST(GraphicsScreen, plot_pixel_takes_the_low_byte_and_ignores_points_outside) {
  Display display = graphics_display();
  // 256 + 15 is 0x10F, whose low byte is 15; -1 has all its bits set, so its low byte is 255.
  plot_pixel(display, 10, 10, 256 + 15);
  plot_pixel(display, 11, 10, -1);
  EXPECT_EQ(display.graphics().at(10, 10), 15);
  EXPECT_EQ(display.graphics().at(11, 10), 255);
  // The whole picture is kept, so that a write that wraps round to a neighbouring row is caught
  // too: (320, 5) would land on (0, 6), and (-1, 5) on (319, 4).
  const Display before = display;
  plot_pixel(display, -1, 5, 15);
  plot_pixel(display, 320, 5, 15);
  EXPECT_EQ(display.graphics(), before.graphics());
  EXPECT_EQ(display.last_point, (Point{320, 5})) << "the cursor moves even when nothing is drawn";
}

struct LineCase {
  int x1, y1, x2, y2;
  PixelSet want;
};

TEST(GraphicsScreen, draw_line_sets_the_pixels_of_the_stepping_formula) {
  // The first line climbs 1 over 4 steps, so y = floor(i/4 + 3/4): 0 at i = 0 and 1 from i = 1 on.
  // Rounding with 1/2 instead would climb only at i = 2, so these sets tell the two formulas
  // apart.
  const LineCase cases[] = {
      {0, 0, 4, 1, {{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 1}}},
      {4,
       1,
       0,
       0,
       {{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 1}}},  // stepped from the left end either way
      {10, 10, 11, 11, {{10, 10}, {11, 11}}},      // the double effect's one-step diagonal
      {10, 10, 11, 10, {{10, 10}, {11, 10}}},      // the stretch effect's one-step run
      {7, 3, 2, 3, {{2, 3}, {3, 3}, {4, 3}, {5, 3}, {6, 3}, {7, 3}}},
      {5, 5, 5, 5, {{5, 5}}},
      {3, 8, 3, 5, {{3, 5}, {3, 6}, {3, 7}, {3, 8}}},
      {0, 0, 1, 4, {{0, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4}}},  // steep: x = floor(i/4 + 3/4)
      {0, 4, 4, 0, {{0, 4}, {1, 3}, {2, 2}, {3, 1}, {4, 0}}},
      {0, 2, 3, 0, {{0, 2}, {1, 1}, {2, 0}, {3, 0}}},  // rising: y = 2 - floor(2j/3 + 3/4)
  };
  for (const auto& c : cases) {
    Display display = graphics_display();
    draw_line(display, c.x1, c.y1, c.x2, c.y2, 15);
    EXPECT_EQ(pixels_of_colour(display, 15), c.want)
        << "line (" << c.x1 << ", " << c.y1 << ") to (" << c.x2 << ", " << c.y2 << ")";
    // The cursor takes the second end as it was given, even where the stepping ran the other way:
    // the line from (4, 1) to (0, 0) leaves it at (0, 0).
    EXPECT_EQ(display.last_point, (Point{c.x2, c.y2}));
  }
}

TEST(GraphicsScreen, draw_line_clips_ends_onto_the_view_edges) {
  struct ClipCase {
    int x1, y1, x2, y2;      // the line asked for
    int cx1, cy1, cx2, cy2;  // the same line drawn between its clipped ends
  };
  // A clipped end is rounded to a whole pixel and the line is then stepped anew from there. So
  // (-1, 0) to (1, 1) becomes the flat line from (0, 1) to (1, 1).
  const ClipCase cases[] = {
      {-10, 0, 10, 10, 0, 5, 10, 10},            // left edge: y = 5 exactly
      {-1, 0, 1, 1, 0, 1, 1, 1},                 // left edge at y 0.5, rounded away from zero to 1
      {300, 190, 330, 220, 300, 190, 309, 199},  // right edge to (319, 209), then bottom edge
      {160, -20, 160, 20, 160, 0, 160, 20},      // top edge
      {-5, 205, 5, 195, 1, 199, 5, 195},         // left edge first to (0, 200), then bottom
  };
  for (const auto& c : cases) {
    // The direct line has both ends inside the view and needs no clipping, so the stepping test
    // above already covers its pixels.
    Display clipped = graphics_display(), direct = graphics_display();
    draw_line(clipped, c.x1, c.y1, c.x2, c.y2, 12);
    draw_line(direct, c.cx1, c.cy1, c.cx2, c.cy2, 12);
    EXPECT_EQ(pixels_of_colour(clipped, 12), pixels_of_colour(direct, 12))
        << "line (" << c.x1 << ", " << c.y1 << ") to (" << c.x2 << ", " << c.y2 << ")";
    EXPECT_EQ(clipped.last_point, (Point{c.x2, c.y2})) << "the cursor takes the unclipped end";
  }
}

TEST(GraphicsScreen, a_line_wholly_outside_draws_nothing) {
  Display display = graphics_display();
  draw_line(display, -10, -10, -1, 50, 15);
  draw_line(display, 0, 200, 319, 250, 15);
  // The ends lie beyond opposite sides, so x alone cannot rule this line out; it misses because y
  // stays between -5 and -1.
  draw_line(display, 330, -5, -20, -1, 15);
  EXPECT_TRUE(pixels_of_colour(display, 15).empty());
}

// `statement` must stop the show with the error of a pixel operation off the graphics screen.
template <typename Statement>
void expect_illegal_function_call(const char* what, Statement statement) {
  try {
    statement();
    ADD_FAILURE() << what << " was not refused";
  } catch (const RunTimeError& error) {
    // The message is compared as well, because a RunTimeError also comes from other refusals, such
    // as a text width of 80.
    EXPECT_STREQ(error.what(), "Illegal function call") << what;
  }
}

TEST(GraphicsScreen, pixel_operations_are_refused_off_the_graphics_screen) {
  for (const ScreenKind kind : {ScreenKind::found, ScreenKind::text}) {
    SCOPED_TRACE(kind == ScreenKind::text ? "text screen" : "display found");
    Display display;
    if (kind == ScreenKind::text) set_text_mode(display);
    expect_illegal_function_call("read_pixel", [&] { read_pixel(display, 0, 0); });
    expect_illegal_function_call("plot_pixel", [&] { plot_pixel(display, 0, 0, 1); });
    expect_illegal_function_call("draw_line", [&] { draw_line(display, 0, 0, 1, 1, 1); });
  }
}

TEST(Display, clear_screen_keeps_the_foreground_and_homes_both_cursors) {
  Display display = graphics_display();
  display.foreground = 16;
  display.cursor = {7, 9};
  draw_line(display, 0, 0, 319, 199, 3);
  clear_screen(display);
  EXPECT_EQ(pixels_of_colour(display, 0).size(), 320u * 200u);
  // Unlike set_graphics_mode, which puts the foreground back to 15, clearing keeps the colour
  // chosen.
  EXPECT_EQ(display.foreground, 16);
  EXPECT_EQ(display.cursor, (TextCursor{1, 1}));
  EXPECT_EQ(display.last_point, (Point{160, 100}));
}

TEST(Display, text_mode_is_a_cleared_forty_column_screen_in_light_grey) {
  Display display = graphics_display();
  display.foreground = 16;
  set_text_mode(display);
  EXPECT_EQ(display.kind(), ScreenKind::text);
  EXPECT_EQ(display.foreground, 7);
  EXPECT_EQ(display.cursor, (TextCursor{1, 1}));
  for (int row = 1; row <= 25; ++row)
    for (int column = 1; column <= 40; ++column)
      EXPECT_EQ(display.text().at(column, row), (Cell{' ', 0x07}));
  // Comparing cells could not show a needless second clearing of a screen that is already blank;
  // the record of changes can.
  const auto changes = display.changes();
  set_text_width(display, 40);
  EXPECT_EQ(display.changes(), changes) << "asking for the present width does nothing";
  EXPECT_THROW(set_text_width(display, 80), RunTimeError);
}

// What the program returns to depends on how the Display was made, not on its last mode: both
// displays here leave from text mode, yet end as different kinds.
TEST(Display, end_program_puts_back_the_display_found) {
  Display from_host;  // started from the host's own display
  set_text_mode(from_host);
  end_program(from_host);
  EXPECT_EQ(from_host.kind(), ScreenKind::found);

  Display from_text(ScreenKind::text);  // started from a 40 x 25 text screen: the text stays
  set_text_mode(from_text);
  from_text.text_to_change().set(1, 1, {'T', 0x07});
  end_program(from_text);
  EXPECT_EQ(from_text.kind(), ScreenKind::text);
  EXPECT_EQ(from_text.text().at(1, 1).code, 'T');
}

}  // namespace
}  // namespace intro
