/*
 * Runs the intro's scenes, effects and pause on a Display and checks the pixels, text cells and
 * counters they leave. A ScriptedClock supplies the listed times in order, so the number of
 * readings taken shows where a waiting loop stopped. Intro joins the display and the clock and
 * holds start_time and the scan counters, which the tests read afterwards. Except for title_scene
 * and pause_seconds, the code under test starts on a Display already put in graphics mode.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "display/font.h"
#include "display/number_format.h"
#include "intro/effects.h"
#include "intro/intro.h"
#include "intro/pause.h"
#include "test_support.h"

namespace intro {
namespace {

using testing::expected_title;
using testing::ScriptedClock;

TEST(TitleScene, draws_the_three_copies_of_the_title_line) {
  Display display;
  // The second reading is 5.5 s after the first, enough to end a five-second wait.
  ScriptedClock clock({100.0f, 105.5f});
  Intro intro{display, clock};
  title_scene(intro);
  EXPECT_EQ(display.graphics(), expected_title());
  EXPECT_EQ(clock.pixel_reads, 64 * 8 + 64 * 8 + 112 * 8);
  EXPECT_EQ(intro.start_time, 100.0f);
}

TEST(TitleScene, the_double_effect_colours_by_source_column) {
  struct Case {
    int column, colour;
  };
  // The expected colours fit 10 * sin(column) + 16 rounded to the nearest whole number: column 5
  // gives 6.41, so 6, and column 8 gives 25.89, so 26.
  for (const Case c : {Case{0, 16}, Case{1, 24}, Case{2, 25}, Case{5, 6}, Case{8, 26}, Case{22, 16},
                       Case{44, 16}}) {
    Display display;
    set_graphics_mode(display);
    for (int y = 0; y < 8; ++y) display.graphics_to_change().set(c.column, y, 16);
    ScriptedClock clock({0.0f});
    Intro intro{display, clock};
    effect_double(intro);
    // A source pixel (column, 0) becomes a 2 by 2 cell at (2 * column + 100, 40) with only one
    // diagonal lit; column 5 lights (110, 40) and (111, 41).
    EXPECT_EQ(display.graphics().at(2 * c.column + 100, 40), c.colour) << c.column;
    EXPECT_EQ(display.graphics().at(2 * c.column + 101, 41), c.colour) << c.column;
    EXPECT_EQ(display.graphics().at(2 * c.column + 101, 40), 0)
        << "the other two pixels of the cell";
    EXPECT_EQ(display.graphics().at(2 * c.column + 100, 41), 0);
  }
}

TEST(Effects, every_loop_leaves_its_counters_one_past_the_bounds) {
  Display display;
  set_graphics_mode(display);
  ScriptedClock clock({0.0f});
  Intro intro{display, clock};
  effect_stretch(intro);
  EXPECT_EQ(intro.scan_x, 112);
  EXPECT_EQ(intro.scan_y, 8);
  effect_recolour(intro);
  EXPECT_EQ(intro.scan_x, 248);
  EXPECT_EQ(intro.scan_y, 40);
}

TEST(CreditsScene, recolours_the_credit_lines_in_place_and_nothing_else) {
  Display display;
  set_graphics_mode(display);
  for (int x = 0; x < 320; ++x)
    display.graphics_to_change().set(x, 100, 3);  // the title's leftovers
  ScriptedClock clock({200.0f, 205.25f});
  std::optional<GraphicsScreen> printed;
  // The first pixel read comes after the five lines are printed and before any recolouring.
  struct Snapshot final : Clock {
    Clock& inner;
    const Display& display;
    std::optional<GraphicsScreen>& printed;
    Snapshot(Clock& c, const Display& d, std::optional<GraphicsScreen>& p)
        : inner(c), display(d), printed(p) {}
    float seconds_since_midnight() override { return inner.seconds_since_midnight(); }
    void charge_pixel_read() override {
      if (!printed) printed = display.graphics();
    }
  } snapshot(clock, display, printed);
  Intro watched{display, snapshot};
  credits_scene(watched);
  ASSERT_TRUE(printed.has_value());

  int glyph_pixels = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) {
      const int was = printed->at(x, y), now = display.graphics().at(x, y);
      EXPECT_TRUE(was == 0 || was == 16) << "the screen is black before the recolour";
      // The recoloured area is columns 56 to 247 and rows 0 to 39, one short of the counters
      // effect_recolour leaves (248 and 40).
      if (x < 56 || x > 247 || y > 39) {
        ASSERT_EQ(now, was) << x << ", " << y;
      } else if (was == 16) {
        ++glyph_pixels;
        // Dividing by 2.0 keeps the half steps of odd columns. Column 58 gives sin(29) + 36 =
        // 35.34, so 35; column 64 gives 36.55, so 37.
        ASSERT_EQ(now, static_cast<int>(std::nearbyint(std::sin(x / 2.0) + 36.0)))
            << x << ", " << y;
      }
    }
  // Without a minimum count, a scene that printed nothing would pass the loop above.
  EXPECT_GT(glyph_pixels, 300);
  int checked = 0;
  // Literal colours check the result independently of the sine formula above.
  for (const auto& [x, colour] : {std::pair{56, 36},
                                  {57, 36},
                                  {58, 35},
                                  {59, 35},
                                  {60, 35},
                                  {61, 35},
                                  {62, 36},
                                  {63, 36},
                                  {64, 37},
                                  {65, 37},
                                  {66, 37},
                                  {67, 37},
                                  {68, 37}})
    for (int y = 0; y < 40; ++y)
      if (printed->at(x, y) == 16) {
        EXPECT_EQ(display.graphics().at(x, y), colour) << x << ", " << y;
        ++checked;
      }
  EXPECT_GT(checked, 20);
}

TEST(Pause, a_reading_of_exactly_five_seconds_does_not_end_it) {
  Display display;
  // Reading 0 is the start; 1005.0 is exactly 5 s later and goes on, 1005.0625 ends the pause, and
  // 1010.0 must stay unread.
  ScriptedClock clock({1000.0f, 1002.5f, 1005.0f, 1005.0625f, 1010.0f});
  Intro intro{display, clock};
  pause_seconds(intro, 5.0f);
  EXPECT_EQ(intro.start_time, 1000.0f);
  EXPECT_EQ(clock.readings_taken(), 4u);
}

std::string countdown_row(const Display& display) {
  return testing::row_text(display, 13, 16, 14, 15);
}

TEST(LogoScene, prints_the_countdown_for_its_clock_readings) {
  Display display;
  set_graphics_mode(display);
  // start 1000.3 -> start_time 1000; then print/test pairs
  ScriptedClock clock({1000.3f, 1000.49609375f, 1000.5f, 1000.5f, 1000.5f, 1060.0f, 1060.0f,
                       1060.00390625f, 1061.0f});
  std::vector<std::string> rows;
  Intro intro{display, clock};
  // Reading 0 sets the start; then each print's reading (odd) is followed by the test's (even).
  clock.on_reading = [&](std::size_t index) {
    // An even reading from 2 on is taken after a print and before the next one, so the row still
    // shows that print.
    if (index >= 2 && index % 2 == 0) rows.push_back(countdown_row(display));
  };
  logo_scene(intro);
  EXPECT_EQ(intro.start_time, 1000.0f);
  // Each number is 60 less the time since 1000: 1000.49609375 gives 59.50390625, shown with seven
  // digits. Shorter items overwrite only their own width, including a trailing space.
  const std::vector<std::string> want = {
      " 59.50391     ",
      " 59.5 391     ",  // the tail of the longer item stays
      " 0 .5 391     ",  // a test reading of exactly 60.0 keeps the loop going
      "-3.90625E-03  ",
  };
  EXPECT_EQ(rows, want);
  EXPECT_EQ(clock.readings_taken(), 9u);
  EXPECT_EQ(testing::row_text(display, 1, 1, 8, 16), "Vornakel");
}

TEST(FarewellScene, shows_two_light_grey_lines_and_nothing_else) {
  Display display;
  set_graphics_mode(display);
  ScriptedClock clock({7.0f, 12.5f});
  Intro intro{display, clock};
  farewell_scene(intro);
  EXPECT_EQ(display.kind(), ScreenKind::text);
  const std::string lines[] = {"Thanks for watching this intro",
                               "and wasting 1 minute of your time."};
  for (int row = 1; row <= 25; ++row)
    for (int column = 1; column <= 40; ++column) {
      // The empty string stands for rows 3 to 25, so every cell there must be a blank with
      // attribute 0x07.
      const std::string& line = row <= 2 ? lines[row - 1] : std::string();
      const char want = column <= static_cast<int>(line.size()) ? line[column - 1] : ' ';
      ASSERT_EQ(display.text().at(column, row), (Cell{static_cast<std::uint8_t>(want), 0x07}))
          << row << ", " << column;
    }
  EXPECT_EQ(display.cursor, (TextCursor{3, 1}));
}

}  // namespace
}  // namespace intro
