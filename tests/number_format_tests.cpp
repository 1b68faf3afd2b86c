#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "display/clock.h"
#include "display/number_format.h"
#include "display/text_output.h"
#include "test_support.h"
#include "tools/reference_format.h"

namespace intro {
namespace {

struct ItemCase {
  float v;
  const char* item;
};

TEST(NumberFormat, items_of_the_known_values) {
  const ItemCase cases[] = {
      {60.0f, " 60 "},
      {59.890625f, " 59.89063 "},
      {59.5f, " 59.5 "},
      {1.0f, " 1 "},
      {0.5f, " .5 "},
      {0.109375f, " .109375 "},
      {0.05f, " .05 "},
      {0.0078125f, " .0078125 "},
      {0.01f, " .01 "},
      {-0.05f, "-.05 "},
      {-0.0078125f, "-.0078125 "},
      {0.0f, " 0 "},
      {-0.0f, " 0 "},
      {1e-7f, " .0000001 "},
      {1e-8f, " 1E-08 "},
      {0.054931640625f, " 5.493164E-02 "},
      // countdown-like values, multiples of 2^-8 or 2^-7
      {59.99609375f, " 59.99609 "},
      {9.62890625f, " 9.628906 "},
      {1.0390625f, " 1.039063 "},
      {0.99609375f, " .9960938 "},
      {0.09765625f, " 9.765625E-02 "},
      {0.0390625f, " .0390625 "},
      {0.00390625f, " 3.90625E-03 "},
      {-0.00390625f, "-3.90625E-03 "},
      // the edges of the plain form and of the exponent
      {1234567.0f, " 1234567 "},
      {9999999.0f, " 9999999 "},
      {12345678.0f, " 1.234568E+07 "},
      {10000000.0f, " 1E+07 "},
      {9999999.5f, " 1E+07 "},  // the carry adds a digit in front
      {std::bit_cast<float>(0x7f7fffffu), " 3.402823E+38 "},
      {std::bit_cast<float>(0x00000001u), " 1.401298E-45 "},
      {-std::bit_cast<float>(0x00800000u), "-1.175494E-38 "},
  };
  for (const auto& c : cases) EXPECT_EQ(format_single(c.v), c.item) << "value " << c.v;
}

// Every reading the clock can give: the hundredths the timer ticks of a day and a bit show.
std::vector<float> all_clock_readings() {
  std::vector<float> readings;
  for (std::int64_t tick = 0;; ++tick) {
    const TimeOfDay t = time_of_day_at_tick(tick);
    if (t.hours >= 24 && t.minutes >= 2) break;
    readings.push_back(seconds_since_midnight(t));
  }
  return readings;
}

TEST(NumberFormat, agrees_with_an_independent_route_on_every_countdown_value) {
  // The countdown prints float(60 - (reading - start)) for a whole second `start` at or before
  // its first reading, up to the first reading more than 60 seconds later.
  const std::vector<float> readings = all_clock_readings();
  // The walk gives some 95 million values but only tens of thousands of distinct ones: the
  // repeats are dropped whenever a few million values have piled up.
  std::vector<std::uint32_t> patterns;
  const auto drop_repeats = [&] {
    std::sort(patterns.begin(), patterns.end());
    patterns.erase(std::unique(patterns.begin(), patterns.end()), patterns.end());
  };
  std::size_t first = 0;
  for (int start = 0; start <= 86400 + 60; ++start) {
    while (first < readings.size() && readings[first] < static_cast<float>(start)) ++first;
    for (std::size_t i = first; i < readings.size(); ++i) {
      const double elapsed = static_cast<double>(readings[i]) - start;
      patterns.push_back(std::bit_cast<std::uint32_t>(static_cast<float>(60.0 - elapsed)));
      if (elapsed > 60.0) break;
    }
    if (patterns.size() > (1u << 22)) drop_repeats();
  }
  drop_repeats();
  ASSERT_GT(patterns.size(), 10000u) << "the walk over the day found too few values";
  std::size_t mismatches = 0;
  for (const auto bits : patterns) {
    const float v = std::bit_cast<float>(bits);
    const std::string item = format_single(v);
    if (item != intro_reference::reference_item(v) && ++mismatches < 10)
      ADD_FAILURE() << std::hex << bits << ": [" << item << "] against ["
                    << intro_reference::reference_item(v) << "]";
    ASSERT_LE(item.size(), 14u);
  }
  EXPECT_EQ(mismatches, 0u);
}

TEST(NumberFormat, agrees_with_an_independent_route_on_random_floats) {
  std::mt19937 random(20261222);
  std::size_t mismatches = 0;
  for (int i = 0; i < 1'000'000; ++i) {
    const float v = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
    if (!std::isfinite(v)) continue;
    const std::string ours = format_single(v), theirs = intro_reference::reference_item(v);
    if (ours != theirs && ++mismatches < 10)
      ADD_FAILURE() << v << ": [" << ours << "] against [" << theirs << "]";
    ASSERT_GE(ours.size(), 3u);
    ASSERT_LE(ours.size(), 14u);
  }
  EXPECT_EQ(mismatches, 0u);
}

TEST(NumberFormat, a_shorter_item_leaves_the_tail_of_a_longer_one) {
  Display display;
  set_graphics_mode(display);
  set_foreground(display, 15);
  locate(display, 13, 16);
  print_number_line(display, 59.50390625f);
  locate(display, 13, 16);
  print_number_line(display, 59.5f);
  EXPECT_EQ(testing::row_text(display, 13, 16, 10, 15), " 59.5 391 ");
  EXPECT_EQ(display.cursor, (TextCursor{14, 1}));
}

TEST(NumberFormat, a_long_item_moves_to_the_next_line_unless_at_column_1) {
  Display display;
  set_graphics_mode(display);
  set_foreground(display, 15);
  locate(display, 3, 30);  // 11 columns left for a 14-character item
  print_number_line(display, 0.09765625f);
  EXPECT_EQ(testing::row_text(display, 4, 1, 14, 15), " 9.765625E-02 ");
  EXPECT_EQ(display.cursor, (TextCursor{5, 1}));
}

}  // namespace
}  // namespace intro
