#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "display/frame.h"
#include "display/presenter.h"
#include "host/host_settings.h"
#include "host/player/live_clock.h"
#include "host/player/live_screen.h"
#include "host/player/play_control.h"
#include "host/player/time_line.h"

namespace intro {

// The one place that plays the show live: it runs the time line on the wall clock under the
// viewer's control (PlayControl), presents the screen's changes at the pace of one rule
// (LivePacer), turns the screen's keys into actions through the key map, keeps the status lines'
// timers and answers expose and resize. A live host is only the LiveScreen it is handed.
class LivePlayer final : public Presenter {
 public:
  using WallClock = LiveScreen::WallClock;
  // Writes the screen shown at show time `at` and gives the file's name, or nothing where the
  // screen tells the viewer itself; throws std::runtime_error, whose message the viewer is shown,
  // when it cannot.
  using Screenshot = std::function<std::string(const Frame& frame, Cycles at)>;

  static constexpr auto position_line_time = std::chrono::seconds(2);
  static constexpr auto message_time = std::chrono::seconds(3);
  // How often a standing position line follows the playing show.
  static constexpr auto status_refresh_interval = std::chrono::milliseconds(100);
  // While the show runs ahead in small steps (the effects' pixel reads), the screen's events are
  // asked for this often rather than at every step.
  static constexpr auto event_poll_interval = std::chrono::milliseconds(5);

  LivePlayer(LiveScreen& screen, const LiveSettings& live, const TimeLine& time_line,
             Screenshot screenshot, const LiveClock& clock = steady_clock());

  // Plays the show from the moment asked for to its end (again and again while it loops), or
  // until the viewer or the screen stops it; gives the exit status.
  int play(const ShowSettings& settings);

  const PlayControl& control() const { return control_; }

  void show_until(const Display& display, Cycles until) override;
  void finish(const Display& display, Cycles at) override;

 private:
  void play_stretch(const Display& display);
  std::optional<WallClock::time_point> next_wake(const Display& display) const;
  void take(const ScreenEvent& event, const Display& display);
  void press(Key key, const Display& display);
  void act(PlayerAction action, const Display& display);
  void take_screenshot(const Display& display);
  void stand(PlayerStatus::Shows shows, std::string message, WallClock::duration how_long);
  void refresh_status(WallClock::time_point now, bool now_or_never);
  PlayerStatus status_now() const;
  bool position_line_follows() const;
  bool wants_present(const Display& display) const;
  void present(const Display& display);
  void redraw_all();

  LiveScreen& screen_;
  const LiveClock& clock_;
  Screenshot screenshot_;
  PlayControl control_;

  // What stands over the picture, until when, and what the screen was last told.
  PlayerStatus::Shows shows_;
  std::string message_;
  std::optional<WallClock::time_point> shows_until_;  // none: until the viewer hides it
  WallClock::time_point next_status_refresh_{};
  std::optional<PlayerStatus> status_shown_;
  std::uint64_t restarts_told_ = 0;  // the show clock's restarts the screen has heard of

  WallClock::time_point next_poll_{};
  Frame rendered_;   // scratch for the display's look
  Frame presented_;  // what the screen shows
  bool presented_once_ = false;
  std::uint64_t presented_changes_ = 0;
  std::uint64_t presented_jumps_ = 0;
  bool redraw_ = true;  // the screen needs the whole picture again
};

}  // namespace intro
