#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "display/clock.h"
#include "display/number_format.h"
#include "host/headless/displays_at.h"
#include "intro/show.h"
#include "test_support.h"

namespace intro {
namespace {

TEST(Show, the_title_and_credits_pauses_show_the_finished_screens) {
  const ShownDisplays shown = displays_at(testing::show_starting_at("12:00:00"),
                                          {cycles_of_seconds(1.0), cycles_of_seconds(8.0)});
  ASSERT_EQ(shown.displays.size(), 2u);
  EXPECT_EQ(shown.displays[0].graphics(), testing::expected_title());
  const Display& credits = shown.displays[1];
  // The recolour is complete: every glyph pixel in the scanned window has its column's colour.
  int recoloured = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) {
      const int colour = credits.graphics().at(x, y);
      if (colour == 0) continue;
      ASSERT_TRUE(x >= 56 && x <= 247 && y < 40) << x << ", " << y;
      ASSERT_EQ(colour, static_cast<int>(std::nearbyint(std::sin(x / 2.0) + 36.0)))
          << x << ", " << y;
      ++recoloured;
    }
  EXPECT_GT(recoloured, 300);
}

TEST(Show, takes_its_minute_and_a_quarter_and_ends_on_the_display_found) {
  std::optional<ScreenKind> ends_on;  // the watcher sees the display the show ends on last
  const ShownDisplays shown =
      displays_at(testing::show_starting_at("12:00:00"), {},
                  [&](const Display& display, Cycles, Cycles) { ends_on = display.kind(); });
  const double length_s = seconds_of(shown.length);
  // Three pauses of just over 5 s, a countdown of 59 to 60 s, 0.25 s of title effects, 1 s of
  // recolour.
  EXPECT_GT(length_s, 5 * 3 + 59 + 1.2);
  EXPECT_LT(length_s, 5 * 3 + 60 + 1.4 + 0.5);
  EXPECT_EQ(ends_on, ScreenKind::found);
  const double farewell_s = seconds_of(shown.length - testing::start_of(shown, ScreenKind::text));
  EXPECT_GT(farewell_s, 5.0) << "the farewell stays for its pause";
  EXPECT_LT(farewell_s, 5.2);
}

TEST(Show, effects_build_up_at_their_pace_and_none_without_it) {
  // 1920 pixel reads for the title's effects; the title screen is complete only at their end.
  const double title_effects_s = seconds_of(1920 * cycles_of_microseconds(default_pace_us));
  EXPECT_NEAR(title_effects_s, 0.25, 0.01);
  ShowSettings settings = testing::show_starting_at("12:00:00");
  const ShownDisplays paced = displays_at(settings, {cycles_of_seconds(title_effects_s / 2),
                                                     cycles_of_seconds(title_effects_s + 0.01)});
  ASSERT_EQ(paced.displays.size(), 2u);
  EXPECT_NE(paced.displays[0].graphics(), testing::expected_title());
  EXPECT_EQ(paced.displays[1].graphics(), testing::expected_title());
  // Half-way the double effect is done and the mirror has its right half: the screen fills left to
  // right.
  const Display& half = paced.displays[0];
  int mirrored = 0;
  for (int x = 130; x <= 193; ++x)
    for (int y = 70; y <= 77; ++y) mirrored += half.graphics().at(x, y) == 15;
  EXPECT_GT(mirrored, 0);

  settings.pixel_read_cost = 0;
  const ShownDisplays instant = displays_at(settings, {cycles_of_seconds(0.01)});
  ASSERT_EQ(instant.displays.size(), 1u);
  EXPECT_EQ(instant.displays[0].graphics(), testing::expected_title());
}

// Row 13 from column 16, tick by tick, while the logo scene's countdown runs.
struct CountdownRow {
  std::int64_t tick;
  std::string text;
};

std::vector<CountdownRow> watch_countdown(const char* clock_start, Cycles& length) {
  std::vector<CountdownRow> rows;
  const std::string blank(14, ' ');
  const ShowSettings settings = testing::show_starting_at(clock_start);
  length = displays_at(settings, {}, [&](const Display& display, Cycles from, Cycles) {
             if (display.kind() != ScreenKind::graphics) return;
             if (testing::row_text(display, 1, 1, 9, 16) != "Vornakel ") return;
             std::string text = testing::row_text(display, 13, 16, 14, 15);
             if (text != blank)
               rows.push_back({(settings.start_of_day + from) / tick_cycles, text});
           }).length;
  return rows;
}

float reading_at(std::int64_t tick) {
  return seconds_since_midnight(time_of_day_at_tick(tick));
}

TEST(Show, the_countdown_prints_once_a_tick_from_its_clock_readings) {
  Cycles midday_length = 0;
  watch_countdown("12:00:00", midday_length);
  // The second show's countdown runs over midnight, the third's credits pause does.
  for (const char* start : {"12:00:00", "23:59:00", "23:59:52"}) {
    Cycles length = 0;
    const auto rows = watch_countdown(start, length);
    ASSERT_GT(rows.size(), 1080u) << start;
    ASSERT_LT(rows.size(), 1105u) << start;
    // The start is the whole second of the reading taken in the tick before the first print.
    const auto start_time = std::floor(reading_at(rows.front().tick - 1));
    std::string seen(14, ' ');
    for (std::size_t i = 0; i < rows.size(); ++i) {
      ASSERT_EQ(rows[i].tick, rows.front().tick + static_cast<std::int64_t>(i))
          << start << ": one print a tick";
      const double left = 60.0 - (static_cast<double>(reading_at(rows[i].tick)) - start_time);
      const std::string item = format_single(static_cast<float>(left));
      seen.replace(0, item.size(), item);
      ASSERT_EQ(rows[i].text, seen) << start << " at tick " << rows[i].tick;
    }
    const double last = 60.0 - (static_cast<double>(reading_at(rows.back().tick)) - start_time);
    EXPECT_LE(last, 0.06) << start;
    EXPECT_GE(last, -0.06) << start;
    EXPECT_NEAR(seconds_of(length), seconds_of(midday_length), 1.1)
        << start << ": midnight changes nothing";
  }
}

}  // namespace
}  // namespace intro
