#pragma once
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "display/display.h"
#include "display/frame.h"
#include "display/geometry.h"
#include "display/show_time.h"
#include "host/player/key_map.h"

namespace intro {

// What the status lines say: where the show stands, and what stands over the picture.
struct PlayerStatus {
  enum class Shows { nothing, position, message, keys };

  Cycles position = 0;
  Cycles length = 0;  // of the show
  bool paused = false;
  double speed = 1.0;
  bool loop = false;
  std::string_view scene;
  // "0:03.50 / 1:16.07  title  paused": always filled in, shown where `shows` says so (and
  // wherever a screen keeps the position in view, the terminal while paused).
  std::string position_line;
  Shows shows = Shows::nothing;
  std::string message;  // with Shows::message: "wrote intro-03.50.png"

  friend bool operator==(const PlayerStatus&, const PlayerStatus&) = default;
};

// What happened while a screen waited.
struct ScreenEvent {
  enum class Kind {
    nothing,  // the time waited for came, or nothing has happened
    key,      // the viewer pressed `key`
    action,   // the viewer asked for `action` another way (a double-click for fullscreen)
    seek,     // the viewer asked for show time `seek_to` (the page's scrubber)
    redraw,   // exposed, resized, or the terminal handed back: the whole picture is needed again
    resumed,  // the process was stopped for `stopped_for` (Ctrl+Z, then fg)
    say,      // a message of the screen's own for the viewer: `message`
    stop,     // the show ends with `exit_code`: the window closed, a signal came
  };
  Kind kind = Kind::nothing;
  Key key{};
  PlayerAction action{};
  Cycles seek_to = 0;
  std::chrono::steady_clock::duration stopped_for{};
  std::string message;
  int exit_code = 0;
};

// A live host's screen as the live player drives it: it shows what it is given and tells what
// happened; the player does everything else (pacing, the viewer's keys, the status's timers).
// Every call comes from the thread that plays the show.
class LiveScreen {
 public:
  using WallClock = std::chrono::steady_clock;

  virtual ~LiveScreen() = default;

  // The shortest time between two presents (the display's refresh, a terminal's frame rate).
  // Asked once before the first present, and again after every redraw event and fullscreen change.
  virtual WallClock::duration present_interval() const = 0;
  // When presents take longer than an interval, a present only every this many intervals, so that
  // the show catches up instead of falling further behind. Asked once, before the first present.
  virtual int catch_up_gap() const { return 1; }

  // Shows `frame`, the picture of `display`; only `changed` differs from the frame presented
  // before, and it is the whole frame at the first present, after a redraw event and whenever
  // the frame's size changes. Called at most once an interval and only when `changed` is not
  // empty; the first call comes with the show's first picture, as soon as the show has one.
  virtual void present(const Display& display, const Frame& frame, Rect changed) = 0;

  // What the status lines say, with where the show stands. Always once before the first present,
  // and before every present; between presents whenever what they say changes: at a key, a
  // message's end, a new scene, a restart of the show's clock (after a stall), and while the
  // position line stands on a playing show, ten times a second. Never while nothing changes, so
  // that a paused show costs nothing.
  virtual void show_status(const PlayerStatus& status) = 0;

  // Waits until `wake` (with none, until something happens) and tells what happened: the first
  // of several events at once, the others at the next calls without waiting. A `wake` already
  // past asks for what has happened without waiting.
  virtual ScreenEvent wait_until(std::optional<WallClock::time_point> wake) = 0;

  // Fullscreen, where the screen has one: whether it is on, and a change to it, after which the
  // player asks for the present interval again and presents the whole picture.
  virtual bool fullscreen() const { return false; }
  virtual void toggle_fullscreen() {}
};

}  // namespace intro
