#include "host/web/web_presenter.h"

#include <chrono>

#include "display/palette.h"
#include "host/web/page_bridge.h"

namespace intro::web {

namespace {

// The browser paces the paints itself: at most one a frame, when the screen has changed.
constexpr LivePacer::WallClock::duration every_animation_frame{};
constexpr int no_catch_up_gap = 1;

}  // namespace

WebPresenter::WebPresenter(const LiveSettings& live)
    : pacer_(live, every_animation_frame, no_catch_up_gap) {}

void WebPresenter::paint_if_changed(const Display& display) {
  if (painted_ && display.changes() == painted_changes_) return;
  render_frame(display, frame_);
  colour_bytes(frame_.indices, true, rgba_);
  paint_canvas(rgba_.data(), frame_.width, frame_.height);
  painted_ = true;
  painted_changes_ = display.changes();
}

void WebPresenter::show_until(const Display& display, Cycles until) {
  using Clock = LivePacer::WallClock;
  while (Clock::now() < pacer_.wall_time_of(until)) {
    paint_if_changed(display);
    report_show_time(seconds_of(shown_from_));
    await_animation_frame();
  }
  pacer_.carry_on_after_stall(until);
  shown_from_ = until;
}

void WebPresenter::finish(const Display& display, Cycles at) {
  paint_if_changed(display);
  report_show_time(seconds_of(at));
}

}  // namespace intro::web
