#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "display/exit_status.h"
#include "host/headless/displays_at.h"
#include "host/player/live_player.h"
#include "test_support.h"

namespace intro {
namespace {

using namespace std::chrono_literals;
using WallClock = LiveScreen::WallClock;

// A wall clock that moves only when the screen waits.
class FakeClock final : public LiveClock {
 public:
  time_point now() const override { return now_; }
  void move_to(time_point t) { now_ = std::max(now_, t); }

 private:
  time_point now_ = time_point(std::chrono::hours(1));
};

// A screen that shows nothing and notes everything: each present with its frame, each status, each
// wait. What the viewer does comes from a script of events at wall times since the start; a wait
// that would last forever ends the show with `waits_forever`.
class FakeScreen final : public LiveScreen {
 public:
  static constexpr int waits_forever = 99;

  struct Scripted {
    WallClock::duration at;
    ScreenEvent event;
    WallClock::duration stall{};  // the wall clock jumps this much further (a stopped process)
  };
  struct Presented {
    WallClock::time_point at;
    Frame frame;
    Rect changed;
  };
  struct Status {
    WallClock::time_point at;
    PlayerStatus status;
  };

  FakeScreen(FakeClock& clock, std::vector<Scripted> script)
      : clock_(clock), start_(clock.now()), script_(std::move(script)) {}

  WallClock::duration present_interval() const override { return interval; }
  void present(const Display&, const Frame& frame, Rect changed) override {
    presents.push_back({clock_.now(), frame, changed});
  }
  void show_status(const PlayerStatus& status) override {
    statuses.push_back({clock_.now(), status});
  }
  ScreenEvent wait_until(std::optional<WallClock::time_point> wake) override {
    waits.push_back(wake);
    if (next_ < script_.size() && (!wake || start_ + script_[next_].at <= *wake)) {
      const Scripted& s = script_[next_++];
      clock_.move_to(start_ + s.at + s.stall);
      return s.event;
    }
    if (!wake) {
      ScreenEvent stop;
      stop.kind = ScreenEvent::Kind::stop;
      stop.exit_code = waits_forever;
      return stop;
    }
    clock_.move_to(*wake);
    return {};
  }
  bool fullscreen() const override { return fullscreen_on; }
  void toggle_fullscreen() override { fullscreen_on = !fullscreen_on; }

  WallClock::duration since_start(WallClock::time_point t) const { return t - start_; }
  // The statuses told from wall time `from` on.
  std::vector<Status> statuses_from(WallClock::duration from) const {
    std::vector<Status> later;
    for (const Status& s : statuses)
      if (s.at >= start_ + from) later.push_back(s);
    return later;
  }

  WallClock::duration interval = 10ms;
  bool fullscreen_on = false;
  std::vector<Presented> presents;
  std::vector<Status> statuses;
  std::vector<std::optional<WallClock::time_point>> waits;

 private:
  FakeClock& clock_;
  WallClock::time_point start_;
  std::vector<Scripted> script_;
  std::size_t next_ = 0;
};

ScreenEvent key(char32_t c) {
  ScreenEvent event;
  event.kind = ScreenEvent::Kind::key;
  event.key = {c};
  return event;
}
ScreenEvent key(NamedKey k) {
  ScreenEvent event;
  event.kind = ScreenEvent::Kind::key;
  event.key = {0, k};
  return event;
}
ScreenEvent event_of(ScreenEvent::Kind kind) {
  ScreenEvent event;
  event.kind = kind;
  return event;
}

const ShowSettings& noon() {
  static const ShowSettings settings = testing::show_starting_at("12:00:00");
  return settings;
}
const TimeLine& noon_line() {
  static const TimeLine line(noon());
  return line;
}

// The core's own picture at show time `t`.
Frame core_frame_at(Cycles t) {
  return render_frame(displays_at(noon(), {t}).displays.at(0));
}

struct PlayedShow {
  FakeClock clock;
  FakeScreen screen;
  std::vector<Cycles> screenshots;
  int exit_code = -1;

