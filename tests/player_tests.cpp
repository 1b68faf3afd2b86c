#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "app/options.h"
#include "display/clock.h"
#include "host/headless/displays_at.h"
#include "host/player/key_map.h"
#include "host/player/play_control.h"
#include "host/player/play_show.h"
#include "host/player/status_lines.h"
#include "host/player/time_line.h"
#include "host/web/link_seconds.h"
#include "test_support.h"

namespace intro {
namespace {

using namespace std::chrono_literals;

TEST(KeyMap, every_key_does_what_the_list_of_keys_says) {
  struct Case {
    Key key;
    std::optional<PlayerAction> action;
  };
  const Case cases[] = {
      {{U' '}, PlayerAction::play_pause},
      {{0, NamedKey::left}, PlayerAction::seek_back},
      {{0, NamedKey::right}, PlayerAction::seek_on},
      {{U','}, PlayerAction::step_back},
      {{U'.'}, PlayerAction::step_on},
      {{0, NamedKey::home}, PlayerAction::to_start},
      {{U'0'}, PlayerAction::to_start},
      {{U'['}, PlayerAction::slower},
      {{U']'}, PlayerAction::faster},
      {{U'l'}, PlayerAction::loop},
      {{U's'}, PlayerAction::screenshot},
      {{U'f'}, PlayerAction::fullscreen},
      {{U'q'}, PlayerAction::quit},
      {{0, NamedKey::escape}, PlayerAction::leave},
      {{U'?'}, PlayerAction::list_keys},
      {{U'p'}, PlayerAction::play_pause},
      {{U'{'}, PlayerAction::half_speed},
      {{U'}'}, PlayerAction::double_speed},
      {{0, NamedKey::backspace}, PlayerAction::normal_speed},
      {{0, NamedKey::f11}, PlayerAction::fullscreen},
      {{0, NamedKey::alt_enter}, PlayerAction::fullscreen},
      {{U'x'}, std::nullopt},
      {{U'Q'}, std::nullopt},
      {{}, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(action_of(c.key), c.action) << static_cast<char>(c.key.character);
  for (const KeyBinding& binding : key_bindings())
    EXPECT_NE(keys_text().find(binding.label), std::string_view::npos) << binding.label;
}

// The one-line list fits the width it is given, and quitting and the full list are always named.
TEST(KeyMap, the_one_line_list_fits_its_width_and_always_names_quit_and_the_keys) {
  for (const int width : {30, 40, 79, 120, 200, 400}) {
    const std::string line = keys_line(width);
    EXPECT_LE(line.size(), static_cast<std::size_t>(width)) << line;
    EXPECT_NE(line.find("q/Esc quit"), std::string::npos) << line;
    EXPECT_NE(line.find("? keys"), std::string::npos) << line;
  }
  EXPECT_NE(keys_line(79).find("Space/p pause"), std::string::npos);
  const std::string all = keys_line(400);
  for (const KeyBinding& binding : key_bindings())
    EXPECT_NE(all.find(binding.label), std::string::npos) << binding.label;
}

// The position line gives up what matters least first: the scene, then the show's length, then
// the wide gaps; the moment and the states (paused, speed, loop) stand to the last.
TEST(StatusLines, the_position_line_fits_its_width_losing_the_least_first) {
  PlayerStatus status;
  status.position = cycles_of_seconds(21.915);
  status.length = cycles_of_seconds(76.075);
  status.scene = "logo and countdown";
  status.paused = true;
  status.speed = 0.125;
  status.loop = true;
  struct Case {
    int width;
    const char* want;
  };
  const Case cases[] = {
      {any_width, "0:21.91 / 1:16.07  logo and countdown  paused  speed 0.125  loop"},
      {79, "0:21.91 / 1:16.07  logo and countdown  paused  speed 0.125  loop"},
      {63, "0:21.91 / 1:16.07  paused  speed 0.125  loop"},
      {44, "0:21.91 / 1:16.07  paused  speed 0.125  loop"},
      {43, "0:21.91  paused  speed 0.125  loop"},
      {33, "0:21.91 paused speed 0.125 loop"},
      {20, "0:21.91 paused spee…"},
      {1, "…"},
      {0, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(position_line(status, c.width), c.want) << c.width;
  status.paused = status.loop = false;
  status.speed = 1;
  EXPECT_EQ(position_line(status, 39), "0:21.91 / 1:16.07  logo and countdown");
}

TEST(StatusLines, a_message_is_cut_by_characters_with_an_ellipsis) {
  struct Case {
    std::string_view text;
    int width;
    std::string_view want;
  };
  const Case cases[] = {
      {"wrote intro-03.50.png", 21, "wrote intro-03.50.png"},
      {"wrote intro-03.50.png", 20, "wrote intro-03.50.p…"},
      {"wrote intr\xc3\xb6.png", 15, "wrote intr\xc3\xb6.png"},  // ö is one column
      {"wrote intr\xc3\xb6.png", 11, "wrote intr…"},
      {"wrote intr\xc3\xb6.png", 12, "wrote intr\xc3\xb6…"},
  };
  for (const Case& c : cases) EXPECT_EQ(fit_line(c.text, c.width), c.want) << c.width;
}

TEST(TimeLine, knows_the_length_the_scenes_and_the_screen_changes) {
  const ShowSettings settings = testing::show_starting_at("12:00:00");
  const TimeLine line(settings);
  const ShownDisplays shown = displays_at(settings, {});
  EXPECT_EQ(line.length(), shown.length);
  struct Case {
    double at_s;
    std::string_view scene;
  };
  const double farewell_s = seconds_of(testing::start_of(shown, ScreenKind::text));
  for (const Case c :
       {Case{0.0, "title"}, Case{3.0, "title"}, Case{7.0, "credits"},
        Case{20.0, "logo and countdown"}, Case{farewell_s - 0.01, "logo and countdown"},
        Case{farewell_s, "farewell"}, Case{seconds_of(shown.length), "end"}})
    EXPECT_EQ(line.scene_at(cycles_of_seconds(c.at_s)), c.scene) << c.at_s;
  // Stepping on from the title pause lands on the credits' first screen, and back again.
  const Cycles in_pause = cycles_of_seconds(3.0);
  const Cycles credits = line.next_change(in_pause);
  EXPECT_GT(credits, cycles_of_seconds(5.25));
  EXPECT_LT(credits, cycles_of_seconds(5.4));
  EXPECT_LE(line.previous_change(credits), cycles_of_seconds(0.3));
  EXPECT_EQ(line.next_change(line.length()), line.length());
  EXPECT_EQ(line.previous_change(0), 0);
}

// A link to a moment opens on the screen shown at it, and says so in as few decimals as it can.
TEST(TimeLine, a_link_to_a_moment_names_its_screen_state_in_few_decimals) {
  const TimeLine line(testing::show_starting_at("12:00:00"));
  const Cycles credits = line.next_change(cycles_of_seconds(3.0));
  EXPECT_EQ(line.state_start(credits), credits);
  EXPECT_EQ(line.state_start(credits - 1), line.previous_change(credits));
  struct Case {
    const char* what;
    Cycles t;
    int decimals;  // at most
  };
  for (const Case c : {Case{"the title's pause", cycles_of_seconds(3.0), 2},
                       Case{"the first cycle of a screen state", credits, 7},
                       Case{"the cycle after it", credits + 1, 7},
                       Case{"the countdown", cycles_of_seconds(40.5) + 17, 7},
                       Case{"the start", 0, 2}, Case{"the end", line.length(), 7}}) {
    const double s = link_seconds(line, c.t);
    const Cycles back = cycles_of_seconds(s);
    EXPECT_EQ(line.state_start(back), line.state_start(c.t)) << c.what << ": " << s;
    EXPECT_LE(back, line.length()) << c.what;
    const double scaled = s * std::pow(10.0, c.decimals);
    EXPECT_NEAR(scaled, std::round(scaled), 1e-3) << c.what << ": " << s;
  }
  EXPECT_EQ(link_seconds(line, cycles_of_seconds(3.0)), 3.0);
}

// A link's clock start reads back as the very tick the show started on, which the link's `t`
// needs: the first ticks of the day, those around noon and the last.
TEST(TimeLine, a_link_names_the_clock_start_the_show_took) {
  const std::int64_t noon = parse_time_of_day("12:00:00") / tick_cycles;
  const std::int64_t last = parse_time_of_day("23:59:59.99") / tick_cycles - 1;
  for (const std::int64_t tick :
       {std::int64_t{0}, std::int64_t{1}, noon - 1, noon, noon + 7, last}) {
    const std::string text = link_clock_start(tick * tick_cycles);
    EXPECT_EQ(parse_time_of_day(text), tick * tick_cycles) << text;
  }
  // A clock start given names the first tick that reads at or after it; the link writes that
  // reading.
  EXPECT_EQ(link_clock_start(parse_time_of_day("12:00:00")), "12:00:00.03");
  EXPECT_EQ(link_clock_start(parse_time_of_day("07:30:15.55")), "07:30:15.55");
}

// A live host in a test: no wall clock to wait for, and a script of what the viewer does when
// the show reaches a moment. It notes every stretch it was shown.
class ScriptedViewer final : public Presenter {
 public:
  struct Step {
    Cycles when;  // the first stretch that ends after this
    std::function<void(PlayControl&)> does;
  };
  struct Seen {
    Cycles position, until;
    Display display;
  };

  ScriptedViewer(PlayControl& control, std::vector<Step> script)
      : control_(control), script_(std::move(script)) {}

  void show_until(const Display& display, Cycles until) override {
    control_.enter_stretch(until);
    seen.push_back({control_.position(), until, display});
    if (next_ < script_.size() && until > script_[next_].when) script_[next_++].does(control_);
  }

  std::vector<Seen> seen;

 private:
  PlayControl& control_;
  std::vector<Step> script_;
  std::size_t next_ = 0;
};

// Whatever the viewer did before, the screen at show time t is the time line's screen at t.
TEST(Player, a_seek_shows_exactly_the_time_lines_screen_and_goes_on_from_there) {
  const ShowSettings settings = testing::show_starting_at("23:59:58");
  const TimeLine line(settings);
  LiveSettings live;
  live.start_at = cycles_of_seconds(30.0);
  PlayControl control(live, line, 10ms, 1);
  const auto act = [](PlayerAction action) { return [action](PlayControl& c) { c.act(action); }; };
  Cycles stepped_from = -1;
  ScriptedViewer viewer(control, {
                                     {cycles_of_seconds(30.0), act(PlayerAction::seek_back)},
                                     {cycles_of_seconds(25.5), act(PlayerAction::to_start)},
                                     {cycles_of_seconds(0.1), act(PlayerAction::seek_on)},
                                     {cycles_of_seconds(5.2),
                                      [&](PlayControl& c) {
                                        stepped_from = c.position();
                                        c.act(PlayerAction::step_on);
                                      }},
                                     {0, act(PlayerAction::quit)},
                                 });
  EXPECT_THROW(play_show(viewer, control, settings), ShowStopped);
  // Each stretch the viewer was shown holds the display the time line holds at its position.
  std::vector<ScriptedViewer::Seen> seen = viewer.seen;
  std::stable_sort(seen.begin(), seen.end(),
                   [](const auto& a, const auto& b) { return a.position < b.position; });
  // A stretch the wall clock has already run past (a busy machine) is checked where it ends.
  std::vector<Cycles> moments;
  for (const auto& s : seen) moments.push_back(std::min(s.position, s.until - 1));
  const ShownDisplays truth = displays_at(settings, moments);
  ASSERT_EQ(truth.displays.size(), seen.size());
  for (std::size_t k = 0; k < seen.size(); ++k) {
    ASSERT_EQ(seen[k].display.kind(), truth.displays[k].kind()) << seconds_of(seen[k].position);
    if (seen[k].display.kind() == ScreenKind::graphics) {
      ASSERT_EQ(seen[k].display.graphics(), truth.displays[k].graphics())
          << seconds_of(seen[k].position);
    }
  }
  // The seeks landed where they should: 30 s, back to 25 s, the start; the step paused on the
  // next screen change. (The wall clock moves on between a landing and a key: on a busy machine
  // by a good part of a second.)
  const auto landed_at = [&](Cycles at) {
    return std::any_of(seen.begin(), seen.end(), [&](const auto& s) {
      return s.position >= at && s.position < at + cycles_of_seconds(0.5);
    });
  };
  EXPECT_TRUE(landed_at(cycles_of_seconds(30.0)));
  EXPECT_TRUE(landed_at(cycles_of_seconds(30.0) - 5 * timer_hz));
  EXPECT_TRUE(landed_at(0));
  EXPECT_TRUE(control.paused());
  EXPECT_EQ(control.position(), line.next_change(stepped_from));
  EXPECT_EQ(viewer.seen.back().position, line.next_change(stepped_from));
}

// A looping show starts again from its first moment after its end, until the viewer quits.
TEST(Player, a_looping_show_starts_again_after_its_end) {
  class Looper final : public Presenter {
   public:
    explicit Looper(PlayControl& control) : control_(control) {}
    void show_until(const Display&, Cycles until) override {
      control_.enter_stretch(until);
      if (ends_seen == 1 && !restarted_at) restarted_at = control_.position();
      if (ends_seen == 1) control_.act(PlayerAction::quit);
    }
    void finish(const Display&, Cycles at) override {
      control_.enter_stretch(at);
      ++ends_seen;
    }
    int ends_seen = 0;
    std::optional<Cycles> restarted_at;

   private:
    PlayControl& control_;
  };
  const ShowSettings settings = testing::show_starting_at("12:00:00");
  const TimeLine line(settings);
  LiveSettings live;
  live.loop = true;
  live.start_at = cycles_of_seconds(70.0);
  PlayControl control(live, line, 10ms, 1);
  Looper looper(control);
  EXPECT_THROW(play_show(looper, control, settings), ShowStopped);
  EXPECT_EQ(looper.ends_seen, 1);
  ASSERT_TRUE(looper.restarted_at);
  EXPECT_LT(*looper.restarted_at, cycles_of_seconds(0.5)) << "again from the start";
}

// The scrubber's seek: exactly the moment asked for, held within the show, paused as before.
TEST(Player, seek_to_lands_exactly_on_the_moment_within_the_show) {
  const ShowSettings settings = testing::show_starting_at("12:00:00");
  const TimeLine line(settings);
  struct Case {
    Cycles to, lands;
  };
  const Cycles inside = cycles_of_seconds(30.123);
  for (const Case c :
       {Case{inside, inside}, Case{-timer_hz, 0}, Case{line.length() + timer_hz, line.length()}}) {
    SCOPED_TRACE(seconds_of(c.to));
    LiveSettings live;
    live.start_at = cycles_of_seconds(10.0);
    live.paused = true;
    PlayControl control(live, line, 10ms, 1);
    ScriptedViewer viewer(control, {{0, [&](PlayControl& p) { p.seek_to(c.to); }},
                                    {0, [](PlayControl& p) { p.act(PlayerAction::quit); }}});
    try {
      play_show(viewer, control, settings);
    } catch (const ShowStopped&) {
    }
    EXPECT_TRUE(control.paused());
    EXPECT_EQ(control.position(), c.lands);
    if (c.lands == line.length()) continue;  // the end shows nothing more
    ASSERT_FALSE(viewer.seen.empty());
    EXPECT_EQ(viewer.seen.back().position, c.lands);
    const Display truth = displays_at(settings, {c.lands}).displays.at(0);
    ASSERT_EQ(viewer.seen.back().display.kind(), truth.kind());
    if (truth.kind() == ScreenKind::graphics) {
      EXPECT_EQ(viewer.seen.back().display.graphics(), truth.graphics());
    }
  }
}

TEST(Player, pausing_holds_the_position_and_speed_stays_within_its_range) {
  const TimeLine line(testing::show_starting_at("12:00:00"));
  LiveSettings live;
  live.start_at = cycles_of_seconds(10.0);
  live.paused = true;
  PlayControl control(live, line, 10ms, 1);
  control.jump_to(live.start_at);
  control.enter_stretch(cycles_of_seconds(10.05));
  EXPECT_EQ(control.position(), live.start_at);
  EXPECT_FALSE(control.stretch_due()) << "nothing is due while paused";
  for (int i = 0; i < 10; ++i) control.act(PlayerAction::double_speed);
  EXPECT_EQ(control.speed(), PlayControl::fastest_speed);
  for (int i = 0; i < 10; ++i) control.act(PlayerAction::half_speed);
  EXPECT_EQ(control.speed(), PlayControl::slowest_speed);
  EXPECT_EQ(control.position(), live.start_at) << "changing speed while paused does not move";
  control.act(PlayerAction::play_pause);
  EXPECT_FALSE(control.paused());
  ASSERT_TRUE(control.stretch_due());
  // At 1/8 speed the stretch's 0.05 s of show time take 0.4 s of wall time.
  const double due_in_s =
      std::chrono::duration<double>(*control.stretch_due() - LivePacer::WallClock::now()).count();
  EXPECT_NEAR(due_in_s, 0.4, 0.05);
  control.act(PlayerAction::loop);
  EXPECT_TRUE(control.loops());
  EXPECT_NE(control.position_line().find("0:10.00 / 1:"), std::string::npos)
      << control.position_line();
  EXPECT_NE(control.position_line().find("credits  speed 0.125  loop"), std::string::npos)
      << control.position_line();
}

}  // namespace
}  // namespace intro
