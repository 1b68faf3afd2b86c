#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "app/options.h"
#include "display/clock.h"

namespace intro {
namespace {

Options parse(std::initializer_list<std::string_view> args) {
  return parse_options(std::vector<std::string_view>(args));
}

TEST(Options, read_values_in_both_spellings) {
  EXPECT_EQ(parse({}).host, HostChoice::best);
  EXPECT_EQ(parse({"--headless"}).host, HostChoice::headless);
  EXPECT_EQ(parse({"--host", "headless"}).host, HostChoice::headless);
  EXPECT_EQ(parse({"--speed", "8"}).speed, 8.0);
  EXPECT_EQ(parse({"--speed=0.5"}).speed, 0.5);
  EXPECT_EQ(parse({"--pace=0"}).pace_us, 0.0);
  EXPECT_TRUE(parse({"--help"}).help);
  EXPECT_TRUE(parse({"--version"}).version);
  const Options later_wins = parse({"--speed", "2", "--speed", "3"});
  EXPECT_EQ(later_wins.speed, 3.0);
}

TEST(Options, refuse_what_they_cannot_use) {
  const std::vector<std::vector<std::string_view>> bad = {
      {"--speed"},
      {"--speed", "0"},
      {"--speed", "-1"},
      {"--speed", "fast"},
      {"--speed", "8x"},
      {"--speed", "nan"},
      {"--speed", "inf"},
      {"--speed", "1001"},
      {"--speed", ""},
      {"--pace", "-1"},
      {"--pace", "1e9"},
      {"--host", "moon"},
      {"--frobnicate"},
      {"speed"},
      {"-s"},
      {"--"},
      {"--help=yes"},
      {"--clock-start", "7:00:00"},
      {"--clock-start", "24:00:00"},
      {"--clock-start", "12:60:00"},
      {"--clock-start", "12:00:00.5"},
      {"--clock-start", "12:00:00.-1"},
      {"--clock-start", "12-00-00"},
  };
  for (const auto& args : bad) {
    std::string shown;
    for (auto a : args) shown += std::string(a) + ' ';
    EXPECT_THROW(parse_options(args), UsageError) << shown;
  }
}

TEST(Options, name_the_culprit_in_the_message) {
  try {
    parse({"--speed", "fast"});
    FAIL();
  } catch (const UsageError& e) {
    EXPECT_NE(std::string(e.what()).find("'fast'"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("--speed"), std::string::npos) << e.what();
  }
}

// A start time becomes the first timer tick whose clock reading is at or after it.
TEST(Options, a_clock_start_is_the_first_tick_reading_at_or_after_it) {
  const std::vector<std::pair<const char*, std::int64_t>> cases = {{"00:00:00", 0},
                                                                   {"00:00:00.01", 1},
                                                                   {"07:30:15.55", 2'701'555},
                                                                   {"12:00:00", 4'320'000},
                                                                   {"23:59:59.99", 8'639'999}};
  for (const auto& [text, hundredths] : cases) {
    const Cycles start = parse_time_of_day(text);
    ASSERT_EQ(start % tick_cycles, 0) << text;
    const std::int64_t tick = start / tick_cycles;
    EXPECT_GE(hundredths_of(time_of_day_at_tick(tick)), hundredths) << text;
    if (tick > 0) {
      EXPECT_LT(hundredths_of(time_of_day_at_tick(tick - 1)), hundredths) << text;
    }
  }
}

TEST(Options, a_web_address_gives_the_same_options) {
  const Options o = parse_query("?speed=8&pace=0&clock-start=23:59:30&headless");
  EXPECT_EQ(o.speed, 8.0);
  EXPECT_EQ(o.pace_us, 0.0);
  EXPECT_EQ(o.clock_start, parse_time_of_day("23:59:30"));
  EXPECT_EQ(o.host, HostChoice::headless);
  EXPECT_EQ(parse_query("").speed, 1.0);
  EXPECT_EQ(parse_query("&&speed=2&").speed, 2.0);
  EXPECT_THROW(parse_query("speed=0"), UsageError);
  EXPECT_THROW(parse_query("volume=11"), UsageError);
}

TEST(Options, help_lists_every_option) {
  const std::string help = usage_text();
  for (const char* name :
       {"--host", "--headless", "--speed", "--pace", "--clock-start", "--help", "--version"})
    EXPECT_NE(help.find(name), std::string::npos) << name;
}

}  // namespace
}  // namespace intro