  PlayedShow(LiveSettings live, std::vector<FakeScreen::Scripted> script,
             LivePlayer::Screenshot screenshot = {})
      : screen(clock, std::move(script)) {
    if (!screenshot)
      screenshot = [this](const Frame&, Cycles at) {
        screenshots.push_back(at);
        return std::string("intro-shot.png");
      };
    LivePlayer player(screen, live, noon_line(), screenshot, clock);
    exit_code = player.play(noon());
    final_position = player.control().position();
    final_paused = player.control().paused();
    final_speed = player.control().speed();
  }
  Cycles final_position = 0;
  bool final_paused = false;
  double final_speed = 0;
};

LiveSettings opening_at(double s, bool paused = false) {
  LiveSettings live;
  live.start_at = cycles_of_seconds(s);
  live.paused = paused;
  return live;
}

Cycles at_s(double s) {
  return cycles_of_seconds(s);
}

// Played through without a key, every picture is the core's at the show time it was presented
// at, at most one an interval, and the show ends with success.
TEST(LivePlayer, presents_the_core_screens_at_their_moments_and_ends_with_the_show) {
  PlayedShow run(opening_at(50.0), {});
  EXPECT_EQ(run.exit_code, exit_success);
  const auto& presents = run.screen.presents;
  ASSERT_GT(presents.size(), 100u);
  EXPECT_EQ(presents.front().frame, core_frame_at(at_s(50.0))) << "the first picture is the show's";
  EXPECT_EQ(run.screen.since_start(presents.front().at), 0ms);
  for (std::size_t k = 1; k < presents.size(); ++k)
    ASSERT_GE(presents[k].at - presents[k - 1].at, run.screen.interval) << k;
  std::vector<Cycles> moments;
  for (std::size_t k = 0; k < presents.size(); k += 37) {
    const double since_s =
        std::chrono::duration<double>(run.screen.since_start(presents[k].at)).count();
    // A present comes at the start of the screen state it shows; the wall clock is read to the
    // nanosecond, so the moment may land a cycle before it.
    moments.push_back(at_s(50.0 + since_s) + 2);
  }
  const ShownDisplays truth = displays_at(noon(), moments);
  for (std::size_t k = 0, m = 0; k < presents.size(); k += 37, ++m)
    EXPECT_EQ(presents[k].frame, render_frame(truth.displays.at(m))) << seconds_of(moments[m]);
  EXPECT_GE(std::chrono::duration<double>(run.screen.since_start(presents.back().at)).count(),
            seconds_of(noon_line().length()) - 50.0 - 0.02);
}

// Each key does what the key map says, seen in where the show stands afterwards.
TEST(LivePlayer, keys_pause_seek_step_and_change_the_speed) {
  struct Case {
    const char* what;
    std::vector<ScreenEvent> keys;  // at 1 s, 1.1 s, ... of wall time
    double position_s;              // where the show then stands, when paused
    double speed;
  };
  const TimeLine& line = noon_line();
  const double step_on_s = seconds_of(line.next_change(at_s(11.0)));
  const double step_back_s = seconds_of(line.previous_change(at_s(11.0)));
  const Case cases[] = {
      {"Space pauses", {key(U' ')}, 11.0, 1.0},
      {"p pauses", {key(U'p')}, 11.0, 1.0},
      {"Right seeks 5 s on", {key(U' '), key(NamedKey::right)}, 16.0, 1.0},
      {"Left seeks 5 s back", {key(U' '), key(NamedKey::left)}, 6.0, 1.0},
      {". steps on, paused", {key(U'.')}, step_on_s, 1.0},
      {", steps back, paused", {key(U',')}, step_back_s, 1.0},
      {"Home goes back to the start", {key(U' '), key(NamedKey::home)}, 0.0, 1.0},
      {"0 goes back to the start", {key(U' '), key(U'0')}, 0.0, 1.0},
      {"] is 10 % faster", {key(U' '), key(U']')}, 11.0, 1.1},
      {"[ is 10 % slower", {key(U' '), key(U'[')}, 11.0, 1 / 1.1},
      {"] then [ is back to 1", {key(U' '), key(U']'), key(U'[')}, 11.0, 1.0},
      {"} doubles", {key(U' '), key(U'}'), key(U'}')}, 11.0, 4.0},
      {"{ halves", {key(U' '), key(U'{')}, 11.0, 0.5},
      {"the speed stays within 1/8 and 16",
       {key(U' '), key(U'{'), key(U'{'), key(U'{'), key(U'{')},
       11.0,
       PlayControl::slowest_speed},
      {"Backspace is back to 1", {key(U' '), key(U'}'), key(NamedKey::backspace)}, 11.0, 1.0},
      {"an unknown key does nothing", {key(U' '), key(U'x')}, 11.0, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<FakeScreen::Scripted> script;
    for (std::size_t k = 0; k < c.keys.size(); ++k) script.push_back({1s + k * 10ms, c.keys[k]});
    PlayedShow run(opening_at(10.0), script);
    EXPECT_EQ(run.exit_code, FakeScreen::waits_forever) << "paused, it waits for the viewer";
    EXPECT_TRUE(run.final_paused);
    EXPECT_EQ(run.final_position, at_s(c.position_s));
    EXPECT_DOUBLE_EQ(run.final_speed, c.speed);
    EXPECT_EQ(run.screen.presents.back().frame, core_frame_at(run.final_position));
  }
}

TEST(LivePlayer, quits_on_q_and_esc_leaves_fullscreen_first) {
  const auto quits = [](std::vector<FakeScreen::Scripted> script, bool fullscreen) {
    FakeClock clock;
    FakeScreen screen(clock, std::move(script));
    screen.fullscreen_on = fullscreen;
    LivePlayer player(screen, opening_at(10.0), noon_line(), {}, clock);
    const int code = player.play(noon());
    return std::pair{code, screen.fullscreen_on};
  };
  EXPECT_EQ(quits({{1s, key(U'q')}}, false), std::pair(exit_success, false));
  EXPECT_EQ(quits({{1s, key(NamedKey::escape)}}, false), std::pair(exit_success, false));
  EXPECT_EQ(quits({{1s, key(NamedKey::escape)}, {2s, key(U' ')}}, true),
            std::pair(FakeScreen::waits_forever, false))
      << "Esc leaves fullscreen, and the show goes on";
  for (const ScreenEvent& toggle : {key(U'f'), key(NamedKey::f11), key(NamedKey::alt_enter), [] {
                                      ScreenEvent e = event_of(ScreenEvent::Kind::action);
                                      e.action = PlayerAction::fullscreen;  // a double-click
                                      return e;
                                    }()})
    EXPECT_EQ(quits({{1s, toggle}, {2s, key(U' ')}}, false),
              std::pair(FakeScreen::waits_forever, true));
}

// The position line stands for a while after a key and follows the show at most ten times a
// second; paused, nothing is told again until something changes.
TEST(LivePlayer, the_position_line_stands_after_a_key_and_then_goes) {
  PlayedShow run(opening_at(10.0), {{1s, key(U'l')}, {5s, key(U' ')}, {9s, key(U'q')}});
  const auto shows_at = [&](WallClock::duration t) {
    PlayerStatus::Shows shows = PlayerStatus::Shows::nothing;
    for (const auto& s : run.screen.statuses)
      if (run.screen.since_start(s.at) <= t) shows = s.status.shows;
    return shows;
  };
  EXPECT_EQ(shows_at(500ms), PlayerStatus::Shows::nothing);
  EXPECT_EQ(shows_at(1s), PlayerStatus::Shows::position);
  EXPECT_EQ(shows_at(2900ms), PlayerStatus::Shows::position);
  EXPECT_EQ(shows_at(3100ms), PlayerStatus::Shows::nothing);
  // While it stands on the playing show it follows the show: told again at least ten times a
  // second, and never more often than the screen presents.
  std::vector<WallClock::time_point> standing;
  for (const auto& s : run.screen.statuses)
    if (s.status.shows == PlayerStatus::Shows::position && run.screen.since_start(s.at) < 3s)
      standing.push_back(s.at);
  ASSERT_GE(standing.size(), 20u);
  for (std::size_t k = 1; k < standing.size(); ++k)
    EXPECT_LE(standing[k] - standing[k - 1], LivePlayer::status_refresh_interval) << k;
  std::size_t presents_meanwhile = 0;
  for (const auto& p : run.screen.presents)
    presents_meanwhile += p.at >= standing.front() && p.at <= standing.back();
  EXPECT_LE(standing.size(), presents_meanwhile + 2 * 10 + 1);
  // The loop key's effect is in the line.
  EXPECT_NE(run.screen.statuses_from(1s).front().status.position_line.find("loop"),
            std::string::npos);
  // Paused at 5 s: told once (and once more when the line goes), then no wake until the q.
  const auto paused_statuses = run.screen.statuses_from(5s);
  ASSERT_FALSE(paused_statuses.empty());
  EXPECT_TRUE(paused_statuses.front().status.paused);
  EXPECT_LE(paused_statuses.size(), 3u);
  std::size_t waits_forever = 0;
  for (const auto& w : run.screen.waits) waits_forever += !w;
  EXPECT_GE(waits_forever, 1u) << "paused with nothing standing, it waits for an event alone";
  EXPECT_EQ(run.exit_code, exit_success);
}

TEST(LivePlayer, opened_paused_shows_the_position_at_once_and_the_first_picture_is_the_show) {
  PlayedShow run(opening_at(45.0, true), {{5s, key(U'q')}});
  ASSERT_FALSE(run.screen.statuses.empty());
  ASSERT_FALSE(run.screen.presents.empty());
  EXPECT_EQ(run.screen.statuses.front().status.shows, PlayerStatus::Shows::position);
  EXPECT_LE(run.screen.statuses.front().at, run.screen.presents.front().at)
      << "the status is told before the first present";
  EXPECT_EQ(run.screen.presents.size(), 1u) << "a paused screen is presented once";
  EXPECT_EQ(run.screen.presents.front().frame, core_frame_at(at_s(45.0)));
  EXPECT_EQ(run.screen.statuses.back().status.shows, PlayerStatus::Shows::nothing);
}

// The list of keys stands until asked away; a screenshot is of the screen shown, and one that
// cannot be written says why.
TEST(LivePlayer, the_list_of_keys_toggles_and_screenshots_are_told) {
  PlayedShow run(opening_at(10.0, true), {{1s, key(U'?')}, {20s, key(U'?')}, {21s, key(U's')}});
  const auto keys_from = run.screen.statuses_from(1s);
  ASSERT_FALSE(keys_from.empty());
  EXPECT_EQ(keys_from.front().status.shows, PlayerStatus::Shows::keys);
  const auto after_hiding = run.screen.statuses_from(20s);
  ASSERT_FALSE(after_hiding.empty());
  EXPECT_EQ(after_hiding.front().status.shows, PlayerStatus::Shows::nothing);
  EXPECT_EQ(run.screenshots, std::vector<Cycles>{at_s(10.0)});
  const auto told = run.screen.statuses_from(21s);
  ASSERT_FALSE(told.empty());
  EXPECT_EQ(told.front().status.message, "wrote intro-shot.png");

  PlayedShow failing(
      opening_at(10.0, true), {{1s, key(U's')}}, [](const Frame&, Cycles) -> std::string {
        throw std::runtime_error("cannot write intro-10.00.png: No space left on device");
      });
  EXPECT_EQ(failing.screen.statuses_from(1s).front().status.message,
            "cannot write intro-10.00.png: No space left on device");
}

// A screen that lost its picture gets all of it again, once, even while paused.
TEST(LivePlayer, expose_and_resize_while_paused_present_the_whole_picture_once) {
  PlayedShow run(opening_at(30.0, true), {{1s, event_of(ScreenEvent::Kind::redraw)},
                                          {2s, event_of(ScreenEvent::Kind::redraw)}});
  ASSERT_EQ(run.screen.presents.size(), 3u);
  for (const auto& p : run.screen.presents) {
    EXPECT_EQ(p.changed, Rect::of({p.frame.width, p.frame.height}));
    EXPECT_EQ(p.frame, core_frame_at(at_s(30.0)));
  }
}

// A process stopped for a while (a stalled desktop, Ctrl+Z) goes on from where the show stood,
// instead of racing through what it missed.
TEST(LivePlayer, after_a_stall_or_a_suspension_the_show_goes_on_from_where_it_stood) {
  for (const bool suspension : {false, true}) {
    SCOPED_TRACE(suspension ? "suspension" : "stall");
    ScreenEvent stopped =
        event_of(suspension ? ScreenEvent::Kind::resumed : ScreenEvent::Kind::nothing);
    stopped.stopped_for = 10s;
    PlayedShow run(opening_at(10.0), {{1s, stopped, 10s}, {12s, key(U' ')}});
    // Paused 11 s of wall time after the start: the show has played about 2 s, not 12.
    EXPECT_NEAR(seconds_of(run.final_position), 12.0, 0.3);
  }
}

// A scrubber's seek lands exactly; the end holds while paused; a looping show starts again.
TEST(LivePlayer, seeks_land_exactly_and_the_end_ends_or_loops) {
  ScreenEvent seek = event_of(ScreenEvent::Kind::seek);
  seek.seek_to = at_s(33.333);
  PlayedShow sought(opening_at(10.0, true), {{1s, seek}});
  EXPECT_EQ(sought.final_position, at_s(33.333));
  EXPECT_EQ(sought.screen.presents.back().frame, core_frame_at(at_s(33.333)));

  PlayedShow held(opening_at(seconds_of(noon_line().length()), true), {{1s, key(U'q')}});
  EXPECT_EQ(held.exit_code, exit_success) << "paused at the end, it waits for the viewer";

  LiveSettings looping = opening_at(75.0);
  looping.loop = true;
  PlayedShow looped(looping, {{5s, key(U' ')}});
  EXPECT_TRUE(looped.final_paused);
  const double left_s = seconds_of(noon_line().length()) - 75.0;
  EXPECT_NEAR(seconds_of(looped.final_position), 5.0 - left_s, 0.3) << "again from the start";
}

}  // namespace
}  // namespace intro
