#include "host/web/web_presenter.h"

#include <chrono>

#include "display/palette.h"
#include "host/web/page_bridge.h"

namespace intro::web {

namespace {

// A frame that comes this late means the page was hidden or stalled; the show picks up where it
// was instead of racing to catch up.
constexpr auto stall_limit = std::chrono::milliseconds(500);

}  // namespace

void frame_to_rgba(const Frame& frame, std::vector<std::uint8_t>& rgba) {
  rgba.resize(frame.indices.size() * 4);
  std::uint8_t* out = rgba.data();
  for (const std::uint8_t index : frame.indices) {
    const Rgb8 colour = palette_rgb(index);
    *out++ = colour.r;
    *out++ = colour.g;
    *out++ = colour.b;
    *out++ = 255;
  }
}

void WebPresenter::paint_if_changed(const Display& display) {
  if (painted_ && display.changes() == painted_changes_) return;
  render_frame(display, frame_);
  frame_to_rgba(frame_, rgba_);
  paint_canvas(rgba_.data(), frame_.width, frame_.height);
  painted_ = true;
  painted_changes_ = display.changes();
}

void WebPresenter::show_until(const Display& display, Cycles until) {
  using Clock = LivePacer::WallClock;
  while (Clock::now() < pacer_.wall_time_of(until)) {
    paint_if_changed(display);
    report_show_time(seconds_of(shown_from_));
    const auto asked = Clock::now();
    await_animation_frame();
    if (Clock::now() - asked > stall_limit) pacer_.restart_at(shown_from_);
  }
  shown_from_ = until;
}

void WebPresenter::finish(const Display& display, Cycles at) {
  paint_if_changed(display);
  report_show_time(seconds_of(at));
}

}  // namespace intro::web
