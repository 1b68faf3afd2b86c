#include "host/player/live_player.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "display/exit_status.h"
#include "display/frame_change.h"
#include "host/player/play_show.h"
#include "host/player/status_lines.h"

namespace intro {

LivePlayer::LivePlayer(LiveScreen& screen, const LiveSettings& live, const TimeLine& time_line,
                       Screenshot screenshot, const LiveClock& clock)
    : screen_(screen),
      clock_(clock),
      screenshot_(std::move(screenshot)),
      control_(live, time_line, screen.present_interval(), screen.catch_up_gap(), clock),
      shows_(PlayerStatus::Shows::nothing) {
  // Opened paused, the viewer sees at once where the show stands.
  if (live.paused) stand(PlayerStatus::Shows::position, "", position_line_time);
}

int LivePlayer::play(const ShowSettings& settings) {
  try {
    play_show(*this, control_, settings);
  } catch (const ShowStopped& stopped) {
    return stopped.exit_code;
  }
  return exit_success;
}

void LivePlayer::show_until(const Display& display, Cycles until) {
  control_.enter_stretch(until);
  play_stretch(display);
  if (!control_.paused()) control_.pacer().carry_on_after_stall(until);
}

void LivePlayer::finish(const Display& display, Cycles at) {
  // The last picture has had its time; the viewer may hold the end, paused there, or it loops.
  control_.enter_stretch(at);
  play_stretch(display);
  if (wants_present(display)) {
    refresh_status(clock_.now(), true);
    present(display);
  }
}

// Presents, takes what the screen tells, and returns once the stretch of show time is over on
// the wall clock; while paused, only an event ends the wait.
void LivePlayer::play_stretch(const Display& display) {
  for (;;) {
    const WallClock::time_point now = clock_.now();
    const bool presenting =
        wants_present(display) && control_.pacer().time_to_present(now, control_.stretch_end());
    // Each picture comes with where the show stands: what follows it from afar (the page's
    // clock) keeps in step.
    refresh_status(now, presenting);
    if (presenting) present(display);
    const std::optional<WallClock::time_point> due = control_.stretch_due();
    std::optional<WallClock::time_point> wake = next_wake(display);
    const bool over = due && clock_.now() >= *due;
    if (over) {
      if (clock_.now() < next_poll_) return;
      wake = now;
    }
    const ScreenEvent event = screen_.wait_until(wake);
    next_poll_ = clock_.now() + event_poll_interval;
    if (event.kind == ScreenEvent::Kind::nothing && over) return;
    take(event, display);
  }
}

// The sooner of the stretch's end, the next present that something waits for and the next change
// of the status lines; none while paused with nothing to change.
std::optional<LivePlayer::WallClock::time_point> LivePlayer::next_wake(
    const Display& display) const {
  std::optional<WallClock::time_point> wake = control_.stretch_due();
  const auto sooner = [&](WallClock::time_point t) { wake = wake ? std::min(*wake, t) : t; };
  if (wants_present(display)) sooner(control_.pacer().next_present());
  if (shows_until_) sooner(*shows_until_);
  if (position_line_follows()) sooner(next_status_refresh_);
  return wake;
}

void LivePlayer::take(const ScreenEvent& event, const Display& display) {
  using Kind = ScreenEvent::Kind;
  switch (event.kind) {
    case Kind::nothing:
      return;
    case Kind::key:
      return press(event.key, display);
    case Kind::action:
      return act(event.action, display);
    case Kind::seek:
      stand(PlayerStatus::Shows::position, "", position_line_time);
      control_.seek_to(event.seek_to);
    case Kind::redraw:
      return redraw_all();
    case Kind::resumed:
      return control_.carry_on_after_suspension(event.stopped_for);
    case Kind::say:
      stand(PlayerStatus::Shows::message, event.message, message_time);
      return refresh_status(clock_.now(), true);
    case Kind::stop:
      throw ShowStopped{event.exit_code};
  }
}

void LivePlayer::press(Key key, const Display& display) {
  if (const std::optional<PlayerAction> action = action_of(key)) act(*action, display);
}

void LivePlayer::act(PlayerAction action, const Display& display) {
  using Shows = PlayerStatus::Shows;
  switch (action) {
    case PlayerAction::list_keys:
      if (shows_ == Shows::keys)
        stand(Shows::nothing, "", {});
      else
        stand(Shows::keys, "", WallClock::duration::max());
      return refresh_status(clock_.now(), true);
    case PlayerAction::screenshot:
      take_screenshot(display);
      return refresh_status(clock_.now(), true);
    case PlayerAction::leave:
      if (!screen_.fullscreen()) break;  // quits
      [[fallthrough]];
    case PlayerAction::fullscreen:
      screen_.toggle_fullscreen();
      redraw_all();
      stand(Shows::position, "", position_line_time);
      return refresh_status(clock_.now(), true);
    default:
      break;
  }
  // The position line stands for the moment the key leads to; a seek leaves the show here and
  // the show lands there, where the line is shown with the landing's first picture.
  stand(Shows::position, "", position_line_time);
  control_.act(action);
  refresh_status(clock_.now(), true);
}

// A screenshot that cannot be written is told, and the show goes on.
void LivePlayer::take_screenshot(const Display& display) {
  try {
    const std::string name = screenshot_(render_frame(display), control_.position());
    if (!name.empty()) stand(PlayerStatus::Shows::message, "wrote " + name, message_time);
  } catch (const std::runtime_error& error) {
    stand(PlayerStatus::Shows::message, error.what(), message_time);
  }
}

// `shows` stands over the picture for `how_long` (the longest: until the viewer hides it).
void LivePlayer::stand(PlayerStatus::Shows shows, std::string message,
                       WallClock::duration how_long) {
  shows_ = shows;
  message_ = std::move(message);
  shows_until_.reset();
  if (shows != PlayerStatus::Shows::nothing && how_long != WallClock::duration::max())
    shows_until_ = clock_.now() + how_long;
}

// Tells the screen what the status lines say when that changed: at once when `now_or_never`
// (a key, a landing); otherwise when a scene begins, a line's time is over or the show's clock
// started anew (after a stall), and the moving position only while its line stands on a playing
// show, at most every status_refresh_interval.
void LivePlayer::refresh_status(WallClock::time_point now, bool now_or_never) {
  if (shows_until_ && now >= *shows_until_) {
    stand(PlayerStatus::Shows::nothing, "", {});
    now_or_never = true;
  }
  if (!status_shown_) now_or_never = true;
  // Between events only a new scene or a standing line's moving text can change what is said;
  // a landing is told with its first picture, never before it.
  if (!now_or_never) {
    if (control_.jumps() != presented_jumps_) return;
    const bool follow = position_line_follows() && now >= next_status_refresh_;
    const bool new_scene =
        control_.time_line().scene_at(control_.position()) != status_shown_->scene;
    const bool clock_restarted = control_.pacer().restarts() != restarts_told_;
    if (!follow && !new_scene && !clock_restarted) return;
  }
  restarts_told_ = control_.pacer().restarts();
  next_status_refresh_ = now + status_refresh_interval;
  PlayerStatus status = status_now();
  if (status_shown_ && status == *status_shown_) return;
  screen_.show_status(status);
  status_shown_ = std::move(status);
}

PlayerStatus LivePlayer::status_now() const {
  PlayerStatus status;
  status.position = control_.position();
  status.paused = control_.paused();
  status.speed = control_.speed();
  status.loop = control_.loops();
  status.length = control_.time_line().length();
  status.scene = control_.time_line().scene_at(status.position);
  status.position_line = position_line(status);
  status.shows = shows_;
  if (shows_ == PlayerStatus::Shows::message) status.message = message_;
  return status;
}

bool LivePlayer::position_line_follows() const {
  return shows_ == PlayerStatus::Shows::position && !control_.paused();
}

bool LivePlayer::wants_present(const Display& display) const {
  return redraw_ || !presented_once_ || display.changes() != presented_changes_ ||
         control_.jumps() != presented_jumps_;
}

// Hands the screen what changed since the last present. Writes that leave the picture as it was
// (the countdown printing the same digits again) cost one comparison.
void LivePlayer::present(const Display& display) {
  render_frame(display, rendered_);
  const Rect whole = Rect::of({rendered_.width, rendered_.height});
  const Rect changed = redraw_ || !presented_once_ ? whole : changed_rect(presented_, rendered_);
  presented_changes_ = display.changes();
  presented_jumps_ = control_.jumps();
  redraw_ = false;
  if (changed.empty()) return;
  screen_.present(display, rendered_, changed);
  std::swap(presented_, rendered_);
  presented_once_ = true;
  control_.pacer().presented(clock_.now());
}

// The screen lost its picture or changed its size: all of it again, at its new pace.
void LivePlayer::redraw_all() {
  redraw_ = true;
  control_.pacer().set_interval(screen_.present_interval());
}

}  // namespace intro
